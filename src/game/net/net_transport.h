// The network transport of online play: UDP through ENet, two channels, one
// opponent. This file's .cpp is the only code that sees ENet; what the
// packets say is the session's business.
//
// Use
//   net_init() once. net_host() opens an endpoint (a UDP socket) that waits
//   for an opponent; net_join() opens one that connects to a host. Every
//   frame: net_poll() until it returns false, then net_send() and
//   net_flush(). net_disconnect() ends a connection politely; net_close()
//   closes an endpoint at once; net_exit() closes everything.
//
// Connections
//   An endpoint has at most one connection the session talks to: its peer.
//   A host takes the first machine that connects (and, once its peer has
//   gone, the next). Any further machine connecting meanwhile is reported
//   once as `refused` and then let go by the transport: until the next
//   net_poll the session may net_send it a reliable packet saying why
//   ("the match is full"); it is disconnected once that is delivered, or
//   dropped after NET_REFUSE_MS. A join endpoint has only the connection it
//   makes. Nothing is delivered from anyone but the peer: packets of refused
//   connections are thrown away, and ENet drops datagrams that do not come
//   from a connection's own address and session.
//
//   A connection is named by a NetPeer id, unique in the process (ids are
//   never reused), so an id kept after its connection ended reaches nothing.
//
// Channels (net_limits.h)
//   reliable: each packet arrives once, in the order sent.
//   unreliable: unsequenced; a packet arrives at most once per send, in any
//   order, or never. ENet's throttle of unreliable packets is turned off:
//   the traffic is small and the session wants every input that arrives.
//
// Time-outs (all bounded; ENet's clock, real time)
//   A connection (or a join attempt) that acknowledges nothing for the
//   time-out (NET_TIMEOUT_MS, or net_set_timeout) is reported disconnected;
//   ENet pings a quiet connection NET_PINGS_PER_TIMEOUT times within it.
//   net_disconnect reports the end within NET_DISCONNECT_MS.
//
// Host names
//   net_join resolves a name through the system resolver, which blocks the
//   caller until it answers (numeric IPv4 addresses need no lookup); the
//   game looks names up first with net_lookup_start, on a thread of its
//   own, and joins the numeric address found. ENet 1.3 speaks IPv4 only.
//
// Memory
//   One static record, fixed pools; ENet allocates its peers once per
//   endpoint and each packet it carries, our code nothing per packet.
#pragma once

#include <cstdint>

#include "game/net/net_impair.h"
#include "game/net/net_limits.h"

// A connection, unique in the process; 0 = none.
using NetPeer = uint32_t;

enum class NetEventKind : uint8_t {
  connected,     // the peer is connected: sending may start
  disconnected,  // the peer or the join attempt is over; its id reaches nothing from now on
  received,      // a packet from the peer: channel, data, size
  refused,       // a further machine connected to a host; it is let go at the next net_poll
};

struct NetEvent {
  NetEventKind kind = NetEventKind::received;
  int endpoint = -1;                          // the endpoint it happened on
  NetPeer peer = 0;                           // the connection
  NetChannel channel = NetChannel::reliable;  // received only
  const uint8_t* data = nullptr;              // received only: valid until the next net_poll or net_exit
  uint32_t size = 0;                          // received only: bytes, 1..NET_MAX_PACKET
};

struct NetStats {
  uint32_t rtt_ms = 0;                  // mean round trip, ENet's estimate from its acknowledgements
  uint32_t rtt_variance_ms = 0;         // its mean deviation
  uint32_t reliable_loss_permille = 0;  // ENet's running share of reliable datagrams resent, 1/1000
  // Packets and payload bytes of this connection: handed to ENet (after the
  // impairment shim: lost ones not counted, doubled ones twice) and delivered
  // to the session. Unreliable packets lost on the way are only known to
  // whoever numbers them.
  uint64_t packets_sent = 0;
  uint64_t bytes_sent = 0;
  uint64_t packets_received = 0;
  uint64_t bytes_received = 0;
  // UDP payload bytes through the connection's endpoint socket, with ENet's
  // headers, acknowledgements and pings (all its connections): the line's
  // real load.
  uint64_t wire_bytes_sent = 0;
  uint64_t wire_bytes_received = 0;
};

// Starts ENet. False when it cannot start. Calling it again does nothing.
bool net_init();
// Closes every endpoint (peers are told at once, not waited for), drops
// what the impairment shim holds, restores the defaults and stops ENet.
void net_exit();

