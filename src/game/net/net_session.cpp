#include "game/net/net_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/net/net_transport.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int CHECKS_KEPT = 16;         // checked ticks remembered on each side (ring)
constexpr int FINALS_PER_FRAME = 64;    // final ticks taken at once
// Keeping in step: each side measures how far it runs ahead of the other
// (averaged, ticks) and tells the other; a side waits a frame when half the
// difference of the two measures is a tick or more (a bias both measures
// share cancels out, so two machines on a slow line do not both slow down).
constexpr double KEEP_IN_STEP_AFTER = 1.0;  // ticks of half the difference
constexpr double AHEAD_AVERAGING = 0.1;     // weight of the newest measure
constexpr int WAIT_EVERY_MAX = 10;          // frames at least between two waits
constexpr double TICK_MS = 1000.0 / 60.0;
// Commands go out every other frame (each packet repeats what the peer
// lacks), and at once when the local byte changes: half the packets, and
// a change is not held back.
constexpr int SEND_EVERY = 2;
constexpr uint32_t NET_DRAIN_SPARE_MS = 500;  // beyond the transport's own wait for a goodbye

struct Check {
  uint32_t tick = 0;
  uint64_t hash = 0;
  bool known = false;
};

struct Session {
  NetPhase phase = NetPhase::idle;
  char message[160] = "";
  bool hosting = false;
  int endpoint = -1;
  int lookup = -1;              // guest: the host's name being looked up (a ticket)
  uint16_t join_port = 0;       // guest: the host's port
  NetPeer peer = 0;
  NetSessionHooks hooks;
  int delay = INPUT_DELAY_DEFAULT;
  // Handshake.
  MatchRules rules;             // host: its rules until the guest fills its side in
  SideControl my_side = SideControl::human;  // guest: what plays fighter 2 here
  uint8_t my_colour[2] = {1, 4};
  int64_t started_at = 0;
  // Play.
  uint32_t input_seq = 0;       // INPUT packets sent
  uint32_t their_ack = 0;       // the peer knows our commands of every tick before this
  uint32_t their_tick = 0;      // the tick the peer plays next, as it last said
  uint32_t their_seq_top = 0;   // highest INPUT number received, + 1
  uint32_t their_seq_count = 0; // INPUT packets received (each number once)
  uint64_t seq_window = 0;      // the last 64 numbers below their_seq_top seen
  int frames_since_wait = 0;
  double ahead = 0;             // this side's averaged lead over the peer, ticks
  double their_ahead = 0;       // the peer's, as it last said
  int frames_since_send = 0;
  uint8_t last_local = 0;       // the newest local byte when commands last went out
  uint32_t waits = 0;
  Check mine[CHECKS_KEPT];
  Check theirs[CHECKS_KEPT];
  uint32_t tick_limit = 0;
  uint32_t final_ticks = 0;
  bool finished = false;        // the match ended on the final timeline
  uint64_t final_hash = 0;
  uint32_t perturb_at = 0xFFFFFFFFu;
  bool peer_finished = false;   // the peer is done and has sent every byte this side needs
  bool ended_where_peer_left = false;  // its leave named an end this side reached too
  NetPanel last_panel;          // the figures as they were while the peer was connected
  // Time.
  uint32_t last_heard_ms = 0;
  uint32_t finishing_since_ms = 0;
  uint32_t started_ms = 0;
  uint32_t goodbye_ms = 0;      // when this side asked the transport to end the connection
  bool goodbye = false;
  uint32_t out_of_step_at = 0;  // the checked tick whose states differed (when they did)
};
Session s;

uint32_t (*clock_fn)() = nullptr;

uint32_t now_ms() {
  if (clock_fn) return clock_fn();
  return static_cast<uint32_t>(wrapper_get_seconds() * 1000.0);
}

void say(const char* text) { std::snprintf(s.message, sizeof s.message, "%s", text); }

void fail(const char* text) {
  s.phase = NetPhase::failed;
  say(text);
}

// Ends the connection politely: what was sent arrives first (a packet and
// the end in one go would lose the packet), so the caller keeps calling
// net_session_frame while net_session_draining().
void say_goodbye() {
  if (s.peer == 0 || s.goodbye) return;
  net_disconnect(s.peer);
  s.goodbye = true;
  s.goodbye_ms = now_ms();
}

