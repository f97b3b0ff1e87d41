#include "game/match/crowd.h"

#include <algorithm>

#include "game/match/sound_requests.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/arena_rules.h"
#include "qor/core/qor.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr int EXCITEMENT_MAX = 360;       // crowd_timer at full excitement
constexpr uint32_t CHEER_GAP = 60;        // match ticks between cheers
constexpr uint32_t MURMUR_GAP = 90;
constexpr int QUIET = 59;                 // excitement at or below which the crowd murmurs
constexpr int CHANT_STEP_TICKS = 28;
constexpr int SCORE_SHUDDER_TICKS = 120;

bool has_crowd() { return arena_field(ArenaField::score_target) != 0; }

// The murmur of a calm crowd, at most every 90 match ticks: its noise
// frequency and its filter each off by up to 10 %, drawn apart, so no two
// murmurs sound alike.
void murmur() {
  const uint32_t now = game.game_ticks;
  if (game.murmured && now - game.last_murmur < MURMUR_GAP) return;
  game.murmured = 1;
  game.last_murmur = now;
  const float freq_percent = static_cast<float>(rnd(-10, 10));
  const float cutoff_percent = static_cast<float>(rnd(-10, 10));
  SoundRequest* m = sfx_noise(150.0f * (1.0f + freq_percent * 0.01f), 1500);
  sfx_set_level(m, game_is_win_condition() ? 0.01f : 0.05f);
  sfx_scale_cutoff(m, 1.0f + cutoff_percent * 0.01f);
}

// Excitement flashes the background toward white; it blends back.
void flash_background() {
  const float c = game_crowd_state();
  if (!(c > frnd(0.0f, 2.0f))) return;
  Rgb& bg = game.palette.c[static_cast<int>(PaletteColour::colourbg)];
  Rgb& bg2 = game.palette.c[static_cast<int>(PaletteColour::colourbg2)];
  bg = Rgb{clamp01(bg.r + c), clamp01(bg.g + c), clamp01(bg.b + c)};
  bg2.b = clamp01(bg2.b + c);
  game.game_do_lerp_colours = 1;
}

// Match point: three shouts and a rest, 28 ticks apart, while the crowd is
// not excited.
void chant() {
  const int target = arena_field(ArenaField::score_target);
  const bool match_point = arena_score(0) == target - 1 || arena_score(1) == target - 1;
  if (!game.game_started || game_is_win_condition() || !match_point) return;
  if (game.chant_timer != 0) {
    game.chant_timer--;
    return;
  }
  if (game_crowd_state() > 0.5f) return;
  game.chant_timer = CHANT_STEP_TICKS;
  game.chant_step = (game.chant_step + 1) % 4;
  if (game.chant_step == 0) return;
  SoundRequest* shout = sfx_noise(250, 500);
  sfx_set_level(shout, game_crowd_state());
  sfx_set_pitch(shout, frnd(0.9f, 1.0f) * (game.chant_step == 3 ? 2.75f : 1.0f));
}

}  // namespace

void do_cheer(float s) {
  if (!has_crowd()) return;
  const uint32_t now = game.game_ticks;
  if (game.cheered && now - game.last_cheer < CHEER_GAP) return;
  game.cheered = 1;
  game.last_cheer = now;
  game.crowd_timer = std::clamp(static_cast<int>(game.crowd_timer + s * EXCITEMENT_MAX), 0,
                                EXCITEMENT_MAX);
  game.chant_step = game.chant_timer = 0;
  float duration, level;
  if (s < 0.1f) {
    duration = 300;
    level = 0.1f;
  } else if (s >= 1.0f) {
    duration = 3000;
    level = 1.0f;
  } else {
    duration = static_cast<float>(static_cast<int>(s * 3000));
    level = s;
  }
  if (s >= 0.5f) {
    SoundRequest* roar = sfx_noise(1000, duration);
    sfx_set_level(roar, level * 0.5f);
    sfx_set_pitch(roar, frnd(0.75f, 1.0f));
    sfx_whistle(static_cast<int>(level * rnd(4, 8)), level * 0.5f);
  }
  SoundRequest* crowd = sfx_noise(250, duration);
  sfx_set_level(crowd, level * 0.3f);
  sfx_set_pitch(crowd, frnd(0.75f, 1.25f));
}

float game_crowd_state() {
  if (game.chant_step != 0 || game.chant_timer != 0) {
    // The chant's beat: loud on the shouting steps, silent on the rest.
    return game.chant_step == 0 ? 0.0f : static_cast<float>(game.chant_timer) / CHANT_STEP_TICKS;
  }
  if (game_is_win_condition()) return 1.0f;
  return static_cast<float>(game.crowd_timer) / EXCITEMENT_MAX;
}

void crowd_tick() {
  if (!has_crowd()) return;
  for (int& s : game.score_shudder) s = calc_step_toward_zero(s);
  if (game.chant_step == 0 && game.chant_timer == 0 && game.crowd_timer <= QUIET) murmur();
  if (game.crowd_timer != 0) {
    game.crowd_timer = calc_step_toward_zero(game.crowd_timer);
    flash_background();
  }
  // Calm from the tick the excitement runs out.
  if (game.crowd_timer == 0 && game.game_ticks % 32 == 0 && onein(10)) sfx_whistle(1, 0.25f);
  chant();
}

float score_shudder_scale(int fighter) {
  return static_cast<float>(game.score_shudder[fighter & 1]) / SCORE_SHUDDER_TICKS;
}
