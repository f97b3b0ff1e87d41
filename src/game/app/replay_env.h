// A recorded match played in the real game: the commands of both fighters
// come from a file of two bytes a tick (as vintrelplus-sim --record writes
// them) and the match is set up as the headless runner sets it up, so the
// game plays exactly the recorded match. For end-to-end tests, and for
// watching a headless run.
//
// Set at start-up by the environment: VINTREL_REPLAY (the file),
// VINTREL_REPLAY_SEED (the seed it was recorded with, default 1) and
// VINTREL_REPLAY_ARENA (default 0). Every match started while it is set
// replays the file from its first tick.
#pragma once

// Reads the file named by VINTREL_REPLAY (at most a million ticks); says
// why on stderr when it cannot.
void replay_open_from_env();
bool replay_active();
// Sets the match up as the runner does (arena, seed, a fresh match record).
// Call instead of a new match from the settings, before game_start.
void replay_start_match();
// Gives the match the recorded bytes of the tick about to be played.
void replay_give_commands();
