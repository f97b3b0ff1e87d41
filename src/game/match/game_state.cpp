#include "game/match/game_state.h"

namespace {

// The record before any match is set up: no room handled yet, flat backdrop.
GameState initial_game_state() {
  GameState g = {};
  g.game_old_active_room = -1;
  g.tinter = tinter_flat;
  return g;
}

}  // namespace

GameState game = initial_game_state();

float match_view_w() { return static_cast<float>(game.rules.view_w); }
float match_view_h() { return static_cast<float>(game.rules.view_h); }
