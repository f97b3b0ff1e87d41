// Remains left in the rooms: the skeleton statue where a fighter died.
//
// Each room slot keeps a ring of 32 remains (game.room_info); the 33rd
// overwrites the oldest. An entry with sprite 0 is unused.
#pragma once

struct Thing;

// Records the remains of the fighter where it lies, in the room slot that
// holds it (never once the match is won, nor above or below the map).
void skeleton_statue(Thing* fighter);
