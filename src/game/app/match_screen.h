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
// Every new match is played from this seed (tests: --seed), not a fresh one.
void main_fix_match_seed(uint32_t seed);
// Sets up a new match with main_match_rules() (not started).
void main_new_match();

// The match screen's buttons: the pause button, in the corner where the
// menus keep their forward arrow, with the players' cursors waiting on it.
void match_screen_layout();

// One tick of the match as every screen runs it: nothing while the game is
// paused (F10) or between slow-motion steps (F9); else the match update,
// then its sounds, the waterfall hum and the music's inputs. active = 1
// while the match is played (the command bytes must have been given),
// 0 behind the menus. Returns 1 when the match update ran.
int main_match_tick(int active);

// The screen that plays the match under way, and what the pages shown over
// it (the pause page and those it leads to) do with it. A local match is
// the match screen's and waits behind them; an online match is another
// screen's and cannot wait.
struct MatchOwner {
  StateDef* screen = nullptr;     // where the pause page's resume leads (null: the match screen)
  void (*behind)() = nullptr;     // once a tick while a page is shown over the match (null: it waits)
  void (*quit)() = nullptr;       // the pause page's QUIT leaves the match (then the main menu follows)
  void (*broken)() = nullptr;     // a fault broke the match off (the error screen follows)
};
// The owner of the match under way; null: the match screen's own.
void match_owner_set(const MatchOwner* owner);
const MatchOwner& match_owner();
// The screen the pause page's resume leads to.
StateDef* match_owner_screen();
