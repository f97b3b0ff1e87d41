/*
 * Holds outgoing packets in an unordered fixed pool and releases them by time. net_impair_push
 * draws each packet's fate and wait from the queue's xorshift generator and stores copies with a
 * release time and push order; the pop functions scan the pool for the earliest packet a test
 * accepts. net_impair_reset must run first to seed the generator and empty the pool.
 * net_impairment_parse builds a shape from text through a table whose keys name their fields by
 * member pointer. Clock times are compared as signed differences, so they stay ordered across the
 * 32-bit wrap.
 */
#include "game/net/net_impair.h"

#include <cstring>
#include <iterator>

namespace {

// One parsable key: the field it sets and its largest value.
struct ImpairKey {
  const char* name;
  uint32_t NetImpairment::*field;
  uint32_t max;
  const char* too_big;  // the sentence for a value above max
};

constexpr ImpairKey IMPAIR_KEYS[] = {
    {"delay", &NetImpairment::delay_ms, NET_IMPAIR_MAX_DELAY_MS, "delay is at most 10000 ms"},
    {"jitter", &NetImpairment::jitter_ms, NET_IMPAIR_MAX_DELAY_MS, "jitter is at most 10000 ms"},
    {"loss", &NetImpairment::loss_percent, 100, "loss is a percentage, at most 100"},
    {"dup", &NetImpairment::dup_percent, 100, "dup is a percentage, at most 100"},
    {"seed", &NetImpairment::seed, UINT32_MAX, "the seed is at most 4294967295"},
};
constexpr std::size_t IMPAIR_KEY_COUNT = std::size(IMPAIR_KEYS);
static_assert(IMPAIR_KEY_COUNT == 5, "one entry per NetImpairment field");

// Reads a whole decimal number of [begin, end): digits only, fits 64 bits.
bool parse_number(const char* begin, const char* end, uint64_t* out) {
  // Twelve digits at most keep v below 10^12, far under 2^64, so the loop cannot overflow; leading
  // zeros are accepted, so "007" reads as 7.
  if (begin == end || end - begin > 12) return false;
  uint64_t v = 0;
  for (const char* c = begin; c != end; ++c) {
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*c - '0');
  }
  *out = v;
  return true;
}

// Sets one "key=value" item of [begin, end) in *shape. Returns the error
// sentence, or null.
const char* parse_item(const char* begin, const char* end, NetImpairment* shape, bool* seen) {
  if (begin == end) return "an item is empty (two commas in a row, or one at an end)";
  // The value is everything after the first '=', so "delay=1=2" fails as not a whole number.
  const char* eq = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(end - begin)));
  if (eq == nullptr) return "each item is KEY=VALUE";
  const std::size_t key_len = static_cast<std::size_t>(eq - begin);
  for (std::size_t k = 0; k < IMPAIR_KEY_COUNT; ++k) {
    const ImpairKey& key = IMPAIR_KEYS[k];
    // Lengths are compared first, so "del" or "delays" matches no key.
    if (std::strlen(key.name) != key_len || std::memcmp(key.name, begin, key_len) != 0) continue;
    if (seen[k]) return "a key is given twice";
    uint64_t v = 0;
    if (!parse_number(eq + 1, end, &v)) return "a value is not a whole number";
    if (v > key.max) return key.too_big;
    shape->*key.field = static_cast<uint32_t>(v);
    seen[k] = true;
    return nullptr;
  }
  return "unknown key (the keys are delay, jitter, loss, dup and seed)";
}

// xorshift32 over a state spread from the seed, so nearby seeds give
// unrelated draws.
uint32_t seed_state(uint32_t seed) {
  // xorshift keeps a state of 0 at 0 forever, so the rare 0 becomes 1.
  uint32_t s = (seed ^ 0xA5A5A5A5u) * 0x9E3779B1u;
  s ^= s >> 16;
  return s != 0 ? s : 1u;
}

uint32_t draw(NetImpairQueue* q) {
  uint32_t x = q->rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  q->rng = x;
  return x;
}

// The modulo gives 0..99, so a percent of 0 never hits and 100 always does.
bool roll_percent(NetImpairQueue* q, uint32_t percent) { return draw(q) % 100u < percent; }

// ms from a to b is positive: b is later (across the clock's wrap).
int32_t ms_between(uint32_t a, uint32_t b) { return static_cast<int32_t>(b - a); }

// Release time decides first, by signed difference: 0xFFFFFFF0 goes before 0x10, which is 32 ms
// later across the wrap. Equal release times fall back to push order.
bool goes_before(const NetHeldPacket& a, const NetHeldPacket& b) {
  const int32_t d = ms_between(b.release_ms, a.release_ms);
  if (d != 0) return d < 0;
  return ms_between(b.order, a.order) < 0;
}

