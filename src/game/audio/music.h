// The game's music: the list of tune files in data/, the random pick, the
// loading and reloading of the current tune, its title, and the four match
// inputs a tune can react to.
//
// Tune n lives in "data/tune.txt" (n = 0) or "data/tune<n>.txt". The current
// tune is settings field 7, or the random pick while that field is negative.
#pragma once

#include <cstdint>

// Forgets the tune list, the current tune (-1) and the title, and seeds the
// random pick's own generator (the match's generator is never drawn from).
void music_reset(uint32_t seed);

// Counts data/tune.txt, data/tune1.txt, ... up to the first file that is
// missing (at most 100). Returns the count.
int main_tally_tunes();
int main_tune_count();

// A tune number other than the current one, from the last tally: -1 when
// there are no tunes, 0 when there is one. Kept as the tune to play while the
// tune choice is random.
int game_pick_random_tune();
int main_random_tune();

// The title the current tune's file gave itself, or "no name".
const char* main_tune_title();
// The tune number loaded last, -1 before the first.
int main_current_tune();

// Once per logic tick with the framework tick counter, while music is on:
// a changed tune number resets the player and loads the new file at once;
// otherwise the file's modification time is looked at every 16th tick and a
// change loads it again.
void main_update_tune(unsigned tick);

// Loads tune n's file now if its modification time differs from the one
// loaded last: directives carried out, the rest compiled and handed to the
// player, whose callback is installed; a tune that does not compile or
// leaves nothing on the stack removes the callback and says why once.
// Returns 1 when a tune was handed over, 0 when nothing changed, -1 when the
// file was read but cannot be played.
int main_load_tune(int n);

// The match's inputs to the tune, set every match update: x = rooms away
// from the middle, y = the match's random level, u = 1 while the match is
// won, v = 0 .. 255 over the end countdown (0 while it does not run).
void game_music_inputs();
