#include "game/audio/match_sounds.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "game/audio/sounds.h"
#include "game/match/game_state.h"
#include "qor/audio/synth_effects.h"

namespace {

// Ticks a request is remembered after the newest tick played: more than
// any rollback goes back.
constexpr uint32_t REMEMBERED_TICKS = 64;
constexpr int HISTORY = 4096;  // requests remembered (ring)

// The styles of the requests (SoundStyle).
constexpr int SCRAPE_GATE_HZ = 30;        // the thump's noise pulsed at this rate: a rough scrape
constexpr float SCRAPE_DECAY = 100.0f;    // ms: shorter than a landing's thump
constexpr float SCRAPE_CUTOFF = 1000.0f;  // Hz
constexpr float SCRAPE_Q = 0.5f;
constexpr float OCTAVE = 2.0f;            // a sweep's end over its start
constexpr float FIFTH = 1.5f;
constexpr float SQUEAK_ATTACK = 10.0f;    // ms: the squeak swells rather than clicks

constexpr float HUM_NOISE_HZ = 2500.0f;
constexpr float HUM_NOISE_DECAY = 10.0f;

struct Started {
  uint32_t tick;
  uint32_t key;
};

struct MatchSounds {
  std::array<Started, HISTORY> history{};
  int next = 0;              // ring position written next
  int filled = 0;            // entries in use, 0..HISTORY
  uint32_t newest = 0;       // highest tick played since the reset
  bool any = false;          // a tick was played since the reset
  uint32_t match = 0;        // the match those ticks belong to
  int started = 0;
  int skipped = 0;
  EffectSlot* hum = nullptr; // the hum's voice while it sounds
  unsigned hum_claim = 0;    // the voice's slot claim when it was started
};
MatchSounds ms;

uint32_t mix(uint32_t h, uint32_t v) {
  h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
  return h;
}

// Arguments to 1/64: the same request made again computes the same floats,
// but a key must not depend on the last bit.
uint32_t quantised(float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 64.0f))); }

uint32_t request_key(const SoundRequest& r) {
  uint32_t h = static_cast<uint32_t>(r.kind) * 0x01000193u;
  h = mix(h, static_cast<uint32_t>(r.style));
  h = mix(h, quantised(r.a));
  h = mix(h, quantised(r.b));
  return mix(h, quantised(r.c));
}

bool was_started(uint32_t tick, uint32_t key) {
  for (int i = 0; i < ms.filled; i++) {
    const Started& s = ms.history[static_cast<std::size_t>(i)];
    if (s.tick == tick && s.key == key) return true;
  }
  return false;
}

void remember(uint32_t tick, uint32_t key) {
  ms.history[static_cast<std::size_t>(ms.next)] = Started{tick, key};
  ms.next = (ms.next + 1) % HISTORY;
  if (ms.filled < HISTORY) ms.filled++;
}

void adjust(EffectSlot* e, const SoundRequest& r) {
  if (r.level >= 0.0f) sound_set_level(e, r.level);
  if (r.pitch >= 0.0f) sound_set_pitch(e, r.pitch);
  if (r.decay_scale != 1.0f) sound_scale_decay(e, r.decay_scale);
  if (r.pitch_scale != 1.0f) sound_scale_pitch(e, r.pitch_scale);
  if (r.cutoff_scale != 1.0f && !synth_effect_is_dummy(e)) e->cutoff *= r.cutoff_scale;
}

