#include "game/render/remains.h"

#include <cmath>

#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"

namespace {

constexpr uint32_t LYING_FRAMES_FIRST = 14;  // sliding and lying dead
constexpr uint32_t LYING_FRAMES_LAST = 15;
constexpr int LYING_REMAINS_OFFSET = 32;     // their remains are frame + 32
constexpr int HEAP_REMAINS = 45;             // any other pose leaves this heap ...
constexpr float HEAP_RAISE = 2.0f;           // ... 2 px higher

static_assert(MAX_ROOM_SLOTS == 2 * MAPGEN_MAX_ROOMS - 1, "one remains ring per room slot");

}  // namespace

void skeleton_statue(Thing* f) {
  if (!f || game_is_win_condition()) return;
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
