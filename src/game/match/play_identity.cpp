/*
 * Works out, once and on first request, the two hashes in play_identity.h and keeps them in
 * `identity`. The fingerprint folds each arena's builder output and rule tables, then the play
 * constants, into one FNV-1a 64 hash. The probe runs a short headless match in each arena through
 * sim_run and hashes the results. Both passes rebuild global match state (the arena setting,
 * mapgen, a started match), which is why they must run before a real match is set up.
 */
#include "game/match/play_identity.h"

#include <cstring>

#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "qor/util/fnv.h"

#ifndef VINTREL_VERSION
#error "VINTREL_VERSION must name the program's version (set by the build)"
#endif

namespace {

constexpr int PROBE_TICKS = 300;  // per arena: five seconds of fighting


// `known` is set only after both hashes are stored, so later calls return the cached values
// without rebuilding any arena.
struct Identity {
  bool known = false;
  uint64_t fingerprint = 0;
  uint64_t probe = 0;
};
Identity identity;

// Every arena as the builder defines it.
void add_arenas(Fnv64& f) {
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    // Selecting the arena and rerunning the builder makes mapgen and arena_rules hold this arena's
    // data; the arena setting is left at the last one afterwards.
    arena_set_field(ArenaField::arena, arena);
    mapgen_init();
    f.add<uint32_t>(static_cast<uint32_t>(mapgen.roomdef_count));
    f.add_text(mapgen.map_name);
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      const RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(r)];
      f.bytes(room.text, MAPGEN_ROOM_CELLS);
      f.add<uint32_t>(static_cast<uint32_t>(room.ambience));
      f.add<uint32_t>(room.on_plot ? 1u : 0u);
    }
    for (int32_t v : arena_rules.field) f.add<uint32_t>(static_cast<uint32_t>(v));
  }
}

// The constants of play that the headers show.
void add_rules(Fnv64& f) {
  f.add<uint32_t>(PLAY_RULES_VERSION);
  for (float v : {FIGHTER_GRAVITY, BRAKE_FLOOR, BRAKE_AIR, SPEED_CAP, STOP_SPEED_SQ, STANCE_DAMP, RUN_ACCEL,
                  UNARMED_RUN_BOOST, JUMP_VY, JUMP_VX_KEEP, WALL_JUMP_VX, WALL_JUMP_DECAY, WALL_JUMP_MIN_VY,
                  WALL_JUMP_REACH, WALL_SLIDE_BASE, WALL_SLIDE_PER_JUMP, WALL_SLIDE_MAX, WALL_CLING,
                  CEILING_BUMP_VY, FIGHTER_RADIUS, SWORD_RADIUS}) {
    f.add(v);
  }
  for (int v : {MAX_WALL_JUMPS, PLAYER_FULL_HEALTH, RESPAWN_DELAY_TICKS, THING_POOL_SIZE, START_COUNTDOWN_TICKS,
                END_COUNTDOWN_TICKS, MATCH_VIEW_W, MATCH_VIEW_H}) {
    // Each integer is hashed as four bytes whatever the width of int, so the hash does not depend
    // on the build's int size.
    f.add<uint32_t>(static_cast<uint32_t>(v));
  }
}

uint64_t probe() {
  Fnv64 f;
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    SimConfig c;
    c.arena = arena;
    c.ticks = PROBE_TICKS;
    // Each arena gets its own fixed seed, so every probe match is the same on each run.
    c.seed = 0x5eed0u + static_cast<uint32_t>(arena);
    c.skip_countdown = true;
    // Only arena 0 is played by the computer opponent (hard against normal); the others keep
    // SimConfig's default generated players.
    if (arena == 0) {
      c.players[0] = SimPlayer::hard;
      c.players[1] = SimPlayer::normal;
    }
    const uint64_t h = sim_run(c);
    f.bytes(&h, sizeof h);
  }
  return f.h;
}

void work_out() {
  if (identity.known) return;
  Fnv64 f;
  add_arenas(f);
  add_rules(f);
  identity.fingerprint = f.h;
  identity.probe = probe();
  identity.known = true;
}

}  // namespace

const char* game_version() { return VINTREL_VERSION; }

uint64_t play_fingerprint() {
  work_out();
  return identity.fingerprint;
}

uint64_t play_probe_hash() {
  work_out();
  return identity.probe;
}
