// Entry points whose effects are not built yet (mines):
//   trigger_mine_pos   sends the trigger to the mine tile at a point -> nothing
#include "game/fighters/mines.h"

void trigger_mine_pos(float, float) {}
