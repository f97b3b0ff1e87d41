// The limits and time-outs of the network transport, in one place.
#pragma once

#include <cstdint>

// The two channels of a connection.
enum class NetChannel : uint8_t {
  reliable = 0,    // arrives once, in the order sent (handshake, checks, leaving)
  unreliable = 1,  // unsequenced: arrives at most once per send, in any order, or never (inputs)
};
constexpr uint32_t NET_CHANNELS = 2;

// Largest packet net_send takes, bytes. It stays under one UDP datagram at
// ENet's default MTU (1400 bytes less its headers), so nothing is split into
// fragments, and ENet refuses anything larger from the other side.
constexpr uint32_t NET_MAX_PACKET = 1024;
// Bytes of received packets ENet may hold for one connection before the
// session takes them (ENet's own default is 32 MB).
constexpr uint32_t NET_MAX_WAITING = 256 * 1024;

// Sockets open at once. A game needs one; tests play both ends (and a third
// machine) in one process.
constexpr int NET_MAX_ENDPOINTS = 4;
// Connections a host endpoint holds at the UDP level: its one peer, plus
// machines being told they are refused. A connect beyond these gets no
// answer and times out on its own side.
constexpr int NET_HOST_CONNECTIONS = 4;

// A connection that acknowledges nothing for this long is over, ms (also the
// most a join waits for an answer). net_set_timeout changes it.
constexpr uint32_t NET_TIMEOUT_MS = 5000;
constexpr uint32_t NET_MIN_TIMEOUT_MS = 100;
constexpr uint32_t NET_MAX_TIMEOUT_MS = 60000;
// ENet pings a quiet connection this often, as a share of the time-out, so a
// live peer answers many times within it.
constexpr uint32_t NET_PINGS_PER_TIMEOUT = 10;
// The most net_disconnect waits for the peer to confirm, ms.
constexpr uint32_t NET_DISCONNECT_MS = 1000;
// The most a refused machine is held to be told why, ms.
constexpr uint32_t NET_REFUSE_MS = 1000;
// net_poll returns false after this many events in a row, so a caller's
// "while (net_poll(&e))" ends even under a flood.
constexpr uint32_t NET_POLL_EVENTS_MAX = 256;

// The port a host listens on when none is given: an arbitrary one from the
// registered range.
constexpr uint16_t NET_DEFAULT_PORT = 25700;
// Longest host name or address text, characters (a DNS name's limit).
constexpr uint32_t NET_HOST_TEXT_MAX = 253;

// The impairment shim (tests and tools only): packets held at once, and the
// largest delay or jitter, ms.
constexpr uint32_t NET_IMPAIR_CAPACITY = 256;
constexpr uint32_t NET_IMPAIR_MAX_DELAY_MS = 10000;
