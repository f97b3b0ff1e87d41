/*
 * Creates the match's particle effects by taking particles from the shared pool and filling in
 * position, velocity, colour, a misc-sheet sprite, lifetime, and the update and draw functions
 * from particle_kinds.h that give each kind its behaviour. A full pool shows up as a particle with
 * a negative id. The local helpers turn that into null, so each creator stops there and returns
 * null or nothing. Effects made of several particles (sparks, the respawn ring, shatter halves)
 * stop at the first particle that cannot be made and keep the ones already made. On-screen texts
 * are pinned to the camera and copied into the shown_texts ring, which game_particles_reset
 * clears.
 */
#include "game/render/game_particles.h"

#include <cstdlib>
#include <cstring>

#include "game/match/sound_requests.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr int SMOKE_LIFE = 8;
constexpr float SMOKE_FADE = 3.0f;
constexpr float SMOKE_GREY = 0.37f;
constexpr float SMOKE_STRETCH_Y = 2.0f;
constexpr float SMOKE_GROW = 0.7f;

// jump_particles_ex sends one puff per quarter turn, so JUMP_PUFFS steps of 90 degrees cover the
// whole circle.
constexpr int JUMP_PUFFS = 4;
constexpr float JUMP_PUFF_LIFT = 4.0f;     // above the feet
constexpr float JUMP_PUFF_SPREAD = 30.0f;  // degrees either way of each quarter
constexpr float JUMP_PUFF_SPEED = 1.25f;

constexpr float WALLJUMP_THUMP = 500.0f;
constexpr float WALLJUMP_LEVEL = 0.5f;

// sparks_ex makes this many spark and glow pairs, each turned from the previous one by a random
// step between the two turn limits below.
constexpr int SPARK_PAIRS = 6;
constexpr float SPARK_TURN_MIN = 30.0f;    // degrees between successive sparks
constexpr float SPARK_TURN_MAX = 90.0f;

constexpr float CONTACT_SPARK_SPEED_MIN = 1.0f;
constexpr float CONTACT_SPARK_SPEED_MAX = 2.0f;
constexpr float CONTACT_SPARK_LIFT = 1.0f;       // extra upward speed
constexpr float CONTACT_SPARK_ANGLE_MIN = -90.0f;
constexpr float CONTACT_SPARK_ANGLE_MAX = 360.0f;
constexpr int CONTACT_SPARK_LIFE_MIN = 30;
constexpr int CONTACT_SPARK_LIFE_MAX = 60;
constexpr float CONTACT_SPARK_FRICTION = 0.95f;  // velocity factor per tick
constexpr float CONTACT_SPARK_SIZE_MIN = 1.0f;
constexpr float CONTACT_SPARK_SIZE_MAX = 1.5f;

constexpr int POOL_DROP_LIFE = 60;
constexpr float POOL_DROP_FADE = 20.0f;
constexpr int POOL_DROPLET_LIFE = 40;

constexpr int RESPAWN_RING = 6;
constexpr float RESPAWN_RING_SPEED = 2.0f / 3.0f;
constexpr float RESPAWN_RING_LIFT = 0.1f;       // upward speed added
constexpr int RESPAWN_RING_LIFE = 30;
constexpr float RESPAWN_RING_FADE = 10.0f;
constexpr float RESPAWN_BODY_HEIGHT = 8.0f;     // the ring circles the body, above the feet
constexpr int RESPAWN_FLASH_LIFE = 60;
constexpr float RESPAWN_FLASH_GROW = 1.02f;

constexpr float BANNER_SIZE = 2.0f;             // the banner and texts at double size
constexpr int SHATTER_LIFE = 60;
constexpr float SHATTER_FADE = 30.0f;
constexpr float SHATTER_SPIN = 5.0f;            // degrees per tick at most

// Holds the switch that debug_particle reads before making a marker.
struct GameParticles {
  int debug = 0;                                 // 1: debug markers are made
};
GameParticles gp;

// A fresh particle, or null when the pool is full.
Particle* new_particle() {
  // A full pool shows as a negative id; turning it into null lets callers test a single pointer.
  Particle* p = particle_new();
  return p->id < 0 ? nullptr : p;
}

// Same null rule as new_particle, for a sprite particle at (x, y) in the normal (additive 0) or
// additive batch.
Particle* sprite_particle(float x, float y, int additive) {
  Particle* p = particle_effect_sprite(x, y, additive);
  return p->id < 0 ? nullptr : p;
}

void set_colour(Particle* p, float r, float g, float b) {
  p->r = r;
  p->g = g;
  p->b = b;
}

