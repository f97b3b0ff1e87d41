#include "game/app/shell.h"

#include "game/app/layout.h"
#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/render/gfx.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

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

int main_update_with_buttons(int pointers) {
  const int changed = main_update();
  turtle_set_scale(global_scale);
  if (shell.click_guard == 0) {
    for (int i = 0; i < pointers; i++) {
      const PointerState* p = input_pointer(i);
      if (!p) break;
      // A press or a hold keeps the mouse cursor visible for a second.
      if (!(p->state & INPUT_WENT_UP) && ((p->state & INPUT_WENT_DOWN) || p->down)) {
        shell.pointer_timer = POINTER_ACTIVE_TICKS;
      }
      if (i == 0) track_pointer_repeat();
    }
  }
  return changed;
}

void main_draw() {
  main_sprite_batches_draw();
  if (shell.atlas_view) atlas_view_draw();
}
