// The game's button styles: callbacks for the button page (qor/ui/buttons.h)
// that give every menu its look (backings and frames from the 8x8 font's
// sheet, labels in the 8x8 font) and its sounds, and the common behaviours:
// toggles, check marks, sliders and word-wrapped text.
//
// Bound variables are ints the button reads and writes directly (settings
// fields). Clicks from a player's cursor carry that player's command bits
// as the click mode, so CMD_JUMP (0x02) steps a slider down, as the right
// mouse button (mode 2) does.
#pragma once

#include "qor/ui/buttons.h"

constexpr int MENU_BACKING_SPRITE = 129;   // of the font sheet: a solid box
constexpr int MENU_KNOB_SPRITE = 128;
constexpr int MENU_FRAME_EDGE_H = 131;     // along the top and bottom edges
constexpr int MENU_FRAME_EDGE_V = 132;     // along the left and right edges
constexpr int MENU_FRAME_TOP_LEFT = 133;
constexpr int MENU_FRAME_TOP_RIGHT = 134;
constexpr int MENU_FRAME_BOTTOM_RIGHT = 135;
constexpr int MENU_FRAME_BOTTOM_LEFT = 136;
constexpr char MENU_GLYPH_BOX_OFF = '\x98';  // 152
constexpr char MENU_GLYPH_BOX_ON = '\x99';   // 153
constexpr char MENU_GLYPH_LEFT = '\x8c';
constexpr char MENU_GLYPH_RIGHT = '\x8e';
constexpr int MENU_SLIDER_MAX = 100;       // a slider's default maximum
constexpr int MENU_WRAP_MARGIN = 16;       // glyph pixels kept free of wrapped text

// Press and click sounds; the backing sprite in the current colour; the
// label in the 8x8 font without shadow.
int main_btn_default(Button* b, ButtonEvent event);
// The menus' default: as main_btn_default, with a frame around the backing
// (labels dimmed to half, disabled buttons framed in white).
int main_btn_framed(Button* b, ButtonEvent event);
// The frame alone, at the button's hit box times s.
void main_btn_frame_draw_ex(const Button* b, float s);
// A bound int flipped by a click; `on` follows it.
int main_btn_toggle(Button* b, ButtonEvent event);
// A toggle labelled "<text> <box>", with an empty or a ticked box glyph.
int main_btn_checkmark(Button* b, ButtonEvent event);
// A toggle that applies the sound settings after each click.
int main_btn_toggle_setting(Button* b, ButtonEvent event);
// A bound int 0..param[0] (default 100) shown times param[1] (default 1)
// as " <text> <value>", with a knob along the button. A pointer sets it from
// where it presses; cursor attack steps it up by a twentieth, jump (and the
// right mouse button) down.
int main_btn_slider(Button* b, ButtonEvent event);
// Its text word-wrapped to the button's width less param[0] glyph pixels
// (16 when 0), centred vertically, or from the top when param[1] is set.
int main_btn_wrap(Button* b, ButtonEvent event);
// START and LET'S FIGHT: a framed button whose backing pulses between red
// and blue.
int main_btn_disco(Button* b, ButtonEvent event);
// A picture button: sprite 44 of the tile sheet in the label colour,
// blinking for the first 64 UI ticks after it appeared.
int main_btn_icon(Button* b, ButtonEvent event);
// The slider's value for a pointer at display x (tests).
int main_btn_slider_value_at(const Button* b, float x);
