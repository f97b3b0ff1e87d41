/*
 * Hands out message records from two fixed pools, poster and replier, and routes each send to a
 * registered handler. Allocation searches a pool round-robin from the slot it took last and stamps
 * each record from one sequence counter that both pools share. A send calls at most one handler
 * and frees the record in every case, so a record is live only between allocation and its send or
 * free.
 */
#include "qor/platform/common/plat_msg.h"

#include <array>

#include "qor/core/qor.h"

namespace {

struct MsgPool {
  std::array<PlatMsg, PLAT_MSG_POOL_SIZE> slots{};
  int last = 0;  // slot allocated last; the next search starts here
};

struct PlatMsgModule {
  MsgPool poster;                  // requests this side starts
  MsgPool replier;                 // answers this side gives
  int32_t next_sequence = 1;       // shared by both pools
  plat_msg_fn poster_fn = nullptr;   // registered poster handler, or none
  plat_msg_fn replier_fn = nullptr;  // registered replier handler, or none
};
PlatMsgModule msgs;

PlatMsg* alloc_from(MsgPool& pool) {
  for (int i = 0; i < PLAT_MSG_POOL_SIZE; i++) {
    // The search begins at the last slot taken: with 8 slots and last 6, it tries 6, 7, 0, 1 and
    // so on, and fails only after all 8.
    const int s = (pool.last + i) % PLAT_MSG_POOL_SIZE;
    PlatMsg& m = pool.slots[static_cast<std::size_t>(s)];
    if (m.in_use) continue;
    m = {};
    m.in_use = 1;
    // Both pools draw from this counter, so poster and replier sequences interleave and are never
    // repeated between resets.
    m.sequence = msgs.next_sequence++;
    pool.last = s;
    return &m;
  }
  return nullptr;
}

}  // namespace

PlatMsg* plat_msg_alloc_poster() { return alloc_from(msgs.poster); }
PlatMsg* plat_msg_alloc_replier() { return alloc_from(msgs.replier); }

void plat_msg_set_poster(plat_msg_fn fn) { msgs.poster_fn = fn; }
void plat_msg_set_replier(plat_msg_fn fn) { msgs.replier_fn = fn; }

int plat_msg_poster_send(PlatMsg* msg) {
  if (!msg) return 0;
  int result = 0;
  if (msgs.poster_fn && msgs.replier_fn) {
    // The replier gets the poster as its reply target, so an answer sent through
    // plat_msg_replier_send goes back to the poster.
    msg->reply = msgs.poster_fn;
    msg->tick = static_cast<int32_t>(qor_ticks());
    result = msgs.replier_fn(msg);
  }
  plat_msg_free(msg);
  return result;
}

int plat_msg_replier_send(PlatMsg* msg) {
  if (!msg) return 0;
  int result = 0;
  if (msgs.replier_fn) {
    msg->tick = static_cast<int32_t>(qor_ticks());
    const plat_msg_fn to = msg->reply ? msg->reply : msgs.poster_fn;
    if (to) result = to(msg);
  }
  plat_msg_free(msg);
  return result;
}

void plat_msg_free(PlatMsg* msg) {
  if (msg) msg->in_use = 0;
}

void plat_msg_reset() { msgs = {}; }