bool send(const NetMessage& m, NetChannel channel) {
  uint8_t bytes[NET_PACKET_MAX];
  const std::size_t n = net_encode(m, bytes, sizeof bytes);
  return n > 0 && net_send(s.peer, channel, bytes, static_cast<uint32_t>(n));
}

// Tells the peer this side is done (why, and the tick it names), then ends
// the connection politely.
void send_leave(NetLeave why, uint32_t tick) {
  NetMessage m;
  m.kind = NetKind::leave;
  m.leave = why;
  m.leave_tick = tick;
  send(m, NetChannel::reliable);
  net_flush();
  say_goodbye();
}

bool send_to(NetPeer peer, const NetMessage& m) {
  uint8_t bytes[NET_PACKET_MAX];
  const std::size_t n = net_encode(m, bytes, sizeof bytes);
  return n > 0 && net_send(peer, NetChannel::reliable, bytes, static_cast<uint32_t>(n));
}

// The player's sentence for a refusal, from the side that refused or was refused.
void say_refusal(NetRefusal why, const NetIdentity& theirs, bool they_refused) {
  switch (why) {
    case NetRefusal::protocol:
      say("the other game speaks another network protocol");
      break;
    case NetRefusal::version:
      std::snprintf(s.message, sizeof s.message, "the other game is version %s, this one %s", theirs.version,
                    net_identity().version);
      break;
    case NetRefusal::fingerprint: say("the other game plays differently (another arena or rules)"); break;
    case NetRefusal::probe: say("the other game computes differently (another build)"); break;
    case NetRefusal::full: say(they_refused ? "the match is full" : "a third player was turned away"); break;
  }
  s.phase = NetPhase::failed;
}

// --- The match --------------------------------------------------------------

void on_tick(uint32_t tick, bool again, void*) {
  if (tick == s.perturb_at && game.player[0]) game.player[0]->x += 0.5f;
  if (s.hooks.after_tick) s.hooks.after_tick(tick, again, s.hooks.user);
}

void start_match(const MatchRules& rules, int64_t started_at) {
  s.rules = rules;
  s.started_at = started_at;
  game_init(rules);
  game_start();
  rollback_start(s.hosting ? 0 : 1, s.delay, CHECK_EVERY, on_tick, nullptr);
  rollback_set_limit(s.tick_limit);
  s.phase = NetPhase::playing;
  s.started_ms = now_ms();
  s.last_heard_ms = now_ms();
  say("");
}

void compare_check(uint32_t tick) {
  const Check& a = s.mine[(tick / CHECK_EVERY) % CHECKS_KEPT];
  const Check& b = s.theirs[(tick / CHECK_EVERY) % CHECKS_KEPT];
  if (!a.known || !b.known || a.tick != tick || b.tick != tick) return;
  if (a.hash == b.hash) return;
  s.out_of_step_at = tick;
  send_leave(NetLeave::out_of_step, tick);
  fail("the match went out of step");
}

void take_finals() {
  FinalTick f[FINALS_PER_FRAME];
  int n;
  while ((n = rollback_take_final(f, FINALS_PER_FRAME)) > 0) {
    for (int i = 0; i < n && !s.finished; i++) {
      if (s.hooks.on_final) s.hooks.on_final(f[i], s.hooks.user);
      s.final_ticks = f[i].tick + 1;
      if (f[i].check) {
        Check& c = s.mine[(f[i].tick / CHECK_EVERY) % CHECKS_KEPT];
        c = Check{f[i].tick, f[i].hash, true};
        NetMessage m;
        m.kind = NetKind::check;
        m.check = NetCheck{f[i].tick, f[i].hash};
        send(m, NetChannel::reliable);
        compare_check(f[i].tick);
        if (s.phase != NetPhase::playing) return;
      }
      if (f[i].ended) s.finished = true;
    }
  }
}

void send_inputs(NetChannel channel = NetChannel::unreliable) {
  NetMessage m;
  m.kind = NetKind::input;
  NetInput& in = m.input;
  in.seq = s.input_seq++;
  in.ack = rollback_remote_known();
  in.tick = rollback_tick();
  in.ahead = static_cast<int8_t>(std::clamp(s.ahead * 4.0, -127.0, 127.0));
  // Every byte the peer lacks, from the oldest (at most a packet's worth).
  const uint32_t next = rollback_next_local();
  const uint32_t first = std::min(s.their_ack, next);
  in.first = first;
  in.count = static_cast<uint8_t>(std::min<uint32_t>(next - first, NET_INPUTS_MAX));
  for (int i = 0; i < in.count; i++) in.cmds[i] = rollback_local_command(first + static_cast<uint32_t>(i));
  send(m, channel);
}

