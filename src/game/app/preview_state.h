// The arena viewer: a built arena shown a room slot at a time, with keys to
// step through the slots (Left/Right) and the arenas (Up/Down), for art and
// map work. The program opens it instead of the main menu when started
// with --viewer.
#pragma once

#include "qor/core/state.h"

StateDef* preview_state();
// Builds the selected arena and centres the view on `slot` (clamped).
void preview_show(int slot);
int preview_slot();
