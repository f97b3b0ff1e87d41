#include "qor/gfx/particles.h"

#include <algorithm>

#include "qor/core/qor.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

ParticlePool particle_pool;

namespace {

static_assert((PARTICLE_POOL_SIZE & (PARTICLE_POOL_SIZE - 1)) == 0, "slots wrap with a mask");
static_assert(PARTICLE_POOL_SIZE <= 32767, "the drawing order holds 16-bit indices");
constexpr int SLOT_MASK = PARTICLE_POOL_SIZE - 1;

constexpr int EFFECT_SPRITE_LIFE = 30;
constexpr int FLASH_SPIKES = 6;
constexpr int FLASH_LIFE = 20;
constexpr float FLASH_FADE = 10.0f;
constexpr float FLASH_SHRINK = 0.9f;  // size factor per tick
constexpr double FLASH_HALF_WIDTH = 3.0;
constexpr double FLASH_HEIGHT = 10.0;

// A record with every default of a new particle.
void set_defaults(Particle* p, int id) {
  *p = Particle{};
  p->id = id;
  p->born = qor_ticks();
  p->update = particle_default_update;
  p->draw = default_draw;
  p->life = 1;
  p->size = p->stretch_x = p->stretch_y = 1.0f;
  p->grow = p->grow_x = p->grow_y = 1.0f;
  p->r = p->g = p->b = p->a = 1.0f;
}

// The dummy is reset at every hand-out so a caller reads back only what it
// wrote itself; it never carries an update function into the pool.
Particle* hand_out_dummy() {
  set_defaults(&particle_pool.dummy, -1);
  particle_pool.dummy.update = nullptr;
  particle_pool.dummy.draw = nullptr;
  return &particle_pool.dummy;
}

bool in_pool(const Particle* p) {
  return p && p->id >= 0 && p->id < PARTICLE_POOL_SIZE && p == &particle_pool.particles[p->id];
}

// Frees a live record; the live count follows every record in use.
void release(Particle* p) {
  p->update = nullptr;
  p->draw = nullptr;
  p->life = 0;
  particle_pool.count--;
}

// The drawing order's sort works on copies of each live record's keys, so
// comparing touches only this small array (filled and used inside one
// particles_update).
struct SortEntry {
  int order;        // the particle's order key
  uint64_t serial;  // its creation number
  int16_t id;       // its slot
};
std::array<SortEntry, PARTICLE_POOL_SIZE> sort_scratch;

// Drawn first: smaller order key; among equal keys the newer particle.
bool draws_before(const SortEntry& a, const SortEntry& b) {
  if (a.order != b.order) return a.order < b.order;
  return a.serial > b.serial;
}

void sort_drawing_order(int n) {
  ParticlePool& pool = particle_pool;
  for (int i = 0; i < n; i++) {
    const Particle& p = pool.particles[pool.order[i]];
    sort_scratch[i] = SortEntry{p.order, p.serial, pool.order[i]};
  }
  std::sort(sort_scratch.begin(), sort_scratch.begin() + n, draws_before);
  for (int i = 0; i < n; i++) pool.order[i] = sort_scratch[i].id;
}

// One record's tick; returns whether it stays in the drawing order.
bool tick_one(Particle* p) {
  if (p->life <= 0) {
    release(p);
    return false;
  }
  if (p->delay > 0) {
    p->delay--;
    return true;
  }
  if (p->age == 0) p->life_at_start = p->life;
  p->life--;
  p->age++;
  p->update(p);
  return p->update != nullptr;  // a kind may free itself
}

}  // namespace

void particles_init() {
  const int max = particle_pool.max_particles;  // a limit set by the program outlives matches
  particle_pool = ParticlePool{};
  particle_pool.max_particles = max;
  particle_pool.initialised = 1;
}

void particles_set_max(int n) { particle_pool.max_particles = std::clamp(n, 0, PARTICLE_POOL_SIZE); }
int particles_max() { return particle_pool.max_particles; }

Particle* particle_new() {
  ParticlePool& pool = particle_pool;
  if (!pool.initialised) particles_init();
  if (pool.count >= pool.max_particles) return hand_out_dummy();
  for (int i = 0; i < PARTICLE_POOL_SIZE; i++) {
    const int slot = (pool.latest + i) & SLOT_MASK;
    Particle* p = &pool.particles[slot];
    if (p->update) continue;
    set_defaults(p, slot);
    p->serial = pool.serial++;
    pool.latest = slot;
    pool.count++;
    return p;
  }
  return hand_out_dummy();
}

void particle_free(Particle* p) {
  if (!in_pool(p) || !p->update) return;
  release(p);
}

Particle* particle_dummy() { return hand_out_dummy(); }

int particles_active() { return particle_pool.count; }

