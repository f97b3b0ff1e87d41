// Fighter action states and the per-tick fighter logic around them.
//
// A fighter is always in one action state: a function called once per tick
// with entry 0, and once when entered with entry 1 (or 1000 / 1001 for the
// alternative entries). Every transition goes through anim_switch_ex, which
// clears the state-local fields and runs the new state's entry at once.
#pragma once

#include "game/fighters/thing.h"

// Switches to `state` (null only clears) and runs its entry.
void anim_switch_ex(Thing* fighter, thing_state_fn state, int entry);
// One tick of a fighter, after its movement step: colours, timers, reactions
// to last tick's events, leadership, the state function and gravity.
void player_update_logic(Thing* fighter);

// Arm height toward the stick (unless a thrust fixes it).
void update_sword_arm_angle(Thing* fighter);
// Blade contact with the opponent, arm limits, hand and tip positions.
void update_sword_arm(Thing* fighter);

void player_anim_stance(Thing* fighter, int entry);
void player_anim_run(Thing* fighter, int entry);
// Entries: 1 jump, 1000 walked off a ledge (6 ticks in which a jump press
// still takes off), 1001 no throw, attack or steering for 15 ticks.
void player_anim_jump(Thing* fighter, int entry);
// Entries: 1 crouch, 1000 slide, 1001 knocked down.
void player_anim_duck(Thing* fighter, int entry);
void player_anim_dead(Thing* fighter, int entry);
// Entries: 1 wade into the goal pool, 1000 dive in.
void player_anim_vintrel(Thing* fighter, int entry);
// Idle: only brakes (the end of a match).
void player_anim_nothing(Thing* fighter, int entry);

// Every action state has a number (1 and up; 0 for none, 255 for a state
// not in the table) and a short name, stable from run to run.
int player_state_number(thing_state_fn fn);
const char* player_state_name(thing_state_fn fn);
