#include "game/ai/advance.h"

#include <cmath>

#include "game/fighters/command_bits.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"

namespace {

constexpr float STRIKE_RANGE = 34.0f;      // opponent this close ahead: attack
constexpr float STRIKE_HEIGHT = 14.0f;     // ... when on about the same footing
constexpr float LOOK_AHEAD = 12.0f;        // a wall or gap this far ahead is jumped
constexpr float SWORD_SEARCH = 64.0f;      // an unarmed fighter goes for a sword this close
constexpr float THROW_RANGE = 110.0f;      // score arena: throw this far from the fountain
constexpr int FOUNTAIN_SEARCH_TILES = 40;
constexpr float LEVEL_GAP = 20.0f;         // opponent this far above or below: another level
constexpr uint32_t WANDER_TICKS = 90;      // a wandering direction is kept this long

uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}

// A random bit pattern for this fighter and tick (no shared state).
uint32_t chance(int fighter, uint32_t tick, uint32_t salt) { return mix(mix(tick, salt), fighter + 1); }

bool solid_at(float x, float y) { return is_pos_solid(x, y) != 0; }

bool liquid_at(float x, float y) {
  const TileCell* c = map_coord_tile(x, y);
  return c && tiledef(c->kind).liquid;
}

// Something ahead to jump: a wall at body height, a gap or a liquid under
// the next step.
bool obstacle_ahead(const Thing* f, int dir) {
  const float ax = f->x + dir * LOOK_AHEAD;
  if (solid_at(ax, f->y - 8.0f) || solid_at(ax, f->y - 1.0f)) return true;
  const float below = f->y + static_cast<float>(tile_h()) * 0.5f;
  if (liquid_at(ax, f->y - 2.0f) || liquid_at(ax, below)) return true;
  // A gap: nothing to stand on for two tiles down.
  return !solid_at(ax, below) && !solid_at(ax, below + tile_h());
}

// The nearest loose sword lying still within reach, or null.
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
  const int row = static_cast<int>(f->y) / tile_h() - 1;
  const int col = static_cast<int>(f->x) / tile_w();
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

uint8_t dir_bit(int dir) { return dir < 0 ? CMD_LEFT : CMD_RIGHT; }

// Taps: a press every other tick, so each is a fresh press.
bool tap(uint32_t tick) { return (tick & 1) == 0; }

uint8_t score_arena_play(const Thing* f, uint32_t tick, int fighter) {
  float fx;
  if (f->unarmed || !goal_fountain(f, &fx)) return 0;
  const int dir = fx < f->x ? -1 : 1;
  uint8_t cmds = dir_bit(dir);
  const float d = std::fabs(fx - f->x);
  // Hold attack while running at the fountain: a throw on its way.
  if (d < THROW_RANGE && (chance(fighter, tick / 40, 7) & 3) != 0) cmds |= CMD_ATTACK;
  return cmds;
}

}  // namespace

uint8_t ai_advance_command(int fighter) {
  const Thing* f = game.player[fighter & 1];
  if (!f || f->dead) return 0;
  const Thing* o = game.player[(fighter + 1) & 1];
  const uint32_t tick = game.game_ticks;
  const bool opponent_up = o && !o->dead;

  // Where to go: the leader (and anyone while the opponent is down) makes
  // for its goal; otherwise at the opponent.
  int dir = f->goal_dir;
  bool climb = false;
  if (opponent_up && game.leader != f) {
    dir = o->x < f->x ? -1 : 1;
    // On another level: wander one way for a while to find a drop or a way
    // up (jumping and wall-jumping when the opponent is above).
    if (std::fabs(o->y - f->y) > LEVEL_GAP) {
      dir = (chance(fighter, tick / WANDER_TICKS, 5) & 1) ? 1 : -1;
      climb = o->y < f->y;
    }
  }
  uint8_t cmds = 0;

  if (arena_field(ArenaField::score_target) != 0 && !f->unarmed &&
      !(opponent_up && std::fabs(o->x - f->x) < STRIKE_RANGE)) {
    cmds = score_arena_play(f, tick, fighter);
    if (cmds) return cmds;
  }

  // Unarmed with a sword lying close by: go and crouch on it.
  if (f->unarmed) {
    if (const Thing* s = sword_nearby(f)) {
      const float dx = s->x - f->x;
      if (std::fabs(dx) < 10.0f) return static_cast<uint8_t>(CMD_DOWN | (tap(tick) ? CMD_JUMP : 0));
      dir = dx < 0 ? -1 : 1;
    }
  }
  cmds |= dir_bit(dir);

  // A fight in reach: strike, the point low or high by turns (a level
  // point is caught by a level guard).
  if (opponent_up) {
    const float dx = o->x - f->x;
    if (std::fabs(dx) < STRIKE_RANGE && std::fabs(o->y - f->y) < STRIKE_HEIGHT) {
      cmds = dir_bit(dx < 0 ? -1 : 1);
      if (std::fabs(dx) < 18.0f) cmds = 0;  // too close: hold ground, do not run onto the point
      const uint32_t r = chance(fighter, tick / 24, 3);
      cmds |= (r & 1) ? CMD_DOWN : CMD_UP;
      if (tap(tick) && (r & 6) != 0) cmds |= CMD_ATTACK;
      return cmds;
    }
  }

  // Walls, gaps and liquids ahead are jumped; in the air a wall is jumped
  // off again (up shafts).
  const bool on_floor = f->bumped & BUMP_FLOOR;
  if (on_floor && (climb || obstacle_ahead(f, dir)) && tap(tick)) cmds |= CMD_JUMP;
  if (!on_floor && (f->bumped & BUMP_WALLS) && tap(tick)) cmds |= CMD_JUMP;
  if (!on_floor && f->vy > 0.5f && tap(tick) && (chance(fighter, tick / 16, 11) & 1)) cmds |= CMD_JUMP;
  return cmds;
}
