// The particle pool: default motion, life, delay and fading, the drawing
// order by layer and key, and what happens when the pool is full.
#include <gtest/gtest.h>

#include "tests/support/gfx_images.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "qor/gfx/atlas.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

namespace {

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas = fresh_test_atlas(64);
    // Sprite 0: a 4 x 4 image, its cell centred on its image.
    Sprite* s = sprite_alloc();
    *s = Sprite{8, 8, 4, 4, 0, 0, 4, 4, 4, 4, 0, 0, atlas};
    particles_set_max(PARTICLE_POOL_SIZE);
    particles_init();
    turtle = Turtle{100, 50, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
  }
  void TearDown() override { atlas_exit(); }

  // A live sprite particle drawn in the normal batch, its red channel
  // marking it in the drawn quads.
  static Particle* marked(int mark, uint8_t layer, int order) {
    Particle* p = particle_new();
    p->life = 100;
    p->layer = layer;
    p->order = order;
    p->r = (mark + 0.5f) / 255.0f;  // lands on the byte `mark`
    p->draw = particle_default_alpha_draw;
    return p;
  }
  // The red marks of the quads in batch 0, in drawing order.
  std::vector<int> drawn_marks() const {
    std::vector<int> marks;
    const SpriteBatch& b = atlas->batches[SPRITE_BATCH_NORMAL];
    for (int i = 0; i < b.count; i++) marks.push_back(b.quads[i].v[0].r);
    return marks;
  }
  void empty_batches() {
    atlas->batches[0].count = 0;
    atlas->batches[1].count = 0;
  }
  static void run(int ticks) {
    for (int i = 0; i < ticks; i++) particles_update();
  }

  Atlas* atlas = nullptr;
};

TEST_F(Particles, DefaultMotionOverTicks) {
  struct Case {
    const char* what;
    float vx, vy, spin, grow, grow_x, grow_y;
    int ticks;
    float x, y, angle, size, stretch_x, stretch_y;
  };
  const Case cases[] = {
      {"still", 0, 0, 0, 1, 1, 1, 5, 10, 20, 0, 1, 1, 1},
      {"moving", 1.5f, -2, 0, 1, 1, 1, 4, 16, 12, 0, 1, 1, 1},
      {"spinning", 0, 0, -7.5f, 1, 1, 1, 4, 10, 20, -30, 1, 1, 1},
      {"growing", 0, 0, 0, 2, 1, 1, 3, 10, 20, 0, 8, 1, 1},
      {"stretching", 0, 0, 0, 1, 0.5f, 3, 2, 10, 20, 0, 1, 0.25f, 9},
      {"all at once", -1, 0.5f, 10, 0.5f, 2, 0.5f, 2, 8, 21, 20, 0.25f, 4, 0.25f},
  };
  for (const Case& c : cases) {
    particles_init();
    Particle* p = particle_new();
    p->x = 10;
    p->y = 20;
    p->vx = c.vx;
    p->vy = c.vy;
    p->spin = c.spin;
    p->grow = c.grow;
    p->grow_x = c.grow_x;
    p->grow_y = c.grow_y;
    p->life = 100;
    run(c.ticks);
    EXPECT_FLOAT_EQ(p->x, c.x) << c.what;
    EXPECT_FLOAT_EQ(p->y, c.y) << c.what;
    EXPECT_FLOAT_EQ(p->angle, c.angle) << c.what;
    EXPECT_FLOAT_EQ(p->size, c.size) << c.what;
    EXPECT_FLOAT_EQ(p->stretch_x, c.stretch_x) << c.what;
    EXPECT_FLOAT_EQ(p->stretch_y, c.stretch_y) << c.what;
  }
}

TEST_F(Particles, NewRecordDefaults) {
  Particle* p = particle_new();
  ASSERT_GE(p->id, 0);
  EXPECT_EQ(p, &particle_pool.particles[p->id]);
  EXPECT_EQ(p->update, particle_default_update);
  EXPECT_EQ(p->draw, default_draw);
  EXPECT_EQ(p->life, 1);
  EXPECT_EQ(p->delay, 0);
  EXPECT_EQ(p->layer, 0);
  for (float one : {p->size, p->stretch_x, p->stretch_y, p->grow, p->grow_x, p->grow_y, p->r,
                    p->g, p->b, p->a}) {
    EXPECT_EQ(one, 1.0f);
  }
  EXPECT_EQ(particles_active(), 1);
  // The default life of 1 tick: one update, then the next frees it.
  run(1);
  EXPECT_EQ(particle_order_count(), 1);
  run(1);
  EXPECT_EQ(p->update, nullptr);
  EXPECT_EQ(particles_active(), 0);
}

