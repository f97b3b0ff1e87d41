/*
 * Resolves a fatal stab: a noise, blood sparks in the target's colour, 100 health taken and
 * EV_STABBED queued in events_new, which the fighter logic reads on a later tick.
 */
#include <algorithm>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/thing.h"
#include "game/render/game_particles.h"

namespace {

constexpr int STAB_DAMAGE = 100;
constexpr float STAB_NOISE_FREQ = 3000.0f;
constexpr float STAB_NOISE_DECAY = 150.0f;
constexpr int BLOOD_LIFE = 45;
constexpr int BLOOD_SPRITE = 32;

}  // namespace

void player_take_health(Thing* fighter, int amount) {
  // At -100 health, a further 100 gives -200, clamped to -128 rather than wrapping positive.
  const int h = std::clamp(fighter->health - amount, -128, 127);
  fighter->health = static_cast<int8_t>(h);
}

void player_stab_at(Thing* target, float x, float y) {
  // Only EV_KILLED blocks this.
  if (!target || (target->events & EV_KILLED)) return;
  sfx_noise(STAB_NOISE_FREQ, STAB_NOISE_DECAY);
  sparks_ex(BLOOD_LIFE, BLOOD_SPRITE, x, y, target->colour.r, target->colour.g, target->colour.b,
            1.0f, 1.5f, 0.97f);
  player_take_health(target, STAB_DAMAGE);
  target->events_new |= EV_STABBED;
}
