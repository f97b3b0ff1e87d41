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
