// Playing what a match asks to hear (match/sound_requests.h): each tick's
// requests through the sound entry points, and the waterfall hum that the
// match record describes.
//
// A tick may be played more than once (a rollback plays the ticks since a
// late input again): a request is started only if the same request was not
// already started for the same match tick. Two requests are the same when
// they have the same kind and arguments and come at the same place among
// such requests of their tick. So a corrected tick is heard only for what
// it adds.
#pragma once

#include "game/match/sound_requests.h"

// Forgets the requests started so far. A new match does so by itself (its
// ticks count from 0 again).
void match_sounds_reset();
// Starts the requests of one tick that were not started for it yet.
void match_sounds_play(const SoundRequestList& requests);
// Requests started and skipped (already heard) since the last reset.
int match_sounds_started();
int match_sounds_skipped();

// The waterfall hum after a tick: a held noise while `on`, at `level`, and
// at `pitch` once that is non-zero; released when off.
void match_sounds_follow_hum(int on, float pitch, float level);
// Lets the hum go (leaving the match).
void match_sounds_stop_hum();

// After a tick of the match: its requests, then the hum as the match record
// has it.
void match_sounds_after_tick();
