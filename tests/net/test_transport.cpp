// The transport over real ENet sockets: both ends (and a third machine) in
// this process, on 127.0.0.1 only, on ports the system picks at run time.
// Every wait polls in a loop bounded in rounds and in time, then fails.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/net/net_transport.h"

namespace {

constexpr const char* LOOPBACK = "127.0.0.1";

struct Seen {
  NetEventKind kind;
  int endpoint;
  NetPeer peer;
  NetChannel channel;
  std::string data;
};

uint32_t g_fake_ms = 0;
uint32_t fake_clock() { return g_fake_ms; }

class Net : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(net_init()); }
  void TearDown() override {
    net_exit();
    g_fake_ms = 0;
  }

  // Polls the given endpoints (all when empty) and records their events
  // until done() holds. False after `limit_ms` of real time or 100000
  // rounds. `each_round` runs once a round (to send, or move a clock).
  template <typename Done, typename Round>
  bool pump(const std::vector<int>& endpoints, Done done, Round each_round, int limit_ms = 2000) {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 100000; ++round) {
      each_round();
      NetEvent e;
      if (endpoints.empty()) {
        while (net_poll(&e)) record(e);
      } else {
        for (int ep : endpoints)
          while (net_poll_endpoint(ep, &e)) record(e);
      }
      net_flush();
      if (done()) return true;
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  template <typename Done>
  bool pump(const std::vector<int>& endpoints, Done done, int limit_ms = 2000) {
    return pump(endpoints, done, [] {}, limit_ms);
  }

  // Keeps the event, then lets the test act on it at once, as the session
  // would between two polls.
  void record(const NetEvent& e) {
    Seen s{e.kind, e.endpoint, e.peer, e.channel, {}};
    if (e.kind == NetEventKind::received) s.data.assign(reinterpret_cast<const char*>(e.data), e.size);
    seen.push_back(s);
    if (on_event) on_event(e);
  }

  // The first event of a kind on an endpoint, or null.
  const Seen* first(NetEventKind kind, int endpoint) const {
    for (const Seen& s : seen)
      if (s.kind == kind && s.endpoint == endpoint) return &s;
    return nullptr;
  }
  std::vector<std::string> received(int endpoint, NetChannel channel) const {
    std::vector<std::string> out;
    for (const Seen& s : seen)
      if (s.kind == NetEventKind::received && s.endpoint == endpoint && s.channel == channel) out.push_back(s.data);
    return out;
  }

  // Opens a host on a free loopback port and a join to it; waits until
  // both ends are connected. host_peer and join_peer name the connection
  // at each end.
  void connect_pair() {
    host = net_host(LOOPBACK, 0);
    ASSERT_GE(host, 0);
    ASSERT_NE(net_bound_port(host), 0);
    join = net_join(LOOPBACK, net_bound_port(host));
    ASSERT_GE(join, 0);
    ASSERT_TRUE(pump({}, [&] {
      return first(NetEventKind::connected, host) != nullptr && first(NetEventKind::connected, join) != nullptr;
    }));
    host_peer = first(NetEventKind::connected, host)->peer;
    join_peer = first(NetEventKind::connected, join)->peer;
    ASSERT_NE(host_peer, 0u);
    ASSERT_NE(join_peer, 0u);
    ASSERT_NE(host_peer, join_peer);
    EXPECT_EQ(net_peer_of(host), host_peer);
    EXPECT_EQ(net_peer_of(join), join_peer);
    seen.clear();
  }

  bool send_text(NetPeer peer, NetChannel channel, const std::string& text) {
    return net_send(peer, channel, text.data(), static_cast<uint32_t>(text.size()));
  }

  std::vector<Seen> seen;
  std::function<void(const NetEvent&)> on_event;
  int host = -1, join = -1;
  NetPeer host_peer = 0, join_peer = 0;
};

