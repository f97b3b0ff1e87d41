/*
 * Turns each NetMessage into bytes and back. net_encode writes a kind byte and then that kind's
 * fields through ByteWriter. net_decode reads them through ByteReader and turns away an unknown
 * kind, an enum out of range, a bad run of commands or a reader that is not done. It copies into
 * *out only after the whole packet has passed. The identity helpers serve hello, welcome and
 * refuse, and the rules helpers serve welcome. net_identity_differs compares two identities field
 * by field so that a refusal names the first field that differs.
 */
#include "game/net/net_packets.h"

#include <cstdio>
#include <cstring>

#include "game/match/colours.h"
#include "game/match/play_identity.h"
#include "qor/util/bytes.h"

namespace {

using Writer = ByteWriter;
using Reader = ByteReader;

// The version always goes out as exactly NET_VERSION_BYTES bytes, padding included, so the field
// has a fixed width on the wire.
void put_identity(Writer& w, const NetIdentity& id) {
  w.u32(NET_MAGIC);
  w.u16(id.protocol);
  for (std::size_t i = 0; i < NET_VERSION_BYTES; i++) w.u8(static_cast<uint8_t>(id.version[i]));
  w.u64(id.fingerprint);
  w.u64(id.probe);
}

// Only the magic is checked early; the other reads are judged together by r.ok at the end. The
// terminator is written at index NET_VERSION_BYTES, so the string ends even when the sender filled
// every byte.
bool get_identity(Reader& r, NetIdentity* id) {
  if (r.u32() != NET_MAGIC) return false;
  id->protocol = r.u16();
  for (std::size_t i = 0; i < NET_VERSION_BYTES; i++) id->version[i] = static_cast<char>(r.u8());
  id->version[NET_VERSION_BYTES] = 0;
  id->fingerprint = r.u64();
  id->probe = r.u64();
  return r.ok;
}

// The field order must match get_rules exactly, because neither side writes tags or lengths.
void put_rules(Writer& w, const MatchRules& rules) {
  w.u32(static_cast<uint32_t>(rules.arena));
  w.u32(rules.seed);
  w.u8(static_cast<uint8_t>(rules.side[0]));
  w.u8(static_cast<uint8_t>(rules.side[1]));
  for (const auto& fighter : rules.colour) {
    for (uint8_t c : fighter) w.u8(c);
  }
  w.u16(static_cast<uint16_t>(rules.view_w));
  w.u16(static_cast<uint16_t>(rules.view_h));
  w.u8(rules.skip_countdown);
}

// The enums are cast here without a range check; match_rules_valid then decides whether the whole
// set of rules may be played.
bool get_rules(Reader& r, MatchRules* rules) {
  rules->arena = static_cast<int32_t>(r.u32());
  rules->seed = r.u32();
  rules->side[0] = static_cast<SideControl>(r.u8());
  rules->side[1] = static_cast<SideControl>(r.u8());
  for (auto& fighter : rules->colour) {
    for (uint8_t& c : fighter) c = r.u8();
  }
  rules->view_w = static_cast<int16_t>(r.u16());
  rules->view_h = static_cast<int16_t>(r.u16());
  rules->skip_countdown = r.u8();
  return r.ok && match_rules_valid(*rules);
}

bool side_valid(uint8_t v) { return v < SIDE_CONTROL_COUNT; }

}  // namespace

// Returns 0 both when cap is too small and when an INPUT carries too many commands or a command
// above 0x3F.
std::size_t net_encode(const NetMessage& m, uint8_t* out, std::size_t cap) {
  Writer w{out, cap};
  w.u8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case NetKind::hello:
      put_identity(w, m.hello.id);
      w.u8(static_cast<uint8_t>(m.hello.side));
      w.u8(m.hello.colour[0]);
      w.u8(m.hello.colour[1]);
      break;
    case NetKind::welcome:
      put_identity(w, m.welcome.id);
      put_rules(w, m.welcome.rules);
      w.u64(static_cast<uint64_t>(m.welcome.started_at));
      w.u32(m.welcome.tick_limit);
      break;
    case NetKind::ready: break;
    case NetKind::refuse:
      w.u8(static_cast<uint8_t>(m.refuse.reason));
      put_identity(w, m.refuse.id);
      break;
    case NetKind::input:
      if (m.input.count > NET_INPUTS_MAX) return 0;
      w.u32(m.input.seq);
      w.u32(m.input.ack);
      w.u32(m.input.tick);
      w.u8(static_cast<uint8_t>(m.input.ahead));
      w.u32(m.input.first);
      w.u8(m.input.count);
      // Example: cmds {5,5,5,5,5,7} becomes 0x05 0x05 (a run of 5, long form) and then 0x47 (7
      // with a run of 1 in the top bits). A run is never longer than count, so it fits in one
      // byte.
      for (int i = 0; i < m.input.count;) {
        const uint8_t v = m.input.cmds[i];
        // A command above 0x3F would spill into the two run bits.
        if (v > 0x3F) return 0;
        int n = 1;
        while (i + n < m.input.count && m.input.cmds[i + n] == v) n++;
        if (n <= 3) {
          w.u8(static_cast<uint8_t>(v | n << 6));
        } else {
          w.u8(v);
          w.u8(static_cast<uint8_t>(n));
        }
        i += n;
      }
      break;
    case NetKind::check:
      w.u32(m.check.tick);
      w.u64(m.check.hash);
      break;
    case NetKind::leave:
      w.u8(static_cast<uint8_t>(m.leave));
      w.u32(m.leave_tick);
      break;
  }
  return w.ok ? w.at : 0;
}

