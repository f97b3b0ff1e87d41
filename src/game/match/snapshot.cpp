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

// --- Packed snapshots ----------------------------------------------------------

namespace {

// The used parts of a snapshot in packing order, as byte ranges of the
// record. Each part's length depends only on parts before it (the map's
// size is in the first, the live count in the fourth), so an unpacker
// learns every length in time.
constexpr int PACK_PARTS = 5;

struct PackPart {
  std::size_t offset;  // into MatchSnapshot
  std::size_t bytes;
};

int clamped_cells(const MatchSnapshot& s) {
  const long long cells = static_cast<long long>(s.map_w) * s.map_h;
  return s.map_w > 0 && s.map_h > 0 && cells <= MAP_MAX_CELLS ? static_cast<int>(cells) : 0;
}

int clamped_live(const MatchSnapshot& s) {
  return s.live_count > 0 && s.live_count <= PARTICLE_POOL_SIZE ? s.live_count : 0;
}

// Part i of s (the parts before it must already hold their values).
PackPart pack_part(const MatchSnapshot& s, int i) {
  switch (i) {
    case 0: return {0, offsetof(MatchSnapshot, map)};
    case 1: return {offsetof(MatchSnapshot, map), sizeof(TileCell) * static_cast<std::size_t>(clamped_cells(s))};
    case 2: return {offsetof(MatchSnapshot, particles), sizeof(ParticlePoolHead)};
    case 3: return {offsetof(MatchSnapshot, live_count), sizeof(int)};
    default:
      return {offsetof(MatchSnapshot, live), sizeof(Particle) * static_cast<std::size_t>(clamped_live(s))};
  }
}

// The byte a packed byte is XORed with: a live particle's byte with the
// same byte of the record before it (particles of one kind share most of
// their fields), any other with the base's byte (or 0 without a base). An
// unpacker has the record before already written when it needs it.
uint8_t reference_byte(const uint8_t* snapshot, const uint8_t* base, std::size_t o) {
  constexpr std::size_t LIVE = offsetof(MatchSnapshot, live);
  if (o >= LIVE + sizeof(Particle)) return snapshot[o - sizeof(Particle)];
  return base ? base[o] : 0;
}

std::size_t leb_bytes(std::size_t n) {
  std::size_t bytes = 1;
  while (n >= 0x80u) {
    n >>= 7;
    bytes++;
  }
  return bytes;
}

// A literal run's count is written in a fixed LEB128 of this many bytes
// (continuation bits set on all but the last), so its place is kept before
// the count is known. Three bytes count up to 2^21 - 1, more than a whole
// snapshot's bytes.
constexpr std::size_t LITERAL_COUNT_BYTES = 3;
static_assert(sizeof(MatchSnapshot) < (1u << 21), "a literal run's count fits its bytes");

// Zero bytes fewer than this between literals stay literal: as a run they
// would cost more.
constexpr std::size_t SHORT_ZEROS = 3;

// Writes the runs into a bounded buffer; `ok` turns false when it is full.
struct RunWriter {
  uint8_t* out;
  std::size_t cap;
  std::size_t at = 0;
  bool ok = true;
  bool in_literals = false;   // a literal run is open
  std::size_t count_at = 0;   // where the open run's count goes
  std::size_t literals = 0;   // bytes of the open run
  std::size_t zeros = 0;      // zero bytes seen and not yet written

