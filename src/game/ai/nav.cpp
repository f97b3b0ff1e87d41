#include "game/ai/nav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

constexpr int EDGE_COLS = 4;                 // columns of the next room a way out may land in
constexpr int MAX_COLS = MAPGEN_ROOM_W + 2 * EDGE_COLS;  // the active room and EDGE_COLS each side
constexpr int MAX_ROWS = MAPGEN_ROOM_H;
constexpr int MAX_NODES = MAX_COLS * MAX_ROWS;
constexpr int MAX_EDGES = MAX_NODES * 16;
constexpr int HEAP_SIZE = MAX_EDGES + MAX_NODES;  // every edge pushed at most once
constexpr int UNREACHED = 1 << 30;
static_assert(MAX_NODES < 1024, "nodes are packed into 10 bits of a heap entry");

// Move costs, in about four ticks each (walking a tile takes eight).
constexpr int COST_WALK = 2;
constexpr int COST_MINE_FLOOR = 8;  // extra for a step or a landing onto a mine tile: it goes off under the feet
constexpr int COST_DROP = 3;
constexpr int COST_FLIGHT_BASE = 2; // a jump or climb: this plus its ticks in the air / 4
constexpr int COST_RUN_UP = 8;
constexpr int AVOID_COST = 200;     // a move that failed the fighter: taken only when nothing else goes
constexpr int BLOCKED_COST = 400;   // a move into a hazard's cell: only when there is no other way at all

// The flights tried from every cell: toward columns 1..5 away, from a walk
// and from a run; climbs up to four rows.
constexpr int JUMP_COLS = 5;
constexpr int CLIMB_ROWS = 4;
constexpr int WALL_KICK_ROWS = 3;   // a jump kicked off a wall aims this many rows up at most
constexpr int RUN_UP_CELLS = 3;     // a running jump needs this many cells of floor behind
constexpr int FLIGHT_TICKS = 100;   // a flight still in the air after this fails

// Air control (the jump state's numbers).
constexpr float STEER_DEAD = 3.0f;  // px: near enough the landing x, let go
constexpr float WALL_REACH = 6.0f;  // a wall this close to the feet allows a wall jump
constexpr float WALL_BESIDE = 3.0f;
constexpr float TAKE_OFF_SPREAD = 2.0f;  // px a fragile flight must tolerate in its take-off ...
constexpr float SPEED_SPREAD = 0.3f;     // ... and px/tick in its speed

// A hazard lying on a floor: the floor stops its fall every tick (its vy
// is zeroed), it rolls slower than this (px/tick), and its point rests at
// most this far (px) below the top of the floor.
constexpr float HAZARD_LYING_VY = 0.01f;
constexpr float HAZARD_LYING_VX = 0.5f;
constexpr float HAZARD_LIE_DEPTH = 8.0f;
constexpr int MINE_BLOCK_FUSE = 24;  // ticks: a mine set off blows this soon: no way leads past it
constexpr float MINE_BODY = 8.0f;   // px above the feet a blast is measured to (the body's middle)
constexpr int BLOCK_REACH = 2;      // cells around a hazard or mine looked at for deadly ones
constexpr int MAX_BLOCKED = 64;     // deadly cells a way is planned around

struct Edge {
  int16_t to;       // node
  uint8_t cost;
  NavMove move;
  int8_t dir;
  bool run_up;
  int16_t aim_col;  // what the air control steers for (NavStep::aim_col, aim_row)
  int8_t aim_row;
  bool wall_jumps;
  bool cross;
};

// The moves of one room, worked out when the fight enters it.
struct Graph {
  bool built = false;
  int room = -1;                 // room slot it was built for
  uint32_t key = 0;              // hash of the cells it was built from
  int first_col = 0;             // map column of window column 0
  int cols = 0, rows = 0;
  std::array<uint16_t, MAX_NODES + 1> edge_start{};  // edges of node n: [edge_start[n], edge_start[n + 1])
  std::array<Edge, MAX_EDGES> edges{};
  int edge_count = 0;
};

struct Search {
  std::array<int, MAX_NODES> cost{};
  std::array<int16_t, MAX_NODES> came_from{};
  std::array<NavStep, MAX_NODES> first{};  // the first move of the best way to the node
  std::array<int, HEAP_SIZE> heap{};       // (cost << 10) | node
  int heap_count = 0;
};

// Rows of a room's edge column from which a fighter entering there has a
// way on through the room (to its far edge, or to the pool).
struct Entries {
  bool known = false;
  uint32_t key = 0;      // room_key of the room they were found for
  std::array<uint16_t, EDGE_COLS> rows{};  // [i]: the i-th column in from the edge; bit r: row r leads on
};

