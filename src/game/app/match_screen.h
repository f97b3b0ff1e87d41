// The screen that runs a match: it starts matches with rules taken from the
// settings, feeds the match the players' command bytes, runs its ticks and
// hands the sound side what each tick asked for.
#pragma once

#include "game/match/rules.h"
#include "qor/core/state.h"

// The state that runs a match.
extern StateDef game_state;

// Where a match returns to when it ends or a player leaves it (the main
// menu).
void game_set_exit_state(StateDef* state);
// Leaves the match for the exit state. Every match the screen plays is
// recorded (replay/replay_record.h) from its start until it ends or is
// left: the replay is written when it ends (finished), when it is left
// (unfinished: here, on F5, from the pause menu's QUIT, or by
// match_screen_close_replay when the program quits).
void game_leave();
// Writes the replay of the match being played, if any, as left (the
// program quits).
void match_screen_close_replay();

// The rules of a new match as the settings and menus have them: the
// selected arena, who plays each side, the fighters' colours, the standard
// view and a fresh seed.
MatchRules main_match_rules();
// Where the seeds of new matches start (else from the clock when the first
// is needed).
void main_seed_matches(uint32_t seed);
// Sets up a new match with main_match_rules() (not started).
void main_new_match();

// One tick of the match as every screen runs it: nothing while the game is
// paused (F10) or between slow-motion steps (F9); else the match update,
// then its sounds, the waterfall hum and the music's inputs. active = 1
// while the match is played (the command bytes must have been given),
// 0 behind the menus. Returns 1 when the match update ran.
int main_match_tick(int active);
