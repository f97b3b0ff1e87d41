// Drawing the things of a match, read back from the plotted quads: which
// way a loose sword's picture points.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_fixture.h"
#include "game/app/layout.h"
#include "game/render/fighter_draw.h"
#include "game/render/remains.h"
#include "game/render/gfx.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

namespace {

class ThingDraw : public FighterArena {
 public:
  void SetUp() override {
    FighterArena::SetUp();
    a->hidden = b->hidden = 1;  // only the sword is plotted
    turtle_reset();
    turtle_set_scale(1.0);
  }
  // The quad of the last plot of the sword picture.
  static const SpriteQuad* last_sword_quad() {
    const Sprite* sword = sprite_get(misc_id);
    return sprite_last_batch_entry(sword->atlas, SPRITE_BATCH_NORMAL);
  }
  // Mean screen position of the quad's corners whose texture coordinate u
  // (or v) equals `value`.
  static void corners_at(const SpriteQuad& q, bool along_u, int value, float* x, float* y) {
    float sx = 0, sy = 0;
    int n = 0;
    for (const BatchVertex& v : q.v) {
      if ((along_u ? v.u : v.v) != value) continue;
      sx += v.x;
      sy += v.y;
      n++;
    }
    ASSERT_EQ(n, 2);
    *x = sx / n;
    *y = sy / n;
  }
};

// The sword's picture has its tip at the right end and its back edge on top.
// A loose sword is drawn along its heading: the tip leads, whichever way it
// flies, and flying to the left it is mirrored top to bottom (not turned back
// end for end), so its back edge stays up.
TEST_F(ThingDraw, ALooseSwordPointsWhereItFlies) {
  struct Case {
    const char* name;
    float vx, vy;  // px per tick, y down
  };
  const Case cases[] = {
      {"right", 3.0f, 0.0f},
      {"left", -3.0f, 0.0f},
      {"down to the left", -2.0f, 2.0f},
      {"up to the left", -2.0f, -2.0f},
      {"down to the right", 2.0f, 2.0f},
  };
  const Sprite* picture = sprite_get(misc_id);
  ASSERT_NE(picture, nullptr);
  const int tip_u = picture->x + picture->w, grip_u = picture->x;
  const int atlas_h = picture->atlas->height;
  const int top_v = atlas_h - picture->y, bottom_v = atlas_h - (picture->y + picture->h);
  for (const Case& c : cases) {
    SetUp();
    Thing* s = sword_new();
    ASSERT_NE(s, nullptr);
    s->x = s->old_x = ROOM_LEFT + 264.0f;
    s->y = s->old_y = 60.0f;
    s->vx = c.vx;
    s->vy = c.vy;
    s->no_gravity = 1;
    tick();  // its flight sets the heading and the facing
    ASSERT_NE(s->slot, 0) << c.name << ": still flying in the room";
    ASSERT_EQ(s->stage, 0) << c.name << ": not spinning";
    draw_things(s->layer);
    const SpriteQuad* q = last_sword_quad();
    ASSERT_NE(q, nullptr) << c.name;
    float tip_x, tip_y, grip_x, grip_y, top_x, top_y, bottom_x, bottom_y;
    corners_at(*q, true, tip_u, &tip_x, &tip_y);
    corners_at(*q, true, grip_u, &grip_x, &grip_y);
    corners_at(*q, false, top_v, &top_x, &top_y);
    corners_at(*q, false, bottom_v, &bottom_x, &bottom_y);
    // From grip to tip along the flight (screen y grows downward).
    const float along = (tip_x - grip_x) * c.vx + (tip_y - grip_y) * c.vy;
    EXPECT_GT(along, 0.0f) << c.name << ": the tip leads";
    const float length = std::hypot(tip_x - grip_x, tip_y - grip_y);
    EXPECT_NEAR(along / std::hypot(c.vx, c.vy), length, 0.01f * length) << c.name;
    EXPECT_LT(top_y, bottom_y) << c.name << ": the back edge is the upper one";
  }
}

// Remains are lit like the floor tile they lie on, whose light is taken at
// its middle, half a tile below their spot: fully lit when that is level
// with the view's centre, and equally dimmed the same distance above or
// below it.
TEST_F(ThingDraw, RemainsAreLitAtTheMiddleOfTheirRow) {
  game_w = 240.0f;
  game_h = 160.0f;
  game.camera.y = 96.0f;
  const float x = game.camera.x, level = game.camera.y - TILE / 2.0f;
  auto red_of = [&](float y) {
    RoomDecorations& room = game.room_info[MIDDLE];
    room = RoomDecorations{};
    room.ring[0] = Decoration{x, y, Rgba{1, 1, 1, 1}, 45, 0};
    room.next = 1;
    draw_remains();
    const Sprite* heap = sprite_get(sprites_id + 45);
    const SpriteQuad* q = sprite_last_batch_entry(heap->atlas, SPRITE_BATCH_NORMAL);
    return q ? static_cast<int>(q->v[0].r) : -1;
  };
  EXPECT_EQ(red_of(level), 255) << "level with the view's centre";
  const int above = red_of(level - 40.0f), below = red_of(level + 40.0f);
  EXPECT_LT(above, 200);
  EXPECT_EQ(above, below);
}

}  // namespace
