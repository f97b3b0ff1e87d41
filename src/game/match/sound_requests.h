// The sounds a match asks for. The match never plays a sound itself: during
// a tick its fighters, tiles, crowd and particles list what they want
// heard, and after the tick the sound side plays the list (and keeps the
// waterfall hum going from the match record's hum fields). So a tick can be
// played again after a rewind without being heard twice: every request
// carries the match tick it was made in, and the player starts a request
// only once per tick (see audio/match_sounds.h).
//
// Each sfx_ call below stands for the sound entry point of the same name
// (audio/sounds.h) with the same arguments; the request it returns may
// still be adjusted during the tick, as a started effect could be. A full
// list hands out a scratch request that is never played. Nothing here draws
// from the game's random generator.
#pragma once

#include <array>
#include <cstdint>

enum class SoundKind : uint8_t {
  noise,           // a = frequency, b = decay
  thump,           // a = frequency, priority
  pip,             // a = pitch, b = decay
  fm,              // a = frequency, b = second frequency, c = extra
  ringmod,         // a = pitch, b = decay
  respawn_warble,  // the warble of a fighter coming back
  rumble,          // a = length
  creepy,          // a = frequency
  sword_ching,     // a = volume, b = noise (at most one is heard a tick)
  whistle,         // a = count, b = volume (the crowd's whistles)
};

// Variations of a recipe the match may ask for.
enum class SoundStyle : uint8_t {
  plain,
  bright,         // a pip made thin and bright: nearly square, high-passed, sweeping an octave up
  scrape,         // a thump whose noise is pulsed into a short rough scrape (a wall jump)
  rising_octave,  // a pip that rises an octave (a drip's plink)
  squeak,         // a pip that swells in and rises a fifth (a bat)
};

struct SoundRequest {
  SoundKind kind;
  SoundStyle style;
  int8_t priority;      // thump and pip: the slot priority (below 0: never takes another's slot)
  uint32_t tick;        // match tick it was asked for in
  float a, b, c;        // the entry point's arguments (see SoundKind)
  float level;          // amplitude set with sfx_set_level; < 0: as the recipe makes it
  float pitch;          // pitch set with sfx_set_pitch; < 0: as the recipe makes it
  float decay_scale;    // sfx_scale_decay factors, multiplied (1: as made)
  float pitch_scale;    // sfx_scale_pitch factors, multiplied (1: as made)
  float cutoff_scale;   // sfx_scale_cutoff factors, multiplied (1: as made)
};

constexpr int SOUND_REQUESTS_MAX = 64;  // per tick; more are dropped

struct SoundRequestList {
  std::array<SoundRequest, SOUND_REQUESTS_MAX> list{};
  int count = 0;         // requests of the tick, 0..SOUND_REQUESTS_MAX
  int dropped = 0;       // asked for when the list was full
  uint32_t tick = 0;     // the match tick they belong to
  uint32_t match = 0;    // which match: counts the matches set up (game_init)
};

// A new match is set up: its ticks count from 0 again (game_init calls it).
void sfx_begin_match();
// Empties the list for the tick about to be played (game_update calls it).
void sfx_begin_tick(uint32_t tick);
// The requests of the last tick played.
const SoundRequestList& sfx_requests();

SoundRequest* sfx_noise(float freq, float decay);
SoundRequest* sfx_thump(float freq);
SoundRequest* sfx_thump_ex(float freq, int priority);
SoundRequest* sfx_pip(float pitch, float decay);
SoundRequest* sfx_fm(float freq, float freq2, float extra);
SoundRequest* sfx_ringmod(float pitch, float decay);
SoundRequest* sfx_respawn_warble();
SoundRequest* sfx_rumble(float length);
SoundRequest* sfx_creepy(float freq);
SoundRequest* sfx_sword_ching(float volume, float noise);
SoundRequest* sfx_whistle(int count, float volume);

// Adjusting a request made this tick; a null request is ignored.
void sfx_set_level(SoundRequest* r, float amplitude);
void sfx_set_pitch(SoundRequest* r, float pitch);
void sfx_scale_decay(SoundRequest* r, float k);
void sfx_scale_pitch(SoundRequest* r, float k);
// Moves a request's filter cutoff by a factor.
void sfx_scale_cutoff(SoundRequest* r, float k);