struct Nav {
  // Two rooms' moves: the active room's and the next one's (worked out to
  // find the cells that lead on through it); the one asked for is found
  // in either, so the next room is not worked out again on entering it.
  std::array<Graph, 2> graphs;
  int active = 0;        // graphs[active] holds the active room's moves
  Search search;
  std::array<std::array<Entries, 2>, MAX_ROOM_SLOTS> entries{};  // [room][goal_dir > 0]
};
Nav nav;

// ---------------------------------------------------------------------------
// Cells

bool in_map(int col, int row) { return map_tile(col, row) != nullptr; }

bool solid(int col, int row) { return is_tile_solid(static_cast<float>(col), static_cast<float>(row), 1) != 0; }

bool liquid(int col, int row) {
  const TileCell* c = map_tile(col, row);
  return c && tiledef(c->kind).liquid;
}

bool open(int col, int row) { return in_map(col, row) && !solid(col, row) && !liquid(col, row); }

// The goal pool: whoever reaches it has won, so it is a place to arrive.
bool pool(int col, int row) {
  const TileCell* c = map_tile(col, row);
  return c && (c->kind == TILE_VINTREL || c->kind == TILE_VINTREL_BODY);
}

bool mine_floor(int col, int row) {
  const TileCell* c = map_tile(col, row + 1);
  return c && c->kind == TILE_MINE;
}

// Spikes are safe to walk on (a fighter resting on them falls too slowly to
// be stabbed) but not to land on.
bool spiked(int col, int row) {
  const TileCell* c = map_tile(col, row + 1);
  return c && c->kind == TILE_SPIKES;
}

bool pixel_solid(float x, float y) { return is_pos_solid(x, y) != 0; }

int cell_of(float v, int size) { return v >= 0 ? static_cast<int>(v) / size : -1; }

// ---------------------------------------------------------------------------
// Flights: the feet through the room, step by step as the movement step and
// the jump state move them.

struct Feet {
  float x, y, vx, vy;
  uint8_t bumped = 0, bumped_old = 0;
  int wall_jumps = 0;
  int slide = 0;  // BUMP_WALL_* bit of the wall being slid down, 0 none
};

struct Landing {
  bool ok = false;
  int col = 0, row = 0;
  int ticks = 0;
  bool walled = false;  // the flight met a wall on the way
};

// One movement step (horizontal, then vertical) with the game's collision
// rules. Returns 1 landed, -1 died (liquid, spikes below or above, off the
// map), 0 flying.
int flight_step(Feet* f) {
  const int tw = tile_w(), th = tile_h();
  f->bumped_old = f->bumped;
  f->bumped = 0;
  const float ox = f->x, oy = f->y;
  bool wall = false;
  f->x += f->vx;
  if (pixel_solid(f->x, f->y)) {
    wall = true;
    f->x = ox;
  }
  const float vy_before = f->vy;
  f->y += f->vy;
  if (pixel_solid(f->x, f->y)) {
    // Spikes stab feet that hit them from below too.
    const bool spikes_above = vy_before < 0 && spiked(cell_of(f->x, tw), cell_of(f->y, th) - 1);
    const bool both = cell_of(oy, th) == cell_of(f->y, th) || pixel_solid(f->x, f->y - f->vy);
    f->y = oy;
    if (both) f->x = ox;
    const float top = static_cast<float>(cell_of(f->y, th) * th);
    if (spikes_above && vy_before < SPIKES_SLOW_VY) return -1;
    if (vy_before < 0) {
      f->bumped |= BUMP_CEILING;
      f->y = top + FLOOR_REST_GAP;
      f->vy = -f->vy / 2;
    } else {
      f->y = top + static_cast<float>(th) - FLOOR_REST_GAP;
      f->vy = 0;
      const int col = cell_of(f->x, tw), row = cell_of(f->y, th);
      if (spiked(col, row) && (vy_before > SPIKES_FAST_VY || vy_before < SPIKES_SLOW_VY)) return -1;
      return 1;
    }
  }
  if (wall) {
    f->bumped |= f->vx < 0 ? BUMP_WALL_LEFT : BUMP_WALL_RIGHT;
    f->vx = -f->vx / 4;
  }
  const int col = cell_of(f->x, tw), row = cell_of(f->y, th);
  if (pool(col, row)) return 1;
  if (liquid(col, row) || f->y > static_cast<float>(map_pixels_h())) return -1;
  return 0;
}