TEST_F(Net, BothChannelsCarryPacketsBothWays) {
  connect_pair();
  std::vector<std::string> reliable, unreliable;
  for (int i = 0; i < 40; ++i) {
    reliable.push_back("r" + std::to_string(i));
    unreliable.push_back("u" + std::to_string(i));
    ASSERT_TRUE(send_text(join_peer, NetChannel::reliable, reliable.back()));
    ASSERT_TRUE(send_text(join_peer, NetChannel::unreliable, unreliable.back()));
  }
  const std::string biggest(NET_MAX_PACKET, 'x');
  ASSERT_TRUE(send_text(join_peer, NetChannel::reliable, biggest));
  reliable.push_back(biggest);
  ASSERT_TRUE(send_text(host_peer, NetChannel::reliable, "hello guest"));
  ASSERT_TRUE(send_text(host_peer, NetChannel::unreliable, "input"));

  ASSERT_TRUE(pump({}, [&] {
    return received(host, NetChannel::reliable).size() == reliable.size() &&
           received(host, NetChannel::unreliable).size() == unreliable.size() &&
           received(join, NetChannel::reliable).size() == 1 && received(join, NetChannel::unreliable).size() == 1;
  }));
  EXPECT_EQ(received(host, NetChannel::reliable), reliable);  // in order
  std::vector<std::string> got = received(host, NetChannel::unreliable);
  std::sort(got.begin(), got.end());
  std::sort(unreliable.begin(), unreliable.end());
  EXPECT_EQ(got, unreliable);  // loopback loses nothing; the order is free
  EXPECT_EQ(received(join, NetChannel::reliable)[0], "hello guest");
  EXPECT_EQ(received(join, NetChannel::unreliable)[0], "input");
  for (const Seen& s : seen) {
    EXPECT_EQ(s.kind, NetEventKind::received);
    EXPECT_EQ(s.peer, s.endpoint == host ? host_peer : join_peer);
  }

  // Sizes out of range and unknown ids are refused.
  const std::string too_big(NET_MAX_PACKET + 1, 'x');
  EXPECT_FALSE(send_text(join_peer, NetChannel::reliable, too_big));
  EXPECT_FALSE(net_send(join_peer, NetChannel::reliable, "x", 0));
  EXPECT_FALSE(net_send(0, NetChannel::reliable, "x", 1));
  EXPECT_FALSE(net_send(join_peer + host_peer + 100, NetChannel::reliable, "x", 1));

  // The counts: payloads as sent and delivered; the wire carried more.
  NetStats sj, sh;
  ASSERT_TRUE(net_stats(join_peer, &sj));
  ASSERT_TRUE(net_stats(host_peer, &sh));
  uint64_t payload = 0;
  for (const std::string& r : reliable) payload += r.size();
  for (const std::string& u : unreliable) payload += u.size();
  EXPECT_EQ(sj.packets_sent, reliable.size() + unreliable.size());
  EXPECT_EQ(sj.bytes_sent, payload);
  EXPECT_EQ(sh.packets_received, sj.packets_sent);
  EXPECT_EQ(sh.bytes_received, payload);
  EXPECT_EQ(sh.packets_sent, 2u);
  EXPECT_EQ(sj.packets_received, 2u);
  EXPECT_GT(sj.wire_bytes_sent, payload);
  EXPECT_GT(sh.wire_bytes_received, payload);
  EXPECT_FALSE(net_stats(0, &sj));
}

// Cases run twice: sends straight to ENet, and every send held by the shim
// for 1 s of a stopped clock, so that only the release a closing connection
// makes can deliver what was sent to it.
class NetHeld : public Net, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Net::SetUp();
    if (GetParam()) {
      net_set_clock(fake_clock);
      g_fake_ms = 1000;
      net_set_impairment({1000, 0, 0, 0, 1});
    }
  }
};
INSTANTIATE_TEST_SUITE_P(Sends, NetHeld, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "HeldByTheShim" : "Direct";
                         });

