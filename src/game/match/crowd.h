// The crowd of the score-target arena: excitement that rises with every
// cheer and decays a step a tick, roars, whistles and murmurs, the
// background flashing with its excitement, and the three-shout chant at
// match point. Arenas without a score target have no crowd: every call
// below does nothing there.
#pragma once

// The crowd reacts to an event of strength s (0.5 the start, 0.75 a kill or
// the arena itself, 1 a point, 3 a winning point). Cheers closer than 60
// framework ticks to the previous one are ignored.
void do_cheer(float strength);
// The crowd level 0..1: the chant's beat while it chants, 1 once the match
// is won, else the excitement.
float game_crowd_state();
// One tick of the crowd (score shudders, murmur, excitement, flashes,
// whistles, the match-point chant).
void crowd_tick();
// score_shudder[fighter mod 2] / 120: how much a score display pulses.
float score_shudder_scale(int fighter);