// The jump state's tick with the stick and jump press of nav_air.
void flight_logic(Feet* f, const NavStep& step) {
  if (f->bumped & BUMP_CEILING) {
    f->vy = CEILING_BUMP_VY;
    f->vx *= CEILING_BUMP_VX_KEEP;
    f->wall_jumps = MAX_WALL_JUMPS;
  }
  const NavAir a = nav_air(f->x, f->y, f->vx, f->vy, f->bumped | f->bumped_old, f->wall_jumps, step);
  const bool near_wall = pixel_solid(f->x - WALL_REACH, f->y) || pixel_solid(f->x + WALL_REACH, f->y);
  if (a.jump && (near_wall || f->slide) && f->vy >= WALL_JUMP_MIN_VY && f->wall_jumps < MAX_WALL_JUMPS) {
    int side = f->slide ? (f->slide == BUMP_WALL_RIGHT ? 1 : -1) : 0;
    if (side == 0) side = pixel_solid(f->x + WALL_REACH, f->y) ? 1 : -1;
    f->vx = -static_cast<float>(side) * WALL_JUMP_VX;
    f->vy = JUMP_VY / (1.0f + WALL_JUMP_DECAY * static_cast<float>(f->wall_jumps));
    f->wall_jumps++;
    f->slide = 0;
    f->vy += FIGHTER_GRAVITY;
    return;
  }
  {
    const bool sliding = f->slide && ((f->bumped | f->bumped_old) & f->slide);
    if (sliding) {
      const float push = f->wall_jumps >= MAX_WALL_JUMPS ? static_cast<float>(a.axis)
                                                         : (f->slide == BUMP_WALL_RIGHT ? 1.0f : -1.0f);
      f->vx += push * RUN_ACCEL;
    } else {
      f->vx += static_cast<float>(a.axis) * RUN_ACCEL;
    }
    const uint8_t bit = f->vx > 0 ? BUMP_WALL_RIGHT : BUMP_WALL_LEFT;
    if (((f->bumped | f->bumped_old) & bit) && static_cast<float>(a.axis) * f->vx > 0) f->slide = bit;
    if (f->slide && ((f->bumped | f->bumped_old) & f->slide)) {
      if (f->wall_jumps == 0) f->vy -= WALL_CLING;
      f->vy *= std::clamp(WALL_SLIDE_BASE + WALL_SLIDE_PER_JUMP * static_cast<float>(f->wall_jumps), 0.0f,
                          WALL_SLIDE_MAX);
    } else if (f->slide && !((f->bumped | f->bumped_old) & f->slide)) {
      f->slide = 0;
    }
  }
  f->vx *= BRAKE_AIR;
  const float speed_sq = f->vx * f->vx + f->vy * f->vy;
  if (speed_sq > SPEED_CAP * SPEED_CAP) {
    const float k = SPEED_CAP / std::sqrt(speed_sq);
    f->vx *= k;
    f->vy *= k;
  }
  if (f->vx * f->vx < STOP_SPEED_SQ) f->vx = 0;
  f->vy += FIGHTER_GRAVITY;
}

// Flies a take-off from (x, y) at vx (a jump: vy from the jump) on `step`.
Landing fly(float x, float y, float vx, const NavStep& step) {
  Feet f{x, y, vx * JUMP_VX_KEEP, JUMP_VY};
  f.vy += FIGHTER_GRAVITY;
  bool walled = false;
  for (int t = 1; t <= FLIGHT_TICKS; t++) {
    const int r = flight_step(&f);
    walled = walled || (f.bumped & BUMP_WALLS);
    if (r < 0) return Landing{false, 0, 0, t, walled};
    if (r > 0) return Landing{true, cell_of(f.x, tile_w()), cell_of(f.y, tile_h()), t, walled};
    flight_logic(&f, step);
  }
  return Landing{false, 0, 0, FLIGHT_TICKS, walled};
}

// A flight off walls is fragile: it counts only when it comes down in the
// same cell from a take-off a little to either side and a little faster or
// slower, as a player's take-off varies.
Landing fly_surely(float x, float y, float vx, const NavStep& step) {
  const Landing l = fly(x, y, vx, step);
  if (!l.ok) return l;
  for (int k = -1; k <= 1; k += 2) {
    const float d = static_cast<float>(k);
    const Landing v = fly(x + d * TAKE_OFF_SPREAD, y, vx + d * SPEED_SPREAD * (vx < 0 ? -1.0f : 1.0f), step);
    if (!v.ok || v.col != l.col || v.row != l.row) return Landing{};
  }
  return l;
}

// ---------------------------------------------------------------------------
// Building the graph of a room.

int node_of(const Graph& g, int col, int row) {
  const int c = col - g.first_col;
  if (c < 0 || c >= g.cols || row < 0 || row >= g.rows) return -1;
  return c * g.rows + row;
}

// The first standable cell below (col, row), falling through open cells;
// -1 when the fall ends in a liquid, on spikes or off the map.
int landing_row(int col, int row) {
  for (int r = row; r < map_tiles_h(); r++) {
    if (pool(col, r)) return r;
    if (!open(col, r)) return -1;
    if (nav_standable(col, r)) return spiked(col, r) ? -1 : r;
  }
  return -1;
}

