// Platform messages: two fixed pools of message records (poster and replier)
// for applications that exchange requests with their host platform. A message
// is allocated from a pool, filled, and sent; sending always frees it.
//
// This program registers only a replier and sends nothing; the pools exist so
// the platform layer's hand-shake has a home.
#pragma once

#include <cstdint>

#include "qor/config.h"

struct PlatMsg;
// A handler answers a message; its result is what the send returns.
using plat_msg_fn = int (*)(PlatMsg* msg);

struct PlatMsg {
  int32_t sequence;                  // global order of allocation, from 1
  int32_t tick;                      // framework tick when last sent
  uint8_t in_use;                    // 1 from allocation until sent or freed
  uint8_t payload[PLAT_MSG_PAYLOAD]; // free-form request data
  plat_msg_fn reply;                 // who answers a reply, or null
};

// Null when all slots of the pool are in use. The record comes back zeroed
// except for in_use and sequence.
PlatMsg* plat_msg_alloc_poster();
PlatMsg* plat_msg_alloc_replier();
void plat_msg_set_poster(plat_msg_fn fn);
void plat_msg_set_replier(plat_msg_fn fn);
// Hands msg to the replier (its reply pointer set to the poster) when both
// handlers are registered; 0 otherwise. msg is freed in every case.
int plat_msg_poster_send(PlatMsg* msg);
// Calls msg's reply function, or the poster when it has none, provided a
// replier is registered; 0 otherwise. msg is freed in every case.
int plat_msg_replier_send(PlatMsg* msg);
void plat_msg_free(PlatMsg* msg);   // null ignored
// Empties both pools, forgets both handlers and restarts the sequence (tests).
void plat_msg_reset();
