// Particle kinds of liquids: blood drops and stains, the goal pool's drops,
// water drips from ceilings and rising bubbles.
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/particle_kinds.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr float BLOOD_GRAVITY = 0.15f;      // pixels per tick per tick
constexpr float BLOOD_SLIDE_KEEP = 0.15f;   // a stuck drop's speed after each slide step
constexpr float BLOOD_LIQUID_FADE = 30.0f;  // fade-out ticks once over a liquid
constexpr float STAIN_DEPTH = 0.6f;         // stains form in this upper part of a floor tile
constexpr int BLOOD_STICK_CHANCE = 3;       // one in three per tick inside a solid tile
constexpr int BLOOD_STUCK_LIFE_MIN = 30;    // extra life once stuck
constexpr int BLOOD_STUCK_LIFE_MAX = 90;
constexpr int SHRINK_TICKS = 30;            // drops and stains shrink away in their last ticks
constexpr float SHRINK = 0.95f;
constexpr uint8_t STAIN_FRAME = 1;          // the floor block's tile frame

constexpr float POOL_GRAVITY = 0.075f;
constexpr float POOL_DRAG_X = 0.9f;         // inside the pool's body
constexpr float POOL_DRAG_Y = 0.5f;
constexpr float POOL_WALL_SHRINK = 0.8f;    // inside a solid tile
constexpr float POOL_WALL_DRAG = 0.5f;

constexpr float DRIP_GRAVITY = 0.075f;
constexpr float DRIP_DRAG_X = 0.95f;
constexpr float DRIP_ALPHA = 0.5f;
constexpr int DRIP_FALL_LIFE = 20;          // held while falling
constexpr float DRIP_SPLASH_VY = -1.0f;
constexpr float DRIP_SPLASH_GROW = 0.75f;
constexpr int DRIP_SPLASH_LIFE = 3;         // at most
constexpr float DRIP_PIP_PITCH = 1.0f;
constexpr float DRIP_PIP_DECAY = 5.0f;
constexpr int DRIP_PIP_PRIORITY = -1;       // ambience: never cuts off another sound
constexpr float MAP_MARGIN = 16.0f;         // drops die this far above or below the map

constexpr float BUBBLE_WOBBLE_RATE = 7.0f;  // degrees per match tick, plus 0 .. 3.5 by state
constexpr float BUBBLE_POP_GROW = 1.15f;
constexpr int BUBBLE_POP_LIFE = 4;

bool solid_kind(const TileCell* cell) { return cell && tiledef(cell->kind).solid != 0; }
bool liquid_kind(const TileCell* cell) { return cell && tiledef(cell->kind).liquid != 0; }

// Top edge of the tile row holding y, world pixels.
float tile_top(float y) {
  const float th = static_cast<float>(tile_h());
  return th > 0.0f ? std::floor(y / th) * th : y;
}

bool outside_map_height(const Particle* p) {
  return p->y < -MAP_MARGIN || p->y > static_cast<float>(map_pixels_h()) + MAP_MARGIN;
}

void blood_stick(Particle* p, const TileCell* cell) {
  p->vx = p->vy = 0.0f;
  p->aux[BLOOD_STUCK] = 1;
  p->life += rnd(BLOOD_STUCK_LIFE_MIN, BLOOD_STUCK_LIFE_MAX);
  const float depth = p->y - tile_top(p->y);
  if (cell->frame == STAIN_FRAME && depth < STAIN_DEPTH * static_cast<float>(tile_h())) {
    p->update = particle_static_blood;
  }
}

// A stuck drop creeps down floors and ceilings; anywhere else it stops.
void blood_slide(Particle* p, const TileCell* cell) {
  p->vy = (p->vy + BLOOD_GRAVITY) * BLOOD_SLIDE_KEEP;
  if (cell->kind != TILE_FLOOR && cell->kind != TILE_CEILING) {
    p->state = 1;
    p->vx = p->vy = 0.0f;
  }
}

void drip_land(Particle* p) {
  p->state = DRIP_SPLASHING;
  p->y = tile_top(p->y);
  p->vx = 0.0f;
  p->vy = DRIP_SPLASH_VY;
  p->grow = DRIP_SPLASH_GROW;
  p->life = std::min(p->life, DRIP_SPLASH_LIFE);
  p->a = 1.0f;
  p->sprite = misc_id + MISC_SPLASH;
  if (rnd5050()) {
    const float pitch = DRIP_PIP_PITCH * 3.0f * frnd(1.0f, 3.0f);
    const float level = frnd(0.25f, 0.5f);
    SoundRequest* pip = sfx_pip(DRIP_PIP_PITCH, DRIP_PIP_DECAY);
    pip->style = SoundStyle::rising_octave;
    pip->priority = DRIP_PIP_PRIORITY;
    sfx_set_pitch(pip, pitch);
    sfx_set_level(pip, level);
  }
}

