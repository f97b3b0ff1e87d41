// Mines: setting one off at a tile, its beeps, and the explosion that kills,
// throws, shatters the remains around it and flashes the room.
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/camera.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr float BLAST_CENTRE_DROP = 1.0f;    // the blast centre lies this far below the mine
constexpr float BLAST_PUSH = 6.0f;           // speed given at the centre (pixels per tick) ...
constexpr float BLAST_SOFTNESS = 512.0f;     // ... falling as k / (d^2 + k)
constexpr float SHATTER_PUSH = 6.0f;         // the same for remains
constexpr float SHATTER_SOFTNESS = 256.0f;
constexpr float SWORD_BLAST_LIFT = 0.5f;     // a blasted sword is also thrown up
constexpr float CAMERA_SHAKE = 5.0f;         // pixels
constexpr float CAMERA_SHAKE_DECAY = 0.9f;
constexpr float PLUME_RISE = 16.0f;          // pixels above the mine
constexpr int SMOKE_PUFFS = 6;
constexpr int SHARDS_PER_REMAINS = 6;
constexpr int SHARD_LIFE = 60;
constexpr int BROKEN_REMAINS = 55;           // cell of the fighter sheet
constexpr int MISC_EXPLOSION_FLASH = 8;      // cells of the misc sheet
constexpr int MISC_FIREBALL = 9;
constexpr int MISC_SHOCK_RING = 11;
constexpr int MISC_PLUME = 12;
constexpr int MISC_DEBRIS = 25;
constexpr float BEEP_PITCH = 3.0f;
constexpr float BEEP_DECAY = 3.0f;

float sq(float v) { return v * v; }

// The colour of the side of the arena a point lies on: fighter 1's right of
// the middle, fighter 0's left of it.
Rgba side_colour(float x) {
  return game_player_colour(x > static_cast<float>(map_pixels_w()) * 0.5f ? 1 : 0, 0);
}

// One beep per match tick for all mines together. False when the tick is
// taken.
bool take_beep() {
  const uint32_t now = game.game_ticks;
  if (game.beeped && game.last_beep == now) return false;
  game.last_beep = now;
  game.beeped = 1;
  sfx_pip(BEEP_PITCH, BEEP_DECAY);
  return true;
}

Particle* effect(int misc_cell, float x, float y, Rgba c, int life, int additive) {
  Particle* p = particle_effect_sprite(x, y, additive);
  if (p->id < 0) return nullptr;
  p->sprite = misc_id + misc_cell;
  p->r = c.r;
  p->g = c.g;
  p->b = c.b;
  p->life = life;
  p->fade_out = life * 0.5f;
  return p;
}

// The flash, the fireball and ring in the side's colour, the rising plume,
// the smoke, the sound, the camera and the background.
void blast_effects(float x, float y) {
  const Rgba c = side_colour(x);
  sfx_rumble(1.0f);
  sfx_set_level(sfx_noise(600, 700), 1.0f);
  if (Particle* flash = effect(MISC_EXPLOSION_FLASH, x, y, Rgba{1, 1, 1, 1}, 8, 1)) flash->size = 3.0f;
  if (Particle* fire = effect(MISC_FIREBALL, x, y, c, 30, 0)) {
    fire->size = 1.5f;
    fire->grow = 1.04f;
    fire->spin = frnd(-10.0f, 10.0f);
  }
  if (Particle* ring = effect(MISC_SHOCK_RING, x, y, c, 20, 1)) {
    ring->size = 1.0f;
    ring->grow = 1.12f;
  }
  if (Particle* plume = effect(MISC_PLUME, x, y - PLUME_RISE, c, 60, 0)) {
    plume->vy = -0.5f;
    plume->grow = 1.01f;
  }
  for (int i = 0; i < SMOKE_PUFFS; i++) {
    square_smoke(x + frnd(-8.0f, 8.0f), y + frnd(-8.0f, 4.0f), frnd(-1.0f, 1.0f), frnd(-1.5f, 0.0f));
  }
  game_rumble_camera(CAMERA_SHAKE, CAMERA_SHAKE_DECAY);
  // The background flashes in the side's colour and blends back.
  const Rgb flash = Rgb{c.r, c.g, c.b};
  game.palette.c[static_cast<int>(PaletteColour::colourbg)] = flash;
  game.palette.c[static_cast<int>(PaletteColour::colourbg2)] = flash;
  game.game_do_lerp_colours = 1;
}

