// Match colours: the active room's palette (blended over 30 ticks when it
// changes), the fighters' colours from a table of fourteen, and colours
// derived from them.
#pragma once

#include <array>

#include "game/world/palette.h"

constexpr int PLAYER_COLOUR_COUNT = 14;
constexpr int PLAYER_COLOUR_ANIMATED = 13;
constexpr int PALETTE_BLEND_TICKS = 30;

// The fighters' colours: part of the match (saved and restored with it).
struct PlayerColours {
  // The fourteen fighter colours; entry 13 animates.
  std::array<Rgba, PLAYER_COLOUR_COUNT> table;
  // Main index of fighter 0 and 1, then second index of fighter 0 and 1;
  // each 0..13.
  int index[4];
};
extern PlayerColours player_colours;

Rgb game_fg_colour1();
Rgb game_fg_colour2();
Rgb game_bg_colour();
Rgb game_bg_colour2();
Rgb game_water_colour();
Rgb game_water_hi_colour();
Rgb game_special_colour();
Rgb game_special_colour2();

Rgba game_player_colour(int fighter, int second);
int game_player_colour_index(int fighter, int second);
void game_set_player_colour_index(int fighter, int second, int value);
void game_inc_player_colour(int fighter, int second);
void game_inc_player_colour_ex(int fighter, int second, int step);
// The animated colour 13, recomputed from the match tick.
void game_update_animated_colour(unsigned ticks);

// 1 once the match's first start countdown began (the palette is dimmed
// before that, behind the menus).
int game_is_started();

Rgb game_vintrel_colour();
Rgb game_not_vintrel_colour();
Rgba game_seed_colour();
Rgba game_leader_colour();

// Background tint routines for the renderer; i is the backdrop row.
using tinter_fn = void (*)(int i);
void tinter_flat(int i);
void tinter_gradient3(int i);

// Starts a blend from the current palette to `target` over 30 ticks.
void colours_blend_to(const Palette& target);
// One tick of the blend.
void colours_tick();
// Sets the palette at once (no blend).
void colours_set(const Palette& palette);
