// Hazards and mines.
#pragma once

// Sets off the mine tile holding the pixel position (x, y), if any.
void trigger_mine_pos(float x, float y);
