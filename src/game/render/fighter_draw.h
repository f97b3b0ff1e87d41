// Drawing the things of a match: fighters composed from body, colour mask
// and sword sprites, loose swords and hazards.
#pragma once

struct Thing;

// Every thing of one drawing layer (1 dead fighters, 0 fighters, -1, -2
// striking fighters and resting swords), relative to the camera; the turtle
// stands at the screen centre with the view's scale.
void draw_things(int layer);
// The screen edge at which a fighter is drawn as an arrow (-1 left, 1 right),
// or 0 while it is drawn as itself (or dead).
int fighter_edge_side(const Thing* f);
void draw_player_body(Thing* fighter);
void draw_player_swordfight(Thing* fighter);
void draw_player_run(Thing* fighter);
void draw_player_fists(Thing* fighter);
void draw_player_throw(Thing* fighter);
