// Room-bound particle kinds, the life of a room's ambience: flies and
// fireflies, bats, dust motes, bugs, clouds and floating art shapes. Each
// belongs to the room where the fight was when it started and is freed
// soon after the fight moves on.
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/gfx.h"
#include "game/render/particle_kinds.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr float MAP_MARGIN = 16.0f;         // room creatures die this far above or below the map

constexpr float FLY_HOVER = 0.01f;          // hover acceleration, pixels per tick per tick
constexpr double FLY_SLOT_PHASE = 123.0;    // degrees of hover phase per pool slot
constexpr int FLY_CALM_TICKS = 44;          // no dash in the first ticks of life
constexpr int FLY_DASH_CHANCE = 30;         // one in 30 per tick
constexpr int FLY_DASH_MIN = 10;            // dash length, ticks
constexpr int FLY_DASH_MAX = 30;
constexpr float FLY_DASH_SPEED_MIN = 1.0f;
constexpr float FLY_DASH_SPEED_MAX = 2.0f;
constexpr float FLY_DASH_END_KEEP = 0.1f;   // speed kept when a dash ends
constexpr float FIREFLY_WIN_MIX = 0.9f;     // winner's colour x 0.9 + 0.1

constexpr float BAT_GRAVITY = 0.075f;
constexpr float BAT_DRAG = 0.9f;
constexpr int BAT_REROLL_CHANCE = 10;       // one in 10 per tick: flapping decided anew
constexpr int BAT_FLAP_CHANCE = 5;          // one in 5 to be flapping then
constexpr float BAT_KICK_MIN = 1.15f;       // a falling bat beats up by this times its fall
constexpr float BAT_KICK_MAX = 3.15f;
constexpr int BAT_SQUEAK_CHANCE = 5;
constexpr float BAT_VIEW_MARGIN = 32.0f;    // alive within half a view plus this of the camera
constexpr float BAT_SQUEAK_PITCH = 4.0f;
constexpr float BAT_SQUEAK_DECAY = 10.0f;
constexpr float BAT_SQUEAK_LEVEL = 0.1f;
constexpr int BAT_SQUEAK_PRIORITY = -1;     // ambience: never cuts off another sound

constexpr float DUST_JITTER = 0.05f;
constexpr float DUST_DRAG = 0.95f;

constexpr float BUG_GRAVITY = 0.075f;
constexpr float BUG_AIR_DRAG = 0.99f;
constexpr float BUG_TURN_OVER = 0.1f;       // fraction of the way to upside down per tick
constexpr float BUG_JITTER = 0.25f;
constexpr float BUG_WALK_DRAG = 0.75f;
constexpr float BUG_WALK_SPEED = 0.25f;     // the random walk is held to this speed
constexpr float BUG_FEET = 0.01f;           // a standing bug's feet rest this far above the ground

// Room particles that the fight has left are freed on the next update.
void leave_with_room(Particle* p) {
  if (p->age == 1) p->tag = game.game_active_room;
  if (p->tag != game.game_active_room) p->life = 0;
}

bool solid_kind(const TileCell* cell) { return cell && tiledef(cell->kind).solid != 0; }
bool liquid_kind(const TileCell* cell) { return cell && tiledef(cell->kind).liquid != 0; }

bool outside_map_height(const Particle* p) {
  return p->y < -MAP_MARGIN || p->y > static_cast<float>(map_pixels_h()) + MAP_MARGIN;
}

// A decoration's own random sequence: drawing never touches the game's.
uint32_t draw_random_bits(const Particle* p) {
  uint32_t state = static_cast<uint32_t>(p->id) * 2654435761u ^
                   static_cast<uint32_t>(p->serial) * 40503u ^ qor_ticks();
  return static_cast<uint32_t>(mrand_ex(&state));
}

