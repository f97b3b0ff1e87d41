// Particles: a fixed pool of 512 short-lived records, each moved by its own
// update function once per logic tick and drawn by its own draw function in
// sorted order, one scene layer at a time.
//
// Using it:
//   Particle* p = particle_new();           // never null: the dummy when full
//   if (p->id < 0) return;                  // full pool: skip the effect
//   p->x = ...; p->life = 30; p->update = my_update; p->draw = my_draw;
// particles_update() once per tick advances every live record and rebuilds
// the drawing order; particles_draw_ex(overlay, cx, cy, layer) draws one
// layer relative to a camera, through the turtle and the sprite batches.
//
// Units: positions in world pixels (y downwards), velocities in pixels per
// tick, angles in degrees (clockwise on screen), times in logic ticks.
//
// A full pool hands out the shared dummy record (id -1). It is never
// updated or drawn, so writing to it is harmless; a live record is never
// handed out twice. Nothing here allocates or calls the platform.
#pragma once

#include <array>
#include <cstdint>

#include "qor/config.h"
#include "qor/util/calc.h"

struct Particle;
using particle_fn = void (*)(Particle* p);
// Screen offset of a world point for a camera at (cx, cy).
using particle_camera_fn = Vec2 (*)(float x, float y, float cx, float cy);

struct Particle {
  int id;                 // index in the pool; -1 for the dummy
  unsigned born;          // framework tick counter when created
  uint64_t serial;        // creation number, strictly increasing: the drawing order among equal keys
  float x, y;             // position, world pixels
  float vx, vy;           // added to x, y every tick by the default motion
  float angle;            // degrees, applied as a turn when drawing
  float spin;             // added to angle every tick
  float size;             // drawing scale
  float stretch_x;        // extra horizontal scale
  float stretch_y;        // extra vertical scale
  float grow;             // size multiplier per tick (1 = none)
  float grow_x, grow_y;   // stretch multipliers per tick
  float value;            // free for the kind
  int flip;               // non-zero: sprite mirrored
  int order;              // order key: smaller keys are drawn first
  int state;              // free for the kind
  int sprite;             // sprite id, relative to the pool's sprite base (0: global ids)
  int tint_mode;          // 0: colour replaces the turtle colour; else multiplies it
  float r, g, b, a;       // colour, 0..1
  int aux[4];             // free for the kind
  float auxf[4];          // free for the kind
  int delay;              // ticks before it starts: not updated, not drawn while > 0
  int life;               // ticks left; recycled by the update after it reaches 0
  int life_at_start;      // life when the delay ran out (set by the first own update)
  int age;                // own updates run so far: 1 during the first
  float fade_in;          // ticks over which alpha rises from 0 (0 = none)
  float fade_out;         // ticks before the end over which alpha falls to 0 (0 = none)
  int overlay;            // drawn only by draw calls that ask for overlay particles
  particle_fn update;     // null marks a free record
  particle_fn draw;       // null: not drawn
  const char* text;       // free (the text of a text particle); not owned
  int tag;                // free (a room number, a number to print)
  uint8_t layer;          // the drawing pass that draws it
};

struct ParticlePool {
  std::array<Particle, PARTICLE_POOL_SIZE> particles{};  // the records; update == null is free
  std::array<int16_t, PARTICLE_POOL_SIZE> order{};       // pool indices in drawing order
  int order_count = 0;                   // entries of `order` in use (the last update's list)
  bool order_sorted = true;              // false until the last update's list is sorted
  int max_particles = PARTICLE_POOL_SIZE;  // most live particles at once, 0 .. PARTICLE_POOL_SIZE
  int latest = 0;                        // slot made last; the free-slot search starts here
  int count = 0;                         // live records (recounted by every update)
  int initialised = 0;                   // 1 once particles_init ran; nothing is drawn before
  int sprite_base = 0;                   // added to every particle's sprite number
  particle_camera_fn camera = nullptr;   // screen offset rule; null: (x - cx, y - cy)
  uint64_t serial = 0;                   // creation number of the next particle (never wraps)
  Particle dummy{};                      // handed out when no record is free; never updated or drawn
};

extern ParticlePool particle_pool;

// Empties the pool: no particles, sprite base 0, no camera callback. The
// limit of particles_set_max stays.
void particles_init();
// Most particles alive at once, clamped to 0 .. 512; 0 makes every
// particle_new return the dummy. Particles already alive are not cut.
void particles_set_max(int n);
int particles_max();
// A fresh record (defaults below), or the dummy (id -1) when the pool is
// full or the limit reached. Defaults: default motion and the yellow
// diamond draw, life 1, size, stretches and grow factors 1, colour white,
// born = the framework tick counter, layer 0.
Particle* particle_new();
// Frees a live record at once (its slot may be reused by the next
// particle_new); the dummy and records already free are left alone. A kind
// ends its own particle with this or with life = 0, never by clearing
// `update` itself (the pool counts its records).
void particle_free(Particle* p);
Particle* particle_dummy();
// Live particles after the last update (plus those made since).
int particles_active();
// One tick: frees the records whose life ran out, counts delays down, runs
// every started record's update and lists the live ones for drawing. The
// list is sorted into the drawing order (order key ascending; among equal
// keys the newer particle first, so it lies under the older one) when it is
// first read, so ticks that are never drawn (the headless runner, several
// ticks before one frame) skip the sort. Particles made by updates during
// the tick start on the next one.
void particles_update();
// Draws the particles of one layer whose overlay flag matches `overlay`,
// each offset from the camera (cx, cy) through the turtle (a particle at
// the camera lands on the turtle's position). The turtle is left unchanged.
void particles_draw_ex(int overlay, float cx, float cy, int layer);
void particles_draw(int overlay, float cx, float cy);  // layer 0
void particles_set_camera_offset_callback(particle_camera_fn fn);
void particles_set_sprite_base(int base);

// The drawing order of the last update: pool indices, order_count of them
// (sorted first if it was not yet).
const int16_t* particle_order();
int particle_order_count();

// Default behaviour for the kinds to build on.
void particle_default_update(Particle* p);   // x += vx, y += vy, angle += spin, growth
// The fade factor 0..1 of the particle's life; multiplies the turtle's
// scale by size and stretch.
float particle_pre_draw_and_fade(Particle* p);
void particle_default_alpha_draw(Particle* p);     // sprite in batch 0, alpha x fade
void particle_default_additive_draw(Particle* p);  // sprite in batch 1, colour x fade
void default_draw(Particle* p);                    // a yellow diamond of radius 10

// A sprite particle at (x, y): life 30, white, drawn by the additive or the
// alpha default. The dummy when the pool is full.
Particle* particle_effect_sprite(float x, float y, int additive);
// Six overlay spikes flying out from (x, y) at `speed` plus (vx, vy); the
// spikes go into drawing layer `layer`. Returns how many were made.
int particle_effect_flash(float x, float y, float vx, float vy, float speed, int layer);
void flash_draw(Particle* p);
