#include "game/match/play_identity.h"

#include <cstring>

#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"

#ifndef VINTREL_VERSION
#error "VINTREL_VERSION must name the program's version (set by the build)"
#endif

namespace {

constexpr int PROBE_TICKS = 300;  // per arena: five seconds of fighting

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; i++) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  void add_u32(uint32_t v) { bytes(&v, sizeof v); }
  void add_float(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    add_u32(bits);
  }
  void add_text(const char* s) {
    if (s) bytes(s, std::strlen(s));
    add_u32(0xFFFFFFFFu);
  }
};

struct Identity {
  bool known = false;
  uint64_t fingerprint = 0;
  uint64_t probe = 0;
};
Identity identity;

// Every arena as the builder defines it.
void add_arenas(Fnv& f) {
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    arena_set_field(ArenaField::arena, arena);
    mapgen_init();
    f.add_u32(static_cast<uint32_t>(mapgen.roomdef_count));
    f.add_text(mapgen.map_name);
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      const RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(r)];
      f.bytes(room.text, MAPGEN_ROOM_CELLS);
      f.add_u32(static_cast<uint32_t>(room.ambience));
      f.add_u32(room.on_plot ? 1u : 0u);
    }
    for (int32_t v : arena_rules.field) f.add_u32(static_cast<uint32_t>(v));
  }
}

// The constants of play that the headers show.
void add_rules(Fnv& f) {
  f.add_u32(PLAY_RULES_VERSION);
  for (float v : {FIGHTER_GRAVITY, BRAKE_FLOOR, BRAKE_AIR, SPEED_CAP, STOP_SPEED_SQ, STANCE_DAMP, RUN_ACCEL,
                  UNARMED_RUN_BOOST, JUMP_VY, JUMP_VX_KEEP, WALL_JUMP_VX, WALL_JUMP_DECAY, WALL_JUMP_MIN_VY,
                  WALL_JUMP_REACH, WALL_SLIDE_BASE, WALL_SLIDE_PER_JUMP, WALL_SLIDE_MAX, WALL_CLING,
                  CEILING_BUMP_VY, FIGHTER_RADIUS, SWORD_RADIUS}) {
    f.add_float(v);
  }
  for (int v : {MAX_WALL_JUMPS, PLAYER_FULL_HEALTH, RESPAWN_DELAY_TICKS, THING_POOL_SIZE, START_COUNTDOWN_TICKS,
                END_COUNTDOWN_TICKS, MATCH_VIEW_W, MATCH_VIEW_H}) {
    f.add_u32(static_cast<uint32_t>(v));
  }
}

uint64_t probe() {
  Fnv f;
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    SimConfig c;
    c.arena = arena;
    c.ticks = PROBE_TICKS;
    c.seed = 0x5eed0u + static_cast<uint32_t>(arena);
    c.skip_countdown = true;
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
  Fnv f;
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
