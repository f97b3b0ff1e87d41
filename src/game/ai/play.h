// A computer player that plays to win: the common core of the play-to-win
// generator of the headless runner and of the computer opponent's levels.
//
// Every tick it turns the match state into one command byte for its
// fighter, the byte a human would send: the match reads it through the same
// path as the keys. It sees its opponent as it was a reaction time ago
// (sense), finds its way through the active room (nav, move), fights with
// the whole move set (fight) and chooses what to do next (play).
//
// How well it plays is an AiSkill. It keeps one record per side, reset for
// every match; its random choices come from its own generator, seeded from
// the match seed, so a match stays a pure function of its seed.
#pragma once

#include <cstdint>

// How well a computer player plays. Ticks are match ticks (1/60 s).
struct AiSkill {
  int reaction;       // ticks from a change in the opponent to acting on it, 1..AI_MAX_REACTION
  int best;           // 0..256: how often (per 256 choices) it makes the best choice
  float aim_error;    // pixels: how far off its judgement of range and height may be
  int press_on;       // 0..256: how often a leader runs past a blocker instead of fighting
};

// Longest reaction a skill may ask for (the sight ring holds this many ticks).
constexpr int AI_MAX_REACTION = 48;

// Forgets both sides' memories (a new match) and seeds their generators.
void ai_play_reset(uint32_t seed);
// The same for one side (0 or 1).
void ai_play_reset_side(int side, uint32_t seed);
// A well-stirred 32-bit value from a seed and a stream number: the seeds of
// the players' own generators and their drawn talents.
uint32_t ai_seed_mix(uint32_t seed, uint32_t stream);
// The command byte for fighter 0 or 1 this tick: 0 while it is dead or
// absent.
uint8_t ai_play_command(int fighter, const AiSkill& skill);
