// Particle kinds of fight effects: falling bits, sparks, smoke puffs, the
// halves of shattered sprites, and the texts and numbers shown over the
// match.
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/particle_kinds.h"
#include "game/render/text.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

constexpr float GRAVITY = 0.15f;         // pixels per tick per tick
constexpr float SPARK_GRAVITY = 0.075f;
constexpr float SMOKE_CORE_SCALE_X = 0.75f;
constexpr float SMOKE_CORE_SCALE_Y = 0.6f;
constexpr double TEXT_RAINBOW_RATE = 60.0;  // degrees per match tick
constexpr double TEXT_LIFT = 16.0;          // text particles stand this far above their point
constexpr const char* WINNER_TEXT = "WINNER";

// The rainbow factor of one colour channel: 0.5 .. 1.
float rainbow(double phase) {
  return sine_deg(game.game_ticks * TEXT_RAINBOW_RATE + phase) * 0.25f + 0.75f;
}

}  // namespace

void game_particle_gravity(Particle* p) {
  particle_default_update(p);
  p->vy += GRAVITY;
}

void game_shatter_particle_update(Particle* p) {
  particle_default_update(p);
  p->vy += GRAVITY;
}

void spark_update(Particle* p) {
  particle_default_update(p);
  p->vy += SPARK_GRAVITY;
  if (p->value != 0.0f) {
    p->vx *= p->value;
    p->vy *= p->value;
  }
  // Flickers between orange and dark every four ticks.
  const float k = static_cast<float>(((static_cast<unsigned>(p->tag) + game.game_ticks) >> 2) & 1u);
  p->r = k;
  p->g = k * 0.5f;
  p->b = 0.0f;
}

void particle_update_you_win(Particle* p) {
  particle_default_update(p);
  p->x = game.camera.x;
  p->y = game.camera.y;
}

void square_smoke_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  const Sprite* sprite = sprite_get(p->sprite);
  sprite_batch_plot(sprite, p->flip, SPRITE_BATCH_NORMAL);
  turtle.scale_x *= SMOKE_CORE_SCALE_X;
  turtle.scale_y *= SMOKE_CORE_SCALE_Y;
  turtle.r = turtle.g = turtle.b = turtle.a;
  sprite_batch_plot(sprite, p->flip, SPRITE_BATCH_ADDITIVE);
}

void shatter_particle_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  Sprite half = *sprite_get(p->sprite);
  const auto offset = static_cast<int16_t>(p->value);
  if (p->tag) {
    half.w = static_cast<int16_t>(half.w / 2);
    half.x = static_cast<int16_t>(half.x + offset);
  } else {
    half.h = static_cast<int16_t>(half.h / 2);
    half.y = static_cast<int16_t>(half.y + offset);
  }
  // The particle stands at the half's own centre.
  sprite_batch_plot_centered(&half, p->flip, SPRITE_BATCH_NORMAL);
}

void particle_draw_text(Particle* p) {
  if (!p->text) return;
  turtle.a *= particle_pre_draw_and_fade(p);
  turtle.r *= rainbow(0.0);
  turtle.g *= rainbow(120.0);
  turtle.b *= rainbow(240.0);
  turtle_trans(0.0, TEXT_LIFT);
  plot_text(p->text, GLYPHS_ALIGN_CENTRE);
}

void particle_draw_you_win(Particle* p) {
  const float fade = particle_pre_draw_and_fade(p);
  turtle_set_rgba(rainbow(0.0), rainbow(120.0), rainbow(240.0), turtle.a * fade);
  plot_text(WINNER_TEXT, GLYPHS_ALIGN_CENTRE);
}

void particle_draw_number(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  plot_textf(GLYPHS_ALIGN_CENTRE, "%d", p->tag);
}
