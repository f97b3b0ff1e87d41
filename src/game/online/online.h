// Online play in the game: the ONLINE page (HOST, JOIN), the host's
// waiting page, the join page, the online match screen and the page with
// the session's last word. The session itself (handshake, rollback,
// checks, faults) is src/game/net/net_session.h; these screens drive it
// one frame a tick and show what it says.
//
//   main menu -> ONLINE -> HOST -> waiting (port, this machine's addresses,
//                               CANCEL)           -+
//                       -> JOIN -> an address typed, -+-> the online match
//                                  pasted or picked;  |   (pause page over it;
//                                  JOIN, CANCEL      -+    the match goes on)
//   the match over, failed or left -> the last word (OK) -> main menu
//
// Every match played is recorded as a replay with the host's start time,
// so both machines write equal files. The program calls online_install()
// before it starts: the menus reach these screens only through
// app/online_link.h.
#pragma once

#include <cstdint>

#include "qor/core/state.h"

// Fills in the menus' link to online play (app/online_link.h).
void online_install();

StateDef* online_menu_state();
StateDef* online_host_state();
StateDef* online_join_state();
StateDef* online_match_state();
StateDef* online_end_state();

// The host page hosts on `port` when it is next entered (0: a free one).
void online_host_prepare(uint16_t port);
// The join page opens with `address` in its field (null: empty), and
// joins at once when `join` is set.
void online_join_prepare(const char* address, bool join);
// The address in the join page's field (tests).
const char* online_join_field();
