// What the online screens share (not for the rest of the game): the one
// session's frame with the recording of its match, and its end.
#pragma once

#include <cstdint>

#include "game/net/net_session.h"
#include "qor/ui/buttons.h"

// The box behind a sentence that says what went wrong.
constexpr ButtonColour ONLINE_WARNING_BG = {1.0f, 0.0f, 0.0f, 0.75f};

// The hooks every session of the game is started with: the sounds of each
// tick played (first time or again), the final ticks into the replay.
NetSessionHooks online_hooks();
// One frame of the session with the local fighter's command byte. Once
// the session plays a match, its final ticks are recorded.
void online_frame(uint8_t local);
// The session is over (as it should) or failed.
bool online_ended();
// How the transport is closed when a session ends.
enum class OnlineClose : uint8_t {
  later,  // over the next ticks, each calling online_linger
  now,    // before returning (leaving, quitting)
};
// Ends the session: the replay of its match, if one was played, written
// (the hash of its last final tick); what it said kept for the last-word
// page; the match no longer owned by the online screen; the connection
// closed politely (what was sent goes first), within NET_DISCONNECT_MS.
void online_finish(OnlineClose how);
// A tick of closing the connection (nothing when none is being closed).
void online_linger();
// Closes the transport at once (a new session is about to start).
void online_close_now();
// Leaves a session under way (the other side is told), then closes now.
void online_leave();
// The file the last match was saved to ("" when none was written).
const char* online_replay_name();
// The lowercase name of a phase, for the trace.
const char* online_phase_name(NetPhase phase);
// The trace line of an online page, with the page's sentence (null: the
// session's).
void online_trace(const char* screen, const char* message = nullptr);
