// What the match shows over its scene: the leader's "GO" arrow toward its
// goal and, in the score arena, the score.
#pragma once

// The turtle stands at the screen centre with the view's scale.
void draw_leader_arrow();
void draw_score();