TEST_F(Particles, DelayHoldsStillThenLifeRunsOut) {
  Particle* p = particle_new();
  p->x = 5;
  p->vx = 1;
  p->delay = 10;
  p->life = 30;
  p->draw = particle_default_alpha_draw;
  run(9);
  particles_draw_ex(0, 0, 0, 0);
  EXPECT_EQ(atlas->batches[0].count, 0) << "not drawn while delayed";
  run(1);  // the 10th update: delay over, drawn at its starting place
  EXPECT_EQ(p->delay, 0);
  EXPECT_EQ(p->x, 5.0f);
  EXPECT_EQ(p->life, 30);
  particles_draw_ex(0, 0, 0, 0);
  EXPECT_EQ(atlas->batches[0].count, 1);
  run(1);  // the 11th: first own update
  EXPECT_EQ(p->x, 6.0f);
  EXPECT_EQ(p->life_at_start, 30);
  EXPECT_EQ(p->life, 29);
  EXPECT_EQ(p->age, 1);
  run(29);  // its 30th own update brings life to 0; it is still listed
  EXPECT_EQ(p->life, 0);
  EXPECT_EQ(p->x, 35.0f);
  ASSERT_NE(p->update, nullptr);
  EXPECT_EQ(particle_order_count(), 1);
  run(1);  // and the next update frees it
  EXPECT_EQ(p->update, nullptr);
  EXPECT_EQ(p->draw, nullptr);
  EXPECT_EQ(particle_order_count(), 0);
}

TEST_F(Particles, FadeFactor) {
  struct Case {
    float fade_in, fade_out;
    int life_at_start, life;
    float fade;
  };
  const Case cases[] = {
      {0, 0, 30, 5, 1.0f},       // no fading
      {0, 10, 30, 5, 0.6f},      // (5 + 1) / 10
      {0, 10, 30, 20, 1.0f},     // not yet in the last 10 ticks
      {0, 10, 30, -1, 0.0f},     // the tick it runs out
      {10, 0, 30, 25, 0.5f},     // 5 ticks of 10 faded in
      {10, 0, 30, 10, 1.0f},     // fully in
      {10, 10, 30, 29, 0.1f},    // first tick
      {20, 8, 30, 3, 0.5f},     // (3 + 1) / 8 x min(27 / 20, 1)
  };
  for (const Case& c : cases) {
    Particle p{};
    p.size = p.stretch_x = p.stretch_y = 1;
    p.fade_in = c.fade_in;
    p.fade_out = c.fade_out;
    p.life_at_start = c.life_at_start;
    p.life = c.life;
    const Turtle saved = turtle_save();
    EXPECT_NEAR(particle_pre_draw_and_fade(&p), c.fade, 1e-6f)
        << c.fade_in << " " << c.fade_out << " " << c.life;
    turtle_restore(saved);
  }
}

TEST_F(Particles, DrawScalesColoursAndPlacesRelativeToTheCamera) {
  Particle* p = marked(200, 0, 0);
  p->x = 30;
  p->y = 40;
  p->size = 2;
  p->stretch_y = 1.5f;
  p->a = 0.5f;
  p->fade_out = 10;
  p->life = 5;  // after the update: life 4, fade (4 + 1) / 10
  run(1);
  turtle_set_scale(2);
  const Turtle before = turtle_save();
  particles_draw_ex(0, 20, 50, 0);
  EXPECT_EQ(std::memcmp(&turtle, &before, sizeof turtle), 0) << "the turtle is restored";
  ASSERT_EQ(atlas->batches[0].count, 1);
  float cx, cy;
  const SpriteQuad& q = atlas->batches[0].quads[0];
  cx = (q.v[0].x + q.v[3].x) / 2;
  cy = (q.v[0].y + q.v[3].y) / 2;
  // 10 px right of and 10 px above the camera, at scale 2.
  EXPECT_FLOAT_EQ(cx, 100 + 20);
  EXPECT_FLOAT_EQ(cy, 50 - 20);
  EXPECT_FLOAT_EQ(q.v[3].x - q.v[0].x, 4 * 2 * 2);        // image x size x scale
  EXPECT_FLOAT_EQ(q.v[3].y - q.v[0].y, 4 * 2 * 2 * 1.5f);  // and the vertical stretch
  EXPECT_EQ(q.v[0].r, 200);
  EXPECT_EQ(q.v[0].a, static_cast<uint8_t>(0.5f * 0.5f * 255.0f));
}

