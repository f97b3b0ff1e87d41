// Collision of things with the tile map and with each other.
#include <algorithm>
#include <cmath>

#include "game/fighters/movement.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

// Limits the search to a 9-by-9 box of offsets around the start.
constexpr int SPIRAL_REACH = 4;       // tiles searched each way for a free tile
// 256 steps cover more than the 81 offsets that reach 4 allows.
constexpr int SPIRAL_STEPS = 256;     // offsets visited at most
constexpr float BODY_PUSH_SHARE = 0.5f;  // each body takes half the overlap
// The k passed to circle_collide: 0.5 makes both normal speeds their average.
constexpr float BODY_VEL_EXCHANGE = 0.5f;

// The square spiral of tile offsets: (0,0), (1,0), (1,1), (0,1), (-1,1),
// (-1,0), (-1,-1), (0,-1), (1,-1), (2,-1), ...
struct Spiral {
  int i = 0, j = 0;    // current offset
  int di = 0, dj = -1; // current direction

  // Turns left at each corner of the square. From (0,0) heading (0,-1), i == j turns it to (1,0),
  // giving (1,0). There i == 1 - j turns it to (0,1), giving (1,1).
  void next() {
    if (i == j || (i < 0 && i == -j) || (i > 0 && i == 1 - j)) {
      const int t = di;
      di = -dj;
      dj = t;
    }
    i += di;
    j += dj;
  }
};

}  // namespace

// Converting an out-of-range or non-finite float to int is undefined, so these values become plus
// or minus 1e9. NaN fails v > 0 and gives -1e9. Values in range are truncated toward zero.
int pixel_int(float v) {
  constexpr float LIMIT = 1.0e9f;
  constexpr int FAR = static_cast<int>(LIMIT);
  if (!(v > -LIMIT && v < LIMIT)) return v > 0.0f ? FAR : -FAR;
  return static_cast<int>(v);
}

TilePos pos_to_tile(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return TilePos{-1, -1};
  return TilePos{pixel_int(x) / tile_w(), pixel_int(y) / tile_h()};
}

// Centre of the tile. With 16-pixel tiles, column 2 gives x = 40.
Vec2 tile_to_pos(int col, int row) {
  return Vec2{static_cast<float>(col * tile_w() + tile_w() / 2),
              static_cast<float>(row * tile_h() + tile_h() / 2)};
}

Vec2 pos_snap_to_center(float x, float y) {
  const TilePos t = pos_to_tile(x, y);
  return tile_to_pos(t.col, t.row);
}

// Returns 0 when the point is off the map or not solid. Otherwise it moves the thing back and
// returns the tile kind. from is the point one velocity step earlier.
int check_map_collide(Thing* thing, float x, float y, CollideAxis axis) {
  const TileCell* cell = map_coord_tile(x, y);
  if (!cell || !tiledef(cell->kind).solid) return 0;
  const MapPoint from = map_coord_tile_snap(pixel_int(x - thing->vx), pixel_int(y - thing->vy));
  const MapPoint to = map_coord_tile_snap(pixel_int(x), pixel_int(y));
  if (axis == CollideAxis::horizontal) {
    // Came from the same column, or diagonally past a corner: undo all.
    const bool both = from.x == to.x || is_pos_solid(from.x, y);
    thing->x = thing->old_x;
    if (both) thing->y = thing->old_y;
  } else {
    // Vertical case: also undo x if it came from the same row, or if the tile one step up the
    // velocity is solid.
    const bool both = from.y == to.y || is_pos_solid(x, y - thing->vy);
    thing->y = thing->old_y;
    if (both) thing->x = thing->old_x;
  }
  return cell->kind;
}

