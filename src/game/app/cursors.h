// The players' menu cursors: each player's cursor jumps between the buttons
// of the page with that player's direction commands and clicks the button
// under it with attack or jump, so the menus work from a keyboard half or a
// controller. The mouse has its own cursor sprite, shown while it is used.
//
// A cursor heads for a target point (display pixels) and eases toward it.
// Two cursors on the same button sit left (player 1) and right (player 2)
// of its centre, at 60 % of its hit half-width.
#pragma once

#include <cstdint>

struct Button;

constexpr int CURSOR_PLAYERS = 2;
constexpr float CURSOR_SPIN = 720.0f;     // degrees: a move or a refusal spins the cursor
constexpr int CURSOR_POINTER_BASE = 16;   // a cursor clicks as pointer 16 + player

struct Cursor {
  float target_x, target_y;  // the point the cursor heads for, display pixels
  float x, y;                // drawn position, display pixels
  int last_commands;         // command bits acted on last: a held command acts once
  float spin;                // degrees, decays by 0.9 a tick
};

// One tick of player p's cursor with that player's edge commands: eases,
// then clicks (attack or jump) or moves to the nearest button in the
// direction. Returns the button moved to, or null. Nothing happens while
// the cursor is disabled.
Button* main_cursor_navigate(int player, int commands);
// Both cursors to (x, y), enabled, each then moved up and down once, which
// lands it on a button near the point.
void main_cursors_reset(float x, float y);
// Both cursors enabled and placed on button b (each on its own side).
void main_cursors_reset_to(const Button* b);
void main_cursor_disable(int player, int on);
void main_cursors_disable(int on);
int main_cursor_disabled(int player);
// Shakes a cursor whose click was refused.
void main_cursor_spin(int player);
// The record of a player's cursor (tests, the trace); null outside 0..1.
const Cursor* main_cursor(int player);
// The button under player p's cursor target, or null.
Button* main_cursor_button(int player);

// Draws one cursor: which 0 = the mouse (at x, y, only while the pointer has
// been active), 1 = player 1, 2 = player 2 (at x, y with the spin). Pass 1
// draws the shadow, pass 0 the cursor.
void cursor_draw(int pass, int which, float x, float y, float spin);
// Both passes of the mouse cursor and the enabled player cursors.
void main_cursors_draw();
