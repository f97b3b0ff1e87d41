// The match: its set-up from its rules and the per-tick update that orders
// everything in it. The screens that show a match (app/) feed it command
// bytes, run its ticks and take its sounds; nothing here reads a key, the
// settings or the clock.
#pragma once

#include <cstdint>

#include "game/match/rules.h"

// Full set-up of a match: everything the last match or the arena behind the
// menus left is reset, and the rules (made safe first) are kept in the
// match record.
void game_init(const MatchRules& rules);
// The same match again from its start: the same rules and seed.
void game_reset();
// Starts the start countdown (none when the rules skip it) on the first
// call; later calls do nothing.
void game_start();
// One tick of the match. active = 1 while the match is being played; 0 runs
// the arena idly (behind the menus): nobody is given commands.
void game_update(int active);
// 1 once the match's end countdown ran out (the match is over); from then
// on game_update does nothing.
int game_match_ended();
// Runs every cell of a room slot with the room-reset action.
void reset_room(int slot);
// Called by waterfall cells during the room tick.
void game_inc_waterfall();
// Fraction of the local day elapsed, 0..1 (drawing only: the chandeliers'
// light).
double time_scale();

// The human sides' command bytes for the next game_update (the computer
// sides make their own). The menu bit (CMD_MENU) is ignored.
void game_set_commands(uint8_t fighter0, uint8_t fighter1);
// Or a function the update asks, inside the tick, for each human side's
// byte: the headless runner's generators, which look at the match as it is
// when commands are read. Null goes back to game_set_commands' bytes.
using game_command_fn = uint8_t (*)(int fighter);
void game_set_command_source(game_command_fn fn);