void particles_update() {
  ParticlePool& pool = particle_pool;
  if (!pool.initialised) particles_init();
  // Newest first. The start and the records to visit are fixed before any
  // update can make particles; those made during the walk start next tick,
  // and the walk ends once every record that was live has been seen.
  const int newest = pool.latest;
  const uint64_t first_new = pool.serial;
  int unseen = pool.count;
  int n = 0;
  for (int i = 0; i < PARTICLE_POOL_SIZE && unseen > 0; i++) {
    Particle* p = &pool.particles[(newest - i) & SLOT_MASK];
    if (!p->update || p->serial >= first_new) continue;
    unseen--;
    if (tick_one(p)) pool.order[n++] = static_cast<int16_t>(p->id);
  }
  pool.order_count = n;
  pool.order_sorted = false;
}

void particles_draw_ex(int overlay, float cx, float cy, int layer) {
  const ParticlePool& pool = particle_pool;
  if (!pool.initialised) return;
  particle_order();  // sorted once per update, whichever layer draws first
  const Turtle saved = turtle_save();
  const auto wanted = static_cast<uint8_t>(layer);
  const bool want_overlay = overlay != 0;
  for (int i = 0; i < pool.order_count; i++) {
    Particle* p = &particle_pool.particles[pool.order[i]];
    if (!p->draw || p->layer != wanted || (p->overlay != 0) != want_overlay || p->delay > 0) {
      continue;
    }
    const Vec2 offset = pool.camera ? pool.camera(p->x, p->y, cx, cy) : Vec2{p->x - cx, p->y - cy};
    if (p->tint_mode == 0) {
      turtle_set_rgba(p->r, p->g, p->b, p->a);
    } else {
      turtle_set_rgba(saved.r * p->r, saved.g * p->g, saved.b * p->b, saved.a * p->a);
    }
    turtle_trans(offset.x, -offset.y);
    turtle_turn(p->angle);
    p->draw(p);
    turtle_restore(saved);
  }
}

void particles_draw(int overlay, float cx, float cy) { particles_draw_ex(overlay, cx, cy, 0); }

void particles_set_camera_offset_callback(particle_camera_fn fn) { particle_pool.camera = fn; }
void particles_set_sprite_base(int base) { particle_pool.sprite_base = base; }

const int16_t* particle_order() {
  ParticlePool& pool = particle_pool;
  if (!pool.order_sorted) {
    sort_drawing_order(pool.order_count);
    pool.order_sorted = true;
  }
  return pool.order.data();
}
int particle_order_count() { return particle_pool.order_count; }

void particle_default_update(Particle* p) {
  p->x += p->vx;
  p->y += p->vy;
  p->angle += p->spin;
  p->size *= p->grow;
  p->stretch_x *= p->grow_x;
  p->stretch_y *= p->grow_y;
}

float particle_pre_draw_and_fade(Particle* p) {
  float fade = 1.0f;
  if (p->fade_out != 0.0f) fade = std::min((p->life + 1) / p->fade_out, 1.0f);
  if (p->fade_in != 0.0f) {
    fade *= std::clamp((p->life_at_start - p->life) / p->fade_in, 0.0f, 1.0f);
  }
  turtle.scale_x = p->size * turtle.scale_x * p->stretch_x;
  turtle.scale_y = p->size * turtle.scale_y * p->stretch_y;
  return std::max(fade, 0.0f);
}

void particle_default_alpha_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  sprite_batch_plot(sprite_get(particle_pool.sprite_base + p->sprite), p->flip,
                    SPRITE_BATCH_NORMAL);
}

void particle_default_additive_draw(Particle* p) {
  const float fade = particle_pre_draw_and_fade(p);
  turtle.r *= fade;
  turtle.g *= fade;
  turtle.b *= fade;
  sprite_batch_plot(sprite_get(particle_pool.sprite_base + p->sprite), p->flip,
                    SPRITE_BATCH_ADDITIVE);
}

void default_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  turtle_set_rgba(1.0f, 1.0f, 0.0f, turtle.a);
  poly_circle(10.0, 4);
}

Particle* particle_effect_sprite(float x, float y, int additive) {
  Particle* p = particle_new();
  p->x = x;
  p->y = y;
  p->life = EFFECT_SPRITE_LIFE;
  p->draw = additive ? particle_default_additive_draw : particle_default_alpha_draw;
  return p;
}

void flash_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  poly_bar(FLASH_HALF_WIDTH, FLASH_HEIGHT, 0.0);
  poly_bar(FLASH_HALF_WIDTH, -FLASH_HEIGHT, 0.0);
}

int particle_effect_flash(float x, float y, float vx, float vy, float speed, int layer) {
  int made = 0;
  for (int i = 0; i < FLASH_SPIKES; i++) {
    Particle* p = particle_new();
    if (p->id < 0) break;
    const float angle = i * (360.0f / FLASH_SPIKES);
    const Vec2 v = calc_angle_xy(angle, speed);
    p->x = x;
    p->y = y;
    p->vx = v.x + vx;
    p->vy = v.y + vy;
    p->angle = angle;
    p->grow = FLASH_SHRINK;
    p->life = FLASH_LIFE;
    p->fade_out = FLASH_FADE;
    p->overlay = 1;
    p->layer = static_cast<uint8_t>(layer);
    p->draw = flash_draw;
    made++;
  }
  return made;
}