void count_input_seq(uint32_t seq) {
  if (seq >= s.their_seq_top) {
    const uint32_t shift = seq + 1 - s.their_seq_top;
    s.seq_window = shift >= 64 ? 0 : s.seq_window << shift;
    s.seq_window |= 1;
    s.their_seq_top = seq + 1;
    s.their_seq_count++;
  } else if (s.their_seq_top - seq <= 64) {
    const uint64_t bit = 1ull << (s.their_seq_top - 1 - seq);
    if (!(s.seq_window & bit)) {
      s.seq_window |= bit;
      s.their_seq_count++;
    }
  }
}

// Whether this side is ahead of the peer enough to wait a frame.
bool keep_in_step() {
  s.frames_since_wait++;
  NetStats st;
  const uint32_t rtt = net_stats(s.peer, &st) ? st.rtt_ms : 0;
  // The tick the peer plays now: what it last said, plus half the round trip.
  const double peer_now = static_cast<double>(s.their_tick) + rtt * 0.5 / TICK_MS;
  const double now_ahead = static_cast<double>(rollback_tick()) - peer_now;
  s.ahead += (now_ahead - s.ahead) * AHEAD_AVERAGING;
  if ((s.ahead - s.their_ahead) * 0.5 >= KEEP_IN_STEP_AFTER && s.frames_since_wait >= WAIT_EVERY_MAX) {
    s.frames_since_wait = 0;
    s.waits++;
    return true;
  }
  return false;
}

// --- Packets ------------------------------------------------------------------

void on_hello(NetPeer from, const NetHello& h) {
  if (s.phase != NetPhase::waiting || from != s.peer) return;
  NetRefusal why;
  const NetIdentity mine = net_identity();
  if (net_identity_differs(mine, h.id, &why)) {
    NetMessage m;
    m.kind = NetKind::refuse;
    m.refuse.reason = why;
    m.refuse.id = mine;
    send(m, NetChannel::reliable);
    net_flush();
    say_refusal(why, h.id, false);
    say_goodbye();
    return;
  }
  MatchRules rules = s.rules;
  rules.side[1] = h.side;
  rules.colour[1] = {h.colour[0], h.colour[1]};
  NetMessage m;
  m.kind = NetKind::welcome;
  m.welcome.id = mine;
  m.welcome.rules = match_rules_sanitized(rules);
  m.welcome.started_at = static_cast<int64_t>(std::time(nullptr));
  m.welcome.tick_limit = s.tick_limit;
  send(m, NetChannel::reliable);
  net_flush();
  s.rules = m.welcome.rules;
  s.started_at = m.welcome.started_at;
  say("the opponent is setting the match up");
}

void on_welcome(const NetWelcome& w) {
  if (s.phase != NetPhase::connecting) return;
  NetRefusal why;
  if (net_identity_differs(net_identity(), w.id, &why)) {
    NetMessage m;
    m.kind = NetKind::refuse;
    m.refuse.reason = why;
    m.refuse.id = net_identity();
    send(m, NetChannel::reliable);
    net_flush();
    say_refusal(why, w.id, false);
    say_goodbye();
    return;
  }
  NetMessage m;
  m.kind = NetKind::ready;
  send(m, NetChannel::reliable);
  net_flush();
  s.tick_limit = w.tick_limit;  // the host's match: its end too
  start_match(w.rules, w.started_at);
}

void on_input(const NetInput& in) {
  count_input_seq(in.seq);
  s.their_ack = std::max(s.their_ack, std::min(in.ack, rollback_next_local()));
  if (in.tick >= s.their_tick) s.their_ahead = in.ahead / 4.0;
  s.their_tick = std::max(s.their_tick, in.tick);
  rollback_add_remote(in.first, in.cmds, in.count);
}

void on_check(const NetCheck& c) {
  Check& slot = s.theirs[(c.tick / CHECK_EVERY) % CHECKS_KEPT];
  slot = Check{c.tick, c.hash, true};
  compare_check(c.tick);
}

