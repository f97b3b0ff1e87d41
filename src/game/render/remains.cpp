// Entry points whose effects are not built yet (the room decoration lists
// are not drawn or filled yet):
//   skeleton_statue
#include "game/render/remains.h"

void skeleton_statue(Thing*) {}