TEST_P(NetHeld, AThirdMachineIsToldWhyAndLetGo) {
  connect_pair();
  const int third = net_join(LOOPBACK, net_bound_port(host));
  ASSERT_GE(third, 0);
  NetPeer refused = 0;
  on_event = [&](const NetEvent& e) {
    // The session's part: tell a refused machine why, at once.
    if (e.kind == NetEventKind::refused) {
      refused = e.peer;
      EXPECT_TRUE(send_text(refused, NetChannel::reliable, "the match is full"));
    }
  };
  // The third machine's connection is up at its end; the host takes it as
  // refused and, at its next poll, starts letting it go (once the reason is
  // delivered: the third machine is not polled meanwhile).
  ASSERT_TRUE(pump({host, third}, [&] { return first(NetEventKind::connected, third) != nullptr; }));
  ASSERT_TRUE(pump({host}, [&] { return refused != 0; }));
  EXPECT_NE(refused, host_peer);
  // Now it talks; the host must deliver none of it.
  const NetPeer third_peer = first(NetEventKind::connected, third)->peer;
  EXPECT_TRUE(send_text(third_peer, NetChannel::reliable, "let me in"));
  EXPECT_TRUE(send_text(third_peer, NetChannel::unreliable, "input"));
  g_fake_ms += 2000;  // the shim's stopped clock lets these go
  net_flush();        // sends without reading: the reason stays unanswered
  int rounds = 0;
  pump({host}, [&] { return ++rounds == 50; });
  // Then both run until the third machine is gone.
  ASSERT_TRUE(pump({}, [&] { return first(NetEventKind::disconnected, third) != nullptr; }));
  on_event = nullptr;
  EXPECT_EQ(net_peer_of(host), host_peer);  // the refusal left the peer in place
  // The third machine heard the reason before it was let go.
  EXPECT_EQ(received(third, NetChannel::reliable), std::vector<std::string>{"the match is full"});
  EXPECT_LT(first(NetEventKind::received, third), first(NetEventKind::disconnected, third));
  // The host delivered nothing from it, and reported neither its packets nor its end.
  for (const Seen& s : seen) {
    if (s.endpoint != host) continue;
    EXPECT_EQ(s.kind, NetEventKind::refused);
    EXPECT_EQ(s.peer, refused);
  }
  // Once let go, it takes no more sends.
  EXPECT_FALSE(send_text(refused, NetChannel::reliable, "late"));

  // The peer is untouched (the stopped clock moves again).
  seen.clear();
  ASSERT_TRUE(send_text(join_peer, NetChannel::reliable, "still here"));
  ASSERT_TRUE(pump({}, [&] { return received(host, NetChannel::reliable).size() == 1; }, [] { g_fake_ms += 100; }));
  EXPECT_EQ(received(host, NetChannel::reliable)[0], "still here");
}

TEST_F(Net, ASilentPeerIsNoticedWithinTheTimeout) {
  net_set_timeout(500);
  EXPECT_EQ(net_timeout(), 500u);
  connect_pair();
  // The joining machine stops: only the host is polled.
  ASSERT_TRUE(pump({host}, [&] { return first(NetEventKind::disconnected, host) != nullptr; }, 3000));
  EXPECT_EQ(first(NetEventKind::disconnected, host)->peer, host_peer);
  EXPECT_EQ(net_peer_of(host), 0u);
  EXPECT_FALSE(send_text(host_peer, NetChannel::reliable, "anyone?"));
  NetStats stats;
  EXPECT_FALSE(net_stats(host_peer, &stats));
  // When it wakes, the host no longer answers it: it ends too.
  ASSERT_TRUE(pump({join}, [&] { return first(NetEventKind::disconnected, join) != nullptr; }, 3000));
  EXPECT_EQ(first(NetEventKind::disconnected, join)->peer, join_peer);
}

TEST_P(NetHeld, APoliteDisconnectDeliversWhatWasSentFirst) {
  connect_pair();
  ASSERT_TRUE(send_text(join_peer, NetChannel::reliable, "I leave"));
  net_disconnect(join_peer);
  EXPECT_FALSE(send_text(join_peer, NetChannel::reliable, "too late"));
  ASSERT_TRUE(pump({}, [&] {
    return first(NetEventKind::disconnected, host) != nullptr && first(NetEventKind::disconnected, join) != nullptr;
  }));
  EXPECT_EQ(received(host, NetChannel::reliable), std::vector<std::string>{"I leave"});
  EXPECT_LT(first(NetEventKind::received, host), first(NetEventKind::disconnected, host));
  EXPECT_EQ(first(NetEventKind::disconnected, host)->peer, host_peer);
  EXPECT_EQ(first(NetEventKind::disconnected, join)->peer, join_peer);

  // The host is free again: the next machine becomes its peer.
  net_close(join);
  seen.clear();
  const int again = net_join(LOOPBACK, net_bound_port(host));
  ASSERT_GE(again, 0);
  ASSERT_TRUE(pump({}, [&] {
    return first(NetEventKind::connected, host) != nullptr && first(NetEventKind::connected, again) != nullptr;
  }));
  EXPECT_NE(first(NetEventKind::connected, host)->peer, host_peer);  // ids are never reused
}

TEST_F(Net, ClosingAnEndpointTellsTheOtherSide) {
  connect_pair();
  net_close(host);
  EXPECT_EQ(net_bound_port(host), 0u);
  EXPECT_EQ(net_peer_of(host), 0u);
  ASSERT_TRUE(pump({}, [&] { return first(NetEventKind::disconnected, join) != nullptr; }));
  EXPECT_EQ(first(NetEventKind::connected, host), nullptr);
  EXPECT_EQ(first(NetEventKind::disconnected, host), nullptr);  // a closed endpoint reports nothing
}

