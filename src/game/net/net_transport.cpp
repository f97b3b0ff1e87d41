#include "game/net/net_transport.h"

#include <enet/enet.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "qor/platform/wrapper.h"

namespace {

// What one ENet peer slot of an endpoint is to us.
enum class SlotUse : uint8_t {
  free,     // nothing of ours (ENet may be in the middle of a handshake there)
  joining,  // our join attempt, not answered yet
  peer,     // the endpoint's one connection the session talks to
  closing,  // the peer after net_disconnect: its disconnected event is still owed
  refused,  // a further machine at a host, told and let go
};

struct Slot {
  SlotUse use = SlotUse::free;
  NetPeer id = 0;          // 0 while free
  uint32_t since_ms = 0;   // ENet's clock: when the current use began
  bool let_go = false;     // refused: ENet has been asked to disconnect it
  uint64_t packets_sent = 0;      // handed to ENet
  uint64_t bytes_sent = 0;        // their payload bytes
  uint64_t packets_received = 0;  // delivered to the session
  uint64_t bytes_received = 0;    // their payload bytes
};

struct Endpoint {
  ENetHost* host = nullptr;  // null while closed
  bool hosting = false;      // opened by net_host (takes connections), else by net_join
  uint16_t port = 0;         // the bound UDP port
  // Index = the ENet peer's index in host->peers (a join endpoint uses [0]).
  std::array<Slot, NET_HOST_CONNECTIONS> slots;
  uint64_t wire_sent = 0;      // bytes, summed from ENet's 32-bit totals
  uint64_t wire_received = 0;
};

struct NetState {
  bool ready = false;                    // enet_initialize succeeded
  uint32_t timeout_ms = NET_TIMEOUT_MS;  // NET_MIN_TIMEOUT_MS..NET_MAX_TIMEOUT_MS
  NetPeer last_id = 0;                   // ids count up from 1, never reused
  uint32_t events_in_row = 0;            // net_poll's events since it last returned false
  ENetPacket* delivered = nullptr;       // the packet the last received event points into; ours to destroy
  bool shaping = false;                  // sends go through the impairment shim
  uint32_t (*clock)() = nullptr;         // the shim's clock, ms; null = ENet's
  std::array<Endpoint, NET_MAX_ENDPOINTS> endpoints;
};

NetState g_net;
// The shim's queue: large, so it lives apart and is reset by its own call.
NetImpairQueue g_held;

uint32_t shim_now() { return g_net.clock != nullptr ? g_net.clock() : enet_time_get(); }

// ms from `then` to `now` on a wrapping 32-bit clock.
uint32_t elapsed(uint32_t then, uint32_t now) { return now - then; }

NetPeer new_id() {
  if (++g_net.last_id == 0) ++g_net.last_id;
  return g_net.last_id;
}

bool is_open(int e) { return e >= 0 && e < NET_MAX_ENDPOINTS && g_net.endpoints[e].host != nullptr; }

// Finds the slot of a connection id.
bool find_peer(NetPeer id, int* endpoint, int* slot) {
  if (id == 0) return false;
  for (int e = 0; e < NET_MAX_ENDPOINTS; ++e) {
    const Endpoint& ep = g_net.endpoints[e];
    if (ep.host == nullptr) continue;
    for (int s = 0; s < NET_HOST_CONNECTIONS; ++s) {
      if (ep.slots[s].id != id) continue;
      *endpoint = e;
      *slot = s;
      return true;
    }
  }
  return false;
}

ENetPeer* enet_peer_at(int e, int s) { return &g_net.endpoints[e].host->peers[s]; }

// Sets our time-outs and ping interval on every live ENet peer of a host,
// handshakes included, so nothing waits for ENet's 30 s default.
void apply_timeouts(ENetHost* host) {
  const uint32_t t = g_net.timeout_ms;
  uint32_t ping = t / NET_PINGS_PER_TIMEOUT;
  if (ping < 10) ping = 10;
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* p = &host->peers[i];
    if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
    if (p->timeoutMinimum != t || p->timeoutMaximum != t) enet_peer_timeout(p, 0, t, t);
    if (p->pingInterval != ping) enet_peer_ping_interval(p, ping);
  }
}

