/*
 * An arena viewer screen that builds a fresh match of the selected arena and lets the arrow keys
 * look through it. Left and right move the camera from room slot to room slot, and up and down
 * change the arena setting and rebuild at the middle room. Enter or Space switch to the match
 * state. The current slot lives in `view` and is shared by the state callbacks, preview_show and
 * preview_slot.
 */
#include "game/app/preview_state.h"

#include <algorithm>

#include "game/app/layout.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/match/camera.h"
#include "game/match/colours.h"
#include "game/app/match_screen.h"
#include "game/app/settings.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/scene.h"
#include "game/render/text.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

void enter();
void update();
void render();
StateDef state = {enter, update, render, nullptr};

struct Preview {
  int slot = -1;   // room slot in view; -1 = the middle room
};
Preview view;

void centre_camera() {
  // Centres on the slot's room: slot 2 with 320-pixel rooms puts x at 2.5 * 320 = 800.
  game.camera.x = (view.slot + 0.5f) * static_cast<float>(mapgen.room_pixel_w);
  // The view sits one tile above the room's middle height, as in a match.
  game.camera.y = camera_clamp_view_y(static_cast<float>(map_pixels_h()) * 0.5f - tile_h());
}

// A fresh match of the selected arena with both fighters standing idle,
// shown at full brightness.
void build() {
  main_new_match();
  // start_match clears this flag again just before switching to the match state.
  game.game_started = 1;
}

void step_slot(int delta) {
  const int count = game_room_count();
  // Stops at the ends rather than wrapping: with 5 rooms, slot 4 plus 1 stays at 4.
  view.slot = std::clamp(view.slot + delta, 0, count - 1);
  game.game_active_room = view.slot;
  // Steps blend toward the slot's palette, while preview_show sets it at once.
  if (const Palette* p = mapgen_slot_palette(view.slot)) colours_blend_to(*p);
  centre_camera();
}

void enter() {
  qor_set_quit_key(K_ESC);
  game_set_exit_state(&state);
  preview_show(view.slot);
}

// Enter starts a match in the arena on show.
void start_match() {
  game.game_started = 0;
  state_switch(&game_state);
}

void update() {
  main_update_with_buttons(3);
  if (keydown(K_LEFT)) step_slot(-1);
  if (keydown(K_RIGHT)) step_slot(+1);
  if (keydown(K_UP) || keydown(K_DOWN)) {
    // The arena number is stepped from the one now in play, and the view restarts at the middle
    // room.
    settings[SET_ARENA] = arena_field(ArenaField::arena) + (keydown(K_UP) ? 1 : -1);
    preview_show(-1);
  }
  if (keydown(K_ENTER) || keydown(K_SPACE)) {
    // Returns so that no preview tick runs after the switch.
    start_match();
    return;
  }
  centre_camera();
  colours_tick();
  game_update_animated_colour(game.game_ticks);
  tiledef_update();
  game.game_ticks++;
  trace_match_tick("viewer");
}

void draw_caption() {
  const Turtle saved = turtle_save();
  turtle_set_angle(0);
  turtle_set_rgba(1, 1, 1, 1);
  turtle_set_pos_unscaled(4 * global_scale, wrapper_display_h() - 6 * global_scale);
  plot_textf(0, "\"%s\"  room slot %d of %d", mapgen.map_name ? mapgen.map_name : "?",
             view.slot, game_room_count());
  turtle_restore(saved);
}

void render() {
  game_render_begin();
  game_render();
  draw_caption();
  main_draw();
}

}  // namespace

StateDef* preview_state() { return &state; }

void preview_show(int slot) {
  build();
  const int middle = mapgen_room_defs() - 1;
  // A negative slot means the middle (mapgen_room_defs() - 1), and any slot is clamped to the
  // rooms that exist.
  view.slot = std::clamp(slot < 0 ? middle : slot, 0, game_room_count() - 1);
  game.game_active_room = view.slot;
  if (const Palette* p = mapgen_slot_palette(view.slot)) colours_set(*p);
  centre_camera();
  tiledef_update();
}

int preview_slot() { return view.slot; }
