#include "game/ai/nav.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

constexpr int MAX_COLS = MAPGEN_ROOM_W + 2;   // the active room and a column each side
constexpr int MAX_ROWS = MAPGEN_ROOM_H;
constexpr int MAX_NODES = MAX_COLS * MAX_ROWS;
constexpr int HEAP_SIZE = MAX_NODES * 48;     // every edge pushed at most once per relaxation
constexpr int UNREACHED = 1 << 30;

// Move costs, in about the ticks they take (walking a tile is the unit).
constexpr int COST_WALK = 2;
constexpr int COST_DROP = 3;
constexpr int COST_JUMP = 5;
constexpr int COST_CLIMB = 12;

// Farthest jumps, in columns: up one row, level, and down.
constexpr int JUMP_UP_COLS = 3;
constexpr int JUMP_LEVEL_COLS = 4;
constexpr int JUMP_DOWN_COLS = 4;
constexpr int JUMP_DOWN_ROWS = 3;
constexpr int CLIMB_ROWS = 3;                // a shaft climbed by wall jumps

struct Window {
  int first_col = 0;  // map column of window column 0
  int cols = 0;
  int rows = 0;
};

struct Search {
  std::array<int, MAX_NODES> cost{};
  std::array<int16_t, MAX_NODES> came_from{};
  std::array<NavStep, MAX_NODES> first{};  // the first move of the best way to the node
  std::array<int, HEAP_SIZE> heap{};       // (cost << 10) | node
  int heap_count = 0;
};
Search search;

bool in_map(int col, int row) { return map_tile(col, row) != nullptr; }

bool solid(int col, int row) { return is_tile_solid(col, row, 1) != 0; }

bool deadly(int col, int row) {
  const TileCell* c = map_tile(col, row);
  return c && tiledef(c->kind).liquid;
}

bool open(int col, int row) { return in_map(col, row) && !solid(col, row) && !deadly(col, row); }

// Mines go off under anyone who steps on them.
bool bad_floor(int col, int row) {
  const TileCell* c = map_tile(col, row);
  return !c || c->kind == TILE_MINE;
}

// Spikes are safe to walk on (a fighter resting on them falls too slowly to
// be stabbed) but not to land on.
bool spiked(int col, int row) {
  const TileCell* c = map_tile(col, row + 1);
  return c && c->kind == TILE_SPIKES;
}

bool safe_landing(int col, int row) { return nav_standable(col, row) && !spiked(col, row); }

void heap_push(int cost, int node) {
  if (search.heap_count >= HEAP_SIZE) return;
  int i = search.heap_count++;
  const int v = (cost << 10) | node;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (search.heap[static_cast<std::size_t>(parent)] <= v) break;
    search.heap[static_cast<std::size_t>(i)] = search.heap[static_cast<std::size_t>(parent)];
    i = parent;
  }
  search.heap[static_cast<std::size_t>(i)] = v;
}

int heap_pop() {
  const int top = search.heap[0];
  const int last = search.heap[static_cast<std::size_t>(--search.heap_count)];
  int i = 0;
  for (;;) {
    int child = 2 * i + 1;
    if (child >= search.heap_count) break;
    if (child + 1 < search.heap_count &&
        search.heap[static_cast<std::size_t>(child + 1)] < search.heap[static_cast<std::size_t>(child)]) {
      child++;
    }
    if (search.heap[static_cast<std::size_t>(child)] >= last) break;
    search.heap[static_cast<std::size_t>(i)] = search.heap[static_cast<std::size_t>(child)];
    i = child;
  }
  if (search.heap_count > 0) search.heap[static_cast<std::size_t>(i)] = last;
  return top;
}

// Columns open from row `from` to row `to` (inclusive, either order).
bool column_open(int col, int from, int to) {
  for (int r = std::min(from, to); r <= std::max(from, to); r++) {
    if (!open(col, r)) return false;
  }
  return true;
}

// A jump's arc is clear: from (c, r) to (c + dir k, r + h), the feet pass
// through the rows between the take-off, the landing and one row above the
// higher of them.
bool arc_clear(int c, int r, int dir, int k, int h) {
  const int top = std::min(r, r + h) - 1;
  if (!column_open(c, top, r)) return false;
  for (int i = 1; i <= k; i++) {
    const int bottom = i == k ? r + h : std::max(r, r + h - 1);
    if (!column_open(c + dir * i, top, bottom)) return false;
  }
  return true;
}

// The first standable cell below (col, row), falling through open cells;
// -1 when the fall ends in a liquid, on a bad floor or off the map.
int landing_row(int col, int row) {
  for (int r = row; r < map_tiles_h(); r++) {
    if (!open(col, r)) return -1;
    if (nav_standable(col, r)) return spiked(col, r) ? -1 : r;
  }
  return -1;
}

