// The state switch and the per-tick fighter logic shared by every state.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/death.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "qor/util/calc.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"

namespace {

constexpr float LEADER_RESPAWN_DISTANCE = 160.0f;  // the opponent comes back this far ahead
constexpr int8_t ROOM_CHANGE_FREEZE = 30;          // ticks the respawned opponent waits
constexpr int VINTREL_PARTICLES = 50;
constexpr int YOU_WIN_LIFE = 300;
constexpr int8_t CEILING_SHAKE = 8;

int abs8(int8_t v) { return std::abs(static_cast<int>(v)); }

// Sets the shudder to `value` when its size is at most `limit`.
void shake_if(Thing* f, int limit, int8_t value) {
  if (abs8(f->shake) <= limit) f->shake = value;
}

bool pushes_toward_facing(const Thing* f) {
  return (f->facing > 0 && (f->cmds & CMD_RIGHT)) || (f->facing < 0 && (f->cmds & CMD_LEFT));
}

// A random point along the blade, hand to tip.
Vec2 blade_point(const Thing* f) {
  const float t = frnd(0.0f, 1.0f);
  return Vec2{f->hand_x + (f->tip_x - f->hand_x) * t, f->hand_y + (f->tip_y - f->hand_y) * t};
}

void blade_sparks(const Thing* f) {
  const Vec2 p = blade_point(f);
  sparks_ex(20, 16, p.x, p.y, 1.0f, 0.8f, 0.3f, 0.5f, 1.0f, 0.95f);
}

void react_to_hits(Thing* f) {
  const uint32_t ev = f->events;
  if (f->unarmed) {
    if (ev & EV_GUARD_CAUGHT) {
      const bool heavy = ev & EV_HEAVY_BLOW;
      shake_if(f, heavy ? 15 : 10, heavy ? -15 : -10);
    }
    if (ev & EV_STRIKE_GUARDED) shake_if(f, 5, -5);
  } else {
    if (ev & (EV_GUARD_CAUGHT | EV_STRIKE_GUARDED)) shake_if(f, 10, -10);
    if ((ev & EV_GUARD_CAUGHT) && !(f->action & ACT_THRUST)) f->wobble = 1.0f;
  }
}

void react_to_blades(Thing* f) {
  const uint32_t ev = f->events;
  if (ev & EV_GRIND) {
    if (f->shake == 0) f->wobble += 0.1f;
    if ((f->action & ACT_STRIKE_MASK) && abs8(f->shake) < 16) f->shake = 15;
  }
  // Pushing the same way as the opponent only scrapes while this fighter
  // really pushes; the random draw is part of that scrape.
  if ((ev & EV_PUSH_SAME) && pushes_toward_facing(f)) {
    f->push_x += f->facing * 0.0525f;
    if (game.game_ticks % 4 == 0 && onein(10)) {
      blade_sparks(f);
      sfx_sword_ching(0.75f, 0.25f);
    }
  }
  if (ev & EV_PUSH_AGAINST) {
    if (!(f->events_old & EV_PUSH_AGAINST)) {
      const int n = rnd(1, 2);
      for (int i = 0; i < n; i++) {
        const Vec2 p = blade_point(f);
        spark_particle(p.x, p.y);
      }
    }
    if (pushes_toward_facing(f)) f->push_x += f->facing * 0.105f;
    if (game.game_ticks % 4 == 0 && onein(10)) {
      blade_sparks(f);
      sfx_sword_ching(0.75f, 0.5f);
    }
  }
  constexpr uint32_t CONTACT = EV_GRIND | EV_OPP_PUSH_SAME | EV_OPP_PUSH_AGAINST;
  if ((ev & CONTACT) && !(ev & EV_PUSH_AGAINST) && (game.game_ticks + f->owner) % 8 == 0) {
    f->wobble += 0.1f;
    if (abs8(f->shake) < 3) f->shake = 2;
  }
  if (ev & EV_CLASH) {
    const int n = rnd(0, 2);
    for (int i = 0; i < n; i++) spark_particle(f->hand_x, f->hand_y);
    shake_if(f, 10, -10);
    f->clash = 15;
  }
}

// A loser may not run ahead of the camera and the leader by more than half
// a screen: it is brought back in front of the leader.
void hold_back_loser(Thing* f) {
  if (f != game.loser || !game.leader) return;
  const float d = std::min((f->x - game.camera.x) * f->goal_dir,
                           (f->x - game.leader->x) * f->goal_dir);
  if (d > match_view_w() / 2 + tile_w()) player_respawn_self(f, 0);
}

// Counts a dead fighter down; returns true when it came back this tick.
bool count_down_dead(Thing* f) {
  if (game.leader && game_is_win_condition()) return false;
  f->dead--;
  // A corpse in the air waits until it lands, unless it sank out of sight
  // or fell out of the map (it would never land there).
  const bool below_map = !(f->y < static_cast<float>(map_pixels_h()));
  if (!is_pos_solid(f->x, f->y + 1) && !f->hidden && !below_map && f->dead == 0) f->dead = 1;
  const Thing* o = player_opponent(f);
  if (o && o->pose == POSE_DEAD && (game.leader || game.loser)) {
    game.leader = nullptr;
    game.loser = nullptr;
  }
  if (f->dead != 0) return false;
  player_respawn_self(f, 1);
  return true;
}

void leader_bookkeeping(Thing* f) {
  if (f != game.leader) return;
  game.game_active_room = f->room;
  Thing* o = player_opponent(f);
  if (!o || game.game_active_room == o->room || game_is_win_condition()) return;
  if (player_respawn(o, LEADER_RESPAWN_DISTANCE)) {
    o->freeze = ROOM_CHANGE_FREEZE;
    o->room = static_cast<uint8_t>(game.game_active_room);
  }
  if (arena_field(ArenaField::iron)) {
    // Leadership ends at every room: the leader heals toward full and
    // both fighters start the room equal.
    const int h = f->health;
    f->health = static_cast<int8_t>(h >= 50 ? 100 : h >= -50 ? h + 50 : 0);
    game.leader = nullptr;
    game.loser = nullptr;
  }
}

void ceiling_bump(Thing* f) {
  f->vy = CEILING_BUMP_VY;
  f->vx *= CEILING_BUMP_VX_KEEP;
  sfx_thump(200);
  if (abs8(f->shake) < 9) f->shake = CEILING_SHAKE;
  jump_particles_ex(f->x, f->y, 0, -8);
}

void enter_goal_pool(Thing* f) {
  game.end_countdown = END_COUNTDOWN_TICKS;
  game.stats.winner = f->owner & 1;
  sfx_noise(800, 1000);
  you_win_particle(YOU_WIN_LIFE);
  for (int i = 0; i < VINTREL_PARTICLES; i++) {
    vintrel_particle(f->x + frnd(-6.0f, 6.0f), f->y - frnd(0.0f, 8.0f), frnd(-1.5f, 1.5f),
                     frnd(-3.0f, -0.5f));
  }
  const bool diving = f->state_fn == player_anim_duck && f->stage == 1;
  anim_switch_ex(f, player_anim_vintrel, diving ? 1000 : 1);
}

bool in_goal_pool(const Thing* f) {
  const TileCell* cell = map_coord_tile(f->x, f->y);
  return cell && (cell->kind == TILE_VINTREL || cell->kind == TILE_VINTREL_BODY);
}

void keep_alpha(Rgba* c, Rgba from) {
  const float a = c->a;
  *c = from;
  c->a = a;
}

}  // namespace

