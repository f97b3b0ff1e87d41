// The impairment shim on its own: a settable clock, no sockets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/net/net_impair.h"

namespace {

// The queue is large: one per test, on the heap.
std::unique_ptr<NetImpairQueue> make_queue(const NetImpairment& shape) {
  // Reset sets the shape and seed before any push, and each run gets a fresh queue, so two queues
  // reset with the same seed start from the same state.
  auto q = std::make_unique<NetImpairQueue>();
  net_impair_reset(q.get(), shape);
  return q;
}

bool push_number(NetImpairQueue* q, uint32_t now, uint32_t peer, NetChannel channel, uint32_t number) {
  // The payload is the four bytes of the send's own number, so number_of can tell which send a
  // released copy came from.
  return net_impair_push(q, now, peer, channel, &number, sizeof number);
}

uint32_t number_of(const NetHeldPacket& p) {
  uint32_t n = 0;
  // memcpy reads the number without assuming the buffer is aligned for a uint32_t.
  std::memcpy(&n, p.data, sizeof n);
  return n;
}

struct Out {
  uint32_t number;
  uint32_t at_ms;
  NetChannel channel;
};

// Pushes `count` packets, one a ms from t=1000 (every `reliable_every`-th
// reliable, 0 for none), takes out what is due each ms, and keeps going
// until the queue is empty.
std::vector<Out> run(NetImpairQueue* q, uint32_t count, uint32_t reliable_every) {
  std::vector<Out> out;
  NetHeldPacket p;
  const uint32_t start = 1000;
  // After the last send the loop keeps ticking while packets are still held. With delay 50 and
  // jitter 20, the last of 10000 sends (t=10999) is gone by about t=11069.
  for (uint32_t t = start; t < start + count || q->count > 0; ++t) {
    if (t < start + count) {
      const uint32_t n = t - start;
      // With reliable_every = 3, numbers 0, 3, 6 and so on are reliable. A zero short-circuits
      // before the modulo, so it never divides by zero.
      const bool reliable = reliable_every != 0 && n % reliable_every == 0;
      EXPECT_TRUE(push_number(q, t, 1, reliable ? NetChannel::reliable : NetChannel::unreliable, n));
    }
    while (net_impair_pop_due(q, t, &p)) out.push_back({number_of(p), t, p.channel});
    // This bounds the loop, so a queue that never empties ends the run instead of hanging it.
    if (t > start + count + 20000) break;  // never: every packet is due within 10 s
  }
  return out;
}

TEST(NetImpair, LossDuplicatesAndDelayFollowTheShapeFromASeed) {
  // The fields are delay 50 ms, jitter 20 ms, loss 10 %, duplication 5 % and seed 42, in the order
  // the parse test below confirms.
  const NetImpairment shape{50, 20, 10, 5, 42};
  auto q = make_queue(shape);
  const uint32_t sent = 10000;
  const std::vector<Out> out = run(q.get(), sent, 0);
  const NetImpairCounts& c = q->counts;

  EXPECT_EQ(c.pushed, sent);
  EXPECT_EQ(c.overflowed, 0u);
  // 10 % of 10000 lost, 5 % of the 9000 kept doubled: within five standard
  // deviations (30 and 21 packets).
  EXPECT_GE(c.lost, 850u);
  EXPECT_LE(c.lost, 1150u);
  EXPECT_GE(c.duplicated, 345u);
  EXPECT_LE(c.duplicated, 555u);
  // Each kept send comes out once, plus once more if doubled: 10000 − lost + duplicated.
  EXPECT_EQ(out.size(), sent - c.lost + c.duplicated);
  EXPECT_EQ(c.released, out.size());

  // Every copy waited the delay plus 0..jitter, and the jitter (up to 20 ms
  // between sends 1 ms apart) made later packets overtake earlier ones.
  std::vector<int> copies(sent, 0);
  uint32_t overtaken = 0, highest = 0;
  bool any = false;
  for (const Out& o : out) {
    ASSERT_LT(o.number, sent);
    // Send n was pushed at t = 1000 + n, so the wait is the time from push to release.
    const uint32_t wait = o.at_ms - (1000 + o.number);
    EXPECT_GE(wait, 50u);
    EXPECT_LE(wait, 70u);
    ++copies[o.number];
    // A copy counts as overtaken when a higher number has already come out before it.
    if (any && o.number < highest) ++overtaken;
    if (!any || o.number > highest) highest = o.number;
    any = true;
  }
  uint32_t twice = 0, never = 0;
  for (int n : copies) {
    EXPECT_LE(n, 2);
    twice += n == 2;
    never += n == 0;
  }
  EXPECT_EQ(twice, c.duplicated);
  EXPECT_EQ(never, c.lost);
  EXPECT_GT(overtaken, 1000u);

  // The same seed shapes the same way; another seed differently.
  auto again = make_queue(shape);
  // The same seed must give the same numbers at the same ticks, copy for copy.
  const std::vector<Out> out2 = run(again.get(), sent, 0);
  ASSERT_EQ(out2.size(), out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out2[i].number, out[i].number);
    EXPECT_EQ(out2[i].at_ms, out[i].at_ms);
  }
  NetImpairment other = shape;
  other.seed = 43;
  auto third = make_queue(other);
  const std::vector<Out> out3 = run(third.get(), sent, 0);
  std::size_t same = 0;
  for (std::size_t i = 0; i < out.size() && i < out3.size(); ++i)
    same += out3[i].number == out[i].number && out3[i].at_ms == out[i].at_ms;
  // Seed 43 must disagree with seed 42 at more than half of the positions.
  EXPECT_LT(same, out.size() / 2);
}