// The peer left after `ticks` final ticks, having sent every command of
// its own before its word (reliably, so they are here): this side ends its
// match there too, playing on to that tick or going back to it, so the two
// machines keep the same replay. Where it cannot (that tick's state is no
// longer kept, or the commands are missing), what is final here stands.
void end_where_the_peer_left(uint32_t ticks) {
  if (rollback_remote_known() < ticks || rollback_next_local() < ticks) return;
  rollback_set_limit(ticks);
  // Bounded: each call plays a tick (no stall: the commands are known).
  for (uint32_t i = 0; i <= ROLLBACK_INPUT_RING && rollback_final() < ticks; i++) rollback_advance();
  take_finals();
  if (s.finished || rollback_final() < ticks || !rollback_rewind_to(ticks)) return;
  s.final_ticks = ticks;
  s.final_hash = game_state_hash();
  s.ended_where_peer_left = true;
}

void on_packet(const NetEvent& e) {
  NetMessage m;
  if (e.peer != s.peer || !net_decode(e.data, e.size, &m)) return;  // untrusted: malformed is ignored
  s.last_heard_ms = now_ms();
  switch (m.kind) {
    case NetKind::hello: on_hello(e.peer, m.hello); break;
    case NetKind::welcome:
      if (!s.hosting) on_welcome(m.welcome);
      break;
    case NetKind::ready:
      if (s.hosting && s.phase == NetPhase::waiting) start_match(s.rules, s.started_at);
      break;
    case NetKind::refuse:
      if (s.phase == NetPhase::connecting || s.phase == NetPhase::waiting) say_refusal(m.refuse.reason, m.refuse.id, true);
      break;
    case NetKind::input:
      if (s.phase == NetPhase::playing || s.phase == NetPhase::finishing) on_input(m.input);
      break;
    case NetKind::check:
      if (s.phase == NetPhase::playing) on_check(m.check);
      break;
    case NetKind::leave:
      if (s.phase == NetPhase::over) break;
      if (m.leave == NetLeave::out_of_step) {
        s.out_of_step_at = m.leave_tick;
        fail("the match went out of step");
      } else if (m.leave == NetLeave::finished && (s.phase == NetPhase::playing || s.phase == NetPhase::finishing)) {
        s.peer_finished = true;  // it has everything; this side plays on to the same end
      } else if (s.phase == NetPhase::finishing) {
        s.phase = NetPhase::over;
      } else {
        if (m.leave == NetLeave::left && s.phase == NetPhase::playing) end_where_the_peer_left(m.leave_tick);
        fail("your opponent left");
      }
      break;
  }
}

void on_event(const NetEvent& e) {
  switch (e.kind) {
    case NetEventKind::connected:
      if (s.peer != 0 && e.peer != s.peer) break;
      s.peer = e.peer;
      s.last_heard_ms = now_ms();
      if (!s.hosting) {
        NetMessage m;
        m.kind = NetKind::hello;
        m.hello.id = net_identity();
        m.hello.side = s.my_side;
        m.hello.colour[0] = s.my_colour[0];
        m.hello.colour[1] = s.my_colour[1];
        send(m, NetChannel::reliable);
        net_flush();
        say("waiting for the host's match");
      } else {
        say("a player is joining");
      }
      break;
    case NetEventKind::refused: {
      // A third machine while the match has its two.
      NetMessage m;
      m.kind = NetKind::refuse;
      m.refuse.reason = NetRefusal::full;
      m.refuse.id = net_identity();
      send_to(e.peer, m);
      break;
    }
    case NetEventKind::disconnected:
      if (e.peer != s.peer) break;
      s.peer = 0;
      if (s.phase == NetPhase::finishing) {
        s.phase = NetPhase::over;
      } else if (s.phase == NetPhase::playing && s.peer_finished) {
        // Gone after its goodbye: the end is played out here alone.
      } else if (s.phase == NetPhase::playing) {
        fail("your opponent is gone");
      } else if (s.phase == NetPhase::connecting) {
        fail("no answer from the host");
      } else if (s.phase == NetPhase::waiting) {
        say("waiting for a player to join");  // the joiner gave up: wait for the next
      }
      break;
    case NetEventKind::received: on_packet(e); break;
  }
}

void poll() {
  NetEvent e;
  while (s.phase != NetPhase::idle && net_poll(&e)) on_event(e);
}

// The end on the final timeline: hash and keep what both sides share.
void finish() {
  rollback_rewind_to_final();
  s.final_hash = game_state_hash();
  s.phase = NetPhase::finishing;
  s.finishing_since_ms = now_ms();
  say(s.finished ? "the match is over" : "the match reached its end");
}

