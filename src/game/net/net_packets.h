// The messages two machines exchange to play one match, and their bytes.
// Every packet that arrives is untrusted: decoding checks every length and
// range and says no to anything malformed, which the session then ignores.
//
// Every message starts with its kind (one byte); numbers are little-endian.
//   HELLO   guest -> host, reliable: who the guest is and what it plays
//   WELCOME host -> guest, reliable: the same of the host, and the match
//   READY   guest -> host, reliable: the guest has set the match up
//   REFUSE  either way, reliable: why the match cannot be played
//   INPUT   either way, unreliable: command bytes (repeated until acknowledged),
//           sent as runs: a byte with the command in its low 6 bits and a
//           run of 1..3 in its top 2, or 0 there and the run's length
//           (1..64) in the next byte
//   CHECK   either way, reliable: the state's hash at a checked tick
//   LEAVE   either way, reliable: the sender leaves the match
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/match/rules.h"

constexpr uint16_t NET_PROTOCOL = 1;
constexpr uint32_t NET_MAGIC = 0x54454E56u;  // "VNET"
constexpr std::size_t NET_VERSION_BYTES = 16;
constexpr int NET_INPUTS_MAX = 64;           // command bytes one INPUT carries at most
constexpr std::size_t NET_PACKET_MAX = 176;  // bytes of the largest message

enum class NetKind : uint8_t {
  hello = 1,
  welcome = 2,
  ready = 3,
  refuse = 4,
  input = 5,
  check = 6,
  leave = 7,
};

// Who a machine is: what has to match for the two to play one match.
struct NetIdentity {
  uint16_t protocol = NET_PROTOCOL;
  char version[NET_VERSION_BYTES + 1] = {};  // the game's version, terminated here
  uint64_t fingerprint = 0;                  // play_fingerprint()
  uint64_t probe = 0;                        // play_probe_hash()
};

enum class NetRefusal : uint8_t {
  protocol = 1,     // another protocol
  version = 2,      // another game version
  fingerprint = 3,  // plays differently
  probe = 4,        // computes differently
  full = 5,         // the match is full
};

enum class NetLeave : uint8_t {
  left = 1,          // the player left the match
  out_of_step = 2,   // the checked states differed
  finished = 3,      // the match is over here and the other side has every byte it needs
};

struct NetHello {
  NetIdentity id;
  SideControl side = SideControl::human;  // who plays the guest's fighter
  uint8_t colour[2] = {1, 4};             // the guest's fighter's colours (main, second)
};

struct NetWelcome {
  NetIdentity id;
  MatchRules rules;          // the match: the guest plays fighter 2 (index 1)
  int64_t started_at = 0;    // seconds since 1970 (UTC): both replays carry it
  uint32_t tick_limit = 0;   // the match ends after this many ticks (0: at its own end)
};

struct NetRefuse {
  NetRefusal reason = NetRefusal::full;
  NetIdentity id;            // the refusing side's identity, to say which differs
};

struct NetInput {
  uint32_t seq = 0;          // the sender's INPUT packets, numbered from 0 (losses are counted by it)
  uint32_t ack = 0;          // the sender knows the receiver's commands of every tick before this
  uint32_t tick = 0;         // the tick the sender plays next (for keeping in step)
  int8_t ahead = 0;          // how far the sender finds itself ahead of the receiver, quarter ticks
  uint32_t first = 0;        // the tick of cmds[0]
  uint8_t count = 0;         // 0..NET_INPUTS_MAX
  uint8_t cmds[NET_INPUTS_MAX] = {};
};

struct NetCheck {
  uint32_t tick = 0;
  uint64_t hash = 0;
};

struct NetMessage {
  NetKind kind = NetKind::leave;
  NetHello hello;
  NetWelcome welcome;
  NetRefuse refuse;
  NetInput input;
  NetCheck check;
  NetLeave leave = NetLeave::left;
  uint32_t leave_tick = 0;   // out_of_step: the checked tick that differed; else the sender's final ticks
};

// Writes the message; returns its bytes (0 when it does not fit in cap).
std::size_t net_encode(const NetMessage& m, uint8_t* out, std::size_t cap);
// Reads one message: false for anything malformed (unknown kind, wrong
// length, a value out of range, rules that are not safe to play).
bool net_decode(const uint8_t* data, std::size_t size, NetMessage* out);

// This build's identity.
NetIdentity net_identity();
// Tests only: this machine says it is version `version` (null: its own).
void net_identity_pretend_version(const char* version);
// Why `theirs` cannot play with `mine`, or false when it can (the refusal
// to send is written to *why).
bool net_identity_differs(const NetIdentity& mine, const NetIdentity& theirs, NetRefusal* why);
