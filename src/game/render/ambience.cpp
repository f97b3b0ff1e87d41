/*
 * Makes the decorative particles of the active room and the ones that tile cells such as
 * waterfalls, skies and crowds ask for. game_room_ambience runs once per match tick and picks an
 * emitter by the room's ambience number, gating most of them on the tick count and a random
 * chance. Each creator goes through fresh(), which leaves the last FIGHT_RESERVE pool slots free
 * and may return null. The creator then sets motion, colour, life, fades, sprite and update or
 * draw callbacks. All of them read the shared game state: the camera, the tick counter and the
 * room colours.
 */
#include "game/render/ambience.h"

#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/particle_kinds.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// Cadences of the ambience table.
constexpr unsigned RARE_PERIOD = 64;     // bubbles, dust and drips are considered every 64 ticks
constexpr int BUBBLE_CHANCE = 10;
constexpr float BAT_BURST = 0.25f;       // bats come while the burst wave is at least this
constexpr int DUST_CHANCE = 10;
constexpr int DRIP_CHANCE = 5;
constexpr unsigned FLY_PERIOD = 2;
constexpr unsigned ART_PERIOD = 4;
constexpr unsigned CLOUD_PERIOD = 4;
constexpr unsigned BUG_PERIOD = 16;
constexpr int BUG_CHANCE = 5;
constexpr float RAIN_MARGIN = 32.0f;     // the rain falls on the view plus this
constexpr float RAIN_NOISE_FREQ = 2500.0f;
constexpr float RAIN_NOISE_DECAY = 10.0f;

constexpr int BUBBLE_LIFE = 240;
constexpr float BUBBLE_FADE_IN = 10.0f;
constexpr float BUBBLE_FADE_OUT = 30.0f;
constexpr float BUBBLE_RISE_MIN = 0.2f;  // pixels per tick
constexpr float BUBBLE_RISE_MAX = 0.5f;

constexpr float BAT_EDGE = 16.0f;        // bats start this far outside the view
constexpr float BAT_SPEED_MIN = 1.5f;    // across the view in 1.5 .. 3 seconds
constexpr float BAT_SPEED_MAX = 3.0f;
constexpr float BAT_SHADE = 0.5f;        // bats are dark shapes: half the darker background colour

constexpr int DUST_LIFE = 400;
constexpr float DUST_FADE_IN = 30.0f;
constexpr float DUST_FADE_OUT = 60.0f;
constexpr float DUST_ALPHA_MIN = 0.98f;  // also the mote's dimming per tick
constexpr float DUST_ALPHA_MAX = 0.995f;
constexpr float DUST_DRIFT = 0.15f;

constexpr float DRIP_BELOW_CEILING = 1.0f;  // a drip starts this far under its ceiling
constexpr int DRIP_LIFE = 20;

constexpr int FLY_LIFE_MIN = 60;
constexpr int FLY_LIFE_MAX = 120;
constexpr float FLY_FADE = 10.0f;
constexpr int FIREFLY_CHANCE = 4;

constexpr int ART_LIFE = 240;
constexpr float ART_FADE = 40.0f;
constexpr float ART_RISE_MIN = 0.1f;
constexpr float ART_RISE_MAX = 0.4f;
constexpr float ART_DRIFT = 0.2f;
constexpr float ART_SPIN = 1.0f;
constexpr float ART_SIZE_MIN = 0.5f;
constexpr float ART_SIZE_MAX = 1.5f;
constexpr int ART_BLINK_BIT_MIN = 3;     // blinks every 8 .. 32 match ticks
constexpr int ART_BLINK_BIT_MAX = 5;

constexpr float CLOUD_EDGE = 48.0f;      // clouds start this far outside the view
constexpr float CLOUD_SPEED_MIN = 0.75f;
constexpr float CLOUD_SPEED_MAX = 1.5f;
constexpr float CLOUD_FADE = 20.0f;
constexpr float CLOUD_SIZE_MIN = 1.0f;
constexpr float CLOUD_SIZE_MAX = 2.0f;
constexpr float CLOUD_STRETCH_X = 1.5f;

constexpr int BUG_LIFE = 600;
constexpr float BUG_FADE_IN = 10.0f;
constexpr float BUG_FADE_OUT = 30.0f;

