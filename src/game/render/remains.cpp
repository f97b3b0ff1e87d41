#include "game/render/remains.h"

#include <algorithm>
#include <cmath>

#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/app/layout.h"
#include "game/render/gfx.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

namespace {

constexpr uint32_t LYING_FRAMES_FIRST = 14;  // sliding and lying dead
constexpr uint32_t LYING_FRAMES_LAST = 15;
constexpr int LYING_REMAINS_OFFSET = 32;     // their remains are frame + 32
constexpr int HEAP_REMAINS = 45;             // any other pose leaves this heap ...
constexpr float HEAP_RAISE = 2.0f;           // ... 2 px higher

static_assert(MAX_ROOM_SLOTS == 2 * MAPGEN_MAX_ROOMS - 1, "one remains ring per room slot");

}  // namespace

void skeleton_statue(Thing* f) {
  if (!f) return;
  Decoration d{};
  if (f->frame >= LYING_FRAMES_FIRST && f->frame <= LYING_FRAMES_LAST) {
    d.sprite = static_cast<int>(f->frame) + LYING_REMAINS_OFFSET;
    d.y = std::round(f->y);
  } else {
    d.sprite = HEAP_REMAINS;
    d.y = std::round(f->y - HEAP_RAISE);
  }
  d.x = std::round(f->x);
  // Nothing is left where nobody could see it: above the map or below it.
  if (!(d.y >= 0.0f && d.y <= static_cast<float>(map_pixels_h())) || !std::isfinite(d.x)) return;
  const Rgba c = game_player_colour(f->owner, 0);
  d.colour = Rgba{c.r, c.g, c.b, 1.0f};
  d.mirror = f->facing < 0 ? 1 : 0;
  RoomDecorations& room = game.room_info[static_cast<std::size_t>(thing_roomnum(d.x))];
  room.ring[static_cast<std::size_t>(room.next & (ROOM_DECORATIONS - 1))] = d;
  room.next++;
}

void draw_remains() {
  const float cx = game.camera.x, cy = game.camera.y;
  const int width = mapgen.room_pixel_w;
  if (width <= 0) return;
  const int last = game_room_count() - 1;
  const int here = static_cast<int>(cx / static_cast<float>(width));
  // The room in view and its neighbours, never past the ends of the strip.
  for (int slot = std::max(0, here - 1); slot <= std::min(last, here + 1); slot++) {
    const RoomDecorations& room = game.room_info[static_cast<std::size_t>(slot)];
    for (const Decoration& d : room.ring) {
      if (d.sprite == 0) break;
      if (std::fabs(d.x - cx) > 1.25f * game_w || std::fabs(d.y - cy) > 1.25f * game_h) continue;
      const Turtle saved = turtle_save();
      turtle_trans(d.x - cx, -(d.y - cy));
      // Lit like the floor tile it lies on: tiles take their light at
      // their middle, half a tile below the spot.
      const float light = tile_vert_lighting(0, d.y / static_cast<float>(tile_h()));
      turtle_set_rgba(d.colour.r * light, d.colour.g * light, d.colour.b * light, d.colour.a);
      sprite_batch_plot(sprite_get(sprites_id + d.sprite), d.mirror, SPRITE_BATCH_NORMAL);
      turtle_restore(saved);
    }
  }
}