TEST_F(Net, AJoinNobodyAnswersEndsWithinTheTimeout) {
  net_set_timeout(500);
  // A port that was free a moment ago and is closed again: nobody answers there.
  const int probe = net_host(LOOPBACK, 0);
  ASSERT_GE(probe, 0);
  const uint16_t port = net_bound_port(probe);
  net_close(probe);
  const int lonely = net_join(LOOPBACK, port);
  ASSERT_GE(lonely, 0);
  const NetPeer attempt = net_peer_of(lonely);
  EXPECT_NE(attempt, 0u);
  EXPECT_FALSE(send_text(attempt, NetChannel::reliable, "not yet"));
  ASSERT_TRUE(pump({}, [&] { return first(NetEventKind::disconnected, lonely) != nullptr; }, 3000));
  EXPECT_EQ(first(NetEventKind::disconnected, lonely)->peer, attempt);
  EXPECT_EQ(first(NetEventKind::connected, lonely), nullptr);

  // A join given up by the session ends at the next poll.
  seen.clear();
  const int cancelled = net_join(LOOPBACK, port);
  ASSERT_GE(cancelled, 0);
  const NetPeer second = net_peer_of(cancelled);
  net_disconnect(second);
  NetEvent e;
  ASSERT_TRUE(net_poll(&e));
  EXPECT_EQ(e.kind, NetEventKind::disconnected);
  EXPECT_EQ(e.peer, second);
  EXPECT_FALSE(net_poll(&e));
}

