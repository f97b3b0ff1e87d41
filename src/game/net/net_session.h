// An online match: two machines, one match, each playing one fighter (the
// host fighter 1, the guest fighter 2), over the transport (net_transport.h)
// with rollback (rollback.h).
//
// The session, frame by frame:
// - handshake: the guest says who it is (protocol, game version, play
//   fingerprint and probe hash: both builds must play and compute alike)
//   and what plays its fighter; the host answers with the match (its
//   rules, seed and view, the guest's own side and colours in them) or says
//   why not (which of the four differs, or that the match is full). Both
//   then set the match up and play from tick 0.
// - play: every frame the local fighter's byte goes in (played `delay`
//   ticks later), commands go out in INPUT packets that repeat every byte
//   the other side has not acknowledged, so a lost packet costs nothing;
//   the match runs on at once, rolling back when a late byte differs from
//   its prediction; the side that runs ahead waits a frame now and then so
//   the two keep within a tick or two. Every CHECK_EVERY final ticks both
//   send the state's hash; a difference ends the match for both ("the match
//   went out of step").
// - end: the match is over on the timeline both share (a final tick ended
//   it, or the tick limit was reached); the session goes on answering until
//   the other side has every byte it needs (bounded), then says goodbye.
//
// Every packet is decoded with bounds checks and ignored when malformed.
// Nothing waits for ever: a peer heard from for NET_SILENCE_MS is gone.
#pragma once

#include <cstdint>

#include "game/match/rules.h"
#include "game/net/net_packets.h"
#include "game/net/rollback.h"

constexpr int CHECK_EVERY = 30;            // ticks between two checked ticks
constexpr uint32_t NET_SILENCE_MS = 5000;  // a peer silent this long is gone
constexpr uint32_t NET_LOOKUP_MS = 10000;  // a host's name not found by then is given up
constexpr uint32_t NET_FINISH_MS = 3000;   // the most the end waits for the peer

enum class NetPhase : uint8_t {
  idle,        // nothing under way
  waiting,     // a host waiting for a guest
  connecting,  // a guest reaching the host and waiting for the match
  playing,     // the match runs
  finishing,   // the match is over; the other side is being given what it lacks
  over,        // the match ended as it should (message says how)
  failed,      // it could not go on (message says why)
};

// What the caller is told as the match goes.
struct NetSessionHooks {
  // After every tick played, first time or again (sounds).
  void (*after_tick)(uint32_t tick, bool again, void* user) = nullptr;
  // Every tick that became final, in order (recording a replay).
  void (*on_final)(const FinalTick& tick, void* user) = nullptr;
  void* user = nullptr;
};

// The F3 panel's figures.
struct NetPanel {
  uint32_t rtt_ms = 0;
  int delay = 0;                  // input delay, ticks
  int rollback_now = 0;           // ticks played again by the last rollback
  int rollback_max = 0;
  uint32_t rollbacks = 0;
  uint32_t stalls = 0;            // frames that waited for the remote (the rollback window)
  uint32_t waits = 0;             // frames skipped to keep in step
  uint32_t inputs_lost = 0;       // INPUT packets of the peer that never came (by their numbers)
  uint64_t bytes_sent = 0;        // payload handed to the transport
  uint64_t bytes_received = 0;
  uint64_t wire_bytes_sent = 0;   // with the transport's headers, acknowledgements and pings
  uint64_t wire_bytes_received = 0;
  uint32_t seconds = 0;           // since the match started
};

// Starts hosting on `port` (0: a free one; see net_session_port) at
// `bind_address` (null: every interface). The match is `rules` with the
// guest's side and colours put in for fighter 2. False when the port
// cannot be opened (the message says so).
bool net_session_host(const char* bind_address, uint16_t port, const MatchRules& rules, int delay,
                      const NetSessionHooks& hooks);
// Starts joining the host at `address` ("host" or "host:port"); `side` is
// what plays fighter 2 here, `colour` its colours.
bool net_session_join(const char* address, SideControl side, const uint8_t colour[2], int delay,
                      const NetSessionHooks& hooks);
// One frame: the network, the handshake, the match. `local` is the local
// fighter's command byte read this frame (ignored unless playing).
void net_session_frame(uint8_t local);
// Leaves: the other side is told ("your opponent left"), the session ends.
void net_session_leave();
// Ends everything at once (no goodbye) and closes the transport.
void net_session_close();
// True while the end of the connection is still on its way (the last
// packets delivered first): keep calling net_session_frame until it is
// false (at most NET_DISCONNECT_MS and a little) before closing.
bool net_session_draining();

NetPhase net_session_phase();
// The sentence for the player: what is happening or why it ended.
const char* net_session_message();
uint16_t net_session_port();
int net_session_local_side();
// The match set up by the handshake (valid from playing on).
const MatchRules& net_session_rules();
int64_t net_session_started_at();
// Plays no tick from `ticks` on: the match ends there on both sides (the
// runner's --ticks; a host sends it with the match, a guest takes the
// host's). 0: no limit.
void net_session_set_tick_limit(uint32_t ticks);
uint32_t net_session_tick_limit();
// The final timeline: ticks final so far, whether the match ended on it
// (finished: its end countdown ran out), and the hash after its last tick
// (valid once over).
uint32_t net_session_final_ticks();
bool net_session_finished();
uint64_t net_session_final_hash();
// The opponent left at a tick this side could reach too: the session ended
// (failed, "your opponent left") with its final ticks and hash those of the
// end both machines keep (a recording is cut to net_session_final_ticks()).
// False for every other ending that failed: what is final is then this
// side's own.
bool net_session_ended_where_the_peer_left();
// The checked tick whose states differed, when the match went out of step.
uint32_t net_session_out_of_step_at();
NetPanel net_session_panel();

// Tests only: from this tick on, this side nudges its match once so its
// state parts from the other's (the checks must catch it).
void net_session_perturb_at(uint32_t tick);
// The clock the session's time-outs run on, ms (null: the platform's).
void net_session_set_clock(uint32_t (*now_ms)());
