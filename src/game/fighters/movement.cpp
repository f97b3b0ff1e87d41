// The fighter's movement step and the small movement rules of the states.
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/death.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/util/rnd.h"

namespace {

constexpr int SPLASH_GROUPS = 10;       // a liquid splash: groups of ...
constexpr int SPLASH_PER_GROUP = 4;     // ... drops
constexpr int SPLASH_LIFE = 60;
constexpr float LANDING_DUST_SIDE = 6.0f;  // puffs this far to each side of the feet
constexpr float SLIDE_SOUND_MIN = 0.005f;

// The horizontal step with its room clamp and room change. Returns whether
// a wall (or the room edge) stopped it.
bool step_horizontal(Thing* f) {
  const int room_before = thing_roomnum(f->x);
  f->room = static_cast<uint8_t>(room_before);
  f->x += f->vx;
  const int room_after = thing_roomnum(f->x);
  bool wall = check_map_collide(f, f->x, f->y, CollideAxis::horizontal) != 0;

  const float width = static_cast<float>(mapgen.room_pixel_w);
  const float left = game.game_active_room * width;
  // The leader may leave only through the edge on its goal side, and only
  // once it is in that half of the room.
  const bool free_side =
      f == game.leader && sign(f->x - (left + width * 0.5f)) == static_cast<float>(f->goal_dir);
  if (!free_side && width > 2.0f * ROOM_EDGE_MARGIN) {
    f->x = std::clamp(f->x, left + ROOM_EDGE_MARGIN, left + width - ROOM_EDGE_MARGIN);
  }

  if (room_after != room_before) {
    if (f == game.leader && room_after - room_before == f->goal_dir) {
      f->room_exit = 1;
    } else {
      f->x = f->old_x;
      f->y = f->old_y;
      f->room = static_cast<uint8_t>(game.game_active_room);
      wall = true;
    }
  }
  return wall;
}

void landing_dust(const Thing* f) {
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < 2; k++) {
      square_smoke(f->x + side * LANDING_DUST_SIDE, f->y, side * frnd(0.75f, 1.25f) + f->vx / 4, 0);
    }
  }
  SoundRequest* thump = sfx_thump(100);
  sfx_set_level(thump, f->vy / (f->vy + 1.0f));
}

// The vertical step with floor and ceiling snapping. Returns the code of the
// tile it hit (0 for none).
int step_vertical(Thing* f, float vy_before) {
  f->y += f->vy;
  const int hit = check_map_collide(f, f->x, f->y, CollideAxis::vertical);
  if (!hit) return 0;
  const MapPoint tile = map_coord_tile_snap(pixel_int(f->x), pixel_int(f->y));
  if (vy_before < 0.0f) {
    f->bumped |= BUMP_CEILING;
    f->y = tile.y + FLOOR_REST_GAP;
    f->vy = -f->vy / 2;
  } else {
    f->bumped |= BUMP_FLOOR;
    if (f->vy > HARD_LANDING_VY) landing_dust(f);
    // Corpses bounce.
    f->vy = f->dead ? -f->vy / 2 : 0.0f;
    f->y = tile.y + tile_h() - FLOOR_REST_GAP;
  }
  return hit;
}

void special_floor(Thing* f, int code, float vy_before, float x_after_step, float y_before) {
  if (code == TILE_SPIKES) {
    // Resting on spikes falls exactly 0.15 a tick and is safe.
    if (f->dead == 0 && (vy_before > SPIKES_FAST_VY || vy_before < SPIKES_SLOW_VY)) {
      player_stab_at(f, f->x, f->y);
    }
  } else if (code == TILE_MINE) {
    trigger_mine_pos(x_after_step, y_before + vy_before);
  }
}

void liquid_splash(const Thing* f, const TileCell* cell) {
  Rgba c1, c2;
  if (cell->kind == TILE_FOUNTAIN) {
    // The cell's param names the fountain's fighter (the colour table
    // takes fighter numbers mod 2).
    c1 = game_player_colour(cell->param, 0);
    c2 = game_player_colour(cell->param, 1);
  } else {
    const Rgb w = game_water_colour(), h = game_water_hi_colour();
    c1 = Rgba{w.r, w.g, w.b, 1.0f};
    c2 = Rgba{h.r, h.g, h.b, 1.0f};
  }
  for (int g = 0; g < SPLASH_GROUPS; g++) {
    for (int k = 0; k < SPLASH_PER_GROUP; k++) {
      blood_drop(f->x + frnd(-4.0f, 4.0f), f->y, frnd(-1.0f, 1.0f), frnd(-3.0f, -1.0f),
                 (k & 1) ? c2 : c1, SPLASH_LIFE);
    }
  }
  sfx_noise(1000, 300);
}