void bubble_pop(Particle* p) {
  p->aux[BUBBLE_POPPED] = 1;
  p->vx = p->vy = 0.0f;
  p->stretch_x = p->stretch_y = 1.0f;
  p->grow = BUBBLE_POP_GROW;
  p->life = std::min(p->life, BUBBLE_POP_LIFE);
  p->fade_in = 0.0f;
  p->fade_out = static_cast<float>(BUBBLE_POP_LIFE);
  p->sprite = misc_id + MISC_SPLASH;
}

float wobble(double degrees) { return (sine_deg(degrees) * 0.5f + 0.5f) * 0.2f + 0.9f; }

}  // namespace

void game_particle_blood(Particle* p) {
  particle_default_update(p);
  const TileCell* cell = map_coord_tile(p->x, p->y);
  const TileCell* below = map_coord_tile(p->x, p->y + tile_h() * 0.5f);
  p->fade_out = 0.0f;
  if (liquid_kind(below)) {
    p->fade_out = BLOOD_LIQUID_FADE;
    return;
  }
  // The inside of a wall (a wall with solid ground above) is passed through.
  if (solid_kind(cell) && cell->kind != TILE_WALL) {
    if (!p->aux[BLOOD_STUCK] && onein(BLOOD_STICK_CHANCE)) blood_stick(p, cell);
    // Any stuck drop slides (the pool's droplets too) unless it just became
    // a stain.
    if (p->aux[BLOOD_STUCK] && p->state == 0 && p->update != particle_static_blood) {
      blood_slide(p, cell);
    }
  } else {
    p->vy += BLOOD_GRAVITY;
    p->aux[BLOOD_STUCK] = 0;
  }
  if (p->life < SHRINK_TICKS) p->grow = SHRINK;
}

void particle_static_blood(Particle* p) {
  particle_default_update(p);
  if (p->life < SHRINK_TICKS) p->grow = SHRINK;
}

void particle_vintrel(Particle* p) {
  p->vy += POOL_GRAVITY;
  particle_default_update(p);
  const TileCell* cell = map_coord_tile(p->x, p->y);
  if (cell && cell->kind == TILE_VINTREL_BODY) {
    p->vx *= POOL_DRAG_X;
    p->vy *= POOL_DRAG_Y;
  } else if (solid_kind(cell)) {
    p->grow = POOL_WALL_SHRINK;
    p->vx *= POOL_WALL_DRAG;
    p->vy *= POOL_WALL_DRAG;
  }
  const Rgb c = game_vintrel_colour();
  p->r = c.r;
  p->g = c.g;
  p->b = c.b;
}

void particle_vintrel2(Particle* p) {
  game_particle_blood(p);
  const Rgb c = game_vintrel_colour();
  p->r = c.r;
  p->g = c.g;
  p->b = c.b;
}

void drip_particle(Particle* p) {
  room_particle(p);
  if (p->state != DRIP_SPLASHING) {
    p->vy += DRIP_GRAVITY;
    p->vx *= DRIP_DRAG_X;
    p->a = DRIP_ALPHA;
    const TileCell* cell = map_coord_tile(p->x, p->y);
    if (solid_kind(cell) || liquid_kind(cell)) {
      drip_land(p);
    } else if (p->life > 0) {
      p->life = DRIP_FALL_LIFE;
    }
  }
  if (outside_map_height(p)) p->life = 0;
}

void bubble_particle(Particle* p) {
  particle_default_update(p);
  if (p->aux[BUBBLE_POPPED]) return;
  const double t = game.game_ticks;
  const int odd = p->state & 1;
  const float rate_x = (BUBBLE_WOBBLE_RATE + (p->state & 7) / 2.0f) * (odd ? 2.0f : 1.0f);
  const float rate_y = (BUBBLE_WOBBLE_RATE + ((p->state >> 8) & 7) / 2.0f) * (odd ? 2.0f : 1.0f);
  p->stretch_x = wobble(t * rate_x);
  p->stretch_y = wobble(t * rate_y);
  // A bubble pops where its liquid ends, or against anything solid.
  const TileCell* cell = map_coord_tile(p->x, p->y);
  if ((p->aux[BUBBLE_IN_LIQUID] && !liquid_kind(cell)) || solid_kind(cell)) bubble_pop(p);
}
