// Entry points whose effects are not built yet (attacks and stun):
//   try_attack_ex      starts a stab, punch or kick          -> 0, nothing started
//   try_throw_sword    throws the held sword                 -> 0, nothing started
//   player_anim_stun   the stun state; until it exists it only brakes and
//                      hands back to the run state once the shudder is over
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"

int try_attack_ex(Thing*, int) { return 0; }

int try_throw_sword(Thing*) { return 0; }

void player_anim_stun(Thing* fighter, int entry) {
  fighter->pose = POSE_STUNNED;
  apply_brakes(fighter);
  if (entry == 0 && fighter->shake == 0) anim_switch_ex(fighter, player_anim_run, 1);
}
