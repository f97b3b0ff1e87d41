// Entry points whose effects are not built yet (loose swords):
//   try_wall_sword_collide  the thrusting blade against walls     -> 0, no hit
//   try_pickup              picking up a loose sword               -> 0, none
//   try_drop_sword          letting go of the sword                -> 0, no sword made
//   sword_fling             the dying fighter's sword flies away   -> null, nothing made
#include "game/fighters/sword.h"

int try_wall_sword_collide(Thing*) { return 0; }
int try_pickup(Thing*, int, float) { return 0; }
int try_drop_sword(Thing*) { return 0; }
Thing* sword_fling(Thing*) { return nullptr; }