bool net_decode(const uint8_t* data, std::size_t size, NetMessage* out) {
  // An oversized packet is rejected before anything is read.
  if (!data || size == 0 || size > NET_PACKET_MAX) return false;
  Reader r{data, size};
  // The message is built locally, so *out is left untouched on every failure.
  NetMessage m;
  const uint8_t kind = r.u8();
  switch (kind) {
    case static_cast<uint8_t>(NetKind::hello): {
      m.kind = NetKind::hello;
      if (!get_identity(r, &m.hello.id)) return false;
      const uint8_t side = r.u8();
      if (!side_valid(side)) return false;
      m.hello.side = static_cast<SideControl>(side);
      m.hello.colour[0] = r.u8();
      m.hello.colour[1] = r.u8();
      if (m.hello.colour[0] >= PLAYER_COLOUR_COUNT || m.hello.colour[1] >= PLAYER_COLOUR_COUNT) return false;
      break;
    }
    case static_cast<uint8_t>(NetKind::welcome):
      m.kind = NetKind::welcome;
      if (!get_identity(r, &m.welcome.id) || !get_rules(r, &m.welcome.rules)) return false;
      m.welcome.started_at = static_cast<int64_t>(r.u64());
      m.welcome.tick_limit = r.u32();
      break;
    case static_cast<uint8_t>(NetKind::ready): m.kind = NetKind::ready; break;
    case static_cast<uint8_t>(NetKind::refuse): {
      m.kind = NetKind::refuse;
      const uint8_t reason = r.u8();
      // This range test relies on the refusal values running without gaps from protocol to full.
      if (reason < static_cast<uint8_t>(NetRefusal::protocol) || reason > static_cast<uint8_t>(NetRefusal::full)) {
        return false;
      }
      m.refuse.reason = static_cast<NetRefusal>(reason);
      if (!get_identity(r, &m.refuse.id)) return false;
      break;
    }
    case static_cast<uint8_t>(NetKind::input): {
      m.kind = NetKind::input;
      m.input.seq = r.u32();
      m.input.ack = r.u32();
      m.input.tick = r.u32();
      m.input.ahead = static_cast<int8_t>(r.u8());
      m.input.first = r.u32();
      m.input.count = r.u8();
      // first + count may be at most 0xFFFFFFFF, so the ticks of the commands do not wrap past
      // zero.
      if (m.input.count > NET_INPUTS_MAX || m.input.first > 0xFFFFFFFFu - m.input.count) return false;
      for (int i = 0; i < m.input.count;) {
        const uint8_t b = r.u8();
        // A value of 1..3 in the top bits is a short run; 0 there means the length follows in the
        // next byte.
        int n = b >> 6;
        if (n == 0) n = r.u8();
        // The run must not overshoot the declared count, and a long-form length of 0 is not
        // allowed.
        if (!r.ok || n == 0 || n > m.input.count - i) return false;
        // One run of a value: the encoder never splits a run, so two runs
        // of one value in a row are not its bytes.
        if (i > 0 && m.input.cmds[i - 1] == (b & 0x3F)) return false;
        if (n <= 3 && (b >> 6) == 0) return false;  // a short run has the short form
        for (int k = 0; k < n; k++) m.input.cmds[i + k] = b & 0x3F;
        i += n;
      }
      break;
    }
    case static_cast<uint8_t>(NetKind::check):
      m.kind = NetKind::check;
      m.check.tick = r.u32();
      m.check.hash = r.u64();
      break;
    case static_cast<uint8_t>(NetKind::leave): {
      m.kind = NetKind::leave;
      const uint8_t why = r.u8();
      if (why < static_cast<uint8_t>(NetLeave::left) || why > static_cast<uint8_t>(NetLeave::finished)) return false;
      m.leave = static_cast<NetLeave>(why);
      m.leave_tick = r.u32();
      break;
    }
    default: return false;
  }
  // Only a reader that reports done lets the message through.
  if (!r.done()) return false;
  *out = m;
  return true;
}

namespace {
const char* pretended_version = nullptr;  // tests: the version this machine claims
}  // namespace

NetIdentity net_identity() {
  NetIdentity id;
  // snprintf stops at sizeof id.version, so at most NET_VERSION_BYTES characters are kept and the
  // string is always terminated.
  std::snprintf(id.version, sizeof id.version, "%s", pretended_version ? pretended_version : game_version());
  id.fingerprint = play_fingerprint();
  id.probe = play_probe_hash();
  return id;
}

void net_identity_pretend_version(const char* version) { pretended_version = version; }

// Protocol is compared first, then version, fingerprint and probe, and the check stops at the
// first mismatch. why may be null, and it is written only when true is returned.
bool net_identity_differs(const NetIdentity& mine, const NetIdentity& theirs, NetRefusal* why) {
  NetRefusal r;
  if (theirs.protocol != mine.protocol) {
    r = NetRefusal::protocol;
  } else if (std::strcmp(theirs.version, mine.version) != 0) {
    r = NetRefusal::version;
  } else if (theirs.fingerprint != mine.fingerprint) {
    r = NetRefusal::fingerprint;
  } else if (theirs.probe != mine.probe) {
    r = NetRefusal::probe;
  } else {
    return false;
  }
  if (why) *why = r;
  return true;
}