// Walks the spiral for the free tile whose centre is nearest to (x, y). It returns half the offset
// to one pixel inside that tile's near edge, or (0, 0) when none is free.
Vec2 resolve_pos_dir(float x, float y) {
  const float tw = static_cast<float>(tile_w());
  const float th = static_cast<float>(tile_h());
  Vec2 best = {0.0f, 0.0f};
  float best_score = INFINITY;
  Spiral s;
  for (int n = 0; n < SPIRAL_STEPS; n++) {
    if (std::abs(s.i) <= SPIRAL_REACH && std::abs(s.j) <= SPIRAL_REACH) {
      const float px = x + s.i * tw;
      const float py = y + s.j * th;
      const TileCell* cell = map_coord_tile(px, py);
      if (cell && !tiledef(cell->kind).solid) {
        const Vec2 c = pos_snap_to_center(px, py);
        const float score = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
        if (score < best_score) {
          best_score = score;
          // Just past the candidate's near edge: one pixel inside it.
          float dx = 0.0f, dy = 0.0f;
          if (s.i != 0) {
            // With 16-pixel tiles, s.i = 1 and a centre 20 pixels right: 20 - 8 = 12, then one
            // more pixel gives 13.
            dx = (c.x - x) - sign_int(s.i) * tw * 0.5f;
            dx += sign(dx);
          }
          if (s.j != 0) {
            dy = (c.y - y) - sign_int(s.j) * th * 0.5f;
            dy += sign(dy);
          }
          best = Vec2{dx, dy};
        }
      }
    }
    s.next();
    const float reach = (s.i * tw) * (s.i * tw) + (s.j * th) * (s.j * th);
    // Stops once the next offset lies farther (squared) than the best centre found.
    if (best_score < reach) break;
  }
  return Vec2{best.x * 0.5f, best.y * 0.5f};
}

// Swaps part of the two velocities along the line of centres: k = 1 exchanges them fully. Things
// on one point are pushed along +x.
void circle_collide(Thing* a, Thing* b, float k) {
  if (a == b) return;
  float dx = a->x - b->x, dy = a->y - b->y;
  float dist = std::sqrt(dx * dx + dy * dy);
  if (dist == 0.0f) {
    dx = 1.0f;
    dy = 0.0f;
    dist = 1.0f;
  }
  // Written so that NaN distances also count as apart.
  if (!(dist <= a->radius + b->radius)) return;  // apart (or not a number)
  // Already separating.
  if ((a->vx - b->vx) * dx + (a->vy - b->vy) * dy > 0.0f) return;
  const float nx = dx / dist, ny = dy / dist;
  const float va = a->vx * nx + a->vy * ny;
  const float vb = b->vx * nx + b->vy * ny;
  a->vx += nx * (vb - va) * k;
  a->vy += ny * (vb - va) * k;
  b->vx += nx * (va - vb) * k;
  b->vy += ny * (va - vb) * k;
}

void player_body_contact(Thing* a) {
  if (!a || a->slot == 0 || a->dead || a->ghost) return;
  // The active room's pixel span: room 2 of width 320 gives 640 to 959.
  const float left = static_cast<float>(game.game_active_room * mapgen.room_pixel_w);
  const float right = left + static_cast<float>(mapgen.room_pixel_w) - 1.0f;
  for (Thing& b : thing_pool.things) {
    if (b.slot == 0 || &b == a || b.dead || b.ghost) continue;
    float dx = b.x - a->x, dy = b.y - a->y;
    float dist = std::sqrt(dx * dx + dy * dy);
    // Two bodies on one point (both clamped to a room edge, say): push along x.
    if (dist == 0.0f) {
      dx = 1.0f;
      dy = 0.0f;
      dist = 1.0f;
    }
    const float reach = a->radius + b.radius;
    if (!(dist <= reach)) continue;
    const float nx = dx / dist;
    // Truncated, so overlaps under a pixel push nothing, though velocities still change. With
    // reach 20 and dist 18.6, each body moves 0.5 along x.
    const float overlap = std::trunc(reach - dist);
    a->x -= overlap * nx * BODY_PUSH_SHARE;
    b.x += overlap * nx * BODY_PUSH_SHARE;
    // Only the horizontal part of the exchange stays.
    const float avy = a->vy, bvy = b.vy;
    circle_collide(a, &b, BODY_VEL_EXCHANGE);
    a->vy = avy;
    b.vy = bvy;
    // Clamps only when the room is wider than one pixel.
    if (right > left) {
      a->x = std::clamp(a->x, left, right);
      b.x = std::clamp(b.x, left, right);
    }
    // Set on both bodies for each contact in this pass.
    a->events_new |= EV_BODY_CONTACT;
    b.events_new |= EV_BODY_CONTACT;
  }
}
