/*
 * Tests the poster and replier message pools and the send functions that pass a message to the
 * other side's handler. Allocation hands out a zeroed record marked in use and stamped with a
 * sequence number shared by both pools, searching forward from the slot it handed out last. In
 * every send case shown the message comes back freed. plat_msg_reset runs before and after each
 * test so slots and sequence numbering start afresh.
 */
#include <gtest/gtest.h>

#include "qor/core/qor.h"
#include "qor/platform/common/plat_msg.h"

namespace {

class PlatMsgPool : public ::testing::Test {
 protected:
  void SetUp() override { plat_msg_reset(); }
  void TearDown() override { plat_msg_reset(); }
};

TEST_F(PlatMsgPool, SixteenSlotsThenNull) {
  PlatMsg* first[PLAT_MSG_POOL_SIZE];
  for (int i = 0; i < PLAT_MSG_POOL_SIZE; i++) {
    first[i] = plat_msg_alloc_poster();
    ASSERT_NE(first[i], nullptr);
    // Sequence numbers start at 1 after a reset and rise by one for each allocation that succeeds.
    EXPECT_EQ(first[i]->sequence, i + 1);
    EXPECT_EQ(first[i]->in_use, 1);
  }
  EXPECT_EQ(plat_msg_alloc_poster(), nullptr);

  // The replier pool is separate but shares the sequence.
  PlatMsg* r = plat_msg_alloc_replier();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sequence, PLAT_MSG_POOL_SIZE + 1);

  // A failed allocation does not use up a sequence number.
  plat_msg_free(first[9]);
  PlatMsg* again = plat_msg_alloc_poster();
  EXPECT_EQ(again, first[9]);
  // 16 posters and one replier used 1 to 17, and the null return took none, so this is 16 + 2 =
  // 18.
  EXPECT_EQ(again->sequence, PLAT_MSG_POOL_SIZE + 2);
}

TEST_F(PlatMsgPool, SearchStartsAtTheSlotAllocatedLast) {
  PlatMsg* a = plat_msg_alloc_poster();
  PlatMsg* b = plat_msg_alloc_poster();
  PlatMsg* c = plat_msg_alloc_poster();
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  plat_msg_free(a);
  // Slot 0 is free, but the search goes on from slot 2.
  EXPECT_EQ(plat_msg_alloc_poster(), a + 3);
  // Slots 4 to 15 then follow in order, before the search wraps round to slot 0.
  for (int s = 4; s < PLAT_MSG_POOL_SIZE; s++) EXPECT_EQ(plat_msg_alloc_poster(), a + s);
  EXPECT_EQ(plat_msg_alloc_poster(), a);  // wraps round to the freed slot
  EXPECT_EQ(plat_msg_alloc_poster(), nullptr);
}

TEST_F(PlatMsgPool, AllocationHandsOutAZeroedRecord) {
  PlatMsg* m = plat_msg_alloc_replier();
  m->payload[5] = 9;
  m->tick = 77;
  // Setting several fields before the free shows that the next allocation clears the whole record,
  // not only in_use.
  m->reply = [](PlatMsg*) { return 1; };
  plat_msg_free(m);
  PlatMsg* again = plat_msg_alloc_replier();
  ASSERT_EQ(again, m);
  EXPECT_EQ(again->payload[5], 0);
  EXPECT_EQ(again->tick, 0);
  EXPECT_EQ(again->reply, nullptr);
}

// Handlers record who was called and with what.
int poster_calls, replier_calls;
// Plain globals, since plat_msg_fn handlers take only the message; the case loop resets them each
// round.
plat_msg_fn seen_reply;
int32_t seen_tick;
// Each handler returns a different value so each case can tell which one answered.
int poster(PlatMsg*) { poster_calls++; return 11; }
int replier(PlatMsg* m) {
  replier_calls++;
  seen_reply = m->reply;
  seen_tick = m->tick;
  return -1000;
}
int own_reply(PlatMsg*) { return 33; }

TEST_F(PlatMsgPool, SendingCallsTheRightHandlerAndAlwaysFrees) {
  struct Case {
    const char* what;
    bool poster_set, replier_set, from_poster;
    plat_msg_fn own;
    int result, posters, repliers;
  };
  const Case cases[] = {
      {"post without handlers", false, false, true, nullptr, 0, 0, 0},
      {"post without poster", false, true, true, nullptr, 0, 0, 0},
      {"post with both", true, true, true, nullptr, -1000, 0, 1},
      {"reply without replier", true, false, false, nullptr, 0, 0, 0},
      {"reply to the poster", true, true, false, nullptr, 11, 1, 0},
      {"reply to its own function", true, true, false, own_reply, 33, 0, 0},
      {"reply with nobody to answer", false, true, false, nullptr, 0, 0, 0},
  };
  // In the table a send calls anything only when both handlers are set: a post then goes to the
  // replier, and a reply goes to the message's own reply function when one is set, otherwise to
  // the poster; in every other case the result is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat_msg_reset();
    poster_calls = replier_calls = 0;
    seen_reply = nullptr;
    plat_msg_set_poster(c.poster_set ? poster : nullptr);
    plat_msg_set_replier(c.replier_set ? replier : nullptr);
    PlatMsg* m = c.from_poster ? plat_msg_alloc_poster() : plat_msg_alloc_replier();
    ASSERT_NE(m, nullptr);
    m->reply = c.own;
    const int r = c.from_poster ? plat_msg_poster_send(m) : plat_msg_replier_send(m);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(poster_calls, c.posters);
    EXPECT_EQ(replier_calls, c.repliers);
    EXPECT_EQ(m->in_use, 0);
    if (c.repliers) {
      EXPECT_EQ(seen_reply, &poster);  // the replier can answer the poster
      // The tick is stamped during the send and compared with qor_ticks() read afterwards, so the
      // two match only while no tick passes in between.
      EXPECT_EQ(seen_tick, static_cast<int32_t>(qor_ticks()));
    }
  }
}

}  // namespace