void fly_hover(Particle* p) {
  const double phase = p->id * FLY_SLOT_PHASE;
  const double t = game.game_ticks;
  p->vx += FLY_HOVER * sine_deg(phase + 3.0 * t);
  p->vy += FLY_HOVER * sine_deg(phase + t);
  if (p->age > FLY_CALM_TICKS && onein(FLY_DASH_CHANCE)) {
    p->aux[FLY_DASH] = rnd(FLY_DASH_MIN, FLY_DASH_MAX);
    const float heading = frnd(0.0f, 360.0f);
    const Vec2 v = calc_angle_xy(heading, frnd(FLY_DASH_SPEED_MIN, FLY_DASH_SPEED_MAX));
    p->vx = v.x;
    p->vy = v.y;
  }
}

void fly_dash(Particle* p) {
  if (--p->aux[FLY_DASH] > 0) return;
  p->vx *= FLY_DASH_END_KEEP;
  p->vy *= FLY_DASH_END_KEEP;
}

void bat_squeak() {
  SoundRequest* squeak = sfx_pip(BAT_SQUEAK_PITCH, BAT_SQUEAK_DECAY);
  squeak->style = SoundStyle::squeak;
  squeak->priority = BAT_SQUEAK_PRIORITY;
  sfx_set_level(squeak, BAT_SQUEAK_LEVEL);
}

bool near_camera(const Particle* p, float margin) {
  return std::fabs(p->x - game.camera.x) < match_view_w() * 0.5f + margin &&
         std::fabs(p->y - game.camera.y) < match_view_h() * 0.5f + margin;
}

// A bug that moved into a solid tile from above, or into a liquid, stands
// on that tile's top; one that walked into a wall turns round.
void bug_collide(Particle* p) {
  const TileCell* cell = map_coord_tile(p->x, p->y);
  const bool blocked = solid_kind(cell);
  if (!blocked && !(liquid_kind(cell) && p->vy >= 0.0f)) return;
  if (blocked && solid_kind(map_coord_tile(p->x, p->y - p->vy))) {
    p->x -= p->vx;
    p->vx = -p->vx;
    return;
  }
  const float th = static_cast<float>(tile_h());
  if (th > 0.0f) p->y = std::floor(p->y / th) * th - BUG_FEET;
  p->vy = 0.0f;
}

void bug_walk(Particle* p, bool on_water) {
  float vx = (p->vx + frnd(-BUG_JITTER, BUG_JITTER)) * BUG_WALK_DRAG;
  if (std::fabs(vx) > BUG_WALK_SPEED) vx = vx > 0.0f ? BUG_WALK_SPEED : -BUG_WALK_SPEED;
  p->vx = vx;
  p->vy = 0.0f;
  p->angle = vx < 0.0f ? 180.0f : 0.0f;
  p->flip = (p->life >> 2) & 1;
  p->sprite = misc_id + MISC_BUG + (on_water ? 1 : 0);
}

void bug_fall(Particle* p) {
  p->vy += BUG_GRAVITY;
  p->vx *= BUG_AIR_DRAG;
  p->angle += calc_angle_to(p->angle, 180.0f) * BUG_TURN_OVER;
  p->sprite = misc_id + MISC_BUG;
}

// Bugs take the light of their height; the two halves of the arena light
// them in different hues.
void bug_light(Particle* p) {
  const float th = static_cast<float>(tile_h());
  const float l = th > 0.0f ? tile_vert_lighting(0, p->y / th - 0.5f) : 1.0f;
  const float light = l * l * l * l * l;
  if (game.game_active_room < mapgen_room_defs()) {
    p->r = 0.0f;
    p->g = light * light * 0.5f;
    p->b = light * 0.5f;
  } else {
    p->r = light * 0.5f;
    p->g = 0.375f * light * light;
    p->b = 0.0f;
  }
}

}  // namespace

void room_particle(Particle* p) {
  particle_default_update(p);
  leave_with_room(p);
}