TEST(NetImpair, ReliablePacketsAreNeverLostDoubledOrReordered) {
  // Heavy loss and doubling, and jitter far above the 1 ms between sends.
  auto q = make_queue({30, 100, 50, 50, 7});
  const std::vector<Out> out = run(q.get(), 3000, 3);
  std::vector<uint32_t> reliable;
  uint32_t unreliable = 0;
  for (const Out& o : out) {
    if (o.channel == NetChannel::reliable) {
      reliable.push_back(o.number);
      // Only the lower bound is checked for reliable copies.
      EXPECT_GE(o.at_ms - (1000 + o.number), 30u);
    } else {
      ++unreliable;
    }
  }
  // Of 3000 sends with every third reliable (0, 3, …, 2997), 1000 are reliable. Each must arrive
  // exactly once and in send order.
  ASSERT_EQ(reliable.size(), 1000u);
  for (uint32_t i = 0; i < reliable.size(); ++i) EXPECT_EQ(reliable[i], 3 * i);
  // The unreliable ones were shaped: about half lost, a half of the rest doubled.
  EXPECT_GT(q->counts.lost, 800u);
  EXPECT_GT(q->counts.duplicated, 350u);
  EXPECT_EQ(unreliable, 2000 - q->counts.lost + q->counts.duplicated);
}

TEST(NetImpair, AFullQueueRefusesAndCountsUntilPacketsLeave) {
  // With delay 100 and nothing else, every packet pushed at t=0 falls due at exactly t=100.
  auto q = make_queue({100, 0, 0, 0, 1});
  for (uint32_t n = 0; n < NET_IMPAIR_CAPACITY; ++n)
    ASSERT_TRUE(push_number(q.get(), 0, 1, n % 2 ? NetChannel::reliable : NetChannel::unreliable, n));
  // A refused push raises overflowed but not pushed.
  EXPECT_FALSE(push_number(q.get(), 0, 1, NetChannel::reliable, 999));
  EXPECT_FALSE(push_number(q.get(), 0, 1, NetChannel::unreliable, 999));
  EXPECT_EQ(q->counts.overflowed, 2u);
  EXPECT_EQ(q->counts.pushed, NET_IMPAIR_CAPACITY);

  NetHeldPacket p;
  EXPECT_FALSE(net_impair_pop_due(q.get(), 99, &p));
  ASSERT_TRUE(net_impair_pop_due(q.get(), 100, &p));
  EXPECT_EQ(number_of(p), 0u);  // equal release times leave in push order
  // One pop frees one slot, so a push fits again.
  EXPECT_TRUE(push_number(q.get(), 100, 1, NetChannel::reliable, 1000));

  // Sizes outside 1..NET_MAX_PACKET are refused before any draw.
  uint8_t big[NET_MAX_PACKET + 1] = {};
  // Reset empties the full queue, which is why count is 1 after the single accepted push.
  net_impair_reset(q.get(), {100, 0, 0, 0, 1});
  EXPECT_FALSE(net_impair_push(q.get(), 0, 1, NetChannel::unreliable, big, 0));
  EXPECT_FALSE(net_impair_push(q.get(), 0, 1, NetChannel::unreliable, big, NET_MAX_PACKET + 1));
  EXPECT_TRUE(net_impair_push(q.get(), 0, 1, NetChannel::unreliable, big, NET_MAX_PACKET));
  EXPECT_EQ(q->count, 1u);
}

