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
// Without the variable nothing is written and the cost is one test a tick.
#pragma once

// Opens the trace file named by VINTREL_TRACE, if any.
void trace_open_from_env();
// Appends the line of the tick just played; `screen` names what ran it.
void trace_match_tick(const char* screen);
// Appends a menu screen's line for this tick.
void trace_menu_tick(const char* screen);
void trace_close();