// Sinking into a liquid tile kills once; the fighter stays hidden and still.
void check_liquid(Thing* f) {
  const TileCell* cell = map_coord_tile(f->x, f->y);
  if (!cell || !tiledef(cell->kind).liquid || f->stage == 2) return;
  player_die(f);
  f->stage = 2;
  f->hidden = 1;
  f->no_gravity = 1;
  f->no_move = 1;
  f->vx = f->vy = 0.0f;
  liquid_splash(f, cell);
  if (cell->kind == TILE_HIGH_WATER) {
    const uint32_t now = game.game_ticks;
    if (!game.creeped || now - game.last_creepy >= static_cast<uint32_t>(CREEPY_SOUND_GAP)) {
      sfx_creepy(100);
      game.last_creepy = now;
      game.creeped = 1;
    }
  }
}

}  // namespace

void player_update_movement(Thing* f) {
  f->bumped_old = f->bumped;
  f->bumped = 0;
  const float vy_before = f->vy;
  const float y_before = f->y;

  const bool wall = step_horizontal(f);
  const float x_after_step = f->x;

  int code = 0;
  if (is_pos_solid(f->x, f->y)) {
    // Inside a wall (after a respawn or a map change): work out of it.
    const Vec2 d = resolve_pos_dir(f->x, f->y);
    f->x += d.x;
    f->y += d.y;
    f->old_x = f->x;
    f->old_y = f->y;
  } else {
    code = step_vertical(f, vy_before);
    f->old_x = f->x;
    f->old_y = f->y;
    if (wall) {
      if (f->vx < 0) f->bumped |= BUMP_WALL_LEFT;
      if (f->vx > 0) f->bumped |= BUMP_WALL_RIGHT;
      f->vx = -f->vx / 4;
    }
    special_floor(f, code, vy_before, x_after_step, y_before);
  }
  check_liquid(f);
}

void apply_brakes(Thing* t) {
  t->vx *= (t->bumped & BUMP_FLOOR) ? BRAKE_FLOOR : BRAKE_AIR;
  const float speed_sq = t->vx * t->vx + t->vy * t->vy;
  if (speed_sq > SPEED_CAP * SPEED_CAP) {
    const float k = SPEED_CAP / std::sqrt(speed_sq);
    t->vx *= k;
    t->vy *= k;
  }
  if (t->vx * t->vx < STOP_SPEED_SQ) t->vx = 0.0f;
}

void update_vel_flip(Thing* f) {
  if (f->vx < 0 && (f->cmds & CMD_LEFT)) {
    f->facing = -1;
  } else if (f->vx > 0 && (f->cmds & CMD_RIGHT)) {
    f->facing = 1;
  }
}

void do_jump(Thing* f) {
  f->vy = JUMP_VY;
  f->vx *= JUMP_VX_KEEP;
  // The pip made an upward sweep: a thin, bright zip an octave up.
  sfx_pip(1, 150)->style = SoundStyle::bright;
}

int try_jump(Thing* f) {
  if (!(f->bumped & BUMP_FLOOR) || (f->cmds & CMD_DOWN) || !f->jump_press) return 0;
  f->jump_press = 0;
  do_jump(f);
  anim_switch_ex(f, player_anim_jump, 1);
  return 1;
}

int try_run(Thing* f) {
  if (!(f->bumped & BUMP_FLOOR) || !(f->cmds & (CMD_LEFT | CMD_RIGHT)) || !f->jump_press) return 0;
  f->jump_press = 0;
  anim_switch_ex(f, player_anim_run, 1);
  return 1;
}

int try_duck(Thing* f, int slide) {
  if (!(f->cmds & CMD_DOWN) || f->count <= 4 || !f->jump_press) return 0;
  f->jump_press = 0;
  anim_switch_ex(f, player_anim_duck, slide ? 1000 : 1);
  return 1;
}

int head_bump(Thing* f) {
  Thing* o = player_opponent(f);
  if (!o || !(o->y - f->y > f->radius) || f->vy < 0) return 0;
  jump_particles_ex(f->x, f->y, 0, 0);
  o->events_new |= EV_KNOCKED_DOWN;
  sfx_pip(2, 100);
  f->vy = HEAD_BUMP_VY;
  return 1;
}

void slide_sound(float vx, float vy) {
  const float v2 = vx * vx + vy * vy;
  const float s = v2 / (v2 + 1.0f);
  if (s < SLIDE_SOUND_MIN) return;
  SoundRequest* noise = sfx_noise(500.0f + 2000.0f * s, 50);
  sfx_set_level(noise, s);
  sfx_set_pitch(noise, 0.5f + s);
}
