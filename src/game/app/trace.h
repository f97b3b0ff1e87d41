// An optional line-per-tick trace of the match, for end-to-end tests that
// must check what happens without depending on when a screenshot is taken.
//
// When the environment variable VINTREL_TRACE names a file at start-up, every
// match update appends one line of "key=value" fields to it (flushed at
// once), for example:
//   t=812 screen=match paused=0 cd=0 end=0 room=4 leader=0 freeze=0
//     p0=123.50,158.85,0,1,100,0,1,stance,0.0,0.00 p1=... swords=1 kills=2,0 end
// with each fighter's x, y, dead, pose, health, unarmed, the floor bit, its
// action state, arm height and vx, the loose swords, both fighters' kills,
// the camera's centre and the winner (-1 while nobody has won); every
// complete line ends with " end".
// The menu screens write a shorter line each tick, naming the screen:
//   t=812 screen=options paused=0 arena=2 cur0=3,17,PLAYR1_Input cur1=none
//     capture=0 end
// with the selected arena, the button under each player's cursor (its page
// index, value and text with blanks as '_'; "off" while the cursor is
// disabled, "none" over no button) and whether a remap capture runs.
// The replay list writes the menu line with the listing:
//   t=812 screen=replays paused=0 arena=2 count=3 page=0 first=20260501-140312-00.vrp
//     cur0=... cur1=... capture=0 end
// and the watch screen one line a tick with where the replay stands:
//   t=812 screen=replay state=ready tick=420 ticks=9000 paused=0 speed=1
//     verified=1 starred=0 keys=51 file=20260501-140312-00.vrp cur0=... cur1=... end
// (state reading, ready or refused; speed 0.25 to 8; verified -1 until the
// first pass is done; keys: the key frames kept).
// The online pages write one line a tick with where the session stands:
//   t=812 screen=online phase=playing side=0 port=25700 tick=9040 final=9036
//     finished=0 winner=-1 rb=2 rbmax=7 rollbacks=130 stalls=0 waits=4 lost=1
//     rtt=34 msg=- replay=- cur0=... cur1=... end
// (screen online_menu, online_host, online_join, online for the match,
// online_end for the last word; phase idle, waiting, connecting, playing,
// finishing, over or failed; side the fighter this machine plays, -1
// before a match; port the one hosted on, 0 when none; tick the match
// tick played next, final the ticks both machines have played alike;
// winner 0 or 1 once the match has ended on them, else -1; msg the
// session's sentence and replay the file its match was saved to).
// Without the variable nothing is written and the cost is one test a tick.
#pragma once

#include <cstdint>

// Opens the trace file named by VINTREL_TRACE, if any.
void trace_open_from_env();
// Appends the line of the tick just played; `screen` names what ran it.
void trace_match_tick(const char* screen);
// Appends a menu screen's line for this tick.
void trace_menu_tick(const char* screen);
// The replay list's line: entries, the page shown and the newest file ("-"
// when there is none).
void trace_replays_tick(int count, int page, const char* first);
// The watch screen's line.
struct ReplayTraceLine {
  const char* state;   // "reading", "ready" or "refused"
  uint32_t tick, ticks;
  int paused;
  const char* speed;   // "0.25" .. "8"
  int verified;        // 1, 0, or -1 not known yet
  int starred;
  uint32_t keys;
  const char* file;    // the file's name without its folder
};
void trace_replay_tick(const ReplayTraceLine& line);
// An online page's line.
struct OnlineTraceLine {
  const char* screen;  // "online_menu", "online_host", "online_join", "online", "online_end"
  const char* phase;   // the session's phase
  int side;            // 0, 1, or -1 before a match
  unsigned port;       // hosted on; 0 when none
  uint32_t tick, final_ticks;
  int finished, winner;
  int rollback_now, rollback_max;
  uint32_t rollbacks, stalls, waits, lost, rtt_ms;
  const char* message;  // the session's sentence ("" none)
  const char* replay;   // the file the match was saved to ("" none)
};
void trace_online_tick(const OnlineTraceLine& line);
void trace_close();