  void put(uint8_t v) {
    if (at < cap) {
      out[at] = v;
    } else {
      ok = false;
    }
    at++;
  }
  void leb(std::size_t n) {
    while (n >= 0x80u) {
      put(static_cast<uint8_t>(0x80u | (n & 0x7Fu)));
      n >>= 7;
    }
    put(static_cast<uint8_t>(n));
  }
  void close_literals() {
    if (!in_literals) return;
    in_literals = false;
    if (count_at + LITERAL_COUNT_BYTES > cap) return;  // already marked full
    std::size_t n = literals;
    for (std::size_t i = 0; i < LITERAL_COUNT_BYTES; i++) {
      const bool last = i + 1 == LITERAL_COUNT_BYTES;
      out[count_at + i] = static_cast<uint8_t>((n & 0x7Fu) | (last ? 0u : 0x80u));
      n >>= 7;
    }
  }
  void literal(uint8_t v) {
    if (in_literals && zeros > 0 && zeros < SHORT_ZEROS) {
      for (; zeros > 0; zeros--) {
        put(0);
        literals++;
      }
    }
    if (!in_literals || zeros > 0) {
      close_literals();
      leb(zeros);
      zeros = 0;
      in_literals = true;
      count_at = at;
      literals = 0;
      for (std::size_t i = 0; i < LITERAL_COUNT_BYTES; i++) put(0);
    }
    put(v);
    literals++;
  }
  void finish() {
    close_literals();
    if (zeros > 0) {
      leb(zeros);
      leb(0);
      zeros = 0;
    }
  }
};

}  // namespace

std::size_t match_snapshot_pack_bound() {
  const std::size_t used = offsetof(MatchSnapshot, map) + sizeof(TileCell) * MAP_MAX_CELLS +
                           sizeof(ParticlePoolHead) + sizeof(int) + sizeof(Particle) * PARTICLE_POOL_SIZE;
  // At worst runs of SHORT_ZEROS zeros and one literal, one after another.
  const std::size_t runs = used / SHORT_ZEROS + 1;
  return used + runs * (1 + LITERAL_COUNT_BYTES) + leb_bytes(used) + 1;
}

std::size_t match_snapshot_pack(const MatchSnapshot& s, const MatchSnapshot* base, uint8_t* out, std::size_t cap) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
  const auto* base_bytes = reinterpret_cast<const uint8_t*>(base);
  RunWriter w{out, cap};
  for (int i = 0; i < PACK_PARTS; i++) {
    const PackPart part = pack_part(s, i);
    for (std::size_t k = 0; k < part.bytes; k++) {
      const std::size_t o = part.offset + k;
      const uint8_t v = static_cast<uint8_t>(bytes[o] ^ reference_byte(bytes, base_bytes, o));
      if (v == 0) {
        w.zeros++;
      } else {
        w.literal(v);
      }
    }
  }
  w.finish();
  return w.ok ? w.at : 0;
}

bool match_snapshot_unpack(const uint8_t* in, std::size_t size, const MatchSnapshot* base, MatchSnapshot& out) {
  auto* dst = reinterpret_cast<uint8_t*>(&out);
  const auto* base_bytes = reinterpret_cast<const uint8_t*>(base);
  std::size_t at = 0;
  auto leb = [&](std::size_t* n) {
    *n = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (at >= size) return false;
      const uint8_t b = in[at++];
      *n |= static_cast<std::size_t>(b & 0x7Fu) << shift;
      if (!(b & 0x80u)) return true;
    }
    return false;
  };
  int part_index = 0;
  PackPart part = pack_part(out, 0);
  std::size_t in_part = 0;  // bytes of the current part written
  // Writes one byte of the stream; false past the last part.
  auto put = [&](uint8_t v) {
    while (in_part == part.bytes) {
      if (++part_index == PACK_PARTS) return false;
      part = pack_part(out, part_index);
      in_part = 0;
    }
    const std::size_t o = part.offset + in_part++;
    dst[o] = static_cast<uint8_t>(v ^ reference_byte(dst, base_bytes, o));
    return true;
  };
  while (at < size) {
    std::size_t zeros = 0, literals = 0;
    if (!leb(&zeros) || !leb(&literals) || literals > size - at) return false;
    for (std::size_t k = 0; k < zeros; k++) {
      if (!put(0)) return false;
    }
    for (std::size_t k = 0; k < literals; k++) {
      if (!put(in[at++])) return false;
    }
  }
  // Whole: every part written to its end.
  while (in_part == part.bytes && part_index < PACK_PARTS - 1) {
    part = pack_part(out, ++part_index);
    in_part = 0;
  }
  return part_index == PACK_PARTS - 1 && in_part == part.bytes;
}