// ENet's throttle drops unreliable packets when the round trip grows; with
// no deceleration it never does (both ends are told).
void keep_every_unreliable(ENetPeer* p) {
  enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

// ENet's byte totals are 32-bit and left to the user to reset.
void count_wire(Endpoint& ep) {
  ep.wire_sent += ep.host->totalSentData;
  ep.wire_received += ep.host->totalReceivedData;
  ep.host->totalSentData = 0;
  ep.host->totalReceivedData = 0;
}

bool can_take_sends(const Slot& slot) {
  return slot.use == SlotUse::peer || (slot.use == SlotUse::refused && !slot.let_go);
}

// Gives a packet to ENet for the connection. False when the connection is
// gone or ENet refuses it.
bool hand_over(NetPeer id, NetChannel channel, const uint8_t* data, uint32_t size) {
  int e = 0, s = 0;
  if (!find_peer(id, &e, &s) || !can_take_sends(g_net.endpoints[e].slots[s])) return false;
  const uint32_t flags =
      channel == NetChannel::reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
  ENetPacket* packet = enet_packet_create(data, size, flags);
  if (packet == nullptr) return false;
  if (enet_peer_send(enet_peer_at(e, s), static_cast<enet_uint8>(channel), packet) < 0) {
    enet_packet_destroy(packet);
    return false;
  }
  Slot& slot = g_net.endpoints[e].slots[s];
  ++slot.packets_sent;
  slot.bytes_sent += size;
  return true;
}

// Sends what the shim holds and is due.
void release_due() {
  if (!g_net.shaping) return;
  const uint32_t now = shim_now();
  NetHeldPacket p;
  while (net_impair_pop_due(&g_held, now, &p)) hand_over(p.peer, p.channel, p.data, p.size);
}

// Sends at once what the shim holds for a connection about to close.
void release_held_for(NetPeer id) {
  NetHeldPacket p;
  while (net_impair_pop_peer(&g_held, id, &p)) hand_over(p.peer, p.channel, p.data, p.size);
}

void drop_held_for(NetPeer id) {
  NetHeldPacket p;
  while (net_impair_pop_peer(&g_held, id, &p)) {
  }
}

// Ends a connection of ours and reports it.
bool report_end(int e, int s, NetEvent* out) {
  Slot& slot = g_net.endpoints[e].slots[s];
  ENetPeer* p = enet_peer_at(e, s);
  if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(p);
  drop_held_for(slot.id);
  *out = {};
  out->kind = NetEventKind::disconnected;
  out->endpoint = e;
  out->peer = slot.id;
  slot = {};
  return true;
}

// When the peer last acknowledged anything: ENet stamps each acknowledgement.
uint32_t last_heard(const Slot& slot, const ENetPeer* p) {
  const uint32_t ack = p->lastReceiveTime;
  if (ack != 0 && static_cast<int32_t>(ack - slot.since_ms) > 0) return ack;
  return slot.since_ms;
}

// Our own deadlines: refused machines let go, joins, silent peers and polite
// disconnects that ran out of time. True with an event.
bool keep_time(int e, NetEvent* out) {
  Endpoint& ep = g_net.endpoints[e];
  apply_timeouts(ep.host);
  const uint32_t now = enet_time_get();
  for (int s = 0; s < static_cast<int>(ep.host->peerCount); ++s) {
    Slot& slot = ep.slots[s];
    ENetPeer* p = enet_peer_at(e, s);
    const bool dropped = p->state == ENET_PEER_STATE_DISCONNECTED;
    switch (slot.use) {
      case SlotUse::free:
        break;
      case SlotUse::refused:
        if (dropped) {
          slot = {};
        } else if (!slot.let_go) {
          release_held_for(slot.id);  // the reason the session sent goes first
          enet_peer_disconnect_later(p, 0);
          slot.let_go = true;
        } else if (elapsed(slot.since_ms, now) >= NET_REFUSE_MS) {
          enet_peer_reset(p);
          slot = {};
        }
        break;
      case SlotUse::joining:
        if (dropped || elapsed(slot.since_ms, now) >= g_net.timeout_ms) return report_end(e, s, out);
        break;
      case SlotUse::peer:
        if (dropped || elapsed(last_heard(slot, p), now) >= g_net.timeout_ms) return report_end(e, s, out);
        break;
      case SlotUse::closing:
        if (dropped || elapsed(slot.since_ms, now) >= NET_DISCONNECT_MS) return report_end(e, s, out);
        break;
    }
  }
  return false;
}

bool on_connect(int e, int s, NetEvent* out) {
  Endpoint& ep = g_net.endpoints[e];
  Slot& slot = ep.slots[s];
  ENetPeer* p = enet_peer_at(e, s);
  const uint32_t now = enet_time_get();
  if (!ep.hosting) {
    if (slot.use != SlotUse::joining) {
      enet_peer_reset(p);  // someone connecting to a join endpoint's port
      return false;
    }
    slot.use = SlotUse::peer;
    slot.since_ms = now;
  } else {
    // ENet hands out only slots it has reset, and every reset of a slot of
    // ours was reported, so this slot is free here.
    bool taken = false;
    for (const Slot& other : ep.slots) taken = taken || other.use == SlotUse::peer || other.use == SlotUse::closing;
    slot = {};
    slot.use = taken ? SlotUse::refused : SlotUse::peer;
    slot.id = new_id();
    slot.since_ms = now;
  }
  apply_timeouts(ep.host);
  if (slot.use == SlotUse::peer) keep_every_unreliable(p);
  *out = {};
  out->kind = slot.use == SlotUse::peer ? NetEventKind::connected : NetEventKind::refused;
  out->endpoint = e;
  out->peer = slot.id;
  return true;
}

bool on_disconnect(int e, int s, NetEvent* out) {
  Slot& slot = g_net.endpoints[e].slots[s];
  switch (slot.use) {
    case SlotUse::free:
      return false;
    case SlotUse::refused:
      slot = {};
      return false;
    case SlotUse::joining:
    case SlotUse::peer:
    case SlotUse::closing:
      return report_end(e, s, out);
  }
  return false;
}

// Delivers a packet of the peer. Anything else is dropped: ENet already
// discards what a connection it is letting go sends, and a connection not
// (or no longer) the peer never reaches the session.
bool on_receive(int e, int s, const ENetEvent& ev, NetEvent* out) {
  Slot& slot = g_net.endpoints[e].slots[s];
  ENetPacket* packet = ev.packet;
  if (slot.use != SlotUse::peer || packet->dataLength == 0 || packet->dataLength > NET_MAX_PACKET ||
      ev.channelID >= NET_CHANNELS) {
    enet_packet_destroy(packet);
    return false;
  }
  g_net.delivered = packet;
  ++slot.packets_received;
  slot.bytes_received += packet->dataLength;
  *out = {};
  out->kind = NetEventKind::received;
  out->endpoint = e;
  out->peer = slot.id;
  out->channel = ev.channelID == 0 ? NetChannel::reliable : NetChannel::unreliable;
  out->data = packet->data;
  out->size = static_cast<uint32_t>(packet->dataLength);
  return true;
}

// Lets ENet send and receive, and takes its next event that concerns the
// session. Events of no interest are skipped, at most NET_POLL_EVENTS_MAX.
bool serve(int e, NetEvent* out) {
  Endpoint& ep = g_net.endpoints[e];
  for (uint32_t n = 0; n < NET_POLL_EVENTS_MAX; ++n) {
    ENetEvent ev = {};
    if (enet_host_service(ep.host, &ev, 0) <= 0) return false;  // nothing now, or a socket error
    if (ev.peer == nullptr) {
      if (ev.packet != nullptr) enet_packet_destroy(ev.packet);
      continue;
    }
    const int s = static_cast<int>(ev.peer - ep.host->peers);
    bool got = false;
    switch (ev.type) {
      case ENET_EVENT_TYPE_NONE:
        break;
      case ENET_EVENT_TYPE_CONNECT:
        got = on_connect(e, s, out);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        got = on_disconnect(e, s, out);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        got = on_receive(e, s, ev, out);
        break;
    }
    if (got) return true;
  }
  return false;
}

// Caps what ENet accepts from the other side.
void limit_host(ENetHost* host) {
  host->maximumPacketSize = NET_MAX_PACKET;
  host->maximumWaitingData = NET_MAX_WAITING;
}

int free_endpoint() {
  for (int e = 0; e < NET_MAX_ENDPOINTS; ++e)
    if (g_net.endpoints[e].host == nullptr) return e;
  return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Calls part(begin, end) for each dot-separated part of [b, e); false as
// soon as it does.
template <typename Part>
bool each_part(const char* b, const char* e, Part part) {
  const char* c = b;
  for (;;) {
    const char* end = c;
    while (end < e && *end != '.') ++end;
    if (!part(c, end)) return false;
    if (end == e) return true;
    c = end + 1;
  }
}

// A dotted IPv4 address: four parts of 0..255 without leading zeros (which
// some readers take as octal).
bool valid_ipv4(const char* b, const char* e) {
  int parts = 0;
  const bool each_ok = each_part(b, e, [&parts](const char* c, const char* end) {
    const long len = end - c;
    if (len < 1 || len > 3 || (len > 1 && *c == '0')) return false;
    int v = 0;
    for (const char* d = c; d < end; ++d) v = v * 10 + (*d - '0');
    ++parts;
    return v <= 255;
  });
  return each_ok && parts == 4;
}

// A host name: labels of letters, digits and inner hyphens, 1..63
// characters, joined by dots. Names of digits and dots only are addresses.
bool valid_host(const char* b, const char* e) {
  bool only_numeric = true;
  for (const char* c = b; c < e; ++c) {
    if (!is_alnum(*c) && *c != '-' && *c != '.') return false;
    if (!is_digit(*c) && *c != '.') only_numeric = false;
  }
  if (only_numeric) return valid_ipv4(b, e);
  return each_part(b, e, [](const char* c, const char* end) {
    const long len = end - c;
    return len >= 1 && len <= 63 && *c != '-' && end[-1] != '-';
  });
}

bool parse_port(const char* b, const char* e, uint16_t* out) {
  if (b == e || e - b > 5) return false;
  uint32_t v = 0;
  for (const char* c = b; c < e; ++c) {
    if (!is_digit(*c)) return false;
    v = v * 10 + static_cast<uint32_t>(*c - '0');
  }
  if (v < 1 || v > 65535) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

bool net_init() {
  if (!g_net.ready) g_net.ready = enet_initialize() == 0;
  return g_net.ready;
}

void net_exit() {
  if (g_net.delivered != nullptr) enet_packet_destroy(g_net.delivered);
  g_net.delivered = nullptr;
  for (int e = 0; e < NET_MAX_ENDPOINTS; ++e) net_close(e);
  if (g_net.ready) enet_deinitialize();
  g_net = {};
  net_impair_reset(&g_held, NetImpairment{});
}

int net_host(const char* bind_address, uint16_t port) {
  const int e = free_endpoint();
  if (!g_net.ready || e < 0) return -1;
  ENetAddress address = {};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (bind_address != nullptr && *bind_address != '\0' && enet_address_set_host_ip(&address, bind_address) != 0)
    return -1;
  ENetHost* host = enet_host_create(&address, NET_HOST_CONNECTIONS, NET_CHANNELS, 0, 0);
  if (host == nullptr) return -1;
  ENetAddress bound = {};
  if (enet_socket_get_address(host->socket, &bound) != 0) {
    enet_host_destroy(host);
    return -1;
  }
  limit_host(host);
  Endpoint& ep = g_net.endpoints[e];
  ep = {};
  ep.host = host;
  ep.hosting = true;
  ep.port = bound.port;
  return e;
}

int net_join(const char* host_name, uint16_t port) {
  const int e = free_endpoint();
  if (!g_net.ready || e < 0 || host_name == nullptr || port == 0) return -1;
  ENetAddress address = {};
  if (enet_address_set_host(&address, host_name) != 0) return -1;
  address.port = port;
  ENetHost* host = enet_host_create(nullptr, 1, NET_CHANNELS, 0, 0);
  if (host == nullptr) return -1;
  limit_host(host);
  ENetPeer* p = enet_host_connect(host, &address, NET_CHANNELS, 0);
  ENetAddress bound = {};
  if (p == nullptr || enet_socket_get_address(host->socket, &bound) != 0) {
    enet_host_destroy(host);
    return -1;
  }
  Endpoint& ep = g_net.endpoints[e];
  ep = {};
  ep.host = host;
  ep.port = bound.port;
  Slot& slot = ep.slots[static_cast<std::size_t>(p - host->peers)];
  slot.use = SlotUse::joining;
  slot.id = new_id();
  slot.since_ms = enet_time_get();
  apply_timeouts(host);
  return e;
}

void net_close(int e) {
  if (!is_open(e)) return;
  Endpoint& ep = g_net.endpoints[e];
  for (std::size_t s = 0; s < ep.host->peerCount; ++s) {
    if (ep.slots[s].id != 0) drop_held_for(ep.slots[s].id);
    ENetPeer* p = &ep.host->peers[s];
    if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, 0);
  }
  enet_host_destroy(ep.host);
  ep = {};
}

uint16_t net_bound_port(int e) { return is_open(e) ? g_net.endpoints[e].port : 0; }

NetPeer net_peer_of(int e) {
  if (!is_open(e)) return 0;
  for (const Slot& slot : g_net.endpoints[e].slots)
    if (slot.use == SlotUse::joining || slot.use == SlotUse::peer || slot.use == SlotUse::closing) return slot.id;
  return 0;
}

namespace {

// net_poll over the endpoints from `first` to `last`.
bool poll_range(int first, int last, NetEvent* out) {
  if (g_net.delivered != nullptr) enet_packet_destroy(g_net.delivered);
  g_net.delivered = nullptr;
  if (!g_net.ready || g_net.events_in_row >= NET_POLL_EVENTS_MAX) {
    g_net.events_in_row = 0;
    return false;
  }
  release_due();
  for (int e = first; e <= last; ++e) {
    if (!is_open(e)) continue;
    const bool got = keep_time(e, out) || serve(e, out);
    count_wire(g_net.endpoints[e]);
    if (got) {
      ++g_net.events_in_row;
      return true;
    }
  }
  g_net.events_in_row = 0;
  return false;
}

}  // namespace

bool net_poll(NetEvent* out) { return poll_range(0, NET_MAX_ENDPOINTS - 1, out); }

bool net_poll_endpoint(int endpoint, NetEvent* out) {
  if (endpoint < 0 || endpoint >= NET_MAX_ENDPOINTS) return false;
  return poll_range(endpoint, endpoint, out);
}

bool net_send(NetPeer peer, NetChannel channel, const void* data, uint32_t size) {
  int e = 0, s = 0;
  if (data == nullptr || size == 0 || size > NET_MAX_PACKET || !find_peer(peer, &e, &s) ||
      !can_take_sends(g_net.endpoints[e].slots[s]))
    return false;
  if (g_net.shaping) return net_impair_push(&g_held, shim_now(), peer, channel, data, size);
  return hand_over(peer, channel, static_cast<const uint8_t*>(data), size);
}

void net_flush() {
  release_due();
  for (Endpoint& ep : g_net.endpoints) {
    if (ep.host == nullptr) continue;
    enet_host_flush(ep.host);
    count_wire(ep);
  }
}

void net_disconnect(NetPeer peer) {
  int e = 0, s = 0;
  if (!find_peer(peer, &e, &s)) return;
  Slot& slot = g_net.endpoints[e].slots[s];
  ENetPeer* p = enet_peer_at(e, s);
  if (slot.use == SlotUse::peer) {
    release_held_for(peer);
    enet_peer_disconnect_later(p, 0);
  } else if (slot.use == SlotUse::joining) {
    enet_peer_disconnect(p, 0);  // an unanswered attempt is dropped at once
  } else {
    return;
  }
  slot.use = SlotUse::closing;
  slot.since_ms = enet_time_get();
}

bool net_stats(NetPeer peer, NetStats* out) {
  int e = 0, s = 0;
  if (!find_peer(peer, &e, &s)) return false;
  Endpoint& ep = g_net.endpoints[e];
  const Slot& slot = ep.slots[s];
  const ENetPeer* p = enet_peer_at(e, s);
  count_wire(ep);
  *out = {};
  out->rtt_ms = p->roundTripTime;
  out->rtt_variance_ms = p->roundTripTimeVariance;
  out->reliable_loss_permille =
      static_cast<uint32_t>(static_cast<uint64_t>(p->packetLoss) * 1000u / ENET_PEER_PACKET_LOSS_SCALE);
  out->packets_sent = slot.packets_sent;
  out->bytes_sent = slot.bytes_sent;
  out->packets_received = slot.packets_received;
  out->bytes_received = slot.bytes_received;
  out->wire_bytes_sent = ep.wire_sent;
  out->wire_bytes_received = ep.wire_received;
  return true;
}

void net_set_timeout(uint32_t ms) {
  if (ms < NET_MIN_TIMEOUT_MS) ms = NET_MIN_TIMEOUT_MS;
  if (ms > NET_MAX_TIMEOUT_MS) ms = NET_MAX_TIMEOUT_MS;
  g_net.timeout_ms = ms;
  for (const Endpoint& ep : g_net.endpoints)
    if (ep.host != nullptr) apply_timeouts(ep.host);
}

uint32_t net_timeout() { return g_net.timeout_ms; }

void net_set_impairment(const NetImpairment& shape) {
  net_impair_reset(&g_held, shape);
  g_net.shaping = net_impairment_active(shape);
}

const NetImpairCounts& net_impairment_counts() { return g_held.counts; }

void net_set_clock(uint32_t (*now_ms)()) { g_net.clock = now_ms; }

NetAddressError net_parse_address(const char* text, uint16_t default_port, NetAddress* out) {
  if (text == nullptr) return NetAddressError::empty;
  const char* b = text;
  while (is_blank(*b)) ++b;
  const char* e = b + std::strlen(b);
  while (e > b && is_blank(e[-1])) --e;
  if (b == e) return NetAddressError::empty;
  if (*b == '[') return NetAddressError::ipv6;
  const char* host_end = e;
  uint16_t port = default_port;
  const auto rest = static_cast<std::size_t>(e - b);
  if (const char* colon = static_cast<const char*>(std::memchr(b, ':', rest))) {
    if (std::memchr(colon + 1, ':', static_cast<std::size_t>(e - colon - 1)) != nullptr)
      return NetAddressError::ipv6;
    if (!parse_port(colon + 1, e, &port)) return NetAddressError::bad_port;
    host_end = colon;
  }
  const auto host_len = static_cast<std::size_t>(host_end - b);
  if (host_len > NET_HOST_TEXT_MAX) return NetAddressError::too_long;
  if (host_len == 0 || !valid_host(b, host_end)) return NetAddressError::bad_host;
  if (port == 0) return NetAddressError::bad_port;
  *out = {};
  std::memcpy(out->host, b, host_len);
  out->port = port;
  return NetAddressError::none;
}

const char* net_address_error_text(NetAddressError e) {
  switch (e) {
    case NetAddressError::none:
      return "";
    case NetAddressError::empty:
      return "No address given.";
    case NetAddressError::too_long:
      return "The host name is too long.";
    case NetAddressError::bad_host:
      return "That is not a host name or an IPv4 address.";
    case NetAddressError::bad_port:
      return "The port must be a number from 1 to 65535.";
    case NetAddressError::ipv6:
      return "IPv6 addresses cannot be reached: give an IPv4 address or a name.";
  }
  return "";
}

// --- Host name lookups ---------------------------------------------------------

namespace {

// A lookup's stage, the one word both threads change. A slot's name is
// written only while the slot is free (before its thread starts); its
// answer only by its thread, before the stage says found.
enum LookupStage : int { FREE, BUSY, BUSY_FORGOTTEN, FOUND, NOT_FOUND };
constexpr std::size_t LOOKUP_NAME_MAX = 256;

struct Lookup {
  std::atomic<int> stage{FREE};
  char name[LOOKUP_NAME_MAX] = {};
  uint32_t host = 0;  // network byte order, as ENet keeps it
};
std::array<Lookup, NET_LOOKUPS> g_lookups;

int lookup_thread(void* arg) {
  Lookup& l = *static_cast<Lookup*>(arg);
  ENetAddress address = {};
  const bool found = enet_address_set_host(&address, l.name) == 0;
  l.host = address.host;
  int busy = BUSY;
  if (!l.stage.compare_exchange_strong(busy, found ? FOUND : NOT_FOUND, std::memory_order_acq_rel)) {
    l.stage.store(FREE, std::memory_order_release);  // forgotten meanwhile
  }
  return 0;
}

}  // namespace

bool net_is_numeric_address(const char* host) {
  ENetAddress address = {};
  return host != nullptr && *host != '\0' && enet_address_set_host_ip(&address, host) == 0;
}

int net_lookup_start(const char* host) {
  if (host == nullptr || *host == '\0' || std::strlen(host) >= LOOKUP_NAME_MAX) return -1;
  for (int i = 0; i < NET_LOOKUPS; i++) {
    Lookup& l = g_lookups[static_cast<std::size_t>(i)];
    int free = FREE;
    if (!l.stage.compare_exchange_strong(free, BUSY, std::memory_order_acq_rel)) continue;
    std::snprintf(l.name, sizeof l.name, "%s", host);
    l.host = 0;
    if (wrapper_run_thread(lookup_thread, &l) != 1) {
      l.stage.store(FREE, std::memory_order_release);
      return -1;
    }
    return i;
  }
  return -1;
}

NetLookup net_lookup_poll(int ticket, char* numeric) {
  if (ticket < 0 || ticket >= NET_LOOKUPS) return NetLookup::not_found;
  Lookup& l = g_lookups[static_cast<std::size_t>(ticket)];
  const int stage = l.stage.load(std::memory_order_acquire);
  if (stage == BUSY) return NetLookup::busy;
  if (stage != FOUND) return NetLookup::not_found;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&l.host);
  std::snprintf(numeric, NET_NUMERIC_MAX, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return NetLookup::found;
}

void net_lookup_forget(int ticket) {
  if (ticket < 0 || ticket >= NET_LOOKUPS) return;
  Lookup& l = g_lookups[static_cast<std::size_t>(ticket)];
  int busy = BUSY;
  if (!l.stage.compare_exchange_strong(busy, BUSY_FORGOTTEN, std::memory_order_acq_rel) && busy != BUSY_FORGOTTEN) {
    l.stage.store(FREE, std::memory_order_release);  // done: free at once
  }
}
