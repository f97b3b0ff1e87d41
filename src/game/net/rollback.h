// Rollback: one machine's side of a match played by two. The match runs at
// once on the local fighter's commands and a prediction of the remote's
// (its last known byte repeated); when the remote's real commands arrive
// and differ from what was predicted, the match is put back to the tick
// before the first wrong one and the ticks since are played again.
//
// Ticks are match ticks from 0. Every tick needs both fighters' command
// bytes:
// - the local one is given a few ticks ahead (the input delay, 0..4): the
//   byte read from the keys now is played at tick `next_local`, so the
//   remote machine usually has it before it plays that tick;
// - the remote one is known for every tick before `remote_known`
//   (commands arrive in order, each packet repeating those not yet
//   acknowledged), predicted beyond.
// The match may run at most ROLLBACK_MAX ticks past the last tick whose
// remote command is known; past that the local side waits (a stall)
// instead of predicting further.
//
// A tick is final once both its commands are known and it is played: no
// rollback goes back over it again (commands arrive in order). The caller
// takes the final ticks in order (to record them, to compare the state
// with the other machine's, to see the match end on the timeline both
// machines share).
//
// This module knows nothing of the network: the session (net_session.h)
// feeds it. The match itself is the one global match (game.h); this
// module saves and restores it through snapshots (snapshot.h).
#pragma once

#include <array>
#include <cstdint>

constexpr int ROLLBACK_MAX = 8;             // ticks played ahead of the remote's known commands
constexpr int INPUT_DELAY_MAX = 4;          // ticks
constexpr int INPUT_DELAY_DEFAULT = 2;
constexpr int ROLLBACK_INPUT_RING = 256;    // ticks of commands kept (power of two)
// States kept, one before each of the last ticks played: a rollback needs
// ROLLBACK_MAX + 1 of them; ending where the other machine left needs up to
// 2 * ROLLBACK_MAX + INPUT_DELAY_MAX + 1 (this side may have played that far
// past the other's last final tick).
constexpr int ROLLBACK_SNAPSHOTS = 2 * ROLLBACK_MAX + INPUT_DELAY_MAX + 2;
static_assert((ROLLBACK_INPUT_RING & (ROLLBACK_INPUT_RING - 1)) == 0, "a power of two");
static_assert(ROLLBACK_INPUT_RING > 2 * (ROLLBACK_MAX + INPUT_DELAY_MAX), "the ring holds every command in play");

// Called after every tick the match plays, first time or again (after a
// rollback): its sounds are taken there.
using rollback_tick_fn = void (*)(uint32_t tick, bool again, void* user);

// A tick that became final: its two command bytes (fighter 0, fighter 1),
// and, when it is a check tick, the hash of the state after it.
struct FinalTick {
  uint32_t tick;
  uint8_t cmds[2];
  bool check;      // tick % check_every == check_every - 1
  uint64_t hash;   // game_state_hash() after the tick (check ticks only)
  bool ended;      // the match was over after this tick
};

struct RollbackStats {
  uint32_t rollbacks = 0;        // restores made
  uint32_t ticks_again = 0;      // ticks played again after them
  int last_rollback = 0;         // ticks played again by the last restore
  int max_rollback = 0;          // the most at once
  uint32_t stalls = 0;           // frames that waited for the remote
  uint32_t predicted_wrong = 0;  // remote commands that differed from their prediction
};

// Sets a rollback up over the match as it is now (set up and started, at
// tick 0): `local_side` (0 or 1) is the fighter this machine plays,
// `delay` its input delay (clamped to 0..INPUT_DELAY_MAX), `check_every`
// the ticks between two checked ticks (0: none).
void rollback_start(int local_side, int delay, int check_every, rollback_tick_fn on_tick, void* user);
// The ticks that became final since the last call, in order, at most max
// (call after rollback_advance).
int rollback_take_final(FinalTick* out, int max);

// The local command byte read this frame: it is played at tick
// rollback_next_local() (the tick being played plus the delay). False
// while the match waits for the remote (that byte is not needed yet):
// nothing was added.
bool rollback_add_local(uint8_t cmds);
// Remote command bytes for ticks first .. first + count - 1 (those already
// known are skipped; a gap after the known ones is ignored). Returns how
// many were new.
int rollback_add_remote(uint32_t first, const uint8_t* cmds, int count);

// One frame of play: rolls back if a remote command turned out wrong, then
// plays the next tick if the remote is not too far behind. Returns the
// ticks played (0 on a stall).
int rollback_advance();

uint32_t rollback_tick();           // the next tick to play (ticks played so far)
uint32_t rollback_next_local();     // the tick the next local byte is for
uint32_t rollback_remote_known();   // every remote command before this tick is known
uint32_t rollback_final();          // every tick before this is final
// The local command byte of tick t (valid for t < rollback_next_local(),
// and while it is kept: t + ROLLBACK_INPUT_RING > rollback_next_local()).
uint8_t rollback_local_command(uint32_t t);
uint8_t rollback_remote_command(uint32_t t);  // known or last predicted
int rollback_local_side();
int rollback_delay();
const RollbackStats& rollback_stats();
// Ticks the match may still play before it must wait for the remote.
int rollback_headroom();
// No tick from `ticks` on is played (0: no limit).
void rollback_set_limit(uint32_t ticks);
// Puts the match back to the state after the last final tick (it may have
// played predicted ticks beyond): for hashing and saving the match both
// sides share, when the session ends.
void rollback_rewind_to_final();
// Puts the match back to the state after `ticks` final ticks (before tick
// `ticks`), the end the two machines agreed on when one left: false, and
// nothing changed, when that tick is not final yet or its state is no
// longer kept (more than ROLLBACK_SNAPSHOTS - 1 ticks back).
bool rollback_rewind_to(uint32_t ticks);
