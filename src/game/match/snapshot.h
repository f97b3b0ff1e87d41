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

// --- Packed snapshots ----------------------------------------------------------
// A snapshot kept compactly (the key frames of a replay being watched): only
// its used parts (the fixed records, the map's cells in use, the particle
// pool's head and its live records), each byte XORed with the same byte of
// a base snapshot of the same match when one is given (most of the map and
// the records change little, so most bytes become 0), then coded as runs:
// a count of zero bytes, a count of literal bytes and those bytes, the
// counts as unsigned LEB128. Packing and unpacking allocate nothing.
//
// A packed snapshot is a copy of memory like the snapshot it came from: it
// is good only within the process that made it, and unpacks only with the
// same base.

// Bytes a packed snapshot can take at most (whatever it holds).
std::size_t match_snapshot_pack_bound();
// Packs `s` into out (cap bytes) against `base` (may be null). Returns the
// bytes written, or 0 when they do not fit.
std::size_t match_snapshot_pack(const MatchSnapshot& s, const MatchSnapshot* base, uint8_t* out, std::size_t cap);
// Unpacks into `out` what match_snapshot_pack made with the same base: the
// used parts are written, the rest of `out` is left as it was. False when
// the bytes do not make a whole snapshot.
bool match_snapshot_unpack(const uint8_t* in, std::size_t size, const MatchSnapshot* base, MatchSnapshot& out);
