// The button module's record, shared by its two source files (page logic
// and drawing). Nothing outside src/qor/ui includes this.
#pragma once

#include <array>

#include "qor/ui/buttons.h"

struct ButtonsModule {
  std::array<Button, BUTTON_PAGE_SIZE> page{};  // buttons 0 .. count - 1 are live
  int count = 0;
  unsigned generation = 0;     // +1 per buttons_start
  // The box the grid fills, fractions of the display size.
  float box_left = 0.0f, box_top = 0.0f, box_right = 1.0f, box_bottom = 1.0f;
  float columns = 1.0f, rows = 1.0f;  // grid cells in the box, > 0
  button_fn action = nullptr;  // default callback
  int backing = 0;             // default backing sprite; 0 = none
  float shrink = 0.0f;         // default hit-box shrink, units of the turtle's scale
  float squeeze_factor = 1000.0f, squeeze_cap = 1.0f;
  uint8_t label = 0, opaque = 1, press_must_match = 0;  // click defaults
  ButtonColour fg{1, 1, 1, 1}, bg{0.5f, 0.5f, 0.5f, 1};
  ButtonColour hi_bg{1, 1, 1, 1}, hi_fg{0, 0, 0, 1};
  ButtonColour dis_bg{0.3f, 0.3f, 0.3f, 1}, dis_fg{0, 0, 0, 1};
  uint8_t fg_additive = 0, bg_additive = 0;
  float pulse = 0.0f, pulse_speed = 1.0f;
  const Font* font = nullptr;
  float font_scale_x = 1.0f, font_scale_y = 1.0f;  // display pixels per glyph pixel
  int sheet_first_id = -1;     // first sprite id of the button sheet; -1 = none
  float fade = 1.0f;           // alpha multiplier of everything drawn
};

extern ButtonsModule buttons_module;
