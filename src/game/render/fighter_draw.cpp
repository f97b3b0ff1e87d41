#include "game/render/fighter_draw.h"

#include <cmath>

#include "game/app/layout.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/text.h"
#include "game/world/map.h"
#include "game/world/tile_actions.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

constexpr int MISC_SWORD = 0;        // the blade held in the swordfight
constexpr int MISC_SWORD_CARRIED = 1;
constexpr int GLYPH_EDGE_TIP = 159;  // off-screen marker: arrowhead
constexpr int GLYPH_EDGE_TAIL = 158;

void plot(int id, bool flip) {
  sprite_batch_plot(sprite_get(id), flip ? 1 : 0, SPRITE_BATCH_NORMAL);
}

void set_colour(const Rgba& c) { turtle_set_rgba(c.r, c.g, c.b, c.a); }

bool flipped(const Thing* f) { return f->facing < 0; }

// The duck pose's tucked sword: where it sits for each duck stage.
void draw_tucked_sword(Thing* f) {
  const float s = f->facing;
  const Turtle saved = turtle_save();
  turtle_set_rgba(1, 1, 1, saved.a);
  switch (f->stage) {
    case 1:
      turtle_trans(-(f->frame == 12 ? 6 : 5) * s, -8);
      turtle_turn(170 * s);
      break;
    case 2:
      turtle_trans(8 * s, -6);
      turtle_turn(30 * s);
      break;
    default:
      turtle_trans(4 * s, f->frame == 11 ? -7 : -6);
      turtle_turn(15 * s);
      break;
  }
  turtle_trans(3 * s, 0);
  plot(misc_id + MISC_SWORD_CARRIED, flipped(f));
  turtle_restore(saved);
}

// Which screen edge marks a fighter `rel_x` world pixels from the camera:
// -1 left, 1 right, 0 while it is dead or not far off the view's side.
int edge_side(const Thing* f, float rel_x) {
  const float limit = game_w * 0.5f + 8.0f;
  if (f->dead != 0 || std::fabs(rel_x) <= limit) return 0;
  return rel_x < 0 ? -1 : 1;
}

// A fighter far off the view's side: an arrow at that screen edge.
bool draw_edge_marker(Thing* f, float rel_x) {
  const int edge = edge_side(f, rel_x);
  if (edge == 0) return false;
  const float side = static_cast<float>(edge);
  const Turtle saved = turtle_save();
  turtle.x = saved.x - rel_x * saved.scale_x + side * (game_w * 0.5f - 4.0f) * saved.scale_x;
  turtle_trans(0, sine_deg(game.game_ticks * 10.0));
  sprite_batch_plot(sprite_get(glyphs_id + GLYPH_EDGE_TIP), side > 0, SPRITE_BATCH_NORMAL);
  turtle_trans(-8.0 * side, 0);
  sprite_batch_plot(sprite_get(glyphs_id + GLYPH_EDGE_TAIL), side > 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
  return true;
}

void draw_fighter(Thing* f, float rel_x) {
  set_colour(f->colour);
  if (draw_edge_marker(f, rel_x)) return;
  turtle_trans(0, 1);
  if (f->shake > 0) turtle_trans(sine_deg(f->shake * 60.0), 0);
  turtle_set_angle(f->spin_angle);
  switch (f->pose) {
    case POSE_ARMED:
      draw_player_swordfight(f);
      break;
    case POSE_DUCK:
      draw_player_body(f);
      if (!f->unarmed) draw_tucked_sword(f);
      break;
    case POSE_DEAD:
      draw_player_body(f);
      break;
    case POSE_UNARMED:
      draw_player_fists(f);
      break;
    case POSE_THROW:
      draw_player_throw(f);
      break;
    case POSE_STUNNED:
      if (f->unarmed) draw_player_run(f);
      else draw_player_swordfight(f);
      break;
    default:
      draw_player_run(f);
      break;
  }
}

// The figure's bob while it stands ready (e = sideways, the rest up).
void bob(const Thing* f, double c) {
  const double e = sine_deg(f->slot * 123.0 + game.game_ticks * 10.0);
  const double g = 1.0 - e * e;
  turtle_trans(e, g * c * c * g * g * 2.0);
}

// A sprite of the fighter sheet with its grey mask in the second colour.
void plot_masked(const Thing* f, int frame, float alpha) {
  plot(sprites_id + frame, flipped(f));
  const Turtle before = turtle_save();
  turtle_set_rgba(f->colour2.r, f->colour2.g, f->colour2.b, f->colour2.a * alpha);
  plot(sprites_id + sprites_count / 2 + frame, flipped(f));
  turtle_restore(before);
}

void draw_sword(Thing* s) {
  const Turtle saved = turtle_save();
  // A loose sword is half lit by the room's light at its height.
  const float light = tile_vert_lighting(static_cast<int>(s->y / tile_h()), 0.0f);
  turtle_set_rgba((s->colour.r + light) * 0.5f, (s->colour.g + light) * 0.5f,
                  (s->colour.b + light) * 0.5f, s->colour.a);
  turtle_set_angle(s->stage ? s->arm : s->angle);
  // The picture points right. Turned to a heading to the left it would lie
  // on its back: mirrored top to bottom it keeps its back edge up (a
  // left-right mirror would turn the tip back the way it came).
  if (s->facing < 0) turtle_set_scaley(-turtle.scale_y);
  plot(misc_id + static_cast<int>(s->frame), false);
  turtle_restore(saved);
}

}  // namespace