int node_of(const Window& w, int col, int row) {
  const int c = col - w.first_col;
  if (c < 0 || c >= w.cols || row < 0 || row >= w.rows) return -1;
  return c * w.rows + row;
}

void relax(const Window& w, int from, int from_cost, int col, int row, int cost, NavMove move,
           int dir) {
  const int to = node_of(w, col, row);
  if (to < 0) return;
  const int total = from_cost + cost;
  if (total >= search.cost[static_cast<std::size_t>(to)]) return;
  search.cost[static_cast<std::size_t>(to)] = total;
  search.came_from[static_cast<std::size_t>(to)] = static_cast<int16_t>(from);
  NavStep& first = search.first[static_cast<std::size_t>(to)];
  // The first move of the way: inherited, unless this is the way's first move.
  if (search.came_from[static_cast<std::size_t>(from)] < 0) {
    first = NavStep{move, dir, col, row, 0};
  } else {
    first = search.first[static_cast<std::size_t>(from)];
  }
  heap_push(total, to);
}

void expand(const Window& w, int node) {
  const int col = w.first_col + node / w.rows, row = node % w.rows;
  const int here = search.cost[static_cast<std::size_t>(node)];
  for (int dir = -1; dir <= 1; dir += 2) {
    const int next = col + dir;
    if (nav_standable(next, row)) {
      relax(w, node, here, next, row, COST_WALK, NavMove::walk, dir);
    } else if (open(next, row)) {
      const int land = landing_row(next, row);
      if (land >= 0) relax(w, node, here, next, land, COST_DROP + (land - row), NavMove::drop, dir);
    }
    for (int k = 1; k <= JUMP_LEVEL_COLS; k++) {
      for (int h = -1; h <= JUMP_DOWN_ROWS; h++) {
        if (h == -1 && k > JUMP_UP_COLS) continue;
        if (h > 0 && k > JUMP_DOWN_COLS) continue;
        if (h == 0 && k == 1) continue;  // a plain step
        const int c = col + dir * k, r = row + h;
        if (!safe_landing(c, r) || !arc_clear(col, row, dir, k, h)) continue;
        relax(w, node, here, c, r, COST_JUMP + k + (h < 0 ? 2 : 0), NavMove::jump, dir);
      }
    }
  }
  // Up a shaft: open above, a wall beside it to jump off.
  for (int up = 2; up <= CLIMB_ROWS; up++) {
    if (!column_open(col, row - up, row)) break;
    bool wall = false;
    for (int r = row - up; r <= row; r++) wall |= solid(col - 1, r) || solid(col + 1, r);
    if (!wall) continue;
    for (int dc = -1; dc <= 1; dc++) {
      if (safe_landing(col + dc, row - up)) {
        relax(w, node, here, col + dc, row - up, COST_CLIMB + up, NavMove::climb, dc == 0 ? 0 : dc);
      }
    }
  }
}

}  // namespace

int nav_col(float x) { return x >= 0 ? static_cast<int>(x) / tile_w() : -1; }
int nav_row(float y) { return y >= 0 ? static_cast<int>(y) / tile_h() : -1; }

bool nav_standable(int col, int row) {
  return open(col, row) && solid(col, row + 1) && !bad_floor(col, row + 1);
}

NavStep nav_plan(const Thing* f, int target_col, int target_row) {
  NavStep none;
  if (!f || tile_w() <= 0 || tile_h() <= 0) return none;
  Window w;
  w.first_col = game.game_active_room * MAPGEN_ROOM_W - 1;
  w.cols = MAX_COLS;
  w.rows = std::min(map_tiles_h(), MAX_ROWS);
  const int start_col = nav_col(f->x), start_row = nav_row(f->y);
  const int start = node_of(w, start_col, start_row);
  if (start < 0) return none;
  const int nodes = w.cols * w.rows;
  std::fill_n(search.cost.begin(), nodes, UNREACHED);
  search.cost[static_cast<std::size_t>(start)] = 0;
  search.came_from[static_cast<std::size_t>(start)] = -1;
  search.heap_count = 0;
  heap_push(0, start);
  while (search.heap_count > 0) {
    const int v = heap_pop();
    const int node = v & 1023, cost = v >> 10;
    if (cost > search.cost[static_cast<std::size_t>(node)]) continue;
    const int col = w.first_col + node / w.rows, row = node % w.rows;
    if (col == target_col && (target_row < 0 || row == target_row) && node != start) {
      NavStep step = search.first[static_cast<std::size_t>(node)];
      step.cost = cost;
      return step;
    }
    if (col == target_col && (target_row < 0 || row == target_row)) return none;  // there already
    expand(w, node);
  }
  return none;
}
