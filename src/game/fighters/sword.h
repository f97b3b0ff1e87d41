// Swords out of a hand: thrown, dropped, flung from a dying fighter or
// knocked away. A loose sword is a thing that flies, spins, bounces,
// kills the fighters it strikes point first, glances off blades, knocks
// into other flying swords, settles flat, and is picked up by an unarmed
// fighter who touches it. Also the wall test of a thrusting blade and the
// clash effects shared with combat.
//
// A loose sword tests the map 6 px above its position. While `cooldown`
// runs it neither hurts nor counts as dangerous: 15 ticks when dropped, 120
// when flung from a corpse or knocked away, 0 when thrown.
#pragma once

struct Thing;
struct SoundRequest;

constexpr int DROPPED_HARMLESS_TICKS = 15;
constexpr int FLUNG_HARMLESS_TICKS = 120;

// One tick of a loose sword.
void sword_update_movement(Thing* sword);
// The sword leaves the hand of a throwing fighter, who is unarmed from then
// on (also when no sword thing could be made). Returns the sword or null.
Thing* sword_release_throw(Thing* fighter);
// The fighter lets go of its sword, which falls at its feet. 1 when a sword
// thing was made; the fighter is unarmed either way.
int try_drop_sword(Thing* fighter);
// A dying fighter's sword flies from its hand; the fighter becomes unarmed.
// Returns the sword, or null.
Thing* sword_fling(Thing* fighter);
// Arms an unarmed fighter with a loose sword its circle of `radius` touches
// (`in_air`: swords lying flat cannot be caught). 1 when it picked one up.
int try_pickup(Thing* fighter, int in_air, float radius);
// A thrusting blade against walls; 1 when the blade struck one.
int try_wall_sword_collide(Thing* fighter);
// Blades meeting at (x, y): a ching and sparks; `power` 1 is a full clash.
// Returns the ching's slot.
SoundRequest* player_block_sword_at_ex(float x, float y, float power);
// `count` sparks flying from (x, y).
void sword_sparks_ex(int count, float x, float y);