// The spark and its additive glow; the glow copies its motion.
void spark_pair(int life, int sprite, float x, float y, float r, float g, float b, float size,
                float speed, float grow, float angle) {
  // A negative life only selects the untinted variant; its magnitude is the lifetime, e.g. life
  // -40 gives 40 ticks with a fade of 10.
  const int span = std::abs(life);
  Particle* spark = sprite_particle(x, y, 0);
  if (!spark) return;
  spark->life = span;
  spark->fade_out = span / 4.0f;
  spark->angle = angle;
  spark->grow = grow;
  spark->sprite = misc_id + sprite;
  spark->size = frnd(0.9f, 1.1f) * size * 0.5f;
  // For a negative life the spark keeps the colour sprite_particle gave it, while the glow below
  // is always tinted.
  if (life > 0) set_colour(spark, r, g, b);
  spark->flip = rnd5050();
  calc_xy(angle, speed, &spark->vx, &spark->vy);
  // If the pool runs out here, the spark stays without its glow.
  Particle* glow = sprite_particle(x, y, 1);
  if (!glow) return;
  glow->life = span;
  glow->fade_out = spark->fade_out;
  glow->angle = angle;
  glow->grow = grow;
  glow->sprite = misc_id + MISC_GLOW;
  glow->size = spark->size * 2.0f;
  set_colour(glow, r, g, b);
  glow->flip = spark->flip;
  // Same start point and same velocity, so spark and glow move as one pair.
  glow->vx = spark->vx;
  glow->vy = spark->vy;
}

Particle* on_screen_text(int life, particle_fn draw) {
  Particle* p = new_particle();
  if (!p) return nullptr;
  // Placed at the camera (the view centre); particle_update_you_win keeps it there, and the front
  // layer draws it over everything.
  p->x = game.camera.x;
  p->y = game.camera.y;
  p->life = life;
  p->size = BANNER_SIZE;
  p->update = particle_update_you_win;
  p->draw = draw;
  p->layer = PARTICLE_LAYER_FRONT;
  return p;
}

}  // namespace

// Ring buffer that text_particle copies into; text particles keep pointers into its slots.
ShownTexts shown_texts;

// Resetting also sends next back to slot 0.
void game_particles_reset() { shown_texts = ShownTexts{}; }

Particle* game_particle(float x, float y, int additive) {
  Particle* p = sprite_particle(x, y, additive);
  if (p) p->sprite = misc_id + MISC_GLOW;
  return p;
}

// Any nonzero value turns markers on; the value is stored as 0 or 1.
void debug_particles_enable(int on) { gp.debug = on != 0; }

Particle* debug_particle(float x, float y) {
  if (!gp.debug) return nullptr;
  Particle* p = sprite_particle(x, y, 0);
  if (!p) return nullptr;
  // A marker lives a single tick, so it must be made again every tick to stay visible.
  p->life = 1;
  p->sprite = misc_id + MISC_DEBUG_MARKER;
  return p;
}

Particle* square_smoke(float x, float y, float vx, float vy) {
  Particle* p = new_particle();
  if (!p) return nullptr;
  p->x = x;
  p->y = y;
  p->vx = vx;
  p->vy = vy;
  p->sprite = misc_id + MISC_SMOKE;
  set_colour(p, SMOKE_GREY, SMOKE_GREY, SMOKE_GREY);
  p->life = SMOKE_LIFE;
  p->fade_out = SMOKE_FADE;
  p->stretch_y = SMOKE_STRETCH_Y;
  p->grow = SMOKE_GROW;
  p->draw = square_smoke_draw;
  return p;
}

void jump_particles_ex(float x, float y, float dx, float dy) {
  // A random start with one puff per quarter turn, each jittered by up to 30 degrees: a start of
  // 10 gives headings near 10, 100, 190 and 280.
  const float start = frnd(0.0f, 360.0f);
  for (int i = 0; i < JUMP_PUFFS; i++) {
    const float angle = start + i * 90.0f + frnd(-JUMP_PUFF_SPREAD, JUMP_PUFF_SPREAD);
    const Vec2 v = calc_angle_xy(angle, JUMP_PUFF_SPEED);
    // Subtracting the lift raises the puffs, since y grows downwards.
    square_smoke(x + dx, y + dy - JUMP_PUFF_LIFT, v.x, v.y);
  }
}

void walljump_effect(Thing* fighter, float strength) {
  if (!fighter) return;
  jump_particles_ex(fighter->x, fighter->y, 0.0f, 0.0f);
  SoundRequest* thump = sfx_thump(WALLJUMP_THUMP);
  thump->style = SoundStyle::scrape;
  // Pitch rises with strength, from 1 at strength 0 to 4 at strength 1.
  sfx_set_pitch(thump, 3.0f * strength + 1.0f);
  sfx_set_level(thump, WALLJUMP_LEVEL);
}