EffectSlot* start(const SoundRequest& r) {
  switch (r.kind) {
    case SoundKind::noise: return sound_noise(r.a, r.b);
    case SoundKind::thump: {
      EffectSlot* e = sound_thump_ex(r.a, r.priority);
      if (r.style == SoundStyle::scrape && !synth_effect_is_dummy(e)) {
        e->mode = SCRAPE_GATE_HZ;
        e->decay = SCRAPE_DECAY;
        e->cutoff = SCRAPE_CUTOFF;
        e->q = SCRAPE_Q;
      }
      return e;
    }
    case SoundKind::pip: {
      EffectSlot* e = sound_pip_ex(r.a, r.b, r.priority);
      if (synth_effect_is_dummy(e)) return e;
      switch (r.style) {
        case SoundStyle::bright:
          e->duty = 0.95f;
          e->highpass = 10000.0f;
          e->freq2 = OCTAVE * e->freq;
          break;
        case SoundStyle::rising_octave: e->freq2 = OCTAVE * e->freq; break;
        case SoundStyle::squeak:
          e->attack = SQUEAK_ATTACK;
          e->freq2 = FIFTH * e->freq;
          break;
        case SoundStyle::plain:
        case SoundStyle::scrape: break;
      }
      return e;
    }
    case SoundKind::fm: return sound_fm(r.a, r.b, r.c);
    case SoundKind::ringmod: return sound_ringmod(r.a, r.b);
    case SoundKind::respawn_warble: return sound_warble(respawn_warble);
    case SoundKind::rumble: return sound_rumble(r.a);
    case SoundKind::creepy: return sound_creepy(r.a);
    case SoundKind::sword_ching: return sound_sword_ching(r.a, r.b);
    case SoundKind::whistle: return do_whistle(static_cast<int>(r.a), r.b);
  }
  return sound_dummy();
}

bool hum_sounding() { return ms.hum && !synth_effect_is_dummy(ms.hum) && ms.hum->claim == ms.hum_claim; }

void hum_start(float level) {
  EffectSlot* fx = sound_noise(HUM_NOISE_HZ, HUM_NOISE_DECAY);
  fx->hold = 1;
  sound_set_level(fx, level);
  ms.hum = fx;
  ms.hum_claim = fx->claim;
}

}  // namespace

void match_sounds_reset() {
  EffectSlot* hum = ms.hum;
  const unsigned claim = ms.hum_claim;
  ms = MatchSounds{};
  ms.hum = hum;
  ms.hum_claim = claim;
}

void match_sounds_play(const SoundRequestList& requests) {
  if (ms.any && requests.match != ms.match) match_sounds_reset();
  ms.match = requests.match;
  const uint32_t tick = requests.tick;
  // Only a tick at or before the newest one may have been heard already.
  const bool replayed = ms.any && tick <= ms.newest;
  if (!ms.any || tick > ms.newest) ms.newest = tick;
  ms.any = true;
  std::array<uint32_t, SOUND_REQUESTS_MAX> keys{};
  bool chinged = false;
  for (int i = 0; i < requests.count; i++) {
    const SoundRequest& r = requests.list[static_cast<std::size_t>(i)];
    // The same request earlier in the tick makes this one the next of its kind.
    uint32_t key = request_key(r);
    for (int j = 0; j < i; j++) {
      if (keys[static_cast<std::size_t>(j)] == key) key = mix(key, 0x51ed27u);
    }
    keys[static_cast<std::size_t>(i)] = key;
    if (r.kind == SoundKind::sword_ching) {
      if (chinged) continue;  // one ching a tick
      chinged = true;
    }
    if (replayed && was_started(tick, key)) {
      ms.skipped++;
      continue;
    }
    remember(tick, key);
    ms.started++;
    adjust(start(r), r);
  }
  // Forget what no rollback can reach any more.
  if (ms.newest >= REMEMBERED_TICKS) {
    const uint32_t oldest = ms.newest - REMEMBERED_TICKS;
    int kept = 0;
    for (int i = 0; i < ms.filled; i++) {
      const Started s = ms.history[static_cast<std::size_t>(i)];
      if (s.tick >= oldest && s.tick <= ms.newest) ms.history[static_cast<std::size_t>(kept++)] = s;
    }
    ms.filled = kept;
    ms.next = kept % HISTORY;
  }
}

int match_sounds_started() { return ms.started; }
int match_sounds_skipped() { return ms.skipped; }

void match_sounds_follow_hum(int on, float pitch, float level) {
  if (!on) {
    match_sounds_stop_hum();
    return;
  }
  if (!ms.hum) {
    hum_start(level);
    return;
  }
  // A stolen slot (or sound switched off) starts the hum again.
  if (!hum_sounding()) hum_start(level);
  if (pitch > 0.0f) sound_set_pitch(ms.hum, pitch);
  sound_set_level(ms.hum, level);
}

void match_sounds_stop_hum() {
  if (hum_sounding()) ms.hum->hold = 0;
  ms.hum = nullptr;
}

void match_sounds_after_tick() {
  match_sounds_play(sfx_requests());
  match_sounds_follow_hum(game.hum_on, game.hum_pitch, game.hum_level);
}
