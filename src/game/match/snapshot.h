// The whole match as one value: everything a tick reads and writes, saved
// into a MatchSnapshot and put back. After a restore the match goes on
// exactly as it would have from the tick it was saved at, given the same
// commands: the match record with its rules, the thing pool, the particles
// and the texts they show, the tile map and the arena's records, the
// fighters' colours, the game's random generator and what the computer
// players remember. Sounds are not part of it (they leave the match as
// requests, sound_requests.h); neither is anything only drawing keeps.
//
// A snapshot is a plain value of fixed size with no pointers into itself:
// it may be copied, kept in a ring and compared. The pointers it holds
// point into the fixed pools (things, texts) and at functions, so a snapshot
// is good only within the process that made it, and only for the match set
// up by the same game_init (the same arena).
//
// Saving copies only what is in use (the live particles, the map's cells),
// so it costs far less than the snapshot's size.
#pragma once

#include <array>
#include <cstdint>

#include "game/ai/play_side.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"

// The particle pool without its records: the live records are kept apart.
struct ParticlePoolHead {
  std::array<int16_t, PARTICLE_POOL_SIZE> order;  // drawing order of the last update
  int order_count;
  bool order_sorted;
  int max_particles;
  int latest;
  int count;
  int initialised;
  int sprite_base;
  particle_camera_fn camera;
  uint64_t serial;
};

struct MatchSnapshot {
  uint32_t tick;                  // the match tick it was saved at (game.game_ticks)
  GameState game;
  ThingPool things;
  ArenaRules arena;
  MapgenState mapgen;
  std::array<TileDef, TILE_KIND_COUNT> tiles;
  PlayerColours colours;
  ShownTexts texts;
  AiMemory ai;
  uint32_t rnd;                   // the game's random generator
  int map_w, map_h;               // the tile map's size in cells
  std::array<TileCell, MAP_MAX_CELLS> map;  // map_w * map_h in use
  ParticlePoolHead particles;
  int live_count;                 // live particle records, 0..PARTICLE_POOL_SIZE
  std::array<Particle, PARTICLE_POOL_SIZE> live;  // live_count in use, in slot order
};

void match_snapshot_save(MatchSnapshot& out);
void match_snapshot_restore(const MatchSnapshot& in);
// Bytes a save of the match as it is now copies (the rest of the value is
// left as it was).
std::size_t match_snapshot_used_bytes();