// Adds an edge, or lowers the cost of the one to the same cell.
void add_edge(Graph* g, int from_first, int to, int cost, const NavStep& step) {
  if (to < 0) return;
  const Edge edge{static_cast<int16_t>(to),         static_cast<uint8_t>(std::min(cost, 255)),
                  step.move,                        static_cast<int8_t>(step.dir),
                  step.run_up,                      static_cast<int16_t>(step.aim_col),
                  static_cast<int8_t>(step.aim_row), step.wall_jumps,
                  step.cross};
  for (int i = from_first; i < g->edge_count; i++) {
    Edge& e = g->edges[static_cast<std::size_t>(i)];
    if (e.to != to) continue;
    if (edge.cost < e.cost) e = edge;
    return;
  }
  if (g->edge_count >= MAX_EDGES) return;
  g->edges[static_cast<std::size_t>(g->edge_count++)] = edge;
}

bool safe_landing(const Landing& l) {
  return l.ok && (pool(l.col, l.row) || (nav_standable(l.col, l.row) && !spiked(l.col, l.row)));
}

int flight_cost(const Landing& l, bool run_up) {
  return COST_FLIGHT_BASE + l.ticks / 4 + (run_up ? COST_RUN_UP : 0) + (mine_floor(l.col, l.row) ? COST_MINE_FLOOR : 0);
}

void add_jumps(Graph* g, int first, int col, int row, int dir) {
  const float tw = static_cast<float>(tile_w());
  const float feet_y = static_cast<float>((row + 1) * tile_h()) - FLOOR_REST_GAP;
  bool run_up = true;
  for (int i = 1; i <= RUN_UP_CELLS; i++) run_up = run_up && nav_standable(col - dir * i, row);
  for (int k = 1; k <= JUMP_COLS; k++) {
    for (int fast = 0; fast <= (run_up ? 1 : 0); fast++) {
      // Steer for the column; the flight decides the row it comes down on.
      NavStep step{NavMove::jump, dir, col + dir * k, row, 0, fast != 0, col + dir * k, -1, false, false};
      const float vx = fast ? NAV_RUNNING_TAKE_OFF : NAV_SLOW_TAKE_OFF;
      const float margin = nav_take_off_margin(vx);
      const float x = dir > 0 ? (static_cast<float>(col) + 1.0f) * tw - margin : static_cast<float>(col) * tw + margin;
      const Landing l = fly(x, feet_y, vx * static_cast<float>(dir), step);
      if (safe_landing(l) && !(l.col == col && l.row == row)) {
        add_edge(g, first, node_of(*g, l.col, l.row), flight_cost(l, step.run_up), step);
      }
      if (!l.walled) continue;
      // It met a wall: kicking off it may carry the fighter up onto the
      // ledge beyond.
      step.wall_jumps = true;
      for (int up = 1; up <= WALL_KICK_ROWS; up++) {
        step.aim_row = row - up;
        if (!nav_standable(step.aim_col, step.aim_row)) continue;
        for (int cross = 0; cross <= 1; cross++) {
          step.cross = cross != 0;
          const Landing w = fly_surely(x, feet_y, vx * static_cast<float>(dir), step);
          if (!safe_landing(w) || w.row >= row) continue;
          add_edge(g, first, node_of(*g, w.col, w.row), flight_cost(w, step.run_up), step);
        }
      }
    }
  }
}

void add_climbs(Graph* g, int first, int col, int row) {
  const float tw = static_cast<float>(tile_w());
  const float feet_y = static_cast<float>((row + 1) * tile_h()) - FLOOR_REST_GAP;
  for (int up = 2; up <= CLIMB_ROWS; up++) {
    if (!open(col, row - up + 1)) break;
    for (int dc = -1; dc <= 1; dc++) {
      const int tc = col + dc, tr = row - up;
      if (!nav_standable(tc, tr)) continue;
      // A wall to climb beside the way up.
      bool wall = false;
      for (int r = tr; r <= row; r++) wall = wall || solid(col - 1, r) || solid(col + 1, r);
      if (!wall) continue;
      for (int cross = 0; cross <= 1; cross++) {
        const NavStep step{NavMove::climb, dc, tc, tr, 0, false, tc, tr, true, cross != 0};
        const Landing l = fly_surely((static_cast<float>(col) + 0.5f) * tw, feet_y, 0.0f, step);
        if (!safe_landing(l) || l.row >= row) continue;
        add_edge(g, first, node_of(*g, l.col, l.row), flight_cost(l, false), step);
      }
    }
  }
}