// Kills what is close and unprotected, throws everything in reach.
void blast_things(const Thing* mine, Vec2 centre) {
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* t = thing_at(slot);
    if (!t || t == mine || t->kind == ThingKind::mine) continue;
    const Vec2 d = sub(Vec2{t->x, t->y}, centre);
    const float d2 = magnitude_squared(d);
    if (d2 > sq(MINE_THROW_RADIUS)) continue;
    if (d2 < sq(MINE_KILL_RADIUS) && t->timer == 0) t->health = 0;
    const Vec2 push = mult(normalize(d), BLAST_PUSH * BLAST_SOFTNESS / (d2 + BLAST_SOFTNESS));
    t->vx += push.x;
    t->vy += push.y;
    if (t->kind == ThingKind::sword) {
      t->stage = 0;
      t->vy -= SWORD_BLAST_LIFT;
    }
  }
}

// The remains of the active room within reach break into flying pieces and
// stay as fragments.
void shatter_remains(Vec2 centre) {
  const int room = game.game_active_room;
  if (room < 0 || room >= MAX_ROOM_SLOTS) return;
  for (Decoration& deco : game.room_info[static_cast<std::size_t>(room)].ring) {
    if (deco.sprite == 0 || deco.sprite == BROKEN_REMAINS) continue;
    const Vec2 d = sub(Vec2{deco.x, deco.y}, centre);
    const float d2 = magnitude_squared(d);
    if (d2 > sq(MINE_THROW_RADIUS)) continue;
    const Vec2 push = mult(normalize(d), SHATTER_PUSH * SHATTER_SOFTNESS / (d2 + SHATTER_SOFTNESS));
    const Rgba c = deco.colour;
    game_shatter_spriteid(sprites_id + deco.sprite, deco.x, deco.y, push.x, push.y, deco.mirror, 1.0f,
                          c.r, c.g, c.b);
    for (int i = 0; i < SHARDS_PER_REMAINS; i++) {
      Particle* shard = effect(MISC_DEBRIS, deco.x, deco.y, c, SHARD_LIFE, 0);
      if (!shard) break;
      shard->tint_mode = 1;
      shard->vx = push.x + frnd(-1.0f, 1.0f);
      shard->vy = push.y - frnd(0.5f, 2.0f);
      shard->spin = frnd(-20.0f, 20.0f);
      shard->size = frnd(0.5f, 1.0f);
      shard->update = game_shatter_particle_update;
    }
    deco.sprite = BROKEN_REMAINS;
  }
}

void explode(Thing* mine) {
  if (TileCell* cell = map_coord_tile(mine->x, mine->y); cell && cell->kind == TILE_MINE) {
    cell->param = 0;  // the tile can arm again
  }
  const Vec2 centre = {mine->x, mine->y + BLAST_CENTRE_DROP};
  blast_effects(mine->x, mine->y);
  blast_things(mine, centre);
  shatter_remains(centre);
  thing_free(mine);
}

}  // namespace

void mine_anim(Thing* mine, int) {
  // `count` holds the match tick the mine was set off in: a mine made
  // during this tick's thing pass starts counting on the next tick, so it
  // always explodes 45 ticks after it was set off.
  if (mine->count == game.game_ticks) {
    mine->cooldown++;
    return;
  }
  if (mine->cooldown % MINE_BEEP_PERIOD != 0) return;
  if (!take_beep()) return;
  if (mine->cooldown == 0) explode(mine);
}

void trigger_mine_pos(float x, float y) {
  // Truncation would fold a point just left of or above the map into its
  // first column or row; NaN fails the test too.
  if (!(x >= 0.0f && y >= 0.0f)) return;
  const TilePos t = pos_to_tile(x, y);
  tile_action_ex(map_tile(t.col, t.row), TILE_MODE_MINE, t.col, t.row, 0);
}

Thing* game_danger_thing(int index) {
  if (index < 0 || index >= game.danger_count || index >= DANGER_LIST_SIZE) return nullptr;
  return game.danger_things[static_cast<std::size_t>(index)];
}

