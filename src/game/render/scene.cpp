/*
 * Draws one match frame from back to front: a turning tinted backdrop, map layer 1, the far
 * particle layers with parallax, particles behind the map, map layer 0 with the remains, particles
 * over the map, the leader arrow and things, map layer -1, front particles and the score. A
 * main_sprite_batches_draw call after each group flushes it so the next group lands on top.
 * game_render_begin must run first to clear the screen and centre the turtle; game_render_frame
 * chains begin, scene and main_draw.
 */
#include "game/render/scene.h"

#include <algorithm>

#include "game/app/layout.h"
#include "game/app/shell.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/fighter_draw.h"
#include "game/render/gfx.h"
#include "game/render/hud.h"
#include "game/render/remains.h"
#include "game/render/particle_kinds.h"
#include "game/world/map.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

// A square larger than the view turning slowly behind everything, each
// corner tinted by the match's backdrop tinter.
void draw_backdrop() {
  const Turtle saved = turtle_save();
  poly_draw_start();
  // The angle swings between -720 and 720 degrees; at 0.025 degrees of phase per tick a full swing
  // takes 14400 ticks.
  turtle_set_angle(720.0 * sine_deg(game.game_ticks * 0.025));
  // With half-side s of 0.71 times the larger view size, the square covers the view at any angle:
  // for 320 by 180, s is about 227, past the half-diagonal of about 184.
  const double s = 0.71 * std::max(game_w, game_h);
  const double corners[4][2] = {{s, -s}, {-s, -s}, {-s, s}, {s, s}};
  tinter_fn tint = game.tinter ? game.tinter : tinter_flat;
  for (int i = 0; i < 4; i++) {
    // Each corner is placed from the centre, so the turtle is restored before the next one.
    const Turtle centre = turtle_save();
    tint(i);
    turtle_trans(corners[i][0], corners[i][1]);
    poly_point();
    turtle_restore(centre);
  }
  poly_plot();
  poly_draw_end();
  turtle_restore(saved);
}

void draw_particles(int layer, float parallax) {
  // The camera position is scaled by parallax, so at 1.0 the layer moves with the map.
  particles_draw_ex(0, game.camera.x * parallax, game.camera.y * parallax, layer);
}

void draw_map_layer(int layer) {
  map_set_draw_mode(layer);
  map_draw(game.camera.x, game.camera.y);
  // Mode 0 is restored so the layer's mode does not carry into later map draws.
  map_set_draw_mode(0);
}

}  // namespace

void game_render() {
  map_set_view(wrapper_display_w(), wrapper_display_h());
  draw_backdrop();
  turtle_set_rgba(1, 1, 1, 1);
  draw_map_layer(1);
  main_sprite_batches_draw();
  draw_particles(PARTICLE_LAYER_FARTHEST, PARTICLE_FAR_PARALLAX);
  draw_particles(PARTICLE_LAYER_FAR, PARTICLE_FAR_PARALLAX);
  main_sprite_batches_draw();
  draw_particles(PARTICLE_LAYER_BEHIND_MAP, 1.0f);
  main_sprite_batches_draw();
  draw_map_layer(0);
  draw_remains();
  main_sprite_batches_draw();
  draw_particles(PARTICLE_LAYER_OVER_MAP, 1.0f);
  main_sprite_batches_draw();
  draw_leader_arrow();
  // Things are drawn from layer 1 down to -2, each later layer over the earlier ones.
  for (int layer : {1, 0, -1, -2}) draw_things(layer);
  main_sprite_batches_draw();
  draw_map_layer(-1);
  main_sprite_batches_draw();
  draw_particles(PARTICLE_LAYER_FRONT, 1.0f);
  main_sprite_batches_draw();
  draw_score();
  main_sprite_batches_draw();
}

void game_render_begin() {
  turtle_set_scale(global_scale);
  turtle_set_angle(0);
  turtle_set_pos_unscaled(wrapper_display_w() * 0.5, wrapper_display_h() * 0.5);
  const Rgb bg = game_bg_colour();
  draw_clear(bg.r, bg.g, bg.b);
  turtle_set_rgba(1, 1, 1, 1);
}

void game_render_frame() {
  game_render_begin();
  game_render();
  main_draw();
}
