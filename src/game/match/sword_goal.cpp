/*
 * Decides what happens to a loose sword over a liquid tile. Over the goal pool's body it sinks and
 * fades a little each tick; over any other liquid it splashes once and is freed. Over a fountain
 * the splash also scores through score_goal, which raises the score, shakes the camera, flashes
 * the background and cheers.
 */
#include "game/match/sword_goal.h"

#include "game/match/sound_requests.h"
#include "game/fighters/thing.h"
#include "game/match/camera.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"

namespace {

constexpr uint8_t SINKING = 9;             // a sword's stage while it sinks in the goal pool
constexpr int SCORE_SHUDDER_TICKS = 120;
constexpr int SPLASH_ROUNDS = 3;
constexpr int SPLASH_DROPS = 4;
constexpr int SPLASH_LIFE = 60;
constexpr float WINNING_CHEER = 3.0f;
constexpr float GOAL_CHEER = 1.0f;

Rgba opaque(Rgb c) { return Rgba{c.r, c.g, c.b, 1.0f}; }

// Fountain p (1 or 2) scores for the fighter on the other side.
void score_goal(const Thing* sword, int p) {
  // The fountain's side p = 1 gives score index 0, and p = 2 gives index 1.
  const int i = (p + 1) % 2;
  game.score_shudder[i] = SCORE_SHUDDER_TICKS;
  game_rumble_camera(5.0f, 0.95f);
  // The score is raised before game_is_win_condition is asked below, so the goal that reaches the
  // target is the one that gets the winning cheer.
  arena_set_score(i, arena_score(i) + 1);
  game.leader = game.player[i];
  // The background flashes in the scorer's colour and blends back.
  const Rgb flash = rgb_of(game_player_colour(p + 1, 0));
  game.palette.c[static_cast<int>(PaletteColour::colourbg)] = flash;
  game.palette.c[static_cast<int>(PaletteColour::colourbg2)] = flash;
  game.game_do_lerp_colours = 1;
  if (game_is_win_condition()) do_cheer(WINNING_CHEER);
  if (p % 2 == sword->sword_colour) {
    sfx_fm(60, 250, 500);
  } else {
    sfx_fm(5, 500, 500);
  }
  do_cheer(GOAL_CHEER);
}

}  // namespace

void sword_liquid_rule(Thing* s) {
  const TileCell* cell = map_coord_tile(s->x, s->y);
  // Once SINKING, the stage is kept, so the sword goes on sinking even after it drifts off the
  // pool's body.
  if (cell && cell->kind == TILE_VINTREL_BODY) s->stage = SINKING;
  if (s->stage == SINKING) {
    // Into the goal pool: it fades and slows as it sinks away.
    s->colour.a *= 0.975f;
    s->vx *= 0.75f;
    s->vy *= 0.75f;
    return;
  }
  // Requiring stage 0 means a sword splashes at most once; the splash sets stage 1 before anything
  // else.
  if (!cell || !tiledef(cell->kind).liquid || s->stage != 0) return;
  s->stage = 1;
  Rgba c1 = opaque(game_water_colour()), c2 = opaque(game_water_hi_colour());
  if (cell->kind == TILE_FOUNTAIN) {
    const int p = cell->param;
    score_goal(s, p);
    c1 = game_player_colour(p, 0);
    c2 = game_player_colour(p, 1);
  }
  sfx_noise(1, 100);
  s->vx = s->vy = 0.0f;
  s->no_gravity = 1;
  // Three rounds of four drops make 12 drops, alternating between the two colours by k, each
  // thrown upward with a small sideways spread.
  for (int round = 0; round < SPLASH_ROUNDS; round++) {
    for (int k = 0; k < SPLASH_DROPS; k++) {
      blood_drop(s->x + frnd(-3.0f, 3.0f), s->y, frnd(-1.0f, 1.0f), frnd(-2.5f, -0.75f),
                 (k & 1) ? c2 : c1, SPLASH_LIFE);
    }
  }
  // The sword is gone after this, so the caller must not touch it again this tick.
  thing_free(s);
}