void anim_switch_ex(Thing* f, thing_state_fn state, int entry) {
  f->state_fn = state;
  f->state_a = f->state_b = f->state_c = f->state_d = 0;
  f->pose = 0;
  f->action = 0;
  f->phase = 0.0f;
  f->stage = 0;
  f->cooldown = 0;
  f->count = 0;
  f->tip_vx = f->tip_vy = 0.0f;
  f->frame = 0;
  f->frame2 = f->frame3 = 0;
  f->ghost = 0;
  f->no_move = 0;
  f->layer = 0;
  if (state) state(f, entry);
}

void player_update_logic(Thing* f) {
  keep_alpha(&f->colour, game_player_colour(f->owner, 0));
  keep_alpha(&f->colour2, game_player_colour(f->owner, 1));

  if (f->cooldown > 0) f->cooldown--;
  if (f->timer > 0) f->timer--;
  f->count++;
  f->shake = static_cast<int8_t>(calc_step_toward_zero(f->shake));

  if (f->dead == 0) {
    hold_back_loser(f);
    if (f->events & EV_STUN_MASK) {
      anim_switch_ex(f, player_anim_stun, 1);
    } else if (f->events & EV_KNOCKED_DOWN) {
      anim_switch_ex(f, player_anim_duck, 1001);
    }
  }
  if (f->dead > 0 && count_down_dead(f)) return;

  react_to_hits(f);
  react_to_blades(f);

  if (f->y > map_pixels_h()) {
    f->vx = f->vy = 0.0f;
    if (f->dead == 0) {
      player_die(f);
      f->stage = 1;
    }
  }
  leader_bookkeeping(f);
  f->room_exit = 0;
  if (f->bumped & BUMP_CEILING) ceiling_bump(f);
  if (f->pose != POSE_VINTREL && in_goal_pool(f)) enter_goal_pool(f);

  if (f->state_fn) {
    f->state_fn(f, 0);
  } else {
    anim_switch_ex(f, player_anim_stance, 1);
  }

  f->thrust *= 0.8f;
  if (!f->no_gravity) f->vy += FIGHTER_GRAVITY;
}