// Holds one copy released at `release_ms`. False when the queue is full.
bool hold(NetImpairQueue* q, uint32_t release_ms, uint32_t peer, NetChannel channel, const void* data,
          uint32_t size) {
  if (q->count >= q->held.size()) {
    ++q->counts.overflowed;
    return false;
  }
  NetHeldPacket& p = q->held[q->count++];
  p.release_ms = release_ms;
  p.order = q->next_order++;
  p.peer = peer;
  p.channel = channel;
  p.size = static_cast<uint16_t>(size);
  std::memcpy(p.data, data, size);
  return true;
}

// Takes out the first held packet (in release order) that `wanted` accepts.
template <typename Wanted>
bool take_first(NetImpairQueue* q, NetHeldPacket* out, Wanted wanted) {
  uint32_t best = q->count;
  for (uint32_t i = 0; i < q->count; ++i) {
    if (!wanted(q->held[i])) continue;
    if (best == q->count || goes_before(q->held[i], q->held[best])) best = i;
  }
  if (best == q->count) return false;
  *out = q->held[best];
  // Removal moves the last packet into the hole, which is why held is unordered and ties need the
  // order field.
  q->held[best] = q->held[q->count - 1];
  --q->count;
  ++q->counts.released;
  return true;
}

}  // namespace

bool net_impairment_active(const NetImpairment& shape) {
  // The seed is left out because it changes nothing while the other four fields are 0.
  return shape.delay_ms != 0 || shape.jitter_ms != 0 || shape.loss_percent != 0 || shape.dup_percent != 0;
}

bool net_impairment_parse(const char* text, NetImpairment* out, const char** error) {
  const char* why = nullptr;
  // Starts from a default shape, so keys left out stay 0 and the seed stays 1; *out is written
  // only when every item has parsed.
  NetImpairment shape;
  bool seen[IMPAIR_KEY_COUNT] = {};
  if (text == nullptr || *text == '\0') {
    why = "no impairment is given";
  } else {
    const char* item = text;
    for (;;) {
      const char* end = std::strchr(item, ',');
      const char* stop = end != nullptr ? end : item + std::strlen(item);
      why = parse_item(item, stop, &shape, seen);
      if (why != nullptr || end == nullptr) break;
      item = end + 1;
    }
  }
  if (why != nullptr) {
    if (error != nullptr) *error = why;
    return false;
  }
  *out = shape;
  return true;
}

void net_impair_reset(NetImpairQueue* q, const NetImpairment& shape) {
  q->shape = shape;
  q->rng = seed_state(shape.seed);
  q->next_order = 0;
  q->last_reliable_ms = 0;
  q->any_reliable = false;
  q->count = 0;
  q->counts = {};
}

bool net_impair_push(NetImpairQueue* q, uint32_t now_ms, uint32_t peer, NetChannel channel,
                     const void* data, uint32_t size) {
  // The size is checked before any draw, so a refused size leaves the sequence where it was.
  if (size == 0 || size > NET_MAX_PACKET) return false;
  const NetImpairment& s = q->shape;
  if (channel == NetChannel::reliable) {
    // Example with delay 0 and jitter 100: a reliable packet pushed at 0 that draws 80 leaves at
    // 80. One pushed at 10 that draws 5 would leave at 15, but it is raised to 80 and goes second
    // by its push order.
    uint32_t release = now_ms + s.delay_ms + draw(q) % (s.jitter_ms + 1);
    if (q->any_reliable && ms_between(release, q->last_reliable_ms) > 0) release = q->last_reliable_ms;
    if (!hold(q, release, peer, channel, data, size)) return false;
    q->last_reliable_ms = release;
    q->any_reliable = true;
    ++q->counts.pushed;
    return true;
  }
  // Unreliable: the draws always come in this order (loss, doubling, one
  // wait per copy), so a seed gives one sequence whatever the outcomes.
  const bool lost = roll_percent(q, s.loss_percent);
  const bool doubled = roll_percent(q, s.dup_percent);
  // Both waits are drawn even when unused, so each unreliable push takes four draws and each
  // reliable push takes one.
  const uint32_t wait1 = s.delay_ms + draw(q) % (s.jitter_ms + 1);
  const uint32_t wait2 = s.delay_ms + draw(q) % (s.jitter_ms + 1);
  if (lost) {
    ++q->counts.pushed;
    ++q->counts.lost;
    return true;
  }
  if (!hold(q, now_ms + wait1, peer, channel, data, size)) return false;
  ++q->counts.pushed;
  // A second copy refused by a full queue is counted as overflowed, but the push still succeeds.
  if (doubled && hold(q, now_ms + wait2, peer, channel, data, size)) ++q->counts.duplicated;
  return true;
}

bool net_impair_pop_due(NetImpairQueue* q, uint32_t now_ms, NetHeldPacket* out) {
  // A packet is due when its release time is at or before now_ms, across the wrap.
  return take_first(q, out, [now_ms](const NetHeldPacket& p) { return ms_between(p.release_ms, now_ms) >= 0; });
}

bool net_impair_pop_peer(NetImpairQueue* q, uint32_t peer, NetHeldPacket* out) {
  // Ignores release times, which lets a closing connection be drained.
  return take_first(q, out, [peer](const NetHeldPacket& p) { return p.peer == peer; });
}