void add_edges(Graph* g, int col, int row) {
  const int first = g->edge_count;
  if (pool(col, row)) return;  // arrived: nothing leads on
  for (int dir = -1; dir <= 1; dir += 2) {
    const int next = col + dir;
    if (nav_standable(next, row)) {
      const NavStep step{NavMove::walk, dir, next, row, 0, false, next, row, false, false};
      add_edge(g, first, node_of(*g, next, row), COST_WALK + (mine_floor(next, row) ? COST_MINE_FLOOR : 0), step);
    } else if (open(next, row) || pool(next, row)) {
      const int land = landing_row(next, row);
      const NavStep step{NavMove::drop, dir, next, land, 0, false, next, -1, false, false};
      if (land >= 0) add_edge(g, first, node_of(*g, next, land), COST_DROP + (land - row), step);
    }
    add_jumps(g, first, col, row, dir);
  }
  add_climbs(g, first, col, row);
}

uint32_t room_key(int first_col, int cols, int rows) {
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(map_tiles_w()) ^ (static_cast<uint32_t>(tile_w()) << 20);
  for (int c = first_col; c < first_col + cols; c++) {
    for (int r = 0; r < rows; r++) {
      const TileCell* cell = map_tile(c, r);
      h = (h ^ (cell ? cell->kind : 255u)) * 16777619u;
    }
  }
  return h;
}

// The moves of room `room` in `g`, built unless it already holds them.
const Graph& graph_of_room(Graph* g, int room) {
  const int first_col = room * MAPGEN_ROOM_W - EDGE_COLS;
  const int rows = std::min(map_tiles_h(), MAX_ROWS);
  const uint32_t key = room_key(first_col, MAX_COLS, rows);
  if (g->built && g->room == room && g->key == key) return *g;
  g->built = true;
  g->room = room;
  g->key = key;
  g->first_col = first_col;
  g->cols = MAX_COLS;
  g->rows = rows;
  g->edge_count = 0;
  for (int c = 0; c < g->cols; c++) {
    for (int r = 0; r < g->rows; r++) {
      const int n = c * g->rows + r;
      g->edge_start[static_cast<std::size_t>(n)] = static_cast<uint16_t>(g->edge_count);
      const int col = first_col + c;
      if (nav_standable(col, r)) add_edges(g, col, r);
    }
  }
  g->edge_start[static_cast<std::size_t>(g->cols * g->rows)] = static_cast<uint16_t>(g->edge_count);
  return *g;
}

// The moves of a room: the active room's (active) or another's, from
// whichever buffer already holds them, else worked out in the other one.
const Graph& graph_of(int room, bool active) {
  const int first_col = room * MAPGEN_ROOM_W - EDGE_COLS;
  const uint32_t key = room_key(first_col, MAX_COLS, std::min(map_tiles_h(), MAX_ROWS));
  for (int i = 0; i < 2; i++) {
    const Graph& g = nav.graphs[static_cast<std::size_t>(i)];
    if (g.built && g.room == room && g.key == key) {
      if (active) nav.active = i;
      return g;
    }
  }
  const int use = active ? nav.active : 1 - nav.active;
  return graph_of_room(&nav.graphs[static_cast<std::size_t>(use)], room);
}

// ---------------------------------------------------------------------------
// The search.

void heap_push(int cost, int node) {
  Search& s = nav.search;
  if (s.heap_count >= HEAP_SIZE) return;
  int i = s.heap_count++;
  const int v = (cost << 10) | node;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (s.heap[static_cast<std::size_t>(parent)] <= v) break;
    s.heap[static_cast<std::size_t>(i)] = s.heap[static_cast<std::size_t>(parent)];
    i = parent;
  }
  s.heap[static_cast<std::size_t>(i)] = v;
}

int heap_pop() {
  Search& s = nav.search;
  const int top = s.heap[0];
  const int last = s.heap[static_cast<std::size_t>(--s.heap_count)];
  int i = 0;
  for (;;) {
    int child = 2 * i + 1;
    if (child >= s.heap_count) break;
    if (child + 1 < s.heap_count &&
        s.heap[static_cast<std::size_t>(child + 1)] < s.heap[static_cast<std::size_t>(child)]) {
      child++;
    }
    if (s.heap[static_cast<std::size_t>(child)] >= last) break;
    s.heap[static_cast<std::size_t>(i)] = s.heap[static_cast<std::size_t>(child)];
    i = child;
  }
  if (s.heap_count > 0) s.heap[static_cast<std::size_t>(i)] = last;
  return top;
}

// What a way leads to: cells of up to EDGE_COLS columns from `col` on
// (rows[i]: bit r for row r of column col + i), or the pool (col NAV_POOL).
struct Target {
  int col;
  int cols;
  std::array<uint16_t, EDGE_COLS> rows;
};
constexpr uint16_t ALL_ROWS = 0xffff;

