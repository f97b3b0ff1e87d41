// The packets of an online match: every kind goes through bytes and comes
// back the same, and anything malformed is refused (the session ignores
// it), whatever another machine sends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/match/play_identity.h"
#include "game/net/net_packets.h"

namespace {

// Encodes into a buffer of the largest packet size, then shrinks it to the length net_encode
// returns, so a zero length gives an empty vector that the round-trip test rejects.
std::vector<uint8_t> bytes_of(const NetMessage& m) {
  std::vector<uint8_t> b(NET_PACKET_MAX);
  b.resize(net_encode(m, b.data(), b.size()));
  return b;
}

// Fills the fields of every kind at once, so one helper serves any kind; whichever kind is set
// decides which fields go into the bytes.
NetMessage sample(NetKind kind) {
  NetMessage m;
  m.kind = kind;
  m.hello.id = net_identity();
  m.hello.side = SideControl::hard;
  m.hello.colour[0] = 13;
  m.welcome.id = m.hello.id;
  m.welcome.rules.arena = 4;
  m.welcome.rules.seed = 0xdeadbeef;
  m.welcome.rules.side = {SideControl::human, SideControl::easy};
  m.welcome.rules.view_w = 274;
  m.welcome.started_at = 1765600000;
  m.refuse.reason = NetRefusal::probe;
  m.refuse.id = m.hello.id;
  m.input.seq = 77;
  m.input.ack = 300;
  m.input.tick = 301;
  m.input.ahead = -7;
  m.input.first = 290;
  m.input.count = 12;
  for (int i = 0; i < 12; i++) m.input.cmds[i] = static_cast<uint8_t>(i * 5);
  // Check values are braced as a NetCheck, whose two fields are set together.
  m.check = NetCheck{299, 0x0123456789abcdefull};
  m.leave = NetLeave::out_of_step;
  return m;
}

// Each kind must decode, and re-encoding the decoded message must reproduce the exact bytes, which
// compares every encoded field without naming them.
TEST(NetPackets, EveryKindComesBackAsItWent) {
  for (NetKind k : {NetKind::hello, NetKind::welcome, NetKind::ready, NetKind::refuse, NetKind::input, NetKind::check,
                    NetKind::leave}) {
    const std::vector<uint8_t> b = bytes_of(sample(k));
    ASSERT_FALSE(b.empty());
    NetMessage m;
    ASSERT_TRUE(net_decode(b.data(), b.size(), &m)) << static_cast<int>(k);
    EXPECT_EQ(bytes_of(m), b) << static_cast<int>(k);
  }
  // Spot checks on decoded welcome fields, including that the identity's version string survives
  // as the value net_identity supplied.
  NetMessage m;
  const std::vector<uint8_t> b = bytes_of(sample(NetKind::welcome));
  ASSERT_TRUE(net_decode(b.data(), b.size(), &m));
  EXPECT_EQ(m.welcome.rules.seed, 0xdeadbeefu);
  EXPECT_EQ(m.welcome.rules.side[1], SideControl::easy);
  EXPECT_EQ(m.welcome.rules.view_w, 274);
  EXPECT_STREQ(m.welcome.id.version, game_version());
}

// An INPUT of `count` commands with these run bytes after its header.
std::vector<uint8_t> input_runs(uint8_t count, std::vector<uint8_t> runs) {
  // Cuts a valid INPUT packet back to its 19-byte header, overwrites the command count at offset
  // 18 and appends hand-made run bytes, so a case can test the run decoding alone.
  std::vector<uint8_t> b = bytes_of(sample(NetKind::input));
  b.resize(19);
  b[18] = count;
  b.insert(b.end(), runs.begin(), runs.end());
  return b;
}

// Changes one byte of a valid packet, so each case breaks exactly one field; the offsets follow
// the encoded layout of the sample.
std::vector<uint8_t> patched(NetKind k, std::size_t at, uint8_t value) {
  std::vector<uint8_t> b = bytes_of(sample(k));
  b[at] = value;
  return b;
}

// The cases cover empty and oversized input, wrong lengths, out-of-range enum and field values,
// and runs that disagree with their count.
TEST(NetPackets, MalformedPacketsAreRefused) {
  const std::vector<uint8_t> input = bytes_of(sample(NetKind::input));
  std::vector<uint8_t> longer = input;
  longer.push_back(0);
  const std::vector<uint8_t> shorter(input.begin(), input.end() - 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"an unknown kind", {9}},
      {"kind 0", {0, 0, 0}},
      {"a byte too many", longer},
      {"a byte too few", shorter},
      {"more commands than fit", patched(NetKind::input, 18, NET_INPUTS_MAX + 1)},
      {"a run past the count", input_runs(3, {0x05, 9})},
      {"a run of no ticks", input_runs(3, {0x05, 0, 0xC7})},
      {"a short run in the long form", input_runs(2, {0x05, 2})},
      {"one value split in two runs", input_runs(4, {0x85, 0x85})},
      {"runs short of the count", input_runs(5, {0xC5})},
      {"another magic", patched(NetKind::hello, 1, 'X')},
      {"a side beyond HARD", patched(NetKind::hello, 39, 5)},
      {"colour 14", patched(NetKind::hello, 40, 14)},
      {"arena 5 in the rules", patched(NetKind::welcome, 39, 5)},
      {"a view of 2000", patched(NetKind::welcome, 54, 0x07)},
      {"refusal 0", patched(NetKind::refuse, 1, 0)},
      {"leave 9", patched(NetKind::leave, 1, 9)},
      {"larger than any packet", std::vector<uint8_t>(NET_PACKET_MAX + 1, 5)},
  };
  // net_decode must return false for each case; what it leaves in m is not checked.
  for (const Case& c : cases) {
    NetMessage m;
    EXPECT_FALSE(net_decode(c.bytes.data(), c.bytes.size(), &m)) << c.name;
  }
  // The header is 19 bytes (the offsets above); twelve different commands
  // are twelve one-byte runs, and the same runs decode.
  EXPECT_EQ(input.size(), 19u + 12u);
  NetMessage m;
  // The length passed is the 19-byte header plus the four run bytes, so no extra byte is fed to
  // the decoder.
  ASSERT_TRUE(net_decode(input_runs(7, {0x45, 0x06, 5, 0x7F}).data(), 19 + 4, &m));
  EXPECT_EQ(std::vector<uint8_t>(m.input.cmds, m.input.cmds + 7), (std::vector<uint8_t>{5, 6, 6, 6, 6, 6, 0x3F}));
}

// Each case changes one identity field; net_identity_differs must report a difference and name
// that field through its out-parameter.
TEST(NetPackets, WhichIdentityDiffersIsNamed) {
  const NetIdentity mine = net_identity();
  struct Case {
    const char* name;
    void (*change)(NetIdentity&);
    bool differs;
    NetRefusal why;
  } cases[] = {
      {"the same", [](NetIdentity&) {}, false, NetRefusal::full},
      {"a protocol", [](NetIdentity& i) { i.protocol++; }, true, NetRefusal::protocol},
      {"a version", [](NetIdentity& i) { i.version[0] = '9'; }, true, NetRefusal::version},
      {"a fingerprint", [](NetIdentity& i) { i.fingerprint ^= 1; }, true, NetRefusal::fingerprint},
      {"a probe", [](NetIdentity& i) { i.probe ^= 1; }, true, NetRefusal::probe},
  };
  for (const Case& c : cases) {
    NetIdentity theirs = mine;
    c.change(theirs);
    // Starts at full so the unchanged case shows `why` is left alone when the identities match.
    NetRefusal why = NetRefusal::full;
    EXPECT_EQ(net_identity_differs(mine, theirs, &why), c.differs) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
}

}  // namespace
