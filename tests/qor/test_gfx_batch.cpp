/*
 * Tests how sprites are batched into quads drawn at the global turtle. Each plot writes four
 * vertices into one of the atlas's batches. Each vertex holds a position, an atlas texel and a
 * colour. Drawing then flushes every non-empty batch through the render backend and empties it.
 * The fixture builds and uploads a 64-pixel test atlas, makes one sprite, puts the turtle at (100,
 * 50) with unit scale and no rotation, and clears the backend's bound texture and counters, so
 * each test counts only its own binds, draws and quads.
 */
#include <gtest/gtest.h>

#include "tests/support/gfx_images.h"

#include <cstring>

#include "qor/gfx/atlas.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/render_backend.h"
#include "qor/util/sine.h"

namespace {

class Batch : public ::testing::Test {
 protected:
  // The atlas must exist before the sprite is built, because the sprite's last field points at it.
  void SetUp() override {
    atlas = fresh_test_atlas(64);
    atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551);
    // A 4 x 8 image at (10, 20) of the atlas, trimmed 3 px right of its cell's centre.
    sprite = sprite_alloc();
    *sprite = Sprite{10, 20, 4, 8, 0, 0, 16, 16, 4, 8, 3, 0, atlas};
    turtle = Turtle{100, 50, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
    // Forgetting the bound texture makes the first flush bind again, so texture_binds starts at
    // zero in every test.
    draw_reset_bind();
  }
  // atlas_exit frees the batch buffers, so the next test's first plot allocates again from
  // capacity 0.
  void TearDown() override { atlas_exit(); }
  static void draw_reset_bind() {
    backend_forget_bound_texture();
    backend_reset_stats();
  }
  const SpriteBatch& normal() const { return atlas->batches[SPRITE_BATCH_NORMAL]; }
  Atlas* atlas = nullptr;
  Sprite* sprite = nullptr;
};

// v[0] and v[3] are opposite corners, so their midpoint is the quad's centre at any angle: (101 +
// 105) / 2 = 103.
float centre_x(const SpriteQuad* q) { return (q->v[0].x + q->v[3].x) / 2; }

TEST_F(Batch, QuadCornersTexelsAndColour) {
  // Channels are clamped to 0..1 and then scaled to 255 with truncation: 2 gives 255, -1 gives 0
  // and 0.5 gives 127.
  turtle_set_rgba(2, -1, 0.5f, 1);
  const SpriteQuad* q = sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  ASSERT_NE(q, nullptr);
  // Centre offset +3: the image is centred at 103; 4 x 8 around it.
  const float xs[4] = {101, 101, 105, 105}, ys[4] = {46, 54, 46, 54};
  // The image spans rows 20..28, which become v 44..36 in a 64-high atlas.
  const int us[4] = {10, 10, 14, 14}, vs[4] = {44, 36, 44, 36};  // v = 64 - y, rows reversed
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(q->v[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(q->v[i].y, ys[i]) << i;
    EXPECT_EQ(q->v[i].u, us[i]) << i;
    EXPECT_EQ(q->v[i].v, vs[i]) << i;
    EXPECT_EQ(q->v[i].r, 255);
    EXPECT_EQ(q->v[i].g, 0);
    EXPECT_EQ(q->v[i].b, 127);
    EXPECT_EQ(q->v[i].a, 255);
  }
  // Both the batch's last pointer and sprite_last_batch_entry name the newest quad.
  EXPECT_EQ(normal().count, 1);
  EXPECT_EQ(normal().last, q);
  EXPECT_EQ(sprite_last_batch_entry(atlas, SPRITE_BATCH_NORMAL), q);
}

TEST_F(Batch, FlipMirrorsTheCentreOffsetAndLeavesTheTurtle) {
  struct Case {
    int flip;
    float centre, top_left_x;
  };
  // With flip 1 the +3 offset becomes -3, so the centre is 97 and the quad spans 95..99. v[0]
  // moves to the right edge at 99 but keeps u 10, which mirrors the texture.
  for (const Case c : {Case{0, 103, 101}, Case{1, 97, 99}}) {
    const Turtle before = turtle;
    const SpriteQuad* q = sprite_batch_plot(sprite, c.flip, SPRITE_BATCH_NORMAL);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(centre_x(q), c.centre) << c.flip;
    EXPECT_FLOAT_EQ(q->v[0].x, c.top_left_x) << c.flip;
    EXPECT_EQ(q->v[0].u, 10) << "texels stay with their corners";
    EXPECT_EQ(std::memcmp(&turtle, &before, sizeof turtle), 0);
  }
  // Without the offset the stored image itself is centred.
  EXPECT_FLOAT_EQ(centre_x(sprite_batch_plot_centered(sprite, 1, SPRITE_BATCH_NORMAL)), 100);
}

TEST_F(Batch, AngleNinetyTurnsAQuarterClockwiseAndScales) {
  turtle_set_angle(90);
  turtle_set_scalex(2);
  turtle_set_scaley(3);
  // With no trim offset, the rotation pivots exactly on (100, 50).
  sprite->centre_x = 0;
  const SpriteQuad* q = sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  ASSERT_NE(q, nullptr);
  // Half sizes 4 (x) and 12 (y); the image's top edge now faces right.
  const float xs[4] = {112, 88, 112, 88}, ys[4] = {46, 46, 54, 54};
  for (int i = 0; i < 4; i++) {
    // Angles come from the sine table, so positions are compared within 1e-3.
    EXPECT_NEAR(q->v[i].x, xs[i], 1e-3) << i;
    EXPECT_NEAR(q->v[i].y, ys[i], 1e-3) << i;
  }
}

TEST_F(Batch, SpritesWithoutAnImageDrawNothing) {
  Sprite no_atlas = *sprite;
  no_atlas.atlas = nullptr;
  Sprite no_size = *sprite;
  no_size.w = 0;
  EXPECT_EQ(sprite_batch_plot(nullptr, 0, SPRITE_BATCH_NORMAL), nullptr);
  EXPECT_EQ(sprite_batch_plot(&no_atlas, 0, SPRITE_BATCH_NORMAL), nullptr);
  EXPECT_EQ(sprite_batch_plot(&no_size, 0, SPRITE_BATCH_NORMAL), nullptr);
  // An id far past the one allocated sprite also gives nothing to draw.
  EXPECT_EQ(sprite_batch_plot(sprite_get(5000), 0, SPRITE_BATCH_NORMAL), nullptr);
  // Batch index 2 lies outside the batches, so the plot is refused.
  EXPECT_EQ(sprite_batch_plot(sprite, 0, 2), nullptr);
  EXPECT_EQ(normal().count, 0);
  // No buffer is allocated until a plot succeeds.
  EXPECT_EQ(normal().quads, nullptr);
}

TEST_F(Batch, GrowsBy64UpTo10000ThenDropsUntilFlushed) {
  ASSERT_NE(sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL), nullptr);
  EXPECT_EQ(normal().capacity, 64);
  EXPECT_EQ(normal().limit, 10000);
  // The 65th plot finds the 64 slots full and grows the buffer by another 64.
  for (int i = 1; i < 65; i++) sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  EXPECT_EQ(normal().capacity, 128);
  for (int i = 65; i < 10000; i++) ASSERT_NE(sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL), nullptr);
  const SpriteQuad* last = normal().last;
  // At the limit the plot returns null and leaves count and last unchanged.
  EXPECT_EQ(sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL), nullptr);
  EXPECT_EQ(normal().count, 10000);
  // Capacity stops at the limit of 10000, not the next multiple of 64, which would be 10048.
  EXPECT_EQ(normal().capacity, 10000);
  EXPECT_EQ(normal().last, last);
  sprite_batch_draw(atlas);
  EXPECT_EQ(backend_stats().quads, 10000);
  EXPECT_EQ(normal().count, 0);
  EXPECT_NE(sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL), nullptr);
  EXPECT_EQ(normal().capacity, 10000) << "buffers are kept between frames";
}

