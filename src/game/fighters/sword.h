// The fighter's side of loose swords: dropping, picking up, losing the sword
// on death, and the wall test of a thrusting blade.
#pragma once

struct Thing;

// A thrusting blade against walls; 1 when the blade struck one.
int try_wall_sword_collide(Thing* fighter);
// Arms an unarmed fighter with a loose sword within `radius` of its feet
// (`in_air`: swords lying flat cannot be caught). 1 when it picked one up.
int try_pickup(Thing* fighter, int in_air, float radius);
// The fighter lets go of its sword, which falls at its feet. 1 when a sword
// thing was made; the fighter is unarmed either way.
int try_drop_sword(Thing* fighter);
// A dying fighter's sword flies from its hand; the fighter becomes unarmed.
// Returns the sword, or null.
Thing* sword_fling(Thing* fighter);
