// The application state that runs a match, with its one button: the pause
// button in the top right corner, which a player reaches by holding the
// menu command.
#include "game/app/cursors.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/replay.h"
#include "game/render/scene.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/ui/buttons.h"

namespace {

constexpr char PAUSE_GLYPH[] = "\x8f";

// The pause button, in the corner where the menus keep their forward
// arrow; the players' cursors wait on it.
void game_layout() {
  main_buttons_start();
  button_set_layout(5, 7);
  buttons_fg(1, 1, 1, 1);
  Button* pause = button(4, 0, 0, PAUSE_GLYPH);
  if (pause) {
    pause->backing = 0;
    pause->target = paused_options_state();
  }
  main_cursors_reset_to(pause);
}

void enter() {
  qor_set_quit_key(0);  // Escape opens the pause menu instead of quitting
  if (replay_active() && !game.game_started) {
    replay_start_match();
  } else {
    game_start();
  }
  game_layout();
}

void update() {
  if (main_update_with_buttons(3)) game_layout();
  if (state_current() != &game_state) return;  // the pause button was clicked
  if (keydown(K_ESC)) {
    state_switch(paused_options_state());
    return;
  }
  game_update(1);
  trace_match_tick("match");
  if (main_pointer_activity() > 0) main_set_pointer_activity(main_pointer_activity() - 1);
}

void render() { game_render_frame(); }

}  // namespace

StateDef game_state = {enter, update, render, nullptr};