Target column_target(int col, uint16_t rows) { return Target{col, 1, {rows, 0, 0, 0}}; }

bool arrived(const Target& t, int col, int row) {
  if (t.col == NAV_POOL) return pool(col, row);
  const int i = col - t.col;
  return i >= 0 && i < t.cols && (t.rows[static_cast<std::size_t>(i)] >> row) & 1u;
}

// How far a cell is from a target column and row (rows count double:
// climbing is slow); the pool and row-less targets count columns only.
int miss(const Target& t, int col, int row, int target_row) {
  if (t.col == NAV_POOL) return 0;
  return std::abs(col - t.col) * 2 + (target_row >= 0 ? std::abs(row - target_row) * 4 : 0);
}

// The first move of the cheapest way through g from (col, row) to t. When
// there is none and `nearest` is set, the first move toward the reachable
// cell nearest the target (target_row: the row aimed at, -1 any).
struct Avoid {
  const NavAvoid* list;
  int count;
};

// A thing that makes the cell (col, row) of the active room deadly to
// walk into or land in: a hazard lying there, or a mine set off close
// enough for its blast to reach a fighter standing there.
bool deadly_near(const Thing* t, int col, int row) {
  if (!t || thing_roomnum(t->x) != game.game_active_room) return false;
  if (nav_hazard_lying(t)) return nav_col(t->x) == col && nav_row(t->y - HAZARD_LIE_DEPTH) == row;
  if (t->kind != ThingKind::mine || t->cooldown > MINE_BLOCK_FUSE) return false;
  const float dx = (static_cast<float>(col) + 0.5f) * static_cast<float>(tile_w()) - t->x;
  const float feet = static_cast<float>((row + 1) * tile_h());
  const float dy = feet - MINE_BODY - t->y;
  return dx * dx + dy * dy < MINE_THROW_RADIUS * MINE_THROW_RADIUS;
}

// The nodes of g that lying hazards and set-off mines make deadly, into out;
// returns how many.
using Blocked = std::array<int, MAX_BLOCKED>;
int blocked_nodes(const Graph& g, Blocked* out) {
  int n = 0;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (!t || (t->kind != ThingKind::hazard && t->kind != ThingKind::mine)) continue;
    const int tc = nav_col(t->x), tr = nav_row(t->y);
    for (int col = tc - BLOCK_REACH; col <= tc + BLOCK_REACH; col++) {
      for (int row = tr - BLOCK_REACH; row <= tr; row++) {
        const int node = node_of(g, col, row);
        if (node >= 0 && n < MAX_BLOCKED && deadly_near(t, col, row)) (*out)[static_cast<std::size_t>(n++)] = node;
      }
    }
  }
  return n;
}

bool among(const Blocked& nodes, int count, int node) {
  for (int i = 0; i < count; i++) {
    if (nodes[static_cast<std::size_t>(i)] == node) return true;
  }
  return false;
}

bool avoided(const Avoid& a, const Graph& g, int from, int to) {
  for (int i = 0; i < a.count; i++) {
    const NavAvoid& v = a.list[i];
    if (node_of(g, v.from_col, v.from_row) == from && node_of(g, v.to_col, v.to_row) == to) return true;
  }
  return false;
}

NavStep search_way(const Graph& g, int col, int row, const Target& t, const Avoid& avoid, bool nearest = false,
                   int target_row = -1) {
  NavStep none;
  Search& s = nav.search;
  int best_node = -1, best_miss = 1 << 30, best_cost = 0;
  const int start = node_of(g, col, row);
  if (start < 0) return none;
  const int nodes = g.cols * g.rows;
  std::fill_n(s.cost.begin(), nodes, UNREACHED);
  s.cost[static_cast<std::size_t>(start)] = 0;
  s.came_from[static_cast<std::size_t>(start)] = -1;
  s.heap_count = 0;
  heap_push(0, start);
  Blocked blocked{};
  const int blocked_count = blocked_nodes(g, &blocked);
  while (s.heap_count > 0) {
    const int v = heap_pop();
    const int node = v & 1023, cost = v >> 10;
    if (cost > s.cost[static_cast<std::size_t>(node)]) continue;
    if (arrived(t, g.first_col + node / g.rows, node % g.rows)) {
      if (node == start) return none;  // there already
      NavStep step = s.first[static_cast<std::size_t>(node)];
      step.cost = cost;
      return step;
    }
    if (nearest) {
      const int m = miss(t, g.first_col + node / g.rows, node % g.rows, target_row);
      if (m < best_miss) {
        best_miss = m;
        best_node = node;
        best_cost = cost;
      }
    }
    const int e0 = g.edge_start[static_cast<std::size_t>(node)];
    const int e1 = g.edge_start[static_cast<std::size_t>(node) + 1];
    for (int i = e0; i < e1; i++) {
      const Edge& e = g.edges[static_cast<std::size_t>(i)];
      const int total = cost + e.cost + (avoid.count && avoided(avoid, g, node, e.to) ? AVOID_COST : 0) +
                        (blocked_count && among(blocked, blocked_count, e.to) ? BLOCKED_COST : 0);
      if (total >= s.cost[static_cast<std::size_t>(e.to)]) continue;
      s.cost[static_cast<std::size_t>(e.to)] = total;
      s.came_from[static_cast<std::size_t>(e.to)] = static_cast<int16_t>(node);
      if (node == start) {
        s.first[static_cast<std::size_t>(e.to)] =
            NavStep{e.move,    e.dir,       g.first_col + e.to / g.rows, e.to % g.rows, 0, e.run_up,
                    e.aim_col, e.aim_row,   e.wall_jumps,                e.cross};
      } else {
        s.first[static_cast<std::size_t>(e.to)] = s.first[static_cast<std::size_t>(node)];
      }
      heap_push(total, e.to);
    }
  }
  if (best_node < 0 || best_node == start) return none;
  NavStep step = s.first[static_cast<std::size_t>(best_node)];
  step.cost = best_cost;
  return step;
}

