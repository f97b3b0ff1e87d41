#include "game/ai/opponent.h"

#include "game/ai/play.h"

namespace {

// What sets the levels apart: reaction time, how often the best choice is
// made, aim, and how boldly a leader runs past its blocker.
constexpr AiSkill LEVELS[] = {
    {24, 110, 12.0f, 64},   // EASY
    {15, 170, 6.0f, 128},   // NORMAL
    {8, 235, 2.0f, 192},    // HARD
};
static_assert(sizeof LEVELS / sizeof LEVELS[0] == 3, "one skill per level");

}  // namespace

void ai_opponent_reset(uint32_t seed) { ai_play_reset(seed); }

uint8_t ai_opponent_command(int fighter, AiLevel level) {
  return ai_play_command(fighter, LEVELS[static_cast<int>(level)]);
}