void draw_player_body(Thing* f) {
  const Turtle saved = turtle_save();
  plot(sprites_id + static_cast<int>(f->frame), flipped(f));
  set_colour(Rgba{f->colour2.r, f->colour2.g, f->colour2.b, f->colour2.a * saved.a});
  plot(sprites_id + sprites_count / 2 + static_cast<int>(f->frame), flipped(f));
  if (f->icon_timer != 0) {
    turtle_set_angle(0);
    const double lift = 12.0 + (f->icon_timer > 0 ? 8.0 / (f->icon_timer + 1) : 0.0);
    turtle_trans(0, lift);
    if (game.game_ticks & 4) turtle_set_rgba(1, 1, 0, 1);
    else turtle_set_rgba(1, 0.5f, 0, 1);
    const char text[2] = {static_cast<char>(f->icon), 0};
    plot_text_noshadow(text, 1);
  }
  turtle_restore(saved);
}

void draw_player_swordfight(Thing* f) {
  const Turtle saved = turtle_save();
  const float s = f->facing;
  bob(f, (f->action & ACT_STRIKE_MASK) ? 1.0 - f->reach : 1.0);
  const double recoil = f->shake < 0 ? sine_deg(f->shake * 90.0) : 0.0;
  if (f->dead == 0 && !f->unarmed) {
    const Turtle figure = turtle_save();
    turtle_move(recoil);
    turtle_turn(f->arm_smooth * s * 0.8);
    turtle_trans((f->state_c + 6 + f->thrust * 4) * s, 0);
    turtle_set_rgba(1, 1, 1, figure.a);
    turtle_turn(s * f->angle * 0.8);
    turtle_trans(4 * s, 0);
    plot(misc_id + MISC_SWORD, flipped(f));
    turtle_restore(figure);
    turtle_move(recoil);
    turtle_turn(f->arm_smooth * s * 0.8);
    turtle_trans((f->state_c + f->thrust * 4) * s, 0);
    plot(sprites_id + f->frame2, flipped(f));
    turtle_restore(figure);
  }
  draw_player_body(f);
  turtle_restore(saved);
}

// Unarmed: ready fists behind the body, or a punch or kick in front.
void draw_player_fists(Thing* f) {
  const Turtle saved = turtle_save();
  const float s = f->facing;
  const bool ready = f->stage == 2;  // the unarmed stance
  if (ready) bob(f, 1.0);
  if (f->shake < 0) turtle_move(sine_deg(f->shake * 90.0));
  if (!ready) draw_player_body(f);
  const Turtle figure = turtle_save();
  turtle_turn(f->arm_smooth * s * (ready ? 0.75 : 0.5));
  turtle_trans((ready ? -1.0 : 1.0) * s, 0);
  turtle_trans(f->thrust * f->thrust * 4.0 * s, 0);  // the front fist reaches out
  plot_masked(f, f->frame2, figure.a);
  turtle_restore(figure);
  if (ready) draw_player_body(f);
  if (f->cooldown == 0) {
    turtle_trans((ready ? 1.0 : -1.0) * s, 0);
    plot_masked(f, f->frame2 + 1, figure.a);
  } else if (f->frame3) {
    turtle_turn((f->thrust * f->thrust * 120.0 - 60.0) * s);
    plot_masked(f, f->frame3, figure.a);
  }
  turtle_restore(saved);
}

// The throw: winding up with the sword behind the head, then the empty
// hand following through.
void draw_player_throw(Thing* f) {
  const Turtle saved = turtle_save();
  const float s = f->facing;
  const Turtle figure = turtle_save();
  turtle_turn(f->arm * 0.5 * s);
  if (f->action) {
    const double t = f->thrust;
    turtle_trans((t * t * t * 4.0 + 4.0) * s, 0);
    plot(sprites_id + f->frame2, flipped(f));
  } else {
    const double w = 1.0 - f->thrust;
    const Turtle arm = turtle_save();
    turtle_set_rgba(1, 1, 1, figure.a);
    turtle_trans(-(4.0 * w + 6.0) * s, 1);
    turtle_turn((225.0 - 45.0 * w) * s);
    turtle_trans(4.0 * s, 0);
    plot(misc_id + MISC_SWORD, flipped(f));
    turtle_restore(arm);
    turtle_trans(-4.0 * w * s, 0);
    plot(sprites_id + f->frame2, flipped(f));
  }
  turtle_restore(figure);
  draw_player_body(f);
  turtle_restore(saved);
}

void draw_player_run(Thing* f) {
  draw_player_body(f);
  if (f->unarmed || f->dead != 0) return;
  const Turtle saved = turtle_save();
  const float s = f->facing;
  const int k = static_cast<int>(f->frame % 3);
  turtle_set_rgba(1, 1, 1, saved.a);
  turtle_trans((9 - k) * s, k + 2);
  turtle_trans(4 * s, -3);
  turtle_trans(-8 * s, 0);
  turtle_turn(s * f->arm);
  turtle_trans(8 * s, 0);
  turtle_turn((-5 * k - 45) * s);
  turtle_turn(45 * s);
  plot(misc_id + MISC_SWORD_CARRIED, flipped(f));
  turtle_restore(saved);
}

int fighter_edge_side(const Thing* f) { return f ? edge_side(f, f->x - game.camera.x) : 0; }

void draw_things(int layer) {
  const Camera& cam = game.camera;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* t = thing_at(slot);
    if (!t || t->layer != layer || t->hidden) continue;
    const Turtle saved = turtle_save();
    const float rel_x = t->x - cam.x;
    turtle_trans(rel_x, -(t->y - cam.y));
    switch (t->kind) {
      case ThingKind::fighter:
        draw_fighter(t, rel_x);
        break;
      case ThingKind::sword:
        draw_sword(t);
        break;
      case ThingKind::hazard:
        plot(static_cast<int>(t->frame), false);
        break;
      case ThingKind::mine:
      case ThingKind::none:
        break;
    }
    turtle_restore(saved);
  }
}