void play_frame(uint8_t local) {
  if (s.peer_finished || !keep_in_step()) {
    rollback_add_local(local);
    rollback_advance();
  }
  take_finals();
  if (s.phase != NetPhase::playing) return;
  const uint32_t next = rollback_next_local();
  const uint8_t newest = next > 0 ? rollback_local_command(next - 1) : 0;
  s.frames_since_send++;
  if (s.peer != 0 && !s.peer_finished && (newest != s.last_local || s.frames_since_send >= SEND_EVERY)) {
    send_inputs();
    s.last_local = newest;
    s.frames_since_send = 0;
  }
  const bool at_limit = s.tick_limit != 0 && s.final_ticks >= s.tick_limit;
  // The peer is done and nothing more will come: what is final is the end.
  const bool peer_done = s.peer_finished && rollback_final() >= rollback_remote_known();
  if (s.finished || at_limit || peer_done) finish();
}

void finish_frame() {
  if (s.peer == 0 || s.peer_finished) {
    s.phase = NetPhase::over;
    return;
  }
  // Answer until the peer has every byte of ours the shared end needs.
  send_inputs();
  const uint32_t need = s.final_ticks;
  if (s.their_ack >= need || now_ms() - s.finishing_since_ms > NET_FINISH_MS) {
    send_leave(NetLeave::finished, s.final_ticks);
    s.phase = NetPhase::over;
  }
}

bool open_transport() {
  if (!net_init()) {
    fail("the network cannot be started");
    return false;
  }
  net_set_timeout(NET_SILENCE_MS);
  return true;
}

void forget_lookup() {
  if (s.lookup >= 0) net_lookup_forget(s.lookup);
  s.lookup = -1;
}

// Starts connecting to the host at a numeric address.
bool reach_host(const char* numeric) {
  s.endpoint = net_join(numeric, s.join_port);
  if (s.endpoint < 0) {
    fail("that host cannot be found");
    return false;
  }
  s.last_heard_ms = now_ms();
  say("reaching the host");
  return true;
}

// A host's name is looked up off this thread, within NET_LOOKUP_MS.
void look_up_frame() {
  char numeric[NET_NUMERIC_MAX];
  switch (net_lookup_poll(s.lookup, numeric)) {
    case NetLookup::busy:
      if (now_ms() - s.last_heard_ms > NET_LOOKUP_MS) {
        forget_lookup();
        fail("no answer for the host's name");
      }
      return;
    case NetLookup::found:
      forget_lookup();
      reach_host(numeric);
      return;
    case NetLookup::not_found:
      forget_lookup();
      fail("that host cannot be found");
      return;
  }
}

void reset(const NetSessionHooks& hooks, int delay) {
  forget_lookup();
  const uint32_t limit = s.tick_limit;
  const uint32_t perturb = s.perturb_at;
  s = Session{};
  s.tick_limit = limit;
  s.perturb_at = perturb;
  s.hooks = hooks;
  s.delay = std::clamp(delay, 0, INPUT_DELAY_MAX);
}

}  // namespace

bool net_session_host(const char* bind_address, uint16_t port, const MatchRules& rules, int delay,
                      const NetSessionHooks& hooks) {
  net_session_close();
  reset(hooks, delay);
  s.hosting = true;
  s.rules = match_rules_sanitized(rules);
  if (!open_transport()) return false;
  s.endpoint = net_host(bind_address, port);
  if (s.endpoint < 0) {
    fail("this port cannot be opened (is another game using it?)");
    return false;
  }
  s.phase = NetPhase::waiting;
  s.last_heard_ms = now_ms();
  say("waiting for a player to join");
  return true;
}

bool net_session_join(const char* address, SideControl side, const uint8_t colour[2], int delay,
                      const NetSessionHooks& hooks) {
  net_session_close();
  reset(hooks, delay);
  s.hosting = false;
  s.my_side = side_control_of_setting(static_cast<int32_t>(side));
  s.my_colour[0] = static_cast<uint8_t>(colour[0] % PLAYER_COLOUR_COUNT);
  s.my_colour[1] = static_cast<uint8_t>(colour[1] % PLAYER_COLOUR_COUNT);
  NetAddress a;
  const NetAddressError e = net_parse_address(address, NET_DEFAULT_PORT, &a);
  if (e != NetAddressError::none) {
    fail(net_address_error_text(e));
    return false;
  }
  if (!open_transport()) return false;
  s.phase = NetPhase::connecting;
  s.last_heard_ms = now_ms();
  s.join_port = a.port;
  if (net_is_numeric_address(a.host)) return reach_host(a.host);
  // A name: looked up on a thread of its own, so the game goes on meanwhile.
  s.lookup = net_lookup_start(a.host);
  if (s.lookup < 0) {
    fail("that host cannot be looked up now");
    return false;
  }
  say("looking the host up");
  return true;
}

