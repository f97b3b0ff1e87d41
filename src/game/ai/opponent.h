// The computer opponent that plays to win, in three levels: EASY, NORMAL
// and HARD. Beside the guard (guard.h), which only guards, it runs for its
// goal when it leads and for the leader when it does not, finds its way
// through the rooms, and fights with the whole move set. Each tick it gives
// its fighter a command byte, as a player's keys would.
//
// The levels differ in reaction time (ticks between a change in the
// opponent and acting on it), aim (how far off its judgement of distance
// may be) and how often it makes the best choice; every level reacts
// later than a frame (EASY 24 ticks, NORMAL 15, HARD 8).
//
// Deterministic: its random choices come from its own generator, seeded
// by ai_opponent_reset, never from the game's.
#pragma once

#include <cstdint>

enum class AiLevel : uint8_t { easy, normal, hard };

// A fighter's computer-control setting (settings fields 8 and 9): 0 a
// player, 1 the guard, 2..4 the opponent at EASY, NORMAL, HARD.
constexpr int32_t AI_SETTING_EASY = 2;
constexpr int32_t AI_SETTING_HARD = 4;

// The level a computer-control setting asks for; false for a player, the
// guard, or a value outside 2..4.
bool ai_opponent_level_of_setting(int32_t value, AiLevel* level);
// Forgets both sides' memories (a new match) and seeds their generators.
void ai_opponent_reset(uint32_t seed);
// The command byte for fighter 0 or 1 this tick (0 while it is dead or
// absent).
uint8_t ai_opponent_command(int fighter, AiLevel level);
