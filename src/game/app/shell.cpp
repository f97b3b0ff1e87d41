#include "game/app/shell.h"

#include "game/app/commands.h"
#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/menu_sounds.h"
#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/render/gfx.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"

namespace {

// The shell's process-wide record.
struct Shell {
  int paused = 0;            // while set, commands read 0 and matches stand still
  unsigned ui_ticks = 0;     // +1 per tick while not paused; menu animations
  int pointer_timer = 0;     // ticks; 60 on each mouse press or hold
  int pointer_repeat = 0;    // consecutive ticks with pointer 0 active
  int click_guard = 0;       // while non-zero, mouse buttons are not handed on
  int slow_motion = 0;
  int atlas_view = 0;
  int typing = 0;            // the keyboard types: cursors follow the controllers only
};
Shell shell;

constexpr int POINTER_ACTIVE_TICKS = 60;

// Keeps the mouse cursor shown while pointer 0 keeps acting.
void track_pointer_repeat() {
  const PointerState* p = input_pointer(0);
  if (!p) return;
  if (p->state != 0) {
    if (shell.pointer_repeat > 4) {
      if (shell.pointer_timer > 54) shell.pointer_timer = POINTER_ACTIVE_TICKS;
      else if (shell.pointer_timer < 10) shell.pointer_timer = 15;
      else shell.pointer_timer += 5;
    }
    shell.pointer_repeat++;
  } else {
    shell.pointer_repeat = 0;
  }
}

}  // namespace

int keydown(int code) { return (input_key_state(code) & INPUT_WENT_DOWN) ? 1 : 0; }
int keyup(int code) { return (input_key_state(code) & INPUT_WENT_UP) ? 1 : 0; }
int keyshift() { return (input_key_held(K_LSHIFT) || input_key_held(K_RSHIFT)) ? 1 : 0; }
int keyctrl() { return (input_key_held(K_LCTRL) || input_key_held(K_RCTRL)) ? 1 : 0; }

void main_pause(int v) { shell.paused = v; }
int main_is_paused() { return shell.paused; }
unsigned main_ui_ticks() { return shell.ui_ticks; }
int main_pointer_activity() { return shell.pointer_timer; }
int main_click_guard() { return shell.click_guard; }
void main_set_click_guard(int v) { shell.click_guard = v; }
int main_slow_motion() { return shell.slow_motion; }
int main_atlas_view() { return shell.atlas_view; }
void shell_reset() { shell = Shell{}; }
void main_set_typing(int on) { shell.typing = on ? 1 : 0; }
int main_typing() { return shell.typing; }

namespace {

// Reloading the art and re-creating the window take long; the audio thread
// keeps playing meanwhile, so the device lock is let go around them. They
// touch no sound state.
void reload_art() {
  const int held = wrapper_audio_unlock();
  if (load_gfx_reload() != GFX_SPRITES_MISSING) tiledef_forget_animation();
  if (held) wrapper_audio_lock();
}

void change_window(int fullscreen_key, int size_key) {
  const int held = wrapper_audio_unlock();
  if (fullscreen_key) main_set_fullscreen(!main_is_fullscreen());
  if (size_key) main_cycle_window_size();
  if (held) wrapper_audio_lock();
}

}  // namespace

int main_update() {
  if (keydown(K_F2)) reload_art();
  if (keydown(K_F9)) {
    shell.slow_motion = !shell.slow_motion;
    sound_pip(shell.slow_motion ? 2.0f : 1.0f, 50.0f);
  }
  if (keydown(K_F12)) shell.atlas_view = !shell.atlas_view;
  main_update_tune(qor_ticks());
  if (!shell.paused) shell.ui_ticks++;
  if (shell.pointer_timer > 0) shell.pointer_timer--;
  if (keydown(K_F11) || keydown(K_F1)) change_window(keydown(K_F11), keydown(K_F1));
  if (keydown(K_F10)) {
    sound_pip(1.0f, 10.0f);
    shell.paused = !shell.paused;
  }
  return adjust_layout();
}

namespace {

// Each player's cursor moves or clicks with that player's new commands.
void navigate_cursors() {
  bool moved = false;
  for (int p = 0; p < CURSOR_PLAYERS; p++) {
    if (main_cursor_disabled(p)) continue;
    const int mask = CMD_POLL_EDGE | (shell.typing ? CMD_POLL_PADS : 0);
    const int commands = shell.paused ? 0 : main_player_poll_cmds(p, mask);
    if (main_cursor_navigate(p, commands)) moved = true;
  }
  if (moved) menu_sound_move();
}

// The mouse buttons on the page: a release clicks, a press or a hold
// presses (and keeps the mouse cursor shown for a second). The right button
// clicks in mode 2, which steps choosers backwards.
void click_pointers(int pointers) {
  const unsigned generation = buttons_generation();
  for (int i = 0; i < pointers; i++) {
    const PointerState* p = input_pointer(i);
    if (!p) break;
    const int mode = i == 2 ? 2 : 0;
    const float x = static_cast<float>(p->x), y = static_cast<float>(p->y);
    if (p->state & INPUT_WENT_UP) {
      button_do_click_ex(x, y, i, mode, BUTTON_CLICK);
    } else if (p->state & INPUT_WENT_DOWN) {
      button_do_click_ex(x, y, i, mode, BUTTON_PRESS);
      shell.pointer_timer = POINTER_ACTIVE_TICKS;
    } else if (p->down) {
      button_do_click_ex(x, y, i, mode, BUTTON_HOLD);
      shell.pointer_timer = POINTER_ACTIVE_TICKS;
    }
    if (i == 0) track_pointer_repeat();
    // A click that built a new page (or left the screen) ends the tick's
    // clicks: the other pointers must not land on the new page.
    if (buttons_generation() != generation) break;
  }
}

}  // namespace

int main_update_with_buttons(int pointers) {
  const int changed = main_update();
  navigate_cursors();
  turtle_set_scale(global_scale);
  if (shell.click_guard == 0) click_pointers(pointers);
  buttons_update();
  return changed;
}

void main_draw() {
  main_sprite_batches_draw();
  turtle_set_scale(global_scale);
  turtle_set_angle(0);
  buttons_draw();
  const Turtle saved = turtle_save();
  turtle_set_pos_unscaled(wrapper_display_w() * 0.5, wrapper_display_h() * 0.5);
  particles_draw_ex(1, 0.0f, 0.0f, 0);
  turtle_restore(saved);
  main_cursors_draw();
  main_sprite_batches_draw();
  if (shell.atlas_view) atlas_view_draw();
}

void main_set_pointer_activity(int ticks) { shell.pointer_timer = ticks; }
