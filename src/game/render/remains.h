// Remains left in the rooms: the skeleton statue where a fighter died.
#pragma once

struct Thing;

// Records a statue of the fighter where it lies, in the room that holds it.
void skeleton_statue(Thing* fighter);