void net_session_frame(uint8_t local) {
  poll();
  switch (s.phase) {
    case NetPhase::idle:
    case NetPhase::over:
    case NetPhase::failed: return;
    case NetPhase::waiting: break;
    case NetPhase::connecting:
      if (s.lookup >= 0) {
        look_up_frame();
      } else if (now_ms() - s.last_heard_ms > NET_SILENCE_MS) {
        fail("no answer from the host");
      }
      break;
    case NetPhase::playing:
      play_frame(local);
      if (s.phase == NetPhase::playing && !s.peer_finished && now_ms() - s.last_heard_ms > NET_SILENCE_MS) {
        fail("no word from your opponent for 5 seconds");
      }
      break;
    case NetPhase::finishing: finish_frame(); break;
  }
  net_flush();
  if (s.peer != 0) {
    const NetPanel p = net_session_panel();
    s.last_panel = p;
  }
}

void net_session_leave() {
  if (s.peer != 0 && (s.phase == NetPhase::playing || s.phase == NetPhase::waiting ||
                      s.phase == NetPhase::connecting || s.phase == NetPhase::finishing)) {
    // Every command byte of ours first, on the ordered channel, so the peer
    // can end the match where this side does.
    if (s.phase == NetPhase::playing) send_inputs(NetChannel::reliable);
    send_leave(NetLeave::left, s.final_ticks);
  }
  if (s.phase == NetPhase::playing) {
    rollback_rewind_to_final();
    s.final_hash = game_state_hash();
  }
  s.phase = NetPhase::over;
  say("you left the match");
}

void net_session_close() {
  forget_lookup();
  if (s.endpoint >= 0) net_close(s.endpoint);
  s.endpoint = -1;
  s.peer = 0;
  if (s.phase != NetPhase::failed && s.phase != NetPhase::over) s.phase = NetPhase::idle;
}

bool net_session_draining() {
  return s.goodbye && s.peer != 0 && now_ms() - s.goodbye_ms < NET_DISCONNECT_MS + NET_DRAIN_SPARE_MS;
}

NetPhase net_session_phase() { return s.phase; }
const char* net_session_message() { return s.message; }
uint16_t net_session_port() { return s.endpoint >= 0 ? net_bound_port(s.endpoint) : 0; }
int net_session_local_side() { return s.hosting ? 0 : 1; }
const MatchRules& net_session_rules() { return s.rules; }
int64_t net_session_started_at() { return s.started_at; }
void net_session_set_tick_limit(uint32_t ticks) { s.tick_limit = ticks; }
uint32_t net_session_tick_limit() { return s.tick_limit; }
uint32_t net_session_final_ticks() { return s.final_ticks; }
bool net_session_finished() { return s.finished; }
uint64_t net_session_final_hash() { return s.final_hash; }
bool net_session_ended_where_the_peer_left() { return s.ended_where_peer_left; }
uint32_t net_session_out_of_step_at() { return s.out_of_step_at; }
void net_session_perturb_at(uint32_t tick) { s.perturb_at = tick; }
void net_session_set_clock(uint32_t (*now)()) { clock_fn = now; }

NetPanel net_session_panel() {
  NetPanel p = s.last_panel;
  NetStats st;
  if (s.peer != 0 && net_stats(s.peer, &st)) {
    p.rtt_ms = st.rtt_ms;
    p.bytes_sent = st.bytes_sent;
    p.bytes_received = st.bytes_received;
    p.wire_bytes_sent = st.wire_bytes_sent;
    p.wire_bytes_received = st.wire_bytes_received;
  }
  const RollbackStats& r = rollback_stats();
  p.delay = s.delay;
  p.rollback_now = r.last_rollback;
  p.rollback_max = r.max_rollback;
  p.rollbacks = r.rollbacks;
  p.stalls = r.stalls;
  p.waits = s.waits;
  p.inputs_lost = s.their_seq_top - std::min(s.their_seq_top, s.their_seq_count);
  p.seconds = s.phase == NetPhase::idle ? 0 : (now_ms() - s.started_ms) / 1000;
  return p;
}
