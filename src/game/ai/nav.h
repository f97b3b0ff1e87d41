// Finding the way through the active room for a computer-played fighter.
//
// The room is read as cells a fighter can stand in (open, not liquid, with
// a floor below) joined by moves: a step to the side, a drop off a ledge, a
// jump, and a climb up a wall by wall jumps. Jumps and climbs are found by
// flying the fighter's feet through the room with the game's movement
// numbers and the same air control the player uses (nav_air), so a move in
// the plan is one the player can make. The moves of a room are worked out
// once when the fight enters it and kept; nav_plan then finds the cheapest
// way from the fighter's cell to a target and returns its first move.
//
// Cells are tile cells (column, row); a fighter stands in the cell that
// holds its feet. The goal pool counts as a place to stand (reaching it
// wins); mine floors are jumped over while there is any other way, and so
// are cells a hazard lies in or a beeping mine reaches. The plan covers the active room and a few columns beyond
// each of its edges (a leader leaves through one).
#pragma once

#include <cstdint>

struct Thing;

enum class NavMove : uint8_t {
  none,    // already there, or no way found
  walk,    // step to the next cell along the floor
  drop,    // walk off the ledge and fall
  jump,    // take off from the far edge of the cell toward the end cell
  climb,   // jump where it stands, up against a wall and wall-jump up it
};

struct NavStep {
  NavMove move = NavMove::none;
  int dir = 0;           // -1 left, +1 right (0 for none)
  int col = 0, row = 0;  // the cell the move ends in
  int cost = 0;          // cost of the whole way (0 when none)
  bool run_up = false;   // jump: only with running speed at the take-off
  int aim_col = 0;       // jump, climb: the cell the air control steers for
  int aim_row = -1;      // (-1: the column, whatever row it comes down on)
  bool wall_jumps = false;  // jump, climb: jump off walls on the way up to the aim row ...
  bool cross = false;       // ... going across to the other wall after each (a wide shaft),
                            // rather than leaning back into the one it left
};

// Take-off speeds the jumps are worked out for (px/tick): a jump from a
// walk, and a running jump (the run state's top speed is 2.1).
constexpr float NAV_SLOW_TAKE_OFF = 0.8f;
constexpr float NAV_RUNNING_TAKE_OFF = 1.7f;

// The cell of a point (feet) and whether a fighter can stand there.
int nav_col(float x);
// The column a fighter stands in (its feet may rest on the edge of a wall).
int nav_fighter_col(const Thing* fighter);
int nav_row(float y);
bool nav_standable(int col, int row);
// Standing in the cell is death: a hazard lies there, or a mine set off
// nearby will blast it. The ways nav_plan finds go around such cells (over
// them) while there is any other.
bool nav_blocked(int col, int row);
// The cell's floor is a mine tile (standing there sets it off).
bool nav_mine_floor(int col, int row);
// A hazard lies in the cell (on its floor).
bool nav_hazard_in(int col, int row);
// The thing is a hazard lying still on a floor (not falling or rolling).
bool nav_hazard_lying(const Thing* thing);
// A fighter there would drown or fall out of the map.
bool nav_deadly(int col, int row);
// The first move of the cheapest way from the fighter's cell to any cell of
// column `target_col` at row `target_row` (or, with target_row < 0, any
// standable row of that column); target_col NAV_POOL: to the goal pool.
// When the target cannot be reached, the first move toward the reachable
// cell nearest to it.
// Moves that failed for this fighter (it came down elsewhere) can be left
// out: `avoid` lists them (from cell, to cell).
struct NavAvoid {
  int from_col = -1, from_row = -1, to_col = -1, to_row = -1;
};
constexpr int NAV_AVOID_MAX = 4;
constexpr int NAV_POOL = -1000;
NavStep nav_plan(const Thing* fighter, int target_col, int target_row, const NavAvoid* avoid = nullptr,
                 int avoid_count = 0);
// The first move of the cheapest way out of the active room in direction
// dir, into a cell of the next room from which the way goes on through it.
NavStep nav_plan_exit(const Thing* fighter, int dir, const NavAvoid* avoid = nullptr, int avoid_count = 0);

// Where a jump takes off: this close (px) to the far edge of its cell, for
// a fighter moving at speed vx.
float nav_take_off_margin(float vx);

// The player's air control on a move: the stick (-1, 0, +1) and whether to
// press jump (a wall jump), for feet at (x, y) moving (vx, vy), touching a
// wall on the left or right (walls: BUMP_WALL_* bits of this or the last
// step), after `wall_jumps` wall jumps.
struct NavAir {
  int axis = 0;
  bool jump = false;
};
NavAir nav_air(float x, float y, float vx, float vy, uint8_t walls, int wall_jumps, const NavStep& step);

// Forgets the moves worked out for a room (the map changed).
void nav_forget();