void sparks_ex(int life, int sprite, float x, float y, float r, float g, float b, float size,
               float speed, float grow) {
  // Five random turns of 30 to 90 degrees separate the six pairs, so the fan spans 150 to 450
  // degrees from a random start and can wrap past itself.
  float angle = frnd(0.0f, 360.0f);
  for (int i = 0; i < SPARK_PAIRS; i++) {
    spark_pair(life, sprite, x, y, r, g, b, size, speed, grow, angle);
    angle += frnd(SPARK_TURN_MIN, SPARK_TURN_MAX);
  }
}

Particle* spark_particle(float x, float y) {
  Particle* p = new_particle();
  if (!p) return nullptr;
  const float speed = frnd(CONTACT_SPARK_SPEED_MIN, CONTACT_SPARK_SPEED_MAX);
  const float heading = frnd(CONTACT_SPARK_ANGLE_MIN, CONTACT_SPARK_ANGLE_MAX);
  const Vec2 v = calc_angle_xy(heading, speed);
  p->x = x;
  p->y = y;
  p->vx = v.x;
  // The lift is subtracted because y points down, so every spark starts with an extra upward push.
  p->vy = v.y - CONTACT_SPARK_LIFT;
  p->life = rnd(CONTACT_SPARK_LIFE_MIN, CONTACT_SPARK_LIFE_MAX);
  // spark_update reads value as the per-tick velocity factor and tag as the flicker phase; a
  // random tag keeps neighbouring sparks out of step.
  p->value = CONTACT_SPARK_FRICTION;
  p->size = frnd(CONTACT_SPARK_SIZE_MIN, CONTACT_SPARK_SIZE_MAX);
  p->tag = mrand();
  p->sprite = misc_id + MISC_SPARK;
  p->update = spark_update;
  p->draw = particle_default_additive_draw;
  return p;
}

Particle* blood_drop(float x, float y, float vx, float vy, Rgba colour, int life) {
  Particle* p = new_particle();
  if (!p) return nullptr;
  p->x = x;
  p->y = y;
  p->vx = vx;
  p->vy = vy;
  p->r = colour.r;
  p->g = colour.g;
  p->b = colour.b;
  p->a = colour.a;
  p->life = life;
  p->sprite = misc_id + MISC_BLOOD_DROP;
  p->update = game_particle_blood;
  p->draw = particle_default_alpha_draw;
  // Drawn over the map and under the fighters.
  p->layer = PARTICLE_LAYER_OVER_MAP;
  return p;
}

Particle* vintrel_particle(float x, float y, float vx, float vy) {
  Particle* p = new_particle();
  if (!p) return nullptr;
  const Rgb c = game_vintrel_colour();
  p->x = x;
  p->y = y;
  p->vx = vx;
  p->vy = vy;
  set_colour(p, c.r, c.g, c.b);
  p->life = POOL_DROP_LIFE;
  p->fade_out = POOL_DROP_FADE;
  p->sprite = misc_id + MISC_POOL_DROPLET;
  p->update = particle_vintrel;
  p->draw = particle_default_alpha_draw;
  p->layer = PARTICLE_LAYER_OVER_MAP;
  return p;
}

Particle* vintrel_droplet(float x, float y, float vx, float vy) {
  const Rgb c = game_vintrel_colour();
  // Built as a fully opaque blood drop, then given the pool droplet sprite and the
  // particle_vintrel2 update.
  Particle* p = blood_drop(x, y, vx, vy, Rgba{c.r, c.g, c.b, 1.0f}, POOL_DROPLET_LIFE);
  if (!p) return nullptr;
  p->sprite = misc_id + MISC_POOL_DROPLET;
  p->update = particle_vintrel2;
  return p;
}

Particle* you_win_particle(int life) { return on_screen_text(life, particle_draw_you_win); }

Particle* text_particle(const char* text, int life) {
  if (!text) return nullptr;
  Particle* p = on_screen_text(life, particle_draw_text);
  if (!p) return nullptr;
  // The caller's text may not outlive the particle: keep a copy.
  char* copy = shown_texts.texts[shown_texts.next];
  shown_texts.next = (shown_texts.next + 1) % TEXT_SLOTS;
  // strncpy leaves no terminator when the text has 63 or more characters, so the last byte of the
  // 64-byte slot is set by hand; longer texts are cut to 63.
  std::strncpy(copy, text, TEXT_MAX);
  copy[TEXT_MAX] = '\0';
  p->text = copy;
  return p;
}