constexpr int RAIN_SPLASH_LIFE = 10;
constexpr int SPRAY_LIFE = 20;
constexpr float SPRAY_FADE = 10.0f;
constexpr float SPRAY_SIZE = 0.5f;
constexpr int WATERFALL_SPLASH_LIFE = 10;
constexpr float WATERFALL_SPLASH_GROW = 1.05f;

constexpr float SKY_GLOW_HEIGHT = 0.25f;   // of the view height, below its top
constexpr float SKY_SUN_SIZE = 4.0f;
constexpr float SKY_RAY_SIZE = 6.0f;
constexpr float SKY_RAY_STRETCH_X = 0.25f;
constexpr int SKY_RAYS = 5;                // one ray a tick, each kept for five ticks

constexpr int PAPER_LIFE = 60;
constexpr float PAPER_GREY = 0.75f;
constexpr float PAPER_SPIN = 10.0f;

// A point off the map has no cell and counts as open, not solid.
bool solid_at(float x, float y) {
  const TileCell* cell = map_coord_tile(x, y);
  return cell && tiledef(cell->kind).solid != 0;
}
bool liquid_at(float x, float y) {
  const TileCell* cell = map_coord_tile(x, y);
  return cell && tiledef(cell->kind).liquid != 0;
}

// A random point of the view around the camera (or its parallax image).
float view_x(float scale) { return game.camera.x * scale + frnd(-0.5f, 0.5f) * match_view_w(); }
float view_y(float scale) { return game.camera.y * scale + frnd(-0.5f, 0.5f) * match_view_h(); }

// Room ambience never takes the last FIGHT_RESERVE slots of the pool: a
// room full of waterfalls keeps ~480 spray particles alive, and the fight's
// blood, sparks and dust must still find room.
constexpr int FIGHT_RESERVE = 96;

// With a pool of 1000, creation stops once 904 particles are alive. particle_new can still fail
// (id < 0), so both checks lead to null. The default alpha draw is set here and some callers
// replace it.
Particle* fresh(float x, float y, uint8_t layer) {
  if (particles_active() >= particles_max() - FIGHT_RESERVE) return nullptr;
  Particle* p = particle_new();
  if (p->id < 0) return nullptr;
  p->x = x;
  p->y = y;
  p->layer = layer;
  p->draw = particle_default_alpha_draw;
  return p;
}

void set_rgb(Particle* p, Rgb c) {
  p->r = c.r;
  p->g = c.g;
  p->b = c.b;
}

// Bats fly in bursts: a product of slow waves that only now and then
// swings far from 0.
bool bat_burst(unsigned t) {
  // The four waves are in degrees. After 360 ticks the 3.5-degree wave changes sign and the other
  // three are back where they started, so |wave| repeats every 360 ticks. A bat is made on every
  // tick of a burst.
  const double d = t;
  const float wave = sine_deg(5.0 * d) * sine_deg(2.0 * d) * sine_deg(3.5 * d) * sine_deg(d);
  return std::fabs(wave) >= BAT_BURST;
}

// World y grows downward, so y only covers the lower half of the view. With a view 240 high and
// the 32 margin, that is camera y .. camera y + 136. A point that is not water does nothing this
// tick.
void rain_on_water() {
  const float x = game.camera.x + frnd(-1.0f, 1.0f) * (match_view_w() + RAIN_MARGIN) * 0.5f;
  const float y = game.camera.y + frnd(0.0f, 1.0f) * (match_view_h() + RAIN_MARGIN) * 0.5f;
  const TileCell* cell = map_coord_tile(x, y);
  if (!cell || cell->kind != TILE_WATER) return;
  // A random level and pitch keep repeated drops from sounding the same.
  const float level = frnd(0.05f, 0.15f);
  const float pitch = frnd(0.5f, 1.5f);
  SoundRequest* noise = sfx_noise(RAIN_NOISE_FREQ, RAIN_NOISE_DECAY);
  sfx_set_level(noise, level);
  sfx_set_pitch(noise, pitch);
  rain_splash(x, y);
}

}  // namespace

