// The application state that runs a match.
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/replay.h"
#include "game/render/scene.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"

namespace {

void enter() {
  qor_set_quit_key(0);  // Escape leaves the match instead of the program
  if (replay_active() && !game.game_started) {
    replay_start_match();
  } else {
    game_start();
  }
}

void update() {
  main_update_with_buttons(3);
  if (keydown(K_ESC)) {
    // The pause menu takes this key once the menus exist; until then Escape
    // ends the match.
    game_leave();
    return;
  }
  game_update(1);
  trace_match_tick("match");
}

void render() { game_render_frame(); }

}  // namespace

StateDef game_state = {enter, update, render, nullptr};
