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
void trace_close();
