// What fighters do to each other: fatal stabs, damage, starting attacks, and
// the attack and stun states the movement states switch into.
#pragma once

struct Thing;

// A fatal stab at (x, y): takes 100 health and marks the target stabbed.
// Nothing when the target was already killed last tick.
void player_stab_at(Thing* target, float x, float y);
// Takes `amount` health, saturating at the int8 range so a fighter at low
// health never wraps around to full.
void player_take_health(Thing* fighter, int amount);

// Starts an attack suited to the fighter (stab armed, punch or kick
// unarmed); `running` picks the running variants. 1 when one started.
int try_attack_ex(Thing* fighter, int running);
// Throws an armed fighter's sword on an attack press. 1 when it started.
int try_throw_sword(Thing* fighter);

// The state after being struck, disarmed or parried.
void player_anim_stun(Thing* fighter, int entry);
