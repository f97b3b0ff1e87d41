/*
 * Runs the intro screen as a state. enter stamps the start time, update starts two growl effects
 * at fixed delays after it, and render draws three turning triangles over a clear colour. The
 * start time and a stage counter are the only state kept, so each growl fires once per entry.
 */
#include "qor/core/intro.h"

#include <algorithm>

#include "qor/audio/synth_effects.h"
#include "qor/audio/synth_recipes.h"
#include "qor/core/qor.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

struct Intro {
  double start = 0;  // qor_seconds() at entry
  int stage = 0;     // 0, 1 or 2: how many growls have started
};
Intro intro;

// A deep growl at `hz` under a low-pass at three times that.
void growl(float hz, float cutoff) {
  EffectSlot* e = synth_effect(synth_effect_growl);
  e->freq = hz;
  e->cutoff = cutoff;
  e->q = 0.9f;
  e->decay = 3000.0f;
  e->ramp_from = 2000.0f;
  e->ramp_to = 200.0f;
}

void enter() {
  intro.start = qor_seconds();
  // Resetting the stage lets a later entry replay both growls.
  intro.stage = 0;
}

void update() {
  const double elapsed = qor_seconds() - intro.start;
  // Two growls: a low C, then the B below it.
  if (intro.stage == 0 && elapsed >= 0.5) {
    intro.stage = 1;
    growl(32.704f, 98.112f);
  }
  // Both checks run in the same call, so a first update that comes after 3 s starts both growls
  // together.
  if (intro.stage == 1 && elapsed >= 3.0) {
    intro.stage = 2;
    growl(30.868f, 92.604f);
  }
}

void render() {
  const double t = qor_seconds();
  const float a = 0.5f + 0.5f * sine_deg(180.0 * t);
  draw_clear(0.0f, 1.0f - a, 0.0f);
  poly_draw_start();
  // The turtle is saved and restored, so drawing after this frame sees it unchanged.
  const Turtle saved = turtle_save();
  turtle_set_rgba(0.0f, a, 0.0f, 1.0f);
  turtle_set_pos_unscaled(wrapper_display_w() / 2.0, wrapper_display_h() / 2.0);
  turtle_set_scale(1.0 + 0.25 * sine_deg(15.0 * t));
  turtle_set_angle(60.0 * t);
  const double f = std::min(wrapper_display_w(), wrapper_display_h()) / 4;
  // The offsets (-f, f), (2f, 0) and (-f, -f) add up to zero, so each triangle begins from the
  // same point before the 120-degree turn.
  for (int i = 0; i < 3; i++) {
    turtle_trans(-f, f);
    poly_point();
    turtle_trans(2 * f, 0);
    poly_point();
    turtle_trans(-f, -f);
    poly_point();
    poly_plot();
    turtle_turn(120.0);
  }
  turtle_restore(saved);
  poly_draw_end();
}

StateDef intro_state = {enter, update, render, nullptr};

}  // namespace

StateDef* qor_intro_state() { return &intro_state; }