// A missing room template means no ambience this tick.
void game_room_ambience() {
  const RoomTemplate* room = mapgen_room_info(game.game_active_room);
  if (!room) return;
  const unsigned t = game.game_ticks;
  switch (room->ambience) {
    case 1:
      // Only one tick in 64 is considered, and then only when the chance passes.
      if (t % RARE_PERIOD == 0 && onein(BUBBLE_CHANCE)) {
        // x is drawn in its own statement before y because C++ leaves the order of argument
        // evaluation unspecified. This keeps the sequence of random draws the same on every build.
        const float x = view_x(1.0f);
        ambience_bubble(x, view_y(1.0f));
      }
      break;
    case 2:
      if (bat_burst(t)) {
        // Height runs from half a view above the camera centre to a quarter below it.
        const int side = rnd5050() ? 1 : -1;
        ambience_bat(side, game.camera.y + frnd(-0.5f, 0.25f) * match_view_h());
      }
      break;
    case 3:
      if (t % RARE_PERIOD == 0 && onein(DUST_CHANCE)) {
        const float x = view_x(1.0f);
        ambience_dust(x, view_y(1.0f));
      }
      break;
    case 4:
      if (t % RARE_PERIOD == 0 && onein(DRIP_CHANCE)) {
        const float x = view_x(1.0f);
        // The drip search starts at the top edge of the view and walks down.
        ambience_drip(x, game.camera.y - match_view_h() * 0.5f);
      }
      break;
    case 5:
      if (t % FLY_PERIOD == 0) {
        const float x = view_x(1.0f);
        const float y = view_y(1.0f);
        ambience_fly(x, y, onein(FIREFLY_CHANCE));
      }
      break;
    case 6:
      if (t % ART_PERIOD == 0) {
        const float x = view_x(PARTICLE_FAR_PARALLAX);
        ambience_art_shape(x, view_y(PARTICLE_FAR_PARALLAX));
      }
      break;
    case 7:
      if (t % CLOUD_PERIOD == 0) {
        // Rooms numbered below mapgen_room_defs() send clouds right, all others send them left.
        const int dir = game.game_active_room < mapgen_room_defs() ? 1 : -1;
        const float y = game.camera.y * PARTICLE_FAR_PARALLAX + frnd(-0.5f, 0.1f) * match_view_h();
        ambience_cloud(dir, y);
      }
      break;
    case 8:
      if (t % BUG_PERIOD == 0 && onein(BUG_CHANCE)) {
        const float x = view_x(1.0f);
        ambience_bug(x, view_y(1.0f));
      }
      break;
    case 9:
      // Tried every tick, with one random point each time.
      rain_on_water();
      break;
    default:
      break;
  }
}

Particle* ambience_bubble(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  // A negative vy rises, because world y grows downward.
  p->vy = -frnd(BUBBLE_RISE_MIN, BUBBLE_RISE_MAX);
  p->state = mrand();
  // Records whether the bubble started inside liquid.
  p->aux[BUBBLE_IN_LIQUID] = liquid_at(x, y);
  set_rgb(p, game_water_hi_colour());
  p->life = BUBBLE_LIFE;
  p->fade_in = BUBBLE_FADE_IN;
  p->fade_out = BUBBLE_FADE_OUT;
  p->sprite = misc_id + MISC_BUBBLE;
  p->update = bubble_particle;
  return p;
}

Particle* ambience_bat(int side, float y) {
  // Side -1 gives dir +1, so x = camera x - (w/2 + 16). With a view 320 wide and camera x 500, the
  // bat starts at 324, just off the left edge.
  const int dir = side < 0 ? 1 : -1;  // entering from the left flies right
  const float x = game.camera.x - dir * (match_view_w() * 0.5f + BAT_EDGE);
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  p->vx = dir * frnd(BAT_SPEED_MIN, BAT_SPEED_MAX);
  p->flip = dir < 0;
  const Rgb c = game_bg_colour2();
  set_rgb(p, Rgb{c.r * BAT_SHADE, c.g * BAT_SHADE, c.b * BAT_SHADE});
  p->life = 1;
  p->sprite = tiles_id + TILES_BAT;
  p->update = bat_particle;
  return p;
}

Particle* ambience_dust(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_BEHIND_MAP);
  if (!p) return nullptr;
  p->vx = frnd(-DUST_DRIFT, DUST_DRIFT);
  // The vertical range is -0.15 .. 0.075, so motes drift upward more often than down.
  p->vy = frnd(-DUST_DRIFT, DUST_DRIFT * 0.5f);
  set_rgb(p, game_fg_colour2());
  p->a = frnd(DUST_ALPHA_MIN, DUST_ALPHA_MAX);
  p->life = DUST_LIFE;
  p->fade_in = DUST_FADE_IN;
  p->fade_out = DUST_FADE_OUT;
  p->sprite = misc_id + MISC_DUST;
  p->update = dust_particle;
  return p;
}

