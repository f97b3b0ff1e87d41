// Finding and following the way: plans are made on the floor (nav) and
// followed through the air, where the player steers for the landing cell,
// jumps off walls up a shaft, and lets go of a wall it does not mean to
// climb (pressing into it in the air would cling to it).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ai/play_side.h"
#include "game/fighters/command_bits.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"

namespace {

constexpr uint32_t REPLAN_TICKS = 8;    // a plan is made again at least this often on the floor
constexpr uint32_t FAILED_TICKS = 600;  // a failed move is avoided this long
constexpr float STEP_LOOK = 6.0f;       // a step is safe when the floor goes on this far ...
constexpr float STOP_TICKS = 6.0f;      // ... plus the distance the fighter slides to a stop
constexpr float RUNNING_SPEED = 1.6f;   // px/tick: fast enough for a running jump
constexpr float RUN_UP_PX = 40.0f;      // back off this far from the take-off edge to run up ...
constexpr uint32_t RUN_UP_TICKS = 40;   // ... for at most this long

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

// Taps: a press whenever the last tick had none, so each is a fresh press.
bool tap(const Thing* f) { return !(f->cmds & CMD_JUMP); }

// Near the edge of its cell on the side it jumps to: time to take off
// (where nav worked the jump out from).
bool at_take_off(const Thing* f, int dir) {
  const float w = static_cast<float>(tile_w());
  const float in_cell = f->x - static_cast<float>(nav_fighter_col(f)) * w;
  const float edge = nav_take_off_margin(f->vx);
  // Against a wall it cannot go further anyway.
  const uint8_t wall = dir > 0 ? BUMP_WALL_RIGHT : BUMP_WALL_LEFT;
  if ((f->bumped | f->bumped_old) & wall) return true;
  return dir > 0 ? in_cell > w - edge : in_cell < edge;
}

// The x of the far edge of the fighter's cell in direction dir.
float cell_edge_x(const Thing* f, int dir) {
  const float w = static_cast<float>(tile_w());
  return (static_cast<float>(nav_fighter_col(f)) + (dir > 0 ? 1.0f : 0.0f)) * w;
}

// The floor a run-up would go back over holds mine tiles: backing up there
// walks into the mines the fighter has just set off.
bool mined_run_up(const Thing* f, int dir) {
  const int col = nav_fighter_col(f), row = nav_row(f->y);
  const int cells = static_cast<int>(RUN_UP_PX) / std::max(1, tile_w()) + 1;
  for (int i = 0; i <= cells; i++) {
    if (nav_mine_floor(col - dir * i, row)) return true;
  }
  return false;
}

uint8_t follow_floor(AiSide* side, const Thing* f, const NavStep& s) {
  if (s.move == NavMove::jump && s.run_up && std::fabs(f->vx) < RUNNING_SPEED && !side->run_up_refused &&
      (cell_edge_x(f, s.dir) - f->x) * static_cast<float>(s.dir) < RUN_UP_PX - 8.0f) {
    // On a mine field the speed is gathered forward, over the mines ahead
    // (they blow after the fighter has passed), never by going back.
    if (mined_run_up(f, s.dir)) return ai_dir_bit(s.dir);
    // Too slow for this jump: back off for a run-up.
    side->backing = true;
    side->backing_since = game.game_ticks;
    side->run_up_edge = cell_edge_x(f, s.dir);
    side->run_up_dir = s.dir;
    return ai_dir_bit(-s.dir);
  }
  switch (s.move) {
    case NavMove::none:
      return 0;
    case NavMove::walk:
    case NavMove::drop:
      return ai_dir_bit(s.dir);
    case NavMove::jump: {
      // Against a wall, the jump goes straight up: pressing into the wall
      // in the air would cling to it and spend the jump.
      const uint8_t wall = s.dir > 0 ? BUMP_WALL_RIGHT : BUMP_WALL_LEFT;
      const bool against = ((f->bumped | f->bumped_old) & wall) != 0;
      uint8_t cmds = against ? 0 : ai_dir_bit(s.dir);
      if (at_take_off(f, s.dir) && tap(f)) cmds |= CMD_JUMP;
      return cmds;
    }
    case NavMove::climb:
      return static_cast<uint8_t>(ai_dir_bit(s.dir) | (tap(f) ? CMD_JUMP : 0));
  }
  return 0;
}

// In the air: the air control nav planned the move with.
uint8_t follow_air(const Thing* f, const NavStep& s) {
  if (s.move == NavMove::none) return 0;
  const bool jumping = f->state_fn == player_anim_jump;
  // Sliding down a wall it does not mean to climb: the slide clings, so let
  // go of it (down lets the fighter slide off).
  if (jumping && f->stage && !s.wall_jumps) return CMD_DOWN;
  const NavAir a = nav_air(f->x, f->y, f->vx, f->vy, f->bumped | f->bumped_old, jumping ? f->state_c : 0, s);
  uint8_t cmds = ai_dir_bit(a.axis);
  if (a.jump && !(f->cmds & CMD_JUMP)) cmds |= CMD_JUMP;
  return cmds;
}

// A cell to stand in with nothing lying there to kill the fighter.
bool floor_free(int col, int row) { return nav_standable(col, row) && !nav_blocked(col, row); }

}  // namespace

bool ai_safe_step(const Thing* f, int dir) {
  if (!on_floor(f)) return true;
  const float stop = STEP_LOOK + std::fabs(f->vx) * STOP_TICKS;
  const int col = nav_col(f->x + static_cast<float>(dir) * stop), row = nav_row(f->y);
  return col == nav_fighter_col(f) || floor_free(col, row);
}

