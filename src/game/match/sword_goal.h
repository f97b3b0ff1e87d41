// A loose sword that reaches a liquid: it sinks with a splash, and in a team
// fountain of the score arena it scores for the fighter on the other side.
#pragma once

struct Thing;

// Run after the sword's flight each tick; the sword may be freed.
void sword_liquid_rule(Thing* sword);
