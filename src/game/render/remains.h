// Remains left in the rooms: the skeleton statue where a fighter died.
//
// Each room slot keeps a ring of 32 remains (game.room_info); the 33rd
// overwrites the oldest. An entry with sprite 0 is unused.
#pragma once

struct Thing;

// Records the remains of the fighter where it lies, in the room slot that
// holds it (never above or below the map).
void skeleton_statue(Thing* fighter);
// The remains of the room in view and its two neighbours within 1.25 view
// sizes of the camera, lit like the tiles at their height. The turtle
// stands at the screen centre with the view's scale.
void draw_remains();
