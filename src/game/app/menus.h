// The menu screens and what they share: the page defaults of every menu,
// the colour presets, the title row with its navigation buttons, the
// per-tick update that runs the arena behind the menus until a match has
// started, and the dimmed arena backdrop.
//
// Screens (application states):
//   main menu        START -> arena select, the icon -> options;
//                    Escape or control+Q quit, F5 restarts it
//   arena select     LET'S FIGHT -> the match; arrows change the arena
//   options          PLAYR1 / PLAYR2 Input -> the remap screens; sound,
//                    music, tune and display settings
//   paused options   the same page over a match: Escape or the right arrow
//                    resume, QUIT leaves to the main menu (an online match
//                    goes on behind it: see match_owner)
//   online           ONLINE -> HOST (wait for a player) or JOIN (an
//                    address typed, pasted or remembered); the online
//                    match; a page with the session's last word
//                    (src/game/online, reached through online_link.h)
//   remap 1 / 2      each player's keys and controller buttons
//   error            after a caught fault: the report in a red box; OK or
//                    Escape -> the main menu (see crash.h)
//   replays          the kept replays, newest first, a page at a time; a
//                    row -> watching it; Escape -> the main menu
//   replay           watching one: the match with its controls (pause,
//                    step, speed, seek, star, delete, back)
// Every screen's page is rebuilt on entry and after the display size
// changes; the settings they change are saved when options is left.
#pragma once

#include "qor/core/state.h"
#include "qor/ui/buttons.h"

StateDef* main_menu_state();
StateDef* arena_select_state();
StateDef* options_state();
StateDef* paused_options_state();
StateDef* remap_state(int player);  // 0 or 1
StateDef* replay_list_state();
StateDef* replay_watch_state();
// Sets the watch screen up for the replay file at `path` (opened when the
// screen is entered); its back button and Escape lead to `back`.
void replay_watch_prepare(const char* path, StateDef* back);
// The list's row of the replay watched last is shown again when the list
// is entered from the watch screen (else the list starts at its newest).
void replay_list_returning(const char* name);
// The error screen. The signal variant is what crash recovery switches to:
// its enter locks the cursors for ERROR_LOCK_TICKS, sounds the alarm, counts
// the fault (the third consecutive one rebuilds the match) and switches on
// to the shown variant, which holds the page.
StateDef* error_signal_state();
StateDef* error_state();
// Ticks the error screen still keeps the cursors locked.
int error_lock_ticks_left();

// --- Page set-up --------------------------------------------------------------
// A fresh page with the menus' defaults: 8x8 font at the UI scale, a box 4
// view pixels inside the screen, a 4 x 4 grid, framed buttons on the solid
// backing, pulse 0.2, hit boxes 3 pixels in, opaque, default colours.
void main_buttons_start();
// The box of main_buttons_start, and the box below the title row.
void main_buttons_box();
void menu_bottom_box();
// Colour presets (background, then label colour white or yellow).
void main_buttons_default_colour();
void main_buttons_action_colour();
void main_buttons_link_colour();
void main_buttons_warning_colour();

// The page title across the top row (no backing, not selectable, text
// twice as wide).
Button* menu_button_title(const char* text);
// A button the cursors skip.
Button* menu_button_label(float column, float row, const char* text);
// A button in link colours that switches to `state`; a player's cursor may
// only click a link whose value names that player (17 player 1, 18 player 2).
Button* menu_button_link(float column, float row, const char* text, StateDef* state);
// A navigation button at the left or right end of the title row, labelled
// `text` or, when null, an arrow.
Button* menu_button_nav(const char* text, int right, StateDef* state);
// Before a match has started: one left arrow to `state`. During a match: a
// left button `text` to `state` and a right arrow back to the match.
// Returns the left button.
Button* menu_common_nav_bar(const char* text, StateDef* state);
// main_buttons_start, the title, the navigation bar and the bottom box.
// Returns the left navigation button.
Button* menu_common_page_setup(const char* title, const char* text, StateDef* state);

// --- Per tick and frame ---------------------------------------------------------
// The shell's tick with the buttons; the page is rebuilt after a display
// change; `key` going down switches to `target` (either may be 0); until a
// match has started the arena behind runs idly, and a match that cannot
// wait (match_owner().behind) goes on. Returns 0 when the screen was left
// during the tick, else 1.
int menu_common_update(StateDef* target, int key);
// The arena at half brightness, then the shell's overlay.
void menu_common_render();

// The credits line across the screen at view height y, scrolling left at
// `speed` view pixels a UI tick, each letter bobbing and tilting. Letters
// keep clear of every button of the current page (they fade out over the
// last cell before one). Draws nothing while there is no credits text.
void main_draw_text_scroller(float speed, float y);

// 1 while a remap screen's binding button waits for a key or button.
int remap_capturing();

// Refuses a click of a player's cursor on the other player's link (a buzz
// and a shake); otherwise a framed button.
int btn_player_filter(Button* b, ButtonEvent event);
