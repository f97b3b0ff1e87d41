// The match: set-up, the per-tick update that orders everything in it, and
// the application state that runs it.
#pragma once

#include <cstdint>

#include "qor/core/state.h"

// Full set-up of a match in the selected arena.
void game_init();
void game_reset();
// Starts the start countdown on the first call; later calls mark a resume.
void game_start();
// One tick of the match. active = 1 while the match is being played; 0 runs
// the arena idly (behind the menus).
void game_update(int active);
// Runs every cell of a room slot with the room-reset action.
void reset_room(int slot);
// Called by waterfall cells during the room tick.
void game_inc_waterfall();
// Fraction of the local day elapsed, 0..1.
double time_scale();

// Where human fighters' command bytes come from. The default reads the key
// mapping (held keys); the headless simulator supplies recorded or generated
// bytes instead.
using game_command_fn = uint8_t (*)(int fighter);
void game_set_command_source(game_command_fn fn);  // null restores the default

// The state that runs a match.
extern StateDef game_state;
// Where the match returns to when it ends or a player leaves it with
// control+Q (the main menu).
void game_set_exit_state(StateDef* state);
// Ends the match: back to the exit state.
void game_leave();
// 1 once the match's end countdown ran out (the match is over).
int game_match_ended();
