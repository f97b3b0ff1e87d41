// The arena viewer: a built arena shown a room slot at a time, with keys to
// step through the slots (Left/Right) and the arenas (Up/Down). It is the
// first screen until the menus exist, and the menus' backdrop later.
#pragma once

#include "qor/core/state.h"

StateDef* preview_state();
// Builds the selected arena and centres the view on `slot` (clamped).
void preview_show(int slot);
int preview_slot();
