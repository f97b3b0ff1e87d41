// Starting attacks: which attack a press begins, and the throw.
#include <cmath>

#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "qor/util/calc.h"

namespace {

constexpr float PUNCH_RANGE = 22.0f;  // opponent this close: a punch instead of a kick

// A fighter that does not face its opponent turns with the direction held.
void turn_toward_pressed(Thing* f) {
  const Thing* o = player_opponent(f);
  if (!o || static_cast<float>(f->facing) == sign(o->x - f->x)) return;
  if (f->cmds & CMD_LEFT) {
    f->facing = -1;
  } else if (f->cmds & CMD_RIGHT) {
    f->facing = 1;
  }
}

}  // namespace

int try_attack_ex(Thing* f, int running) {
  turn_toward_pressed(f);
  f->attack_press = 0;
  if (!f->unarmed) {
    anim_switch_ex(f, player_anim_stab, 1);
    return 1;
  }
  const Thing* o = player_opponent(f);
  const bool close = o && std::fabs(o->x - f->x) <= PUNCH_RANGE && (f->bumped & BUMP_FLOOR);
  if (close && !running) {
    anim_switch_ex(f, player_anim_punch, 1);
  } else {
    anim_switch_ex(f, player_anim_kick, running ? 1001 : 1);
  }
  return 1;
}

int try_throw_sword(Thing* f) {
  if (f->unarmed || !f->attack_press) return 0;
  f->attack_press = 0;
  turn_toward_pressed(f);
  anim_switch_ex(f, player_anim_throw, 1);
  return 1;
}
