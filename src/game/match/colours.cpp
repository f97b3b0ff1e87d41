/*
 * Supplies the match's colours: palette entries blended from the previous palette over a 30-tick
 * countdown, fighter colours looked up through four indices into a fourteen-entry table, and
 * colours derived from the active room or the seed. colours_blend_to starts a blend that
 * colours_tick counts down, and every palette getter reads it in between. Changing a fighter's
 * colour index steps past any choice that would give both fighters the same look.
 */
#include "game/match/colours.h"

#include <array>

#include "game/match/game_state.h"
#include "game/world/mapgen.h"
#include "qor/gfx/turtle.h"
#include "qor/util/calc.h"
#include "qor/util/sine.h"

namespace {

constexpr Rgb NEUTRAL = {0.5f, 0.5f, 0.5f};     // the pool of the middle room
constexpr float SAME_COLOUR_DIM = 0.75f;        // second colour equal to the main one
constexpr float UNSTARTED_DIM = 0.5f;           // foreground behind the menus
constexpr int SHARED_BLACK = 10;                // the one colour both fighters may share whole

constexpr std::array<Rgba, PLAYER_COLOUR_COUNT> PLAYER_COLOURS_INITIAL = {{
    {0.1f, 1.0f, 1.0f, 1}, {1.0f, 0.1f, 0.1f, 1},   {1.0f, 1.0f, 0.1f, 1},
    {1.0f, 0.5f, 0.1f, 1}, {1.0f, 0.1f, 1.0f, 1},   {0.1f, 1.0f, 0.1f, 1},
    {0.1f, 0.5f, 1.0f, 1}, {1.0f, 0.5f, 1.0f, 1},   {1.0f, 1.0f, 1.0f, 1},
    {0.5f, 0.5f, 0.5f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 1.0f, 0.1f, 1},
    {0.7f, 0.35f, 0.1f, 1},
    {0.6f, 0.6f, 0.6f, 1},  // animated; rewritten every match tick
}};


// Non-negative remainder: -1 gives 1, 3 gives 1.
int mod2(int f) { return ((f % 2) + 2) % 2; }

// Main indices sit in slots 0 and 1 and second indices in 2 and 3; fighter 3's second colour maps
// to slot 3.
int slot_of(int fighter, int second) { return (second ? 2 : 0) + mod2(fighter); }

// Stored form of a colour index: negative wraps to the animated colour.
int wrap_index(int value) { return value < 0 ? PLAYER_COLOUR_ANIMATED : value % PLAYER_COLOUR_COUNT; }

Rgb palette_colour(PaletteColour which) {
  const int i = static_cast<int>(which);
  const Rgb now = game.palette.c[i];
  if (game.lerp_time == 0) return now;
  const Rgb old = game.old_palette.c[i];
  // t runs from 0 (old palette) at lerp_time 30 up to 1 (new palette) at 0; at lerp_time 15 the
  // result is the midpoint.
  const float t = 1.0f - static_cast<float>(game.lerp_time) / PALETTE_BLEND_TICKS;
  return Rgb{old.r + (now.r - old.r) * t, old.g + (now.g - old.g) * t,
             old.b + (now.b - old.b) * t};
}

Rgb dimmed_until_started(Rgb c) {
  if (game.game_started) return c;
  return Rgb{c.r * UNSTARTED_DIM, c.g * UNSTARTED_DIM, c.b * UNSTARTED_DIM};
}


// Fighter f's colour when it exists, else the neutral grey.
Rgb fighter_or_neutral(int f) {
  // A missing fighter gives the neutral grey, so room colours still work before both fighters
  // exist.
  return game.player[f] ? rgb_of(game_player_colour(f, 0)) : NEUTRAL;
}

// The current turtle alpha is kept; only the colour channels are scaled.
void set_tint_scaled(float k, Rgb c) { turtle_set_rgba(k * c.r, k * c.g, k * c.b, turtle.a); }

}  // namespace

// Initial indices: fighter 0 main 0 and second 3, fighter 1 main 1 and second 4.
PlayerColours player_colours = {PLAYER_COLOURS_INITIAL, {0, 1, 3, 4}};

Rgb game_fg_colour1() { return dimmed_until_started(palette_colour(PaletteColour::colour1)); }
Rgb game_fg_colour2() { return dimmed_until_started(palette_colour(PaletteColour::colour2)); }
Rgb game_bg_colour() { return palette_colour(PaletteColour::colourbg); }
Rgb game_bg_colour2() { return palette_colour(PaletteColour::colourbg2); }
Rgb game_water_colour() { return palette_colour(PaletteColour::colourwater); }
Rgb game_water_hi_colour() { return palette_colour(PaletteColour::colourwaterh); }
Rgb game_special_colour() { return palette_colour(PaletteColour::colourspecial); }
Rgb game_special_colour2() { return palette_colour(PaletteColour::colourspecial2); }