Particle* ambience_drip(float x, float y) {
  // The first solid cell above open air, searched down from y through the view.
  const float th = static_cast<float>(tile_h());
  // A zero tile height would never advance row_top below, so the search is refused instead.
  if (th <= 0.0f) return nullptr;
  const float bottom = std::min(y + match_view_h(), static_cast<float>(map_pixels_h()));
  float ceiling = -1.0f;
  // With tile height 16 and y 37, the rows start at 32. Solid at 32 with open, dry, on-map air at
  // 48 gives a ceiling of 48, and the drop appears at 49. The search ends at the view's bottom or
  // the map's bottom, whichever comes first.
  for (float row_top = std::floor(std::max(y, 0.0f) / th) * th; row_top < bottom; row_top += th) {
    const float below = row_top + th;
    if (solid_at(x, row_top) && !solid_at(x, below) && !liquid_at(x, below) &&
        map_coord_tile(x, below)) {
      ceiling = below;
      break;
    }
  }
  if (ceiling < 0.0f) return nullptr;
  Particle* p = fresh(x, ceiling + DRIP_BELOW_CEILING, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  set_rgb(p, game_water_colour());
  p->life = DRIP_LIFE;
  p->sprite = misc_id + MISC_DRIP;
  p->update = drip_particle;
  return p;
}

Particle* ambience_fly(float x, float y, int firefly) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_BEHIND_MAP);
  if (!p) return nullptr;
  set_rgb(p, game_bg_colour());
  // Each fly lives a random 60 .. 120 ticks.
  p->life = rnd(FLY_LIFE_MIN, FLY_LIFE_MAX);
  p->fade_in = FLY_FADE;
  p->fade_out = FLY_FADE;
  p->state = firefly ? FLY_FIREFLY : 0;
  p->sprite = misc_id + MISC_FLY;
  p->update = fly_update;
  p->draw = fly_draw;
  return p;
}

Particle* ambience_art_shape(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_FAR);
  if (!p) return nullptr;
  p->vx = frnd(-ART_DRIFT, ART_DRIFT);
  p->vy = -frnd(ART_RISE_MIN, ART_RISE_MAX);
  p->spin = frnd(-ART_SPIN, ART_SPIN);
  p->size = frnd(ART_SIZE_MIN, ART_SIZE_MAX);
  set_rgb(p, rnd5050() ? game_bg_colour() : game_bg_colour2());
  p->sprite = rnd5050() ? TILES_ART_SHAPE_A : TILES_ART_SHAPE_B;
  p->state = rnd(ART_BLINK_BIT_MIN, ART_BLINK_BIT_MAX);
  p->flip = rnd5050();
  p->life = ART_LIFE;
  p->fade_in = ART_FADE;
  p->fade_out = ART_FADE;
  p->update = room_particle;
  p->draw = art_particle_draw;
  return p;
}

Particle* ambience_cloud(int dir, float y) {
  const float d = dir < 0 ? -1.0f : 1.0f;
  // For dir +1, the cloud starts 48 pixels beyond the left edge of the parallax view.
  const float x = game.camera.x * PARTICLE_FAR_PARALLAX - d * (match_view_w() * 0.5f + CLOUD_EDGE);
  Particle* p = fresh(x, y, PARTICLE_LAYER_FARTHEST);
  if (!p) return nullptr;
  const float speed = frnd(CLOUD_SPEED_MIN, CLOUD_SPEED_MAX);
  p->vx = d * speed;
  p->size = frnd(CLOUD_SIZE_MIN, CLOUD_SIZE_MAX);
  p->stretch_x = CLOUD_STRETCH_X;
  p->flip = rnd5050();
  // Long enough to cross the view and leave it on the other side.
  p->life = static_cast<int>((match_view_w() + 2.0f * CLOUD_EDGE) / speed) + 1;
  p->fade_in = CLOUD_FADE;
  p->fade_out = CLOUD_FADE;
  p->sprite = misc_id + MISC_CLOUD;
  p->update = cloud_particle;
  return p;
}

Particle* ambience_bug(float x, float y) {
  // A bug is never placed inside a wall.
  if (solid_at(x, y)) return nullptr;
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  p->angle = 180.0f;
  p->life = BUG_LIFE;
  p->fade_in = BUG_FADE_IN;
  p->fade_out = BUG_FADE_OUT;
  p->sprite = misc_id + MISC_BUG;
  p->update = bug_particle;
  return p;
}