TEST_F(Particles, TintModeMultipliesTheTurtleColour) {
  Particle* replace = marked(255, 0, 0);
  Particle* multiply = marked(255, 0, 1);
  replace->g = multiply->g = 0.5f;
  multiply->tint_mode = 1;
  run(1);
  turtle_set_rgba(1, 0.5f, 1, 1);
  particles_draw_ex(0, 0, 0, 0);
  ASSERT_EQ(atlas->batches[0].count, 2);
  EXPECT_EQ(atlas->batches[0].quads[0].v[0].g, 127);  // 0.5 replaces
  EXPECT_EQ(atlas->batches[0].quads[1].v[0].g, 63);   // 0.5 x 0.5
}

TEST_F(Particles, AdditiveDrawFadesTheColourInBatchOne) {
  Particle* p = marked(255, 0, 0);
  p->draw = particle_default_additive_draw;
  p->fade_out = 4;
  p->life = 2;  // after the update: (1 + 1) / 4
  run(1);
  particles_draw_ex(0, 0, 0, 0);
  EXPECT_EQ(atlas->batches[0].count, 0);
  ASSERT_EQ(atlas->batches[1].count, 1);
  EXPECT_EQ(atlas->batches[1].quads[0].v[0].r, 127);
  EXPECT_EQ(atlas->batches[1].quads[0].v[0].a, 255);
}

TEST_F(Particles, DrawOrderByLayerKeyAndAge) {
  // Made in this order: marks 1 .. 7.
  marked(1, 0, 5);
  marked(2, 1, 0);
  marked(3, 0, -2);
  marked(4, 0, 5);  // same key as mark 1 but newer: drawn first (underneath)
  marked(5, 4, 0);
  marked(6, 0, 0)->overlay = 1;
  marked(7, 0, 0)->delay = 3;
  run(1);
  EXPECT_EQ(particles_active(), 7);
  particles_draw_ex(0, 0, 0, 0);
  EXPECT_EQ(drawn_marks(), (std::vector<int>{3, 4, 1}));
  empty_batches();
  particles_draw_ex(1, 0, 0, 0);
  EXPECT_EQ(drawn_marks(), (std::vector<int>{6})) << "overlay calls draw only overlay particles";
  for (const auto& [layer, mark] : {std::pair{1, 2}, std::pair{4, 5}}) {
    empty_batches();
    particles_draw_ex(0, 0, 0, layer);
    EXPECT_EQ(drawn_marks(), (std::vector<int>{mark})) << "layer " << layer;
  }
  empty_batches();
  particles_draw_ex(0, 0, 0, 260);
  EXPECT_EQ(drawn_marks(), (std::vector<int>{5})) << "the layer is taken as a byte";
  empty_batches();
  particles_draw_ex(0, 0, 0, 3);
  EXPECT_TRUE(drawn_marks().empty());
}

TEST_F(Particles, NothingIsDrawnBeforeTheFirstInit) {
  marked(1, 0, 0);
  run(1);
  particle_pool = ParticlePool{};  // a program that never set particles up
  particles_draw_ex(0, 0, 0, 0);
  EXPECT_EQ(atlas->batches[0].count, 0);
}

TEST_F(Particles, CameraCallbackGivesTheOffset) {
  marked(9, 0, 0)->x = 7;
  run(1);
  particles_set_camera_offset_callback([](float x, float, float cx, float) {
    return Vec2{(x - cx) * 0.5f, 10.0f};
  });
  particles_draw_ex(0, 3, 0, 0);
  ASSERT_EQ(atlas->batches[0].count, 1);
  const SpriteQuad& q = atlas->batches[0].quads[0];
  EXPECT_FLOAT_EQ((q.v[0].x + q.v[3].x) / 2, 100 + 2);
  EXPECT_FLOAT_EQ((q.v[0].y + q.v[3].y) / 2, 50 + 10);
}