TEST_F(Batch, FlushBindsOnceAndDrawsEachNonEmptyBatch) {
  for (int i = 0; i < 2; i++) sprite_batch_plot(sprite, 0, SPRITE_BATCH_ADDITIVE);
  for (int i = 0; i < 3; i++) sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  sprite_batch_draw(atlas);
  EXPECT_EQ(backend_stats().texture_binds, 1);
  // One bind covers both batches, and each non-empty batch costs one draw call.
  EXPECT_EQ(backend_stats().draw_calls, 2);
  EXPECT_EQ(backend_stats().quads, 5);
  EXPECT_EQ(atlas->batches[SPRITE_BATCH_ADDITIVE].count, 0);
  EXPECT_EQ(sprite_last_batch_entry(atlas, SPRITE_BATCH_NORMAL), nullptr);
  sprite_batch_draw(atlas);  // both empty: nothing at all
  sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  sprite_batch_draw(atlas);  // texture still bound
  EXPECT_EQ(backend_stats().texture_binds, 1);
  // The empty flush added no draw call: 2 + 1 = 3.
  EXPECT_EQ(backend_stats().draw_calls, 3);
  const uint16_t* idx = sprite_batch_indices();
  // Quad n uses vertices 4n..4n+3 as triangles (4n, 4n+1, 4n+2) and (4n+3, 4n+2, 4n+1).
  const uint16_t quad1[6] = {4, 5, 6, 7, 6, 5};
  for (int i = 0; i < 6; i++) EXPECT_EQ(idx[6 + i], quad1[i]);
  // The table covers the full limit: quad 9999's fourth index is 4 * 9999 + 3 = 39999, which still
  // fits in uint16_t.
  EXPECT_EQ(idx[9999 * 6 + 3], 39999);
}

TEST_F(Batch, ExitFreesTheBuffers) {
  sprite_batch_plot(sprite, 0, SPRITE_BATCH_ADDITIVE);
  // The Atlas struct stays readable after exit, so its cleared fields can be checked here.
  atlas_exit();
  EXPECT_EQ(atlas->batches[SPRITE_BATCH_ADDITIVE].quads, nullptr);
  EXPECT_EQ(atlas->batches[SPRITE_BATCH_ADDITIVE].capacity, 0);
  EXPECT_EQ(atlas->pixels, nullptr);
  EXPECT_EQ(atlas->texture, 0u);
}

}  // namespace