Particle* countdown_particle(int number, int life) {
  Particle* p = on_screen_text(life, particle_draw_number);
  if (!p) return nullptr;
  p->tag = number;
  // Here fade_out equals the whole life; the banner and plain texts leave fade_out as
  // on_screen_text left it.
  p->fade_out = static_cast<float>(life);
  return p;
}

void respawn_particles(Thing* fighter) {
  if (!fighter) return;
  // The effect is centred on the body, RESPAWN_BODY_HEIGHT pixels above the feet.
  const float x = fighter->x, y = fighter->y - RESPAWN_BODY_HEIGHT;
  const Rgba c = fighter->colour;
  for (int i = 0; i < RESPAWN_RING; i++) {
    Particle* p = sprite_particle(x, y, 0);
    // A full pool ends the effect here, and the flash is skipped.
    if (!p) return;
    // Six steps of 60 degrees spread the ring evenly around a full circle.
    const Vec2 v = calc_angle_xy(i * 60.0f, RESPAWN_RING_SPEED);
    p->vx = v.x;
    p->vy = v.y - RESPAWN_RING_LIFT;
    p->life = RESPAWN_RING_LIFE;
    p->fade_out = RESPAWN_RING_FADE;
    set_colour(p, c.r, c.g, c.b);
    // Each ring sprite is turned by a random multiple of 90 degrees.
    p->angle = rnd(0, 3) * 90.0f;
    p->sprite = misc_id + MISC_RESPAWN_RING;
  }
  Particle* flash = sprite_particle(x, y, 1);
  if (!flash) return;
  flash->life = RESPAWN_FLASH_LIFE;
  flash->fade_out = static_cast<float>(RESPAWN_FLASH_LIFE);
  flash->grow = RESPAWN_FLASH_GROW;
  set_colour(flash, c.r, c.g, c.b);
  flash->sprite = misc_id + MISC_RESPAWN_FLASH;
}

int game_shatter_spriteid(int sprite, float x, float y, float vx, float vy, int flip, float speed,
                          float r, float g, float b) {
  const Sprite* s = sprite_get(sprite);
  // A sprite wider than tall splits across its width; any other sprite, square ones included,
  // splits across its height.
  const bool wide = s->w > s->h;
  const int longer = wide ? s->w : s->h;
  // The stored image's centre; the halves start at the centres of its two halves.
  const float cx = x + (flip ? -s->centre_x : s->centre_x);
  const float cy = y + s->centre_y;
  // The first half (the lower texture coordinates) lies left or up; a
  // mirrored wide sprite shows it on the right.
  const float first_dir = (wide && flip) ? 1.0f : -1.0f;
  // A random spin of 2.5 to 5 degrees per tick in either direction, reversed for a flipped sprite;
  // the second half gets the opposite spin.
  const float turn = rndsign() * frnd(0.5f, 1.0f) * SHATTER_SPIN * (1 - 2 * (flip != 0));
  int made = 0;
  for (int k = 0; k < 2; k++) {
    Particle* p = new_particle();
    // If the pool fills after the first half, one half remains and the return value counts it.
    if (!p) break;
    const float dir = k == 0 ? first_dir : -first_dir;
    // Example: an unflipped 16 x 8 sprite at speed 2 has longer 16, so its halves start 4 pixels
    // left and right of the centre and separate at 1 pixel per tick along x, each drifting
    // sideways by up to 0.5.
    const float along = dir * 0.5f * speed;
    const float across = frnd(-0.25f, 0.25f) * speed;
    const float place = dir * longer * 0.25f;
    p->x = wide ? cx + place : cx;
    p->y = wide ? cy : cy + place;
    p->vx = vx + (wide ? along : across);
    p->vy = vy + (wide ? across : along);
    p->spin = k == 0 ? turn : -turn;
    p->tag = wide ? 1 : 0;
    // The second half samples the texture from half the longer side onward (e.g. 8 texels into a
    // 16-wide sprite); tag tells the draw which axis that offset runs along.
    p->value = k == 0 ? 0.0f : static_cast<float>(longer / 2);
    p->sprite = sprite;
    p->flip = flip;
    p->tint_mode = 1;
    set_colour(p, r, g, b);
    p->life = SHATTER_LIFE;
    p->fade_out = SHATTER_FADE;
    p->update = game_shatter_particle_update;
    p->draw = shatter_particle_draw;
    p->layer = PARTICLE_LAYER_OVER_MAP;
    made++;
  }
  return made;
}
