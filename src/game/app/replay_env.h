// A replay played as a live match in the real game: every match started
// while the environment variable VINTREL_REPLAY names a replay file is that
// file's match, set up from its rules and fed its commands, so the game
// plays exactly the recorded match on the match screen (with the pause
// menu and the rest). For end-to-end tests, and for watching a headless
// run as it would be played.
#pragma once

#include <cstdint>

// Reads the file named by VINTREL_REPLAY, if any; says why on stderr when
// it cannot.
void replay_open_from_env();
bool replay_active();
// Sets the match up from the file's rules. Call instead of a new match from
// the settings, before game_start.
void replay_start_match();
// Gives the match the recorded bytes of the tick about to be played (also
// into `given`).
void replay_give_commands(uint8_t given[2]);