TEST_F(Net, StrayDatagramsChangeNothing) {
  connect_pair();
  // Another socket on this machine throws seeded random datagrams at both
  // ends, some made to look like ENet's header for the connection's slot.
  const int raw = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(raw, 0);
  uint32_t x = 12345;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  uint8_t junk[1500];
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = next() % sizeof junk;
    for (std::size_t b = 0; b < size; ++b) junk[b] = static_cast<uint8_t>(next());
    if (i % 3 == 0 && size >= 4) junk[0] = junk[1] = 0;  // peer 0, no flags
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(net_bound_port(i % 2 ? host : join));
    sendto(raw, junk, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (i % 100 == 0) {  // let both ends read, so the socket buffers never fill
      NetEvent e;
      while (net_poll(&e)) record(e);
    }
  }
  close(raw);
  ASSERT_TRUE(send_text(join_peer, NetChannel::reliable, "after the noise"));
  ASSERT_TRUE(send_text(host_peer, NetChannel::reliable, "heard you"));
  ASSERT_TRUE(pump({}, [&] { return seen.size() >= 2; }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(received(host, NetChannel::reliable), std::vector<std::string>{"after the noise"});
  EXPECT_EQ(received(join, NetChannel::reliable), std::vector<std::string>{"heard you"});
  EXPECT_EQ(net_peer_of(host), host_peer);
  EXPECT_EQ(net_peer_of(join), join_peer);
}

TEST_F(Net, EndpointsComeFromAFixedPool) {
  std::vector<int> open;
  for (int i = 0; i < NET_MAX_ENDPOINTS; ++i) {
    open.push_back(net_host(LOOPBACK, 0));
    ASSERT_GE(open.back(), 0);
  }
  EXPECT_EQ(net_host(LOOPBACK, 0), -1);
  EXPECT_EQ(net_join(LOOPBACK, net_bound_port(open[0])), -1);
  net_close(open[1]);
  const int again = net_host(LOOPBACK, 0);
  EXPECT_EQ(again, open[1]);

  // A port in use, a bind address that is not numeric, port 0 to join, and
  // calls before net_init are refused.
  net_close(open[2]);
  EXPECT_EQ(net_host(LOOPBACK, net_bound_port(open[0])), -1);
  EXPECT_EQ(net_host("localhost", 0), -1);
  EXPECT_EQ(net_join(LOOPBACK, 0), -1);
  net_exit();
  EXPECT_EQ(net_host(LOOPBACK, 0), -1);
  NetEvent e;
  EXPECT_FALSE(net_poll(&e));
}

TEST_F(Net, TheShimShapesRealTrafficByItsClock) {
  connect_pair();
  net_set_clock(fake_clock);
  g_fake_ms = 5000;
  net_set_impairment({40, 30, 20, 10, 7});
  // One unreliable packet every 5 ms of the fake clock, a reliable one every
  // tenth; the fake clock moves 5 ms a round.
  const uint32_t count = 300;
  std::vector<uint32_t> sent_at(count);
  uint32_t next = 0;
  auto numbered = [](char tag, uint32_t n) { return std::string(1, tag) + std::to_string(n); };
  auto round = [&] {
    g_fake_ms += 5;
    if (next < count) {
      sent_at[next] = g_fake_ms;
      EXPECT_TRUE(send_text(join_peer, NetChannel::unreliable, numbered('u', next)));
      if (next % 10 == 0) {
        EXPECT_TRUE(send_text(join_peer, NetChannel::reliable, numbered('r', next)));
      }
      ++next;
    }
  };
  // Which packets were lost or doubled is the shim's draw; how many of each
  // is in its counts.
  auto all_out = [&] {
    const NetImpairCounts& c = net_impairment_counts();
    return next == count && c.released + c.lost == c.pushed + c.duplicated;
  };
  // Nothing arrives before its delay: each packet is checked at the fake
  // time it is delivered.
  uint32_t early = 0, checked = 0;
  on_event = [&](const NetEvent& e) {
    if (e.endpoint != host || e.kind != NetEventKind::received || e.data[0] != 'u') return;
    const uint32_t n = static_cast<uint32_t>(std::stoul(std::string(reinterpret_cast<const char*>(e.data) + 1, e.size - 1)));
    early += g_fake_ms - sent_at[n] < 40;
    ++checked;
  };
  ASSERT_TRUE(pump(
      {},
      [&] {
        const NetImpairCounts& c = net_impairment_counts();
        return all_out() && received(host, NetChannel::unreliable).size() == count - c.lost + c.duplicated &&
               received(host, NetChannel::reliable).size() == count / 10;
      },
      round, 4000));
  on_event = nullptr;
  EXPECT_EQ(checked, received(host, NetChannel::unreliable).size());
  EXPECT_EQ(early, 0u);
  const NetImpairCounts& c = net_impairment_counts();
  EXPECT_EQ(c.pushed, count + count / 10);
  EXPECT_GT(c.lost, 30u);        // about 60
  EXPECT_GT(c.duplicated, 10u);  // about 24
  // Reliable packets all arrive, in order; unreliable ones overtake.
  std::vector<std::string> want;
  for (uint32_t n = 0; n < count; n += 10) want.push_back(numbered('r', n));
  EXPECT_EQ(received(host, NetChannel::reliable), want);
  int overtaken = 0, highest = -1;
  for (const std::string& u : received(host, NetChannel::unreliable)) {
    const int n = std::stoi(u.substr(1));
    overtaken += n < highest;
    highest = std::max(highest, n);
  }
  EXPECT_GT(overtaken, 10);
}

TEST(NetAddress, ParsesHostAndPortAndRefusesBadInput) {
  struct Case {
    const char* text;
    NetAddressError error;
    const char* host;
    uint16_t port;
  };
  const std::string long_name = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') +
                                "." + std::string(61, 'd');  // 253 characters
  const std::string too_long = long_name + "e";
  const std::string long_label = std::string(64, 'a') + ".org";
  const Case cases[] = {
      {"127.0.0.1", NetAddressError::none, "127.0.0.1", 25700},
      {"127.0.0.1:9000", NetAddressError::none, "127.0.0.1", 9000},
      {"  example.org:80 \n", NetAddressError::none, "example.org", 80},
      {"my-host", NetAddressError::none, "my-host", 25700},
      {"a.b-c.d:65535", NetAddressError::none, "a.b-c.d", 65535},
      {"Host1:1", NetAddressError::none, "Host1", 1},
      {"0.0.0.0", NetAddressError::none, "0.0.0.0", 25700},
      {"127.255.255.255:2", NetAddressError::none, "127.255.255.255", 2},
      {long_name.c_str(), NetAddressError::none, long_name.c_str(), 25700},
      {"", NetAddressError::empty, "", 0},
      {" \t ", NetAddressError::empty, "", 0},
      {too_long.c_str(), NetAddressError::too_long, "", 0},
      {":9000", NetAddressError::bad_host, "", 0},
      {"127.256.1.1", NetAddressError::bad_host, "", 0},
      {"1.2.3", NetAddressError::bad_host, "", 0},
      {"127.0.0.1.5", NetAddressError::bad_host, "", 0},
      {"127.0.0.01", NetAddressError::bad_host, "", 0},
      {"1..2.3", NetAddressError::bad_host, "", 0},
      {"a..b", NetAddressError::bad_host, "", 0},
      {".host", NetAddressError::bad_host, "", 0},
      {"host.", NetAddressError::bad_host, "", 0},
      {"-host", NetAddressError::bad_host, "", 0},
      {"host-", NetAddressError::bad_host, "", 0},
      {"ho st", NetAddressError::bad_host, "", 0},
      {"host_name", NetAddressError::bad_host, "", 0},
      {"h\xc3\xa9te", NetAddressError::bad_host, "", 0},
      {long_label.c_str(), NetAddressError::bad_host, "", 0},
      {"host:", NetAddressError::bad_port, "", 0},
      {"host:0", NetAddressError::bad_port, "", 0},
      {"host:65536", NetAddressError::bad_port, "", 0},
      {"host:123456", NetAddressError::bad_port, "", 0},
      {"host:12a", NetAddressError::bad_port, "", 0},
      {"host:-1", NetAddressError::bad_port, "", 0},
      {"host:+80", NetAddressError::bad_port, "", 0},
      {"host: 80", NetAddressError::bad_port, "", 0},
      {"[::1]:80", NetAddressError::ipv6, "", 0},
      {"::1", NetAddressError::ipv6, "", 0},
      {"fe80::1:2", NetAddressError::ipv6, "", 0},
  };
  for (const Case& c : cases) {
    NetAddress a;
    a.port = 7;
    const NetAddressError e = net_parse_address(c.text, NET_DEFAULT_PORT, &a);
    EXPECT_EQ(e, c.error) << '"' << c.text << '"';
    if (c.error == NetAddressError::none) {
      EXPECT_STREQ(a.host, c.host) << c.text;
      EXPECT_EQ(a.port, c.port) << c.text;
      EXPECT_STREQ(net_address_error_text(e), "");
    } else {
      EXPECT_EQ(a.port, 7) << "left alone on error: " << c.text;
      EXPECT_GT(std::strlen(net_address_error_text(e)), 0u);
    }
  }
  NetAddress a;
  EXPECT_EQ(net_parse_address(nullptr, NET_DEFAULT_PORT, &a), NetAddressError::empty);
  EXPECT_EQ(net_parse_address("host", 0, &a), NetAddressError::bad_port);  // no port given and none by default
}

}  // namespace

// A name is looked up on a thread of its own and comes back numeric;
// tickets stay taken until forgotten (at most NET_LOOKUPS), so an answer is
// never handed to a later lookup. Only "localhost" is looked up: the
// system's hosts file answers it, nothing goes on the network.
// Calls done() every millisecond until it holds, for at most 10 s of real
// time; whether it held.
template <typename Done>
bool within_ten_seconds(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(NetLookup, ANameIsLookedUpOffTheCallersThread) {
  EXPECT_TRUE(net_is_numeric_address("127.0.0.1"));
  EXPECT_FALSE(net_is_numeric_address("localhost"));
  EXPECT_FALSE(net_is_numeric_address(""));
  EXPECT_EQ(net_lookup_start(""), -1);
  EXPECT_EQ(net_lookup_start(std::string(300, 'a').c_str()), -1) << "longer than any name";

  int tickets[NET_LOOKUPS];
  for (int& t : tickets) {
    t = net_lookup_start("localhost");
    ASSERT_GE(t, 0);
  }
  EXPECT_EQ(net_lookup_start("localhost"), -1) << "every ticket taken";
  for (const int t : tickets) {
    char numeric[NET_NUMERIC_MAX] = "";
    NetLookup answer = NetLookup::busy;
    within_ten_seconds([&] { return (answer = net_lookup_poll(t, numeric)) != NetLookup::busy; });
    EXPECT_EQ(answer, NetLookup::found);
    EXPECT_STREQ(numeric, "127.0.0.1");
  }
  EXPECT_EQ(net_lookup_start("localhost"), -1) << "answered but not forgotten: still taken";
  net_lookup_forget(tickets[1]);
  EXPECT_EQ(net_lookup_start("localhost"), tickets[1]);
  // Forgotten while busy or done: every ticket is free again once its
  // thread is through.
  for (const int t : tickets) net_lookup_forget(t);
  int started = 0;
  within_ten_seconds([&] {
    if (net_lookup_start("localhost") >= 0) started++;
    return started == NET_LOOKUPS;
  });
  EXPECT_EQ(started, NET_LOOKUPS);
  for (int t = 0; t < NET_LOOKUPS; t++) net_lookup_forget(t);
}
