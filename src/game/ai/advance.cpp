#include "game/ai/advance.h"

#include <cmath>
#include <cstdlib>

#include "game/ai/nav.h"
#include "game/fighters/command_bits.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

constexpr float STRIKE_RANGE = 34.0f;      // opponent this close ahead: attack
constexpr float STRIKE_HEIGHT = 14.0f;     // ... when on about the same footing
constexpr float TOO_CLOSE = 18.0f;         // nearer than this: hold ground (its point is there)
constexpr float HOP_RANGE = 44.0f;         // a leader jumps over a blocker this far ahead ...
constexpr float HOP_NEAREST = 20.0f;       // ... taking off no nearer than this
constexpr float SWORD_SEARCH = 64.0f;      // an unarmed fighter goes for a sword this close
constexpr float THROW_RANGE = 110.0f;      // score arena: throw this far from the fountain
constexpr int FOUNTAIN_SEARCH_TILES = 40;
constexpr float TAKE_OFF_EDGE = 5.0f;      // jump this close to the edge of the cell

// What each side is doing between ticks (the plan made on the floor is
// followed through the air).
struct Memory {
  NavStep step;          // the move under way
  int target_col = 0;    // where it goes
  int target_row = 0;
};
struct Advance {
  Memory side[2];
  uint32_t skill[2] = {128, 128};  // 0..255: how often a strike is aimed past the guard
};
Advance adv;

uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}

// A random bit pattern for this fighter and tick (no shared state).
uint32_t chance(int fighter, uint32_t tick, uint32_t salt) { return mix(mix(tick, salt), fighter + 1); }

uint8_t dir_bit(int dir) { return dir < 0 ? CMD_LEFT : (dir > 0 ? CMD_RIGHT : 0); }

// Taps: a press every other tick, so each is a fresh press.
bool tap(uint32_t tick) { return (tick & 1) == 0; }

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

// The nearest loose sword lying within reach on about the same level.
const Thing* sword_nearby(const Thing* f) {
  const Thing* best = nullptr;
  float best_d = SWORD_SEARCH;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* s = thing_at(slot);
    if (!s || s->kind != ThingKind::sword) continue;
    const float d = std::fabs(s->x - f->x);
    if (d < best_d && std::fabs(s->y - f->y) < 24.0f) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

// The x of the goal fountain on the fighter's goal side (score arena).
bool goal_fountain(const Thing* f, float* x) {
  const int row = nav_row(f->y) - 1;
  const int col = nav_col(f->x);
  for (int k = 1; k < FOUNTAIN_SEARCH_TILES; k++) {
    const int c = col + f->goal_dir * k;
    for (int r = row - 3; r <= row + 1; r++) {
      const TileCell* cell = map_tile(c, r);
      if (cell && cell->kind == TILE_FOUNTAIN) {
        *x = (c + 0.5f) * static_cast<float>(tile_w());
        return true;
      }
    }
  }
  return false;
}

uint8_t score_arena_play(const Thing* f, uint32_t tick, int fighter) {
  float fx;
  if (f->unarmed || !goal_fountain(f, &fx)) return 0;
  const int dir = fx < f->x ? -1 : 1;
  uint8_t cmds = dir_bit(dir);
  // Hold attack while running at the fountain: a throw on its way.
  if (std::fabs(fx - f->x) < THROW_RANGE && (chance(fighter, tick / 40, 7) & 3) != 0) cmds |= CMD_ATTACK;
  return cmds;
}

// A fight in reach: strike with the point away from the opponent's guard
// (under a raised arm, over a lowered one) as often as the player's skill
// lets it read the guard; otherwise high or low at random.
uint8_t strike(const Thing* f, const Thing* o, uint32_t tick, int fighter) {
  const float dx = o->x - f->x;
  // The opponent's point is coming: meet it with the guard at its height
  // (as often as the player reads it in time) instead of trading blows.
  if ((o->action & ACT_THRUST) && !f->unarmed &&
      (chance(fighter, tick / 8, 13) & 255) < adv.skill[fighter & 1]) {
    if (o->tip_y < f->hand_y - 2.0f) return CMD_UP;
    if (o->tip_y > f->hand_y + 2.0f) return CMD_DOWN;
    return 0;
  }
  uint8_t cmds = dir_bit(dx < 0 ? -1 : 1);
  if (std::fabs(dx) < TOO_CLOSE) cmds = 0;
  const uint32_t r = chance(fighter, tick / 24, 3);
  bool low = r & 1;
  if (((r >> 8) & 255) < adv.skill[fighter & 1]) low = o->arm < 0;
  cmds |= low ? CMD_DOWN : CMD_UP;
  // Each player strikes in its own rhythm: a press in one tick of four,
  // at a moment of its own choosing.
  if (((tick + r) & 3) == 0 && (chance(fighter, tick, 9) & 3) != 0) cmds |= CMD_ATTACK;
  return cmds;
}

// Where the fighter makes for: the leader (and anyone while its opponent is
// down) the far edge of the room on its goal side; otherwise its opponent.
void choose_target(const Thing* f, const Thing* o, int* col, int* row) {
  const bool opponent_up = o && !o->dead;
  if (opponent_up && game.leader != f) {
    *col = nav_col(o->x);
    *row = nav_standable(*col, nav_row(o->y)) ? nav_row(o->y) : -1;
    return;
  }
  const int room = game.game_active_room;
  *col = f->goal_dir > 0 ? (room + 1) * MAPGEN_ROOM_W : room * MAPGEN_ROOM_W - 1;
  *row = -1;
}

// Near the edge of its cell on the side it jumps to: time to take off.
bool at_take_off(const Thing* f, int dir) {
  const float w = static_cast<float>(tile_w());
  const float in_cell = f->x - nav_col(f->x) * w;
  return dir > 0 ? in_cell > w - TAKE_OFF_EDGE : in_cell < TAKE_OFF_EDGE;
}

uint8_t follow(const Thing* f, Memory& m, uint32_t tick) {
  const NavStep& s = m.step;
  const int col = nav_col(f->x);
  if (on_floor(f)) {
    switch (s.move) {
      case NavMove::none:
        return 0;
      case NavMove::walk:
      case NavMove::drop:
        return dir_bit(s.dir);
      case NavMove::jump: {
        // A short hop up goes from anywhere in the cell; longer jumps from
        // its edge, running.
        const bool short_hop = s.row < nav_row(f->y) && std::abs(s.col - col) <= 1;
        uint8_t cmds = dir_bit(s.dir);
        if ((short_hop || at_take_off(f, s.dir)) && tap(tick)) cmds |= CMD_JUMP;
        return cmds;
      }
      case NavMove::climb:
        return static_cast<uint8_t>(dir_bit(s.dir) | (tap(tick) ? CMD_JUMP : 0));
    }
    return 0;
  }
  // In the air: steer to the landing column; off walls, up a shaft.
  uint8_t cmds = col == s.col ? 0 : dir_bit(s.col < col ? -1 : 1);
  const bool on_wall = (f->bumped | f->bumped_old) & BUMP_WALLS;
  if (s.move == NavMove::climb) {
    if (on_wall && tap(tick)) return static_cast<uint8_t>(cmds | CMD_JUMP);
    // Lean into the nearer wall to slide and jump off it.
    return dir_bit(is_pos_solid(f->x + 8.0f, f->y - 4.0f) ? 1 : -1);
  }
  if (on_wall) {
    // Stuck against a wall short of the landing: jump off it when the goal
    // is higher up, else let go and fall (pressing into it would cling).
    if (s.row < nav_row(f->y) && tap(tick)) return static_cast<uint8_t>(cmds | CMD_JUMP);
    const int wall = (f->bumped | f->bumped_old) & BUMP_WALL_RIGHT ? 1 : -1;
    if (cmds == dir_bit(wall)) cmds = 0;
  }
  return cmds;
}

}  // namespace

