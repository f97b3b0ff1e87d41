// The per-tick work every screen shares: function keys, counters, pointer
// activity, and the common overlay drawn last.
#pragma once

// Once per tick from every screen. Returns adjust_layout()'s answer: 1 when
// the display size changed and screens should rebuild their layout.
int main_update();
// main_update, then the page's buttons: the players' cursors move or click
// with their edge commands (a blip when one moved), mouse buttons 0 ..
// pointers - 1 press, hold and click unless the click guard is set, and the
// buttons' update runs. Returns main_update's answer.
int main_update_with_buttons(int pointers);
// The common overlay, drawn at the end of every screen's render: the
// buttons, overlay particles, the mouse cursor and the players' cursors,
// the atlas view.
void main_draw();

void main_pause(int v);
int main_is_paused();
unsigned main_ui_ticks();            // +1 per tick while not paused
int main_pointer_activity();         // ticks left of the mouse-activity timer
void main_set_pointer_activity(int ticks);
int main_click_guard();
void main_set_click_guard(int v);
int main_slow_motion();              // debug: the match advances every 16th tick
int main_atlas_view();               // debug: the atlas drawn over the screen
// While set, the keyboard types into a text field: the players' cursors
// move and click only with their controllers (their keys would type).
void main_set_typing(int on);
int main_typing();

// Key tests on this tick's key states.
int keydown(int code);               // went down this tick
int keyup(int code);                 // went up this tick
int keyshift();                      // either shift held
int keyctrl();                       // either control held

// Resets the shell's counters and flags (start-up and tests).
void shell_reset();
