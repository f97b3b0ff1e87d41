// Finding the way through the active room for a computer-played fighter.
//
// The room is read as cells a fighter can stand in (open, not liquid, not
// spikes, with a floor below) joined by moves: a step to the side, a drop
// off a ledge, a jump across a gap or up onto a ledge, and a climb up a
// narrow shaft by wall jumps. nav_plan finds the cheapest way from the
// fighter's cell to a target cell and returns its first move.
//
// Cells are tile cells (column, row); a fighter stands in the cell that
// holds its feet. The plan covers the active room and one column beyond each
// of its edges (a leader leaves through one).
#pragma once

struct Thing;

enum class NavMove {
  none,    // already there, or no way found
  walk,    // step to the next cell along the floor
  drop,    // walk off the ledge and fall
  jump,    // take off toward a cell up to four columns away
  climb,   // wall-jump up a shaft
};

struct NavStep {
  NavMove move = NavMove::none;
  int dir = 0;           // -1 left, +1 right (0 for none)
  int col = 0, row = 0;  // the cell the move ends in
  int cost = 0;          // cost of the whole way (0 when none)
};

// The cell of a point (feet) and whether a fighter can stand there.
int nav_col(float x);
int nav_row(float y);
bool nav_standable(int col, int row);
// The first move of the cheapest way from the fighter's cell to any cell of
// column `target_col` at row `target_row` (or, with target_row < 0, any
// standable row of that column).
NavStep nav_plan(const Thing* fighter, int target_col, int target_row);