TEST_F(Particles, FullPoolHandsOutTheDummyAndKeepsLiveRecords) {
  std::vector<Particle*> live;
  for (int i = 0; i < PARTICLE_POOL_SIZE; i++) {
    Particle* p = particle_new();
    ASSERT_GE(p->id, 0);
    p->life = 50;
    p->x = static_cast<float>(i);
    live.push_back(p);
  }
  EXPECT_EQ(particles_active(), PARTICLE_POOL_SIZE);
  Particle* dummy = particle_new();
  EXPECT_EQ(dummy->id, -1);
  EXPECT_EQ(dummy, particle_dummy());
  // A caller fills the dummy as if it were a particle: nothing live changes,
  // and it is never updated nor drawn.
  dummy->x = -1000;
  dummy->life = 100;
  dummy->update = particle_default_update;
  dummy->draw = particle_default_alpha_draw;
  particle_free(dummy);
  EXPECT_EQ(particles_active(), PARTICLE_POOL_SIZE);
  run(1);
  for (int i = 0; i < PARTICLE_POOL_SIZE; i++) EXPECT_EQ(live[i]->x, static_cast<float>(i));
  EXPECT_EQ(particle_order_count(), PARTICLE_POOL_SIZE);
  EXPECT_EQ(particle_new()->id, -1);
  // A freed record is the next one handed out; the others stay in use.
  particle_free(live[100]);
  particle_free(live[100]);  // a second free changes nothing
  EXPECT_EQ(particles_active(), PARTICLE_POOL_SIZE - 1);
  Particle* again = particle_new();
  EXPECT_EQ(again, live[100]);
  EXPECT_EQ(particle_new()->id, -1);
}

TEST_F(Particles, LimitIsClampedAndStopsNewParticles) {
  particles_set_max(1000);
  EXPECT_EQ(particles_max(), PARTICLE_POOL_SIZE);
  particles_set_max(-5);
  EXPECT_EQ(particles_max(), 0);
  EXPECT_EQ(particle_new()->id, -1) << "0: no particle can be made";
  particles_set_max(3);
  for (int i = 0; i < 3; i++) {
    Particle* p = particle_new();
    ASSERT_GE(p->id, 0);
    p->life = 10;
  }
  EXPECT_EQ(particle_new()->id, -1);
  // Lowering the limit below the live count cuts nothing: they all run out.
  particles_set_max(1);
  run(1);
  EXPECT_EQ(particle_order_count(), 3);
  run(10);
  EXPECT_EQ(particles_active(), 0);
  EXPECT_GE(particle_new()->id, 0);
  particles_init();
  EXPECT_EQ(particles_max(), 1) << "the limit outlives a new match";
}

TEST_F(Particles, UpdatesMayFreeTheirParticleOrMakeNewOnes) {
  Particle* quitter = particle_new();
  quitter->life = 10;
  quitter->update = [](Particle* p) { particle_free(p); };
  Particle* parent = particle_new();
  parent->life = 10;
  parent->update = [](Particle*) {
    Particle* child = particle_new();
    child->life = 5;
  };
  run(1);
  EXPECT_EQ(quitter->update, nullptr);
  // Every record in use is counted; one made during the tick starts on the next.
  EXPECT_EQ(particles_active(), 2);
  EXPECT_EQ(particle_order_count(), 1);
  run(1);
  EXPECT_EQ(particles_active(), 3);
  EXPECT_EQ(particle_order_count(), 2);
  particles_init();
  EXPECT_EQ(particles_active(), 0);
}

TEST_F(Particles, EffectSpriteAndFlash) {
  Particle* glow = particle_effect_sprite(3, 4, 1);
  EXPECT_EQ(glow->life, 30);
  EXPECT_EQ(glow->draw, particle_default_additive_draw);
  EXPECT_EQ(particle_effect_sprite(3, 4, 0)->draw, particle_default_alpha_draw);
  EXPECT_EQ(particle_effect_flash(0, 0, 1, 0, 2, 3), 6);
  run(1);
  // The spikes fly out evenly around the point, carried by (1, 0).
  float sx = 0, sy = 0;
  int spikes = 0;
  for (int i = 0; i < particle_order_count(); i++) {
    const Particle& p = particle_pool.particles[particle_order()[i]];
    if (p.draw != flash_draw) continue;
    EXPECT_TRUE(p.overlay);
    EXPECT_EQ(p.layer, 3);
    EXPECT_NEAR(std::hypot(p.vx - 1, p.vy), 2, 1e-3);
    sx += p.vx;
    sy += p.vy;
    spikes++;
  }
  EXPECT_EQ(spikes, 6);
  EXPECT_NEAR(sx, 6, 1e-3);
  EXPECT_NEAR(sy, 0, 1e-3);
}

}  // namespace