Particle* rain_splash(float x, float y) {
  // On the surface: the top of the highest water cell of that column.
  const float th = static_cast<float>(tile_h());
  if (th > 0.0f) {
    // With tile height 16, y 70 snaps to 64. If 56 and 40 are liquid and 24 is not, y climbs to 48
    // and then stops at 32.
    y = std::floor(y / th) * th;
    while (liquid_at(x, y - th * 0.5f)) y -= th;
  }
  // No update callback is set, so the splash stays where it was made and only fades out over its
  // life.
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  set_rgb(p, game_water_hi_colour());
  p->life = RAIN_SPLASH_LIFE;
  p->fade_out = static_cast<float>(RAIN_SPLASH_LIFE);
  p->sprite = misc_id + MISC_RAIN_SPLASH;
  return p;
}

Particle* waterfall_spray(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  p->vx = frnd(-0.5f, 0.5f);
  // Spray is thrown upward and to either side, and the gravity update brings it down.
  p->vy = -frnd(0.0f, 1.0f);
  p->size = SPRAY_SIZE;
  set_rgb(p, game_water_hi_colour());
  p->life = SPRAY_LIFE;
  p->fade_out = SPRAY_FADE;
  p->sprite = misc_id + MISC_SPRAY;
  p->update = game_particle_gravity;
  return p;
}

Particle* waterfall_splash(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_OVER_MAP);
  if (!p) return nullptr;
  p->vx = frnd(-0.25f, 0.25f);
  p->vy = -frnd(0.5f, 1.0f);
  // The splash grows a little each tick while it falls back.
  p->grow = WATERFALL_SPLASH_GROW;
  set_rgb(p, game_water_hi_colour());
  p->life = WATERFALL_SPLASH_LIFE;
  p->fade_out = static_cast<float>(WATERFALL_SPLASH_LIFE);
  p->sprite = misc_id + MISC_SPLASH;
  p->update = game_particle_gravity;
  return p;
}

void sky_glow_particles(unsigned t, Rgb c) {
  const float x = game.camera.x * PARTICLE_FAR_PARALLAX;
  const float y = game.camera.y * PARTICLE_FAR_PARALLAX - SKY_GLOW_HEIGHT * match_view_h();
  // The sun: one a tick, each shown for the tick it was made in.
  if (Particle* sun = fresh(x, y, PARTICLE_LAYER_FARTHEST)) {
    set_rgb(sun, c);
    sun->size = SKY_SUN_SIZE;
    sun->sprite = misc_id + MISC_GLOW;
    sun->draw = particle_default_additive_draw;
  }
  // Its rays: five kept at once, 72 degrees apart, turning slowly.
  const unsigned k = t % SKY_RAYS;
  if (Particle* ray = fresh(x, y, PARTICLE_LAYER_FARTHEST)) {
    // Older phases are dimmer: from 0.25 at k = 0 down to 0.05 at k = 4.
    const float dim = 0.25f - 0.05f * static_cast<float>(k);
    set_rgb(ray, Rgb{c.r * dim, c.g * dim, c.b * dim});
    ray->angle = t * 0.25f + 72.0f * static_cast<float>(k);
    ray->size = SKY_RAY_SIZE;
    ray->stretch_x = SKY_RAY_STRETCH_X;
    ray->life = SKY_RAYS;
    ray->sprite = misc_id + MISC_GLOW;
    ray->draw = particle_default_additive_draw;
  }
}

Particle* crowd_paper(float x, float y) {
  Particle* p = fresh(x, y, PARTICLE_LAYER_BEHIND_MAP);
  if (!p) return nullptr;
  p->vx = frnd(-0.5f, 0.5f);
  // Thrown upward at 1 .. 2 pixels per tick, the paper falls back under gravity. It fades over the
  // last 30 of its 60 ticks.
  p->vy = -frnd(1.0f, 2.0f);
  p->spin = frnd(-PAPER_SPIN, PAPER_SPIN);
  set_rgb(p, Rgb{PAPER_GREY, PAPER_GREY, PAPER_GREY});
  p->life = PAPER_LIFE;
  p->fade_out = PAPER_LIFE * 0.5f;
  p->sprite = misc_id + MISC_THROWN_PAPER;
  p->update = game_particle_gravity;
  p->draw = particle_default_additive_draw;
  return p;
}
