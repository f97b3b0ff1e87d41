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
static_assert(sizeof LEVELS / sizeof LEVELS[0] == AI_SETTING_HARD - AI_SETTING_EASY + 1, "one skill per level");

// No level reacts in a frame: a person needs a good part of a second to
// see a change and act on it (8 ticks is 133 ms, a practised player's).
constexpr int HUMAN_REACTION_MIN = 8;
static_assert(LEVELS[0].reaction >= HUMAN_REACTION_MIN && LEVELS[1].reaction >= HUMAN_REACTION_MIN &&
                  LEVELS[2].reaction >= HUMAN_REACTION_MIN,
              "every level reacts like a person");
static_assert(LEVELS[0].reaction > LEVELS[1].reaction && LEVELS[1].reaction > LEVELS[2].reaction,
              "the better level reacts sooner");
static_assert(LEVELS[2].reaction <= AI_MAX_REACTION && LEVELS[0].reaction <= AI_MAX_REACTION,
              "reactions fit the sight ring");

}  // namespace

bool ai_opponent_level_of_setting(int32_t value, AiLevel* level) {
  if (value < AI_SETTING_EASY || value > AI_SETTING_HARD) return false;
  *level = static_cast<AiLevel>(value - AI_SETTING_EASY);
  return true;
}

void ai_opponent_reset(uint32_t seed) { ai_play_reset(seed); }

uint8_t ai_opponent_command(int fighter, AiLevel level) {
  return ai_play_command(fighter, LEVELS[static_cast<int>(level)]);
}