TEST(NetImpair, AClosingPeerTakesItsOwnPacketsAtOnceInOrder) {
  // The 500 ms delay keeps every packet held. Peers alternate 1, 2, 1, … with sends 0 to 5.
  auto q = make_queue({500, 0, 0, 0, 1});
  for (uint32_t n = 0; n < 6; ++n) ASSERT_TRUE(push_number(q.get(), n, 1 + n % 2, NetChannel::reliable, n));
  NetHeldPacket p;
  std::vector<uint32_t> taken;
  while (net_impair_pop_peer(q.get(), 2, &p)) {
    EXPECT_EQ(p.peer, 2u);
    taken.push_back(number_of(p));
  }
  EXPECT_EQ(taken, (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(q->count, 3u);
  // Peer 1's packets were pushed at 0, 2 and 4, so none is due before 500.
  EXPECT_FALSE(net_impair_pop_due(q.get(), 499, &p));
}

TEST(NetImpair, ReleaseTimesAreComparedAcrossTheClocksWrap) {
  auto q = make_queue({100, 0, 0, 0, 1});
  // Release times are 0xFFFFFFF0 + 100 = 0x54 and 0xFFFFFFF8 + 100 = 0x5C after the wrap. A plain
  // comparison at 0xFFFFFFFF would wrongly call both due.
  ASSERT_TRUE(push_number(q.get(), 0xFFFFFFF0u, 1, NetChannel::unreliable, 1));
  ASSERT_TRUE(push_number(q.get(), 0xFFFFFFF8u, 1, NetChannel::reliable, 2));
  NetHeldPacket p;
  EXPECT_FALSE(net_impair_pop_due(q.get(), 0xFFFFFFFFu, &p));
  EXPECT_FALSE(net_impair_pop_due(q.get(), 0x53u, &p));
  ASSERT_TRUE(net_impair_pop_due(q.get(), 0x54u, &p));  // 0xFFFFFFF0 + 100 wraps to 0x54
  EXPECT_EQ(number_of(p), 1u);
  EXPECT_FALSE(net_impair_pop_due(q.get(), 0x5Bu, &p));
  ASSERT_TRUE(net_impair_pop_due(q.get(), 0x5Cu, &p));
  EXPECT_EQ(number_of(p), 2u);
}

TEST(NetImpair, ParsesTheShapeAndRefusesBadInput) {
  struct Good {
    const char* text;
    NetImpairment want;
  };
  // Keys may come in any order. Missing ones become 0, and a missing seed becomes 1.
  const Good goods[] = {
      {"delay=80,jitter=20,loss=5,dup=2,seed=9", {80, 20, 5, 2, 9}},
      {"seed=3,delay=1", {1, 0, 0, 0, 3}},
      {"loss=100", {0, 0, 100, 0, 1}},
      {"delay=10000,jitter=10000,dup=100,seed=4294967295", {10000, 10000, 0, 100, 4294967295u}},
      {"delay=0", {0, 0, 0, 0, 1}},
  };
  for (const Good& g : goods) {
    // Pre-filling with ones shows that zeros in the result were written by the parser.
    NetImpairment s{1, 1, 1, 1, 1};
    const char* why = nullptr;
    ASSERT_TRUE(net_impairment_parse(g.text, &s, &why)) << g.text << ": " << why;
    EXPECT_EQ(s.delay_ms, g.want.delay_ms) << g.text;
    EXPECT_EQ(s.jitter_ms, g.want.jitter_ms) << g.text;
    EXPECT_EQ(s.loss_percent, g.want.loss_percent) << g.text;
    EXPECT_EQ(s.dup_percent, g.want.dup_percent) << g.text;
    EXPECT_EQ(s.seed, g.want.seed) << g.text;
  }

  // These cover limits (10000 ms, 100 %, a 32-bit seed), signs, units, hex, case, spaces, empty or
  // repeated items and unknown keys.
  const char* bads[] = {
      "",         "delay",           "delay=",      "=5",          "delay=-5",          "delay=+5",
      "delay=5ms", "delay=10001",    "jitter=10001", "loss=101",   "dup=200",           "seed=4294967296",
      "delay=5,,loss=1", "delay=5,", ",delay=5",    "delay=5,delay=6", "lag=5",         " delay=5",
      "delay=5 ", "DELAY=5",         "delay=99999999999999", "delay=1=2", "delay=0x10",
  };
  for (const char* text : bads) {
    // Distinct values show the target is left untouched on error.
    NetImpairment s{1, 2, 3, 4, 5};
    const char* why = nullptr;
    EXPECT_FALSE(net_impairment_parse(text, &s, &why)) << '"' << text << '"';
    ASSERT_NE(why, nullptr) << text;
    EXPECT_GT(std::strlen(why), 0u);
    EXPECT_EQ(s.delay_ms, 1u) << "left alone on error: " << text;
    EXPECT_EQ(s.seed, 5u);
  }
  NetImpairment s;
  // Null text is refused, and the reason pointer may itself be null.
  EXPECT_FALSE(net_impairment_parse(nullptr, &s, nullptr));

  // A seed alone shapes nothing, while any nonzero jitter or duplication makes the shape active.
  EXPECT_FALSE(net_impairment_active(NetImpairment{0, 0, 0, 0, 99}));
  EXPECT_TRUE(net_impairment_active(NetImpairment{0, 1, 0, 0, 1}));
  EXPECT_TRUE(net_impairment_active(NetImpairment{0, 0, 0, 1, 1}));
}

}  // namespace
