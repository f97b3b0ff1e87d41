// A player that plays to win, as a function of the match state: the
// leader runs for its goal, the other fighter runs at the leader to stop
// it; both jump walls and gaps (wall-jumping up shafts), keep out of
// liquids, attack an opponent in reach, and pick up a sword when unarmed.
// In the score arena it runs to the fountain on its goal side and throws
// its sword in.
//
// Deterministic: its few random choices come from its own sequence, seeded
// by the fighter and the match tick, never from the game's generator.
// Used by the headless runner (--commands advance) and as the ground work of
// the computer opponents.
#pragma once

#include <cstdint>

// The command byte for fighter 0 or 1 this tick (0 while it is dead or
// absent).
uint8_t ai_advance_command(int fighter);
// Forgets what the sides the match does not play itself were doing (a new
// match; a side the rules give to the computer opponent keeps the memory
// the match set up) and draws both players' skill from the seed.
void ai_advance_reset(uint32_t seed);
// Only draws both players' skill from the seed: their memory is left as it
// is (an online match, where the match's own computer players keep theirs).
void ai_advance_skills(uint32_t seed);
