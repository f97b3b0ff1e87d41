// Recording a match while it is played, into a replay file in the replay
// library (replay_library.h) when it ends or is left.
//
//   replay_record_begin(game.rules, 0);           // the match set up and started
//   each match tick that ran the update: replay_record_tick(c0, c1);
//   replay_record_end(finished, winner);         // ended, or left
//
// The command bytes are those the human sides were given for the tick (0
// for a side the computer plays; only the bits a match plays are kept). A
// recording runs in a fixed buffer of REPLAY_MAX_TICKS ticks and allocates
// nothing while the match is played; a match longer than that is kept to
// its first REPLAY_MAX_TICKS ticks, as left there. The file is written
// atomically when the recording ends; a full disk or an unwritable folder
// costs the replay (one line on stderr), never the game. After every new
// file the library is pruned to its newest REPLAY_KEEP.
//
// Nothing here sets up or plays a match: any screen that plays one (the
// match screen, an online match) records it through these calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/match/rules.h"

// Starts a recording of a match with these rules (the match just set up:
// its header takes the rules, this build's identity and the time now).
// flags: REPLAY_ONLINE for a match played by two machines. A recording
// still open is dropped first.
void replay_record_begin(const MatchRules& rules, uint32_t flags);
// The time the header gives, seconds since 1970 (UTC), instead of the
// moment the recording began: an online match's both machines take the
// host's start, so their two files are equal (and named alike).
void replay_record_set_time(int64_t recorded_at);
// The human sides' command bytes of one match tick just played.
void replay_record_tick(uint8_t fighter0, uint8_t fighter1);
// Ends the recording and writes it: finished when the match ran to its
// end, the winner (0, 1, or -1 for none), the state hash taken now (or when
// the buffer filled). Returns 1 when written, 0 when nothing was being
// recorded, -1 when the file could not be written.
int replay_record_end(bool finished, int winner);
// The same with the hash of the state after the last recorded tick given
// (an online match: the match may stand past its last final tick when the
// recording ends).
int replay_record_end_hash(bool finished, int winner, uint64_t final_hash);
// Keeps only the first `ticks` ticks recorded (an online match that ends
// where the other machine did, a few ticks back); more ticks than recorded
// change nothing.
void replay_record_cut(uint32_t ticks);
// Drops the recording without writing it.
void replay_record_abandon();
bool replay_record_active();
// Ticks recorded so far.
uint32_t replay_record_ticks();
// The file name (in the library's folder) the last recording was written
// to, "" when the last end wrote nothing.
const char* replay_record_last_name();