void colours_blend_to(const Palette& target) {
  // The old palette is the current target, not the blended colour on screen.
  game.old_palette = game.palette;
  game.palette = target;
  game.lerp_time = PALETTE_BLEND_TICKS;
}

void colours_tick() {
  if (game.lerp_time > 0) game.lerp_time--;
  else if (game.lerp_time < 0) game.lerp_time++;
}

void colours_set(const Palette& palette) {
  game.palette = palette;
  // Old and new are equal, so even a pending countdown shows no blend.
  game.old_palette = palette;
  game.lerp_time = 0;
}

Rgba game_player_colour(int fighter, int second) {
  const int main_index = player_colours.index[slot_of(fighter, 0)];
  if (!second) return player_colours.table[main_index];
  const int second_index = player_colours.index[slot_of(fighter, 1)];
  Rgba c = player_colours.table[second_index];
  if (main_index != second_index) return c;
  // A second colour equal to the main one still needs to differ: the animated colour rotates its
  // channels, others are dimmed, so (1, 0.1, 0.1) becomes (0.75, 0.075, 0.075).
  if (second_index == PLAYER_COLOUR_ANIMATED) return Rgba{c.g, c.b, c.r, c.a};
  return Rgba{c.r * SAME_COLOUR_DIM, c.g * SAME_COLOUR_DIM, c.b * SAME_COLOUR_DIM, c.a};
}

int game_player_colour_index(int fighter, int second) {
  return player_colours.index[slot_of(fighter, second)];
}

void game_set_player_colour_index(int fighter, int second, int value) {
  player_colours.index[slot_of(fighter, second)] = wrap_index(value);
}

void game_inc_player_colour(int fighter, int second) { game_inc_player_colour_ex(fighter, second, 1); }

void game_inc_player_colour_ex(int fighter, int second, int step) {
  const int s = step > 0 ? 1 : (step < 0 ? -1 : 0);
  const int me = mod2(fighter);
  // For a step of plus or minus one this is the opposing fighter.
  const int other = mod2(fighter + s);  // me again when s is 0
  int* idx = player_colours.index;
  int& slot = idx[slot_of(me, second)];
  const int old = slot;
  slot = wrap_index(old + s);

  // Fighter 0 main 2 and second 3, fighter 1 main 3 and second 3: stepping fighter 0's main to 3
  // matches both pairs, so the index moves on to 4 instead.
  const bool same_look = idx[me] == idx[other] && idx[2 + me] == idx[2 + other];
  const int my_other_index = idx[slot_of(me, !second)];
  // Black is allowed to be shared only when it is both of this fighter's colours.
  const bool both_black = slot == SHARED_BLACK && my_other_index == SHARED_BLACK;
  if (same_look && !both_black) slot = wrap_index(old + 2 * s);
}

void game_update_animated_colour(unsigned ticks) {
  // Five degrees a tick gives one full cycle every 72 ticks; the three channels are 120 degrees
  // apart and each stays in 0.2..1.0.
  const double a = 5.0 * ticks;
  Rgba& c = player_colours.table[PLAYER_COLOUR_ANIMATED];
  c.r = 0.6f + 0.4f * sine_deg(a);
  c.g = 0.6f + 0.4f * sine_deg(a + 120.0);
  c.b = 0.6f + 0.4f * sine_deg(a + 240.0);
  c.a = 1.0f;
}

int game_is_started() { return game.game_started; }

Rgb game_vintrel_colour() {
  const int n = mapgen_room_defs();
  // Rooms before room n-1 take fighter 0's colour, rooms from n on take fighter 1's, and room n-1
  // itself is neutral; game_not_vintrel_colour swaps the two fighters.
  if (game.game_active_room < n - 1) return fighter_or_neutral(0);
  if (game.game_active_room >= n) return fighter_or_neutral(1);
  return NEUTRAL;
}

Rgb game_not_vintrel_colour() {
  const int n = mapgen_room_defs();
  if (game.game_active_room < n - 1) return fighter_or_neutral(1);
  if (game.game_active_room >= n) return fighter_or_neutral(0);
  return NEUTRAL;
}

Rgba game_seed_colour() {
  float rgb[3];
  angle_colour(rgb, static_cast<float>(game.seed), 1.0f, 1.0f);
  return Rgba{rgb[0], rgb[1], rgb[2], 1.0f};
}

Rgba game_leader_colour() { return Rgba{1.0f, 0.25f, 0.2f, 1.0f}; }

void tinter_flat(int i) {
  // Brightness cycles every four rows: 0.5, 1, 0.5, 0 for rows 0 to 3.
  const float k = 0.5f + 0.5f * sine_deg(90.0 * i);
  set_tint_scaled(k, game_bg_colour());
}

void tinter_gradient3(int i) {
  const float k = 0.5f + 0.5f * sine_deg(90.0 * i);
  // Rows whose bit 2 is set (4..7 of every eight) take the second background colour.
  set_tint_scaled(k, (i & 2) ? game_bg_colour2() : game_bg_colour());
}
