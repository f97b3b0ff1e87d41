// The impairment shim: what this side sends is held back, lost, doubled and
// reordered on purpose, so tests and tools can play over a bad line on one
// machine (the kernels here have no traffic shaping). Play never uses it.
//
// Every packet waits delay_ms plus a uniform draw from 0..jitter_ms before
// it goes out, so unreliable packets overtake one another when the jitter is
// larger than the gap between sends. An unreliable packet is lost with
// loss_percent chance, else sent twice with dup_percent chance, each copy
// with its own wait. A reliable packet is never lost or doubled and never
// overtakes an earlier reliable one: it leaves at its own time or together
// with the one before it, whichever is later.
//
// The draws depend on the seed and the order of the pushes alone, so the
// same sends at the same clock times are shaped the same way. Times are ms
// of whatever clock the caller passes, compared across its 32-bit wrap.
//
// The queue is a fixed pool (NET_IMPAIR_CAPACITY packets): a push into a
// full queue is refused and counted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/net/net_limits.h"

struct NetImpairment {
  uint32_t delay_ms = 0;      // every packet waits this long, 0..NET_IMPAIR_MAX_DELAY_MS
  uint32_t jitter_ms = 0;     // plus a uniform 0..jitter_ms, 0..NET_IMPAIR_MAX_DELAY_MS
  uint32_t loss_percent = 0;  // 0..100, unreliable packets only
  uint32_t dup_percent = 0;   // 0..100, unreliable packets only
  uint32_t seed = 1;          // the draws' generator
};

// Whether the shape changes anything (a delay, jitter, loss or doubling).
bool net_impairment_active(const NetImpairment& shape);

// Reads "delay=MS,jitter=MS,loss=PCT,dup=PCT,seed=N": any of the keys, each
// at most once, in any order, decimal values without signs or blanks; keys
// left out are 0 (the seed 1). On bad input returns false, leaves *out
// alone and points *error (when not null) at a sentence saying what is wrong.
bool net_impairment_parse(const char* text, NetImpairment* out, const char** error);

struct NetHeldPacket {
  uint32_t release_ms = 0;  // when it may go out
  uint32_t order = 0;       // push order: ties in release time go in this order
  uint32_t peer = 0;        // the connection it goes to (the transport's id)
  NetChannel channel = NetChannel::reliable;
  uint16_t size = 0;        // bytes of data used, 1..NET_MAX_PACKET
  uint8_t data[NET_MAX_PACKET] = {};
};

struct NetImpairCounts {
  uint64_t pushed = 0;      // packets given to the shim and taken
  uint64_t lost = 0;        // unreliable packets thrown away on purpose
  uint64_t duplicated = 0;  // unreliable packets held twice
  uint64_t overflowed = 0;  // packets (or second copies) refused by a full queue
  uint64_t released = 0;    // packets taken out to be sent, copies included
};

struct NetImpairQueue {
  NetImpairment shape;
  uint32_t rng = 1;                      // generator state, never 0
  uint32_t next_order = 0;               // order of the next packet held
  uint32_t last_reliable_ms = 0;         // release time of the latest reliable packet held
  bool any_reliable = false;             // whether last_reliable_ms has been set
  uint32_t count = 0;                    // packets in held[0..count)
  std::array<NetHeldPacket, NET_IMPAIR_CAPACITY> held;  // unordered
  NetImpairCounts counts;
};

// Empties the queue, zeroes the counts and starts the draws from the shape's
// seed.
void net_impair_reset(NetImpairQueue* q, const NetImpairment& shape);
// Holds a packet of `size` bytes (1..NET_MAX_PACKET) sent at now_ms, or
// loses it. False when it was refused: the queue is full, or the size is
// out of range. A lost packet counts as taken (true).
bool net_impair_push(NetImpairQueue* q, uint32_t now_ms, uint32_t peer, NetChannel channel,
                     const void* data, uint32_t size);
// Takes out, into *out, the packet due first at now_ms (the earliest release
// time that has come, then the earliest pushed). False when none is due.
bool net_impair_pop_due(NetImpairQueue* q, uint32_t now_ms, NetHeldPacket* out);
// Takes out the first packet held for `peer` whether due or not, in the
// same order: a connection that is closing gets what was sent before.
bool net_impair_pop_peer(NetImpairQueue* q, uint32_t peer, NetHeldPacket* out);