// The cells of the EDGE_COLS columns at room `room`'s near edge (entered
// going in direction dir) from which a way leads on to its far edge or its
// pool: rows[i] for the i-th column in from the edge.
const Entries& entries_of(int room, int dir) {
  Entries& e = nav.entries[static_cast<std::size_t>(room)][dir > 0 ? 1 : 0];
  const int first = room * MAPGEN_ROOM_W;
  const uint32_t key = room_key(first - EDGE_COLS, MAX_COLS, std::min(map_tiles_h(), MAX_ROWS));
  if (e.known && e.key == key) return e;
  e.known = true;
  e.key = key;
  e.rows = {};
  const Graph& g = graph_of(room, false);
  const int exit_col = dir > 0 ? first + MAPGEN_ROOM_W : first - 1;
  bool has_pool = false;
  for (int c = first; c < first + MAPGEN_ROOM_W && !has_pool; c++) {
    for (int r = 0; r < g.rows && !has_pool; r++) has_pool = pool(c, r);
  }
  const Target onward = has_pool ? column_target(NAV_POOL, ALL_ROWS) : column_target(exit_col, ALL_ROWS);
  for (int i = 0; i < EDGE_COLS; i++) {
    const int col = dir > 0 ? first + i : first + MAPGEN_ROOM_W - 1 - i;
    for (int r = 0; r < g.rows; r++) {
      if (!nav_standable(col, r)) continue;
      if (pool(col, r) || search_way(g, col, r, onward, Avoid{nullptr, 0}).move != NavMove::none) {
        e.rows[static_cast<std::size_t>(i)] = static_cast<uint16_t>(e.rows[static_cast<std::size_t>(i)] | (1u << r));
      }
    }
  }
  return e;
}

}  // namespace

int nav_col(float x) { return tile_w() > 0 ? cell_of(x, tile_w()) : -1; }

int nav_fighter_col(const Thing* f) {
  const int col = nav_col(f->x), row = nav_row(f->y);
  if (!solid(col, row)) return col;
  // Feet on the very edge of a wall cell: the cell it stands in is beside.
  const int left = nav_col(f->x - 0.5f), right = nav_col(f->x + 0.5f);
  return !solid(left, row) ? left : right;
}
int nav_row(float y) { return tile_h() > 0 ? cell_of(y, tile_h()) : -1; }

bool nav_standable(int col, int row) { return open(col, row) && (pool(col, row) || solid(col, row + 1)); }

bool nav_hazard_lying(const Thing* t) {
  return t && t->kind == ThingKind::hazard && std::fabs(t->vy) < HAZARD_LYING_VY && std::fabs(t->vx) < HAZARD_LYING_VX;
}

bool nav_hazard_in(int col, int row) {
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (nav_hazard_lying(t) && deadly_near(t, col, row)) return true;
  }
  return false;
}

bool nav_blocked(int col, int row) {
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    if (deadly_near(thing_at(slot), col, row)) return true;
  }
  return false;
}

bool nav_mine_floor(int col, int row) { return mine_floor(col, row); }

bool nav_deadly(int col, int row) { return liquid(col, row) || (in_map(col, 0) && row >= map_tiles_h()); }

float nav_take_off_margin(float vx) { return 2.0f + std::fabs(vx) * 1.5f; }