void fly_update(Particle* p) {
  particle_default_update(p);
  if (p->aux[FLY_DASH] > 0) {
    fly_dash(p);
  } else {
    fly_hover(p);
  }
  const int wings_up = p->vy < 0.0f && ((game.game_ticks >> 1) & 1u);
  p->sprite = misc_id + MISC_FLY + wings_up;
  leave_with_room(p);
}

void fly_draw(Particle* p) {
  const float fade = particle_pre_draw_and_fade(p);
  turtle.a *= fade;
  sprite_batch_plot(sprite_get(p->sprite), p->flip, SPRITE_BATCH_NORMAL);
  if (!(p->state & FLY_FIREFLY)) return;
  Rgb glow = {1.0f, 1.0f, 1.0f};
  if (game.leader && game_is_win_condition()) {
    const Rgba c = game.leader->colour;
    glow = {c.r * FIREFLY_WIN_MIX + 0.1f, c.g * FIREFLY_WIN_MIX + 0.1f,
            c.b * FIREFLY_WIN_MIX + 0.1f};
  }
  // The additive glow shows brightness only: the fade darkens it.
  turtle_set_rgba(glow.r * fade, glow.g * fade, glow.b * fade, 1.0f);
  const uint32_t bits = draw_random_bits(p);
  if (bits & 1u) turtle.scale_x = -turtle.scale_x;
  if (bits & 2u) turtle.scale_y = -turtle.scale_y;
  sprite_batch_plot(sprite_get(misc_id + MISC_FIREFLY_GLOW), 0, SPRITE_BATCH_ADDITIVE);
}

void bat_particle(Particle* p) {
  particle_default_update(p);
  p->vy = (p->vy + BAT_GRAVITY) * BAT_DRAG;
  if (onein(BAT_REROLL_CHANCE)) p->aux[BAT_FLAPPING] = onein(BAT_FLAP_CHANCE);
  if (!p->aux[BAT_FLAPPING] && frnd(0.25f, 1.0f) < p->vy) {
    p->vy = -frnd(BAT_KICK_MIN, BAT_KICK_MAX) * p->vy;
    if (onein(BAT_SQUEAK_CHANCE)) bat_squeak();
  }
  p->sprite = tiles_id + TILES_BAT + (p->vy < 0.0f ? 1 : 0);
  p->life = near_camera(p, BAT_VIEW_MARGIN) ? 1 : 0;
  leave_with_room(p);
}

void dust_particle(Particle* p) {
  particle_default_update(p);
  p->vx = (p->vx + frnd(-DUST_JITTER, DUST_JITTER)) * DUST_DRAG;
  // Each tick darkens the mote by its own alpha: it dims away.
  p->r *= p->a;
  p->g *= p->a;
  p->b *= p->a;
  if (outside_map_height(p)) p->life = 0;
  leave_with_room(p);
}

void bug_particle(Particle* p) {
  particle_default_update(p);
  bug_collide(p);
  const TileCell* ground = map_coord_tile(p->x, p->y + 2.0f * BUG_FEET);
  if (solid_kind(ground) || liquid_kind(ground)) {
    bug_walk(p, liquid_kind(ground));
  } else {
    bug_fall(p);
  }
  bug_light(p);
  if (outside_map_height(p)) p->life = 0;
  leave_with_room(p);
}

void cloud_particle(Particle* p) {
  particle_default_update(p);
  const Rgb c = game_bg_colour();
  const float r = c.r * 0.5f + 0.5f, g = c.g * 0.5f + 0.5f, b = c.b * 0.5f + 0.5f;
  p->r = r * r * 0.5f;
  p->g = g * g * 0.5f;
  p->b = b * b * 0.75f;
  p->a = 1.0f;
  leave_with_room(p);
}

void art_particle_draw(Particle* p) {
  turtle.a *= particle_pre_draw_and_fade(p);
  const int blink = static_cast<int>((game.game_ticks >> (p->state & 31)) & 1u);
  sprite_batch_plot(sprite_get(tiles_id + p->sprite + blink), p->flip, SPRITE_BATCH_NORMAL);
}
