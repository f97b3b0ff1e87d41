// The crowd of the score-target arena.
#pragma once

// The crowd reacts to an event of strength 0..3 (cheers, roars, whistles);
// nothing in arenas without a score target.
void do_cheer(float strength);