// Opens an endpoint that waits for a machine to connect, on `port` (0: a
// free port, see net_bound_port) at `bind_address` (a numeric IPv4 address;
// null or "" for every interface). Returns the endpoint, or -1 when the
// address is not numeric, the port is taken, all NET_MAX_ENDPOINTS are open
// or net_init has not succeeded.
int net_host(const char* bind_address, uint16_t port);
// Opens an endpoint and starts connecting to `host` (a name or a numeric
// IPv4 address) at `port` (1..65535). Returns the endpoint, or -1 when the
// name does not resolve or no endpoint is free. The attempt ends in a
// connected or a disconnected event within the time-out.
int net_join(const char* host, uint16_t port);

// Looking a host name up without holding the caller: the system resolver
// answers on a thread of its own (its own time-outs bound it). At most
// NET_LOOKUPS at once; a lookup the caller forgets ends by itself and its
// answer is dropped. Needs no net_init.
constexpr int NET_LOOKUPS = 4;
enum class NetLookup : uint8_t { busy, found, not_found };
// True when `host` is a numeric IPv4 address (no lookup needed).
bool net_is_numeric_address(const char* host);
// Starts looking `host` up: a ticket (0..NET_LOOKUPS-1), or -1 when the
// name is too long or empty, every lookup is still busy, or no thread
// could be started.
int net_lookup_start(const char* host);
// The answer so far; found: the address, numeric ("a.b.c.d"), in
// `numeric` (NET_NUMERIC_MAX bytes).
constexpr int NET_NUMERIC_MAX = 16;
NetLookup net_lookup_poll(int ticket, char* numeric);
// The caller no longer wants the answer: the ticket is free for another
// lookup once its thread is done.
void net_lookup_forget(int ticket);
// Closes an endpoint at once: its connections are told without waiting and
// no more events come from it. Ignores an endpoint that is not open.
void net_close(int endpoint);
// The UDP port an endpoint is bound to; 0 when it is not open.
uint16_t net_bound_port(int endpoint);
// The connection of an endpoint the session deals with: a join under way,
// the peer, or the peer being disconnected. 0 when there is none.
NetPeer net_peer_of(int endpoint);

// Takes the next event of any endpoint into *out without waiting. False
// when there is none now (or after NET_POLL_EVENTS_MAX in a row). Also
// sends what the impairment shim has due and carries out the time-outs.
bool net_poll(NetEvent* out);
// The same for one endpoint only: the others are left alone, as if their
// machine had stopped (tests of a silent peer).
bool net_poll_endpoint(int endpoint, NetEvent* out);
// Queues `size` bytes (1..NET_MAX_PACKET) for the peer (or a refused machine,
// until the next net_poll). False when the id reaches no connection that
// can take it, the size is out of range, or the shim's queue is full.
bool net_send(NetPeer peer, NetChannel channel, const void* data, uint32_t size);
// Sends everything queued now, without waiting for the next net_poll.
void net_flush();
// Ends a connection politely: what was queued for it goes first, then the
// disconnected event follows within NET_DISCONNECT_MS. Nothing more is
// delivered from it or can be sent to it. A join still under way stops.
void net_disconnect(NetPeer peer);
// Fills *out for a connection that has not ended. False otherwise.
bool net_stats(NetPeer peer, NetStats* out);

// The time-out of every connection, ms (NET_MIN_TIMEOUT_MS..
// NET_MAX_TIMEOUT_MS; values outside are clamped). Applies at once.
void net_set_timeout(uint32_t ms);
uint32_t net_timeout();

// Tests and tools only: shapes what every endpoint of this process sends
// from now on (net_impair.h); a shape that changes nothing turns the shim
// off. Whatever the shim held is dropped.
void net_set_impairment(const NetImpairment& shape);
const NetImpairCounts& net_impairment_counts();
// The clock the shim holds packets by, ms; null restores ENet's clock.
// Connection time-outs always run on ENet's clock.
void net_set_clock(uint32_t (*now_ms)());

// "host" or "host:port" as typed or pasted.
struct NetAddress {
  char host[NET_HOST_TEXT_MAX + 1] = {};  // a name or a numeric IPv4 address, terminated
  uint16_t port = 0;                      // 1..65535
};

enum class NetAddressError : uint8_t {
  none,
  empty,      // nothing but blanks
  too_long,   // the host part is longer than NET_HOST_TEXT_MAX
  bad_host,   // a character a host name cannot have, an empty label, or a malformed IPv4 address
  bad_port,   // the port is not a whole number from 1 to 65535
  ipv6,       // an IPv6 address, which this transport cannot reach
};

// Reads "host" (the port is then default_port) or "host:port"; blanks around
// the whole text are ignored. A host that is only digits and dots must be a
// dotted IPv4 address with four parts of 0..255. On error *out is left alone.
NetAddressError net_parse_address(const char* text, uint16_t default_port, NetAddress* out);
// A short sentence for the error, for the join screen ("" for none).
const char* net_address_error_text(NetAddressError e);
