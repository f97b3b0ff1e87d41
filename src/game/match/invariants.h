// Checks of the match state that must hold between any two match updates,
// for long unattended runs (the runner's --check, the soak, the fuzzers):
//
//  - every thing in use has a finite position and velocity, and its record
//    agrees with the pool (slot number, kind, the pool's count of slots in
//    use, slot 0 never handed out);
//  - the fighters are things of the pool, of kind fighter;
//  - every fighter that dies comes back: a fighter dead for longer than the
//    respawn delay plus a margin (while no one is winning) is stuck;
//  - the danger list holds only things in use, at most DANGER_LIST_SIZE;
//  - the live particles stay within their pool, and the active room is a
//    room slot of the arena.
//
// The dead-time count spans ticks, so the checker keeps one small record;
// reset it when a new match starts.
#pragma once

#include "game/fighters/thing.h"

// Ticks a fighter may stay dead: the respawn delay, the hit-stops of the
// kills around it and the fall of a body still in the air.
constexpr int INVARIANT_LONGEST_DEATH = RESPAWN_DELAY_TICKS + 120;

// Forgets the dead-time counts (a new match).
void match_invariants_reset();
// Checks the state once; call after every match update. Returns how many
// invariants are broken; a line for each (cut to fit) goes into report,
// which is always terminated when size > 0.
int match_check_invariants(char* report, int size);