bool ai_floor_between(const Thing* f, float x) {
  const int row = nav_row(f->y);
  const int from = nav_fighter_col(f), to = nav_col(x);
  const int dir = to < from ? -1 : 1;
  for (int c = from + dir; c != to + dir; c += dir) {
    if (!floor_free(c, row)) return false;
  }
  return true;
}

int ai_floor_run(const Thing* f, int dir, int max) {
  const int row = nav_row(f->y), col = nav_fighter_col(f);
  int n = 0;
  while (n < max && nav_standable(col + dir * (n + 1), row) && !nav_hazard_in(col + dir * (n + 1), row)) n++;
  return n;
}

bool ai_headroom(const Thing* f, float x, int rows) {
  const int row = nav_row(f->y);
  const int from = nav_fighter_col(f), to = nav_col(x);
  const int dir = to < from ? -1 : 1;
  for (int c = from; c != to + dir; c += dir) {
    for (int r = row - rows; r < row; r++) {
      const TileCell* cell = map_tile(c, r);
      if (cell && cell->kind == TILE_SPIKES) return false;
    }
  }
  return true;
}

bool ai_no_drop_toward(const Thing* f, float x) {
  const int row = nav_row(f->y);
  const int from = nav_fighter_col(f), to = nav_col(x);
  const int dir = to < from ? -1 : 1;
  for (int c = from + dir; c != to + dir; c += dir) {
    if (is_tile_solid(static_cast<float>(c), static_cast<float>(row), 1)) return true;  // a wall stops it
    if (!floor_free(c, row)) return false;
  }
  return true;
}

bool ai_edge_ahead(const Thing* f, int dir) {
  const int col = nav_fighter_col(f), row = nav_row(f->y);
  const int next = col + dir;
  if (!floor_free(next, row)) return true;
  const TileCell* c = map_tile(next, row);
  return !c || tiledef(c->kind).liquid;
}

namespace {

// A flight of the plan that came down in another cell than planned is
// remembered, and avoided by the plans for a while.
void check_flight(AiSide* side, const Thing* f) {
  const uint32_t tick = game.game_ticks;
  if (!on_floor(f)) {
    const NavStep& s = side->step;
    if (!side->flying && side->planned && s.move != NavMove::none && s.move != NavMove::walk) {
      side->flying = true;
      side->flight = NavAvoid{side->plan_col, side->plan_row, s.col, s.row};
    }
    return;
  }
  if (!side->flying) return;
  side->flying = false;
  if (nav_fighter_col(f) == side->flight.to_col && nav_row(f->y) == side->flight.to_row) return;
  const int i = side->failed_next;
  side->failed[static_cast<std::size_t>(i)] = side->flight;
  side->failed_until[static_cast<std::size_t>(i)] = tick + FAILED_TICKS;
  side->failed_next = (i + 1) % NAV_AVOID_MAX;
}

int live_failures(AiSide* side, NavAvoid* out) {
  int n = 0;
  for (int i = 0; i < NAV_AVOID_MAX; i++) {
    if (game.game_ticks < side->failed_until[static_cast<std::size_t>(i)]) out[n++] = side->failed[static_cast<std::size_t>(i)];
  }
  return n;
}

}  // namespace

uint8_t ai_move_to(AiSide* side, const Thing* f, int col, int row) {
  const uint32_t tick = game.game_ticks;
  check_flight(side, f);
  // A jump of the plan just pressed is under way: no new plan until the
  // fighter is off the floor and down again.
  const bool taking_off = side->planned && (f->cmds & CMD_JUMP) && side->step.move != NavMove::walk &&
                          side->step.move != NavMove::none;
  if (on_floor(f) && !taking_off) {
    const int here_col = nav_fighter_col(f), here_row = nav_row(f->y);
    const bool moved = col != side->target_col || row != side->target_row || here_col != side->plan_col ||
                       here_row != side->plan_row;
    if (moved || !side->planned || tick >= side->planned_at + REPLAN_TICKS ||
        side->step.move == NavMove::none) {
      side->target_col = col;
      side->target_row = row;
      if (here_col != side->plan_col || here_row != side->plan_row) side->run_up_refused = false;
      side->plan_col = here_col;
      side->plan_row = here_row;
      side->planned_at = tick;
      side->planned = true;
      NavAvoid avoid[NAV_AVOID_MAX];
      const int n = live_failures(side, avoid);
      side->step = col == AI_EXIT ? nav_plan_exit(f, f->goal_dir, avoid, n) : nav_plan(f, col, row, avoid, n);
      if (side->step.move == NavMove::none && col >= 0 && here_col != col) {
        // No way found: head that way, and stop short of a fall.
        const int dir = col < here_col ? -1 : 1;
        side->step = NavStep{NavMove::walk, dir, col, row, 0, false, col, row, false, false};
        if (ai_edge_ahead(f, dir)) side->step.move = NavMove::none;
      }
    }
  }
  return ai_move_follow(side, f);
}

uint8_t ai_move_follow(AiSide* side, const Thing* f) {
  if (!side->planned) return 0;
  if (side->step.move == NavMove::none && on_floor(f)) return ai_keep_footing(f, 0);
  if (side->backing && on_floor(f)) {
    // Back off for the run-up, unless something stops it (a ledge, a wall,
    // the room's edge): then the jump goes from where it is.
    const float back = (side->run_up_edge - f->x) * static_cast<float>(side->run_up_dir);
    const bool stuck = game.game_ticks > side->backing_since + RUN_UP_TICKS;
    if (back < RUN_UP_PX && !stuck && !ai_edge_ahead(f, -side->run_up_dir)) return ai_dir_bit(-side->run_up_dir);
    side->backing = false;
    side->run_up_refused = stuck;
    return ai_dir_bit(side->run_up_dir);
  }
  return on_floor(f) ? follow_floor(side, f, side->step) : follow_air(f, side->step);
}
