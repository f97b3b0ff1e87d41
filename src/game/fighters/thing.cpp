/*
 * Keeps every thing in one fixed pool indexed by slot, where slot 0 is never handed out and a
 * nonzero slot field marks a live thing. thing_new searches from the slot last claimed, and claim
 * zeroes the thing before use. thing_free clears the slot and drops the thing from this tick's
 * danger list. sword_new evicts a sword when the pool is full, and the two fighters are also kept
 * in game.player by owner index.
 */
#include "game/fighters/thing.h"

#include <cmath>

#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "qor/core/check.h"
#include "qor/util/rnd.h"

// Starts like things_reset leaves it: nothing allocated, with the search starting at slot 1.
ThingPool thing_pool = {{}, 0, 1};

namespace {

constexpr Rgba WHITE = {1.0f, 1.0f, 1.0f, 1.0f};

// Takes slot s for a fresh thing.
Thing* claim(int s, ThingKind kind) {
  Thing* t = &thing_pool.things[static_cast<std::size_t>(s)];
  *t = Thing{};
  t->slot = static_cast<uint8_t>(s);
  t->kind = kind;
  t->colour = WHITE;
  thing_pool.things_allocated++;
  thing_pool.latest = s;
  return t;
}

// Frees the first sword after `latest` in slot order (wrapping, slot 0
// skipped). 1 when one was freed.
int free_a_sword() {
  // The loop runs up to the pool size, so latest itself is checked last. For example, with 8 slots
  // and latest 5 it checks 6, 7, 1, 2, 3, 4 and 5.
  for (int i = 1; i <= THING_POOL_SIZE; i++) {
    const int s = (thing_pool.latest + i) % THING_POOL_SIZE;
    if (s == 0) continue;
    Thing* t = &thing_pool.things[static_cast<std::size_t>(s)];
    if (t->slot != 0 && t->kind == ThingKind::sword) {
      thing_free(t);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void things_reset() {
  for (Thing& t : thing_pool.things) t = Thing{};
  thing_pool.things_allocated = 0;
  thing_pool.latest = 1;
}

Thing* thing_new(ThingKind kind) {
  // Starts at latest itself and returns null when every slot past 0 is taken.
  for (int i = 0; i < THING_POOL_SIZE; i++) {
    const int s = (thing_pool.latest + i) % THING_POOL_SIZE;
    if (s == 0) continue;
    if (thing_pool.things[static_cast<std::size_t>(s)].slot == 0) return claim(s, kind);
  }
  return nullptr;
}

void thing_free(Thing* thing) {
  // A null or already freed thing is ignored, so a second free does not lower the count again.
  if (!thing || thing->slot == 0) return;
  thing->slot = 0;
  thing_pool.things_allocated--;
  // The danger list of this tick never points at a freed slot.
  int kept = 0;
  // Compacts the list in place and keeps its order.
  for (int i = 0; i < game.danger_count; i++) {
    Thing* t = game.danger_things[static_cast<std::size_t>(i)];
    if (t != thing) game.danger_things[static_cast<std::size_t>(kept++)] = t;
  }
  game.danger_count = kept;
}

Thing* thing_at(int slot) {
  if (slot <= 0 || slot >= THING_POOL_SIZE) return nullptr;
  Thing* t = &thing_pool.things[static_cast<std::size_t>(slot)];
  return t->slot ? t : nullptr;
}

Thing* player_new(int index) {
  QOR_CHECK(index == 0 || index == 1);
  // Any earlier fighter of this index is freed first, so its slot can be claimed again.
  player_free(index);
  Thing* p = thing_new(ThingKind::fighter);
  if (!p) return nullptr;
  // X is the middle of the centre tile column; y lies on a tile row boundary.
  p->x = static_cast<float>((map_tiles_w() / 2) * tile_w()) + tile_w() * 0.5f;
  p->y = static_cast<float>((map_tiles_h() / 2) * tile_h());
  p->facing = p->goal_dir = index == 0 ? 1 : -1;
  p->colour = WHITE;
  p->colour2 = WHITE;
  p->owner = static_cast<uint8_t>(index);
  p->health = PLAYER_FULL_HEALTH;
  p->radius = FIGHTER_RADIUS;
  if (arena_field(ArenaField::karate)) {
    p->unarmed = 1;
  } else {
    p->sword_colour = static_cast<uint8_t>(index);
  }
  game.player[index] = p;
  return p;
}

void player_free(int index) {
  QOR_CHECK(index == 0 || index == 1);
  Thing* p = game.player[index];
  if (p && p->slot) thing_free(p);
  game.player[index] = nullptr;
}

Thing* player_opponent(const Thing* fighter) {
  if (!fighter) return nullptr;
  return game.player[(fighter->owner + 1) & 1];
}

Thing* sword_new() {
  Thing* s = thing_new(ThingKind::sword);
  // Only swords are evicted, never fighters, and only one is evicted before the retry.
  if (!s && free_a_sword()) s = thing_new(ThingKind::sword);
  if (!s) return nullptr;
  s->radius = SWORD_RADIUS;
  s->ghost = 1;
  s->frame = 0;
  s->facing = 1;
  s->angle = frnd(0.0f, 360.0f);
  return s;
}

int thing_roomnum(float x) {
  const int width = mapgen.room_pixel_w;
  const int last = 2 * mapgen_room_defs() - 2;
  // Guards the division and the clamp. For example, width 320 with 3 room defs gives last 4: x 700
  // is room 2, and x 1500 is clamped to 4.
  if (width <= 0 || last <= 0) return 0;
  const float r = x / static_cast<float>(width);
  // Written so that NaN lands on room 0.
  if (!(r >= 0.0f)) return 0;
  if (r >= static_cast<float>(last)) return last;
  return static_cast<int>(r);
}
