#include "game/match/snapshot.h"

#include <cstddef>
#include <cstring>

#include "qor/core/check.h"
#include "qor/util/rnd.h"

namespace {

int map_cell_count() { return map_cells() ? map_tiles_w() * map_tiles_h() : 0; }

void save_particles(MatchSnapshot& out) {
  const ParticlePool& pool = particle_pool;
  ParticlePoolHead& h = out.particles;
  h.order = pool.order;
  h.order_count = pool.order_count;
  h.order_sorted = pool.order_sorted;
  h.max_particles = pool.max_particles;
  h.latest = pool.latest;
  h.count = pool.count;
  h.initialised = pool.initialised;
  h.sprite_base = pool.sprite_base;
  h.camera = pool.camera;
  h.serial = pool.serial;
  int n = 0;
  for (const Particle& p : pool.particles) {
    if (p.update) out.live[static_cast<std::size_t>(n++)] = p;
  }
  out.live_count = n;
}

void restore_particles(const MatchSnapshot& in) {
  ParticlePool& pool = particle_pool;
  const ParticlePoolHead& h = in.particles;
  // Every record the snapshot does not hold is free: a fresh particle
  // rewrites all of its record, so only the free mark matters.
  int next = 0;
  for (int slot = 0; slot < PARTICLE_POOL_SIZE; slot++) {
    Particle& p = pool.particles[static_cast<std::size_t>(slot)];
    if (next < in.live_count && in.live[static_cast<std::size_t>(next)].id == slot) {
      p = in.live[static_cast<std::size_t>(next++)];
    } else if (p.update) {
      p.update = nullptr;
      p.draw = nullptr;
      p.life = 0;
    }
  }
  pool.order = h.order;
  pool.order_count = h.order_count;
  pool.order_sorted = h.order_sorted;
  pool.max_particles = h.max_particles;
  pool.latest = h.latest;
  pool.count = h.count;
  pool.initialised = h.initialised;
  pool.sprite_base = h.sprite_base;
  pool.camera = h.camera;
  pool.serial = h.serial;
}

}  // namespace

void match_snapshot_save(MatchSnapshot& out) {
  out.tick = game.game_ticks;
  out.game = game;
  out.things = thing_pool;
  out.arena = arena_rules;
  out.mapgen = mapgen;
  out.tiles = tile_info_;
  out.colours = player_colours;
  out.texts = shown_texts;
  out.ai = ai_memory;
  out.rnd = rnd_state();
  out.map_w = map_tiles_w();
  out.map_h = map_tiles_h();
  const int cells = map_cell_count();
  if (cells > 0) std::memcpy(out.map.data(), map_cells(), sizeof(TileCell) * static_cast<std::size_t>(cells));
  save_particles(out);
}

void match_snapshot_restore(const MatchSnapshot& in) {
  // A snapshot belongs to the match it was saved from: the same map.
  QOR_CHECK(in.map_w == map_tiles_w() && in.map_h == map_tiles_h());
  game = in.game;
  thing_pool = in.things;
  arena_rules = in.arena;
  mapgen = in.mapgen;
  tile_info_ = in.tiles;
  player_colours = in.colours;
  shown_texts = in.texts;
  ai_memory = in.ai;
  rnd_seed(in.rnd);
  const int cells = map_cell_count();
  if (cells > 0) std::memcpy(map_cells(), in.map.data(), sizeof(TileCell) * static_cast<std::size_t>(cells));
  restore_particles(in);
}

std::size_t match_snapshot_used_bytes() {
  std::size_t live = 0;
  for (const Particle& p : particle_pool.particles) live += p.update ? 1 : 0;
  return offsetof(MatchSnapshot, map) + sizeof(TileCell) * static_cast<std::size_t>(map_cell_count()) +
         sizeof(ParticlePoolHead) + sizeof(int) + sizeof(Particle) * live;
}