void ai_advance_reset(uint32_t seed) {
  adv = Advance{};
  // Two players of different skill, as two people would be.
  for (int i = 0; i < 2; i++) adv.skill[i] = 64 + mix(seed, 17u + i) % 160;
}

uint8_t ai_advance_command(int fighter) {
  const Thing* f = game.player[fighter & 1];
  if (!f || f->dead) return 0;
  const Thing* o = game.player[(fighter + 1) & 1];
  const uint32_t tick = game.game_ticks;
  const bool opponent_up = o && !o->dead;
  Memory& m = adv.side[fighter & 1];

  if (arena_field(ArenaField::score_target) != 0 && !f->unarmed &&
      !(opponent_up && std::fabs(o->x - f->x) < STRIKE_RANGE)) {
    if (const uint8_t cmds = score_arena_play(f, tick, fighter)) return cmds;
  }
  if (opponent_up && std::fabs(o->x - f->x) < HOP_RANGE && std::fabs(o->y - f->y) < STRIKE_HEIGHT &&
      f == game.leader && (o->x - f->x) * f->goal_dir > 0 && !(o->action & ACT_THRUST)) {
    // The leader does not stop to fight whoever blocks its way: it jumps
    // over (landing on a head knocks it down) and runs on.
    uint8_t cmds = dir_bit(f->goal_dir);
    if (on_floor(f) && std::fabs(o->x - f->x) > HOP_NEAREST && tap(tick)) cmds |= CMD_JUMP;
    return cmds;
  }
  if (opponent_up && std::fabs(o->x - f->x) < STRIKE_RANGE &&
      std::fabs(o->y - f->y) < STRIKE_HEIGHT) {
    return strike(f, o, tick, fighter);
  }

  if (on_floor(f)) {
    int col, row;
    choose_target(f, o, &col, &row);
    // Unarmed with a sword lying close by: go and crouch on it.
    if (f->unarmed) {
      if (const Thing* s = sword_nearby(f)) {
        if (std::fabs(s->x - f->x) < 10.0f) {
          return static_cast<uint8_t>(CMD_DOWN | (tap(tick) ? CMD_JUMP : 0));
        }
        col = nav_col(s->x);
        row = -1;
      }
    }
    m.target_col = col;
    m.target_row = row;
    m.step = nav_plan(f, col, row);
    if (m.step.move == NavMove::none && nav_col(f->x) != col) {
      // No way found: head that way and hope for better footing.
      m.step = NavStep{NavMove::walk, col < nav_col(f->x) ? -1 : 1, col, row, 0};
    }
  }
  return follow(f, m, tick);
}
