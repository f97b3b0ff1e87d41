#include "game/ai/advance.h"

#include "game/match/game_state.h"

#include "game/ai/play.h"

namespace {

// Both players' skill, drawn from the match seed.
struct Advance {
  AiSkill skill[2] = {};
};
Advance adv;

constexpr int TALENT_SPREAD = 40;   // talents drawn within this of the best or the worst

}  // namespace

void ai_advance_reset(uint32_t seed) {
  for (int i = 0; i < 2; i++) {
    const SideControl side = game.rules.side[static_cast<std::size_t>(i)];
    if (side == SideControl::easy || side == SideControl::normal || side == SideControl::hard) continue;
    ai_play_reset_side(i, seed);
  }
  ai_advance_skills(seed);
}

void ai_advance_skills(uint32_t seed) {
  // Two players of different skill, as two people who sit down together
  // usually are: one of them (drawn from the seed) clearly the better. A
  // quicker eye, better choices, a surer aim and more daring come together.
  const uint32_t better = ai_seed_mix(seed, 16u) & 1u;
  for (uint32_t i = 0; i < 2; i++) {
    const int draw = static_cast<int>(ai_seed_mix(seed, 17u + i) % TALENT_SPREAD);
    const int talent = i == better ? 255 - draw : draw;  // 0..255
    AiSkill& s = adv.skill[i];
    s.reaction = 24 - talent * 16 / 255;         // 24..8 ticks
    s.best = 110 + talent * 125 / 255;           // 110..235
    s.aim_error = 12.0f - static_cast<float>(talent) * 10.0f / 255.0f;  // 12..2 px
    s.press_on = 64 + talent * 128 / 255;        // 64..192
  }
}

uint8_t ai_advance_command(int fighter) { return ai_play_command(fighter, adv.skill[fighter & 1]); }
