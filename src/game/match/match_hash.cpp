#include "game/match/match_hash.h"

#include <cstring>

#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "qor/gfx/particles.h"
#include "qor/util/rnd.h"

namespace {

// FNV-1a, 64 bits.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; i++) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  template <typename T>
  void add(T value) {
    bytes(&value, sizeof value);
  }
  void add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    add(bits);
  }
};

void hash_thing(Hasher& h, const Thing& t) {
  h.add(t.slot);
  h.add(static_cast<uint8_t>(t.kind));
  h.add(t.layer);
  h.add(t.frame);
  h.add(t.frame2);
  h.add(t.frame3);
  h.add(t.owner);
  h.add(t.freeze);
  h.add(t.hidden);
  h.add(t.unarmed);
  h.add(t.ghost);
  h.add(t.dead);
  h.add(t.x);
  h.add(t.y);
  h.add(t.vx);
  h.add(t.vy);
  h.add(t.hand_x);
  h.add(t.hand_y);
  h.add(t.tip_x);
  h.add(t.tip_y);
  h.add(t.events);
  h.add(t.events_old);
  h.add(t.pose);
  h.add(t.timer);
  h.add(t.action);
  h.add(t.stage);
  h.add(t.cooldown);
  h.add(t.count);
  h.add(t.state_c);
  h.add(t.phase);
  h.add(t.facing);
  h.add(t.shake);
  h.add(t.health);
  h.add(t.room);
  h.add(t.cmds);
  h.add(t.jump_press);
  h.add(t.attack_press);
  h.add(t.bumped);
  h.add(t.arm);
  h.add(t.arm_smooth);
  h.add(t.angle);
  h.add(t.reach);
  h.add(t.colour.a);
  h.add(player_state_number(t.state_fn));
}

int slot_of(const Thing* t) { return t ? t->slot : 0; }

}  // namespace

uint64_t game_state_hash() {
  Hasher h;
  for (const Thing& t : thing_pool.things) {
    if (t.slot != 0) hash_thing(h, t);
  }
  h.add(thing_pool.things_allocated);
  h.add(game.game_started);
  h.add(game.start_countdown);
  h.add(game.end_countdown);
  h.add(game.game_active_room);
  h.add(slot_of(game.leader));
  h.add(slot_of(game.loser));
  h.add(game.freeze);
  h.add(game.game_ticks);
  h.add(game.camera.x);
  h.add(game.camera.y);
  for (int row = 0; row < map_tiles_h(); row++) {
    for (int col = 0; col < map_tiles_w(); col++) {
      if (const TileCell* cell = map_tile(col, row)) h.bytes(cell, sizeof *cell);
    }
  }
  // The live particles in drawing order (not their sprite ids, which depend
  // on the art loaded), and the random generator they and everything else
  // draw from.
  h.add(particle_pool.order_count);
  const int16_t* order = particle_order();
  for (int i = 0; i < particle_pool.order_count; i++) {
    const Particle& p = particle_pool.particles[order[i]];
    h.add(p.id);
    h.add(p.x);
    h.add(p.y);
    h.add(p.vx);
    h.add(p.vy);
    h.add(p.life);
    h.add(p.layer);
  }
  h.add(rnd_state());
  return h.h;
}