NavAir nav_air(float x, float y, float vx, float vy, uint8_t walls, int wall_jumps, const NavStep& step) {
  NavAir a;
  const int tw = tile_w(), th = tile_h();
  const int row = cell_of(y, th);
  if (step.wall_jumps && step.aim_row >= 0 && row > step.aim_row) {
    // Up the walls: jump off a wall whenever the jump state allows; in
    // between keep going across to the other wall, or lean into the one
    // beside, or make for the aim.
    const bool right = pixel_solid(x + 8.0f, y - 4.0f), left = pixel_solid(x - 8.0f, y - 4.0f);
    a.jump = (walls & BUMP_WALLS) || ((right || left) && wall_jumps < MAX_WALL_JUMPS);
    if (step.cross && std::fabs(vx) > 0.5f) {
      a.axis = vx > 0 ? 1 : -1;
    } else if (right != left) {
      a.axis = right ? 1 : -1;
    } else {
      a.axis = static_cast<int>(std::copysign(1.0f, static_cast<float>(step.aim_col * tw + tw / 2) - x));
    }
    return a;
  }
  // Steer so that the feet come down over the landing column's centre
  // (air control 0.21 px/tick^2 against 11% braking a tick).
  const float target = (static_cast<float>(step.aim_col) + 0.5f) * static_cast<float>(tw);
  const float want = target - x;
  const float land_row = static_cast<float>(step.aim_row >= 0 ? step.aim_row : row);
  const float drop = (land_row + 1.0f) * static_cast<float>(th) - y;
  const float disc = vy * vy + 2.0f * FIGHTER_GRAVITY * drop;
  const float t = disc > 0 ? std::fmax(1.0f, (-vy + std::sqrt(disc)) / FIGHTER_GRAVITY) : 60.0f;
  const float glide = vx * BRAKE_AIR / (1.0f - BRAKE_AIR);
  const float coast = std::fabs(glide) < std::fabs(vx * t) ? glide : vx * t;
  const float error = want - coast;
  if (std::fabs(error) >= STEER_DEAD) a.axis = error < 0 ? -1 : 1;
  // Never press into a wall being touched or right beside the feet (the
  // fighter would cling to it and lose its jump): rise past it first.
  if ((a.axis > 0 && (walls & BUMP_WALL_RIGHT)) || (a.axis < 0 && (walls & BUMP_WALL_LEFT))) a.axis = 0;
  if (a.axis != 0 && pixel_solid(x + static_cast<float>(a.axis) * WALL_BESIDE, y)) a.axis = 0;
  return a;
}

void nav_forget() {
  for (Graph& g : nav.graphs) g.built = false;
  for (auto& room : nav.entries) room = {};
}

NavStep nav_plan(const Thing* f, int target_col, int target_row, const NavAvoid* avoid, int avoid_count) {
  if (!f || tile_w() <= 0 || tile_h() <= 0) return NavStep{};
  const Graph& g = graph_of(game.game_active_room, true);
  const Target t = column_target(target_col, target_row < 0 ? ALL_ROWS : static_cast<uint16_t>(1u << target_row));
  return search_way(g, nav_fighter_col(f), nav_row(f->y), t, Avoid{avoid, avoid_count}, true, target_row);
}

NavStep nav_plan_exit(const Thing* f, int dir, const NavAvoid* avoid, int avoid_count) {
  if (!f || tile_w() <= 0 || tile_h() <= 0) return NavStep{};
  const int room = game.game_active_room;
  const int next = room + dir;
  const int edge = dir > 0 ? next * MAPGEN_ROOM_W : room * MAPGEN_ROOM_W - 1;  // the next room's near column
  // The cells of the next room's first columns that lead on through it
  // (the columns listed from the lowest map column up).
  Target onward{dir > 0 ? edge : edge - (EDGE_COLS - 1), EDGE_COLS, {}};
  bool any = false;
  if (next >= 0 && next < MAX_ROOM_SLOTS && next * MAPGEN_ROOM_W < map_tiles_w()) {
    const Entries& e = entries_of(next, dir);
    for (int i = 0; i < EDGE_COLS; i++) {
      const int slot = dir > 0 ? i : EDGE_COLS - 1 - i;
      onward.rows[static_cast<std::size_t>(slot)] = e.rows[static_cast<std::size_t>(i)];
      any = any || e.rows[static_cast<std::size_t>(i)] != 0;
    }
  }
  const Graph& g = graph_of(room, true);
  const int col = nav_fighter_col(f), row = nav_row(f->y);
  const Avoid a{avoid, avoid_count};
  if (any) {
    const NavStep step = search_way(g, col, row, onward, a);
    if (step.move != NavMove::none) return step;
  }
  // No way into a cell that leads on: out of the room anyhow.
  return search_way(g, col, row, column_target(edge, ALL_ROWS), a, true, -1);
}
