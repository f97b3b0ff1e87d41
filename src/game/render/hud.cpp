#include "game/render/hud.h"

#include "game/app/layout.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/gfx.h"
#include "game/render/text.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

constexpr int MISC_ARROW = 15;
constexpr float ARROW_TOP = 24.0f;       // view pixels from the top
constexpr float ARROW_INSET = 24.0f;     // view pixels from the side it points to
constexpr float SCORE_GAP = 32.0f;       // each score this far from the colon
constexpr unsigned BLINK_BIT = 16;       // a match-point score blinks with this tick bit

// Whether the leader gets its arrow: not once the match is won, and not in
// a one-room arena when the leader already stands near its goal side.
bool arrow_shown(const Thing* leader) {
  if (!leader || game_is_win_condition()) return false;
  const int n = mapgen_room_defs();
  const float half_view = game_w * 0.5f;
  if (game.game_active_room <= 0) {
    if (leader == game.player[0]) return true;
    if (n == 1 && leader->x < half_view) return false;
  }
  if (game.game_active_room < 2 * n - 2 || leader == game.player[1] || n != 1) return true;
  return !(leader->x > static_cast<float>(map_pixels_w()) - half_view);
}

// A score's pulse after it changed: scale x and y.
void pulse_scale(float w, double* sx, double* sy) {
  const double wave = w * sine_deg(w * 7200.0);
  *sx = wave + w + 1.0;
  *sy = wave + w + 2.0;
}

void draw_one_score(int fighter, float x, float y) {
  const int target = arena_field(ArenaField::score_target);
  const int score = arena_score(fighter);
  const Turtle saved = turtle_save();
  const float w = score_shudder_scale(fighter);
  double sx, sy;
  pulse_scale(w, &sx, &sy);
  turtle_trans(x, y);
  turtle_set_scalex(saved.scale_x * sx);
  turtle_set_scaley(saved.scale_y * sy);
  const Rgba c = game_player_colour(fighter, 0);
  const bool dark = c.r + c.g + c.b < 0.5f;
  float alpha = 1.0f;
  if (score == target - 1 && (game.game_ticks & BLINK_BIT)) alpha = 0.0f;  // match point
  if (dark || sine_deg(w * 3600.0) < 0) {
    turtle_set_rgba(1, 1, 1, alpha);
  } else {
    turtle_set_rgba(c.r, c.g, c.b, alpha);
  }
  plot_textf(GLYPHS_ALIGN_CENTRE, "%d", score);
  turtle_restore(saved);
}

}  // namespace

void draw_leader_arrow() {
  const Thing* leader = game.leader;
  if (!arrow_shown(leader)) return;
  const Turtle saved = turtle_save();
  const float side = leader->goal_dir;
  const double x = (game_w * 0.5 - ARROW_INSET + 6.0 * sine_deg(game.game_ticks * 10.0)) * side;
  turtle_trans(x, game_h * 0.5 - ARROW_TOP);
  turtle_set_rgba(leader->colour.r, leader->colour.g, leader->colour.b, 1.0f);
  const Turtle at = turtle_save();
  turtle_set_scalex(at.scale_x * 2.0);
  sprite_batch_plot(sprite_get(misc_id + MISC_ARROW), side < 1 ? 1 : 0, SPRITE_BATCH_NORMAL);
  turtle_restore(at);
  turtle_set_rgba(0, 0, 0, 1);
  plot_text_noshadow("GO", GLYPHS_ALIGN_CENTRE);
  turtle_restore(saved);
}

void draw_score() {
  if (arena_field(ArenaField::score_target) == 0 || !game.game_started) return;
  const Turtle saved = turtle_save();
  const float y = -(game_h * 0.5f - static_cast<float>(tile_h()));
  turtle_trans(0, y);
  turtle_set_scaley(saved.scale_y * 2.0);
  turtle_set_rgba(1, 1, 1, 1);
  plot_text(":", GLYPHS_ALIGN_CENTRE);
  turtle_restore(saved);
  draw_one_score(0, -SCORE_GAP, y);
  draw_one_score(1, SCORE_GAP, y);
}
