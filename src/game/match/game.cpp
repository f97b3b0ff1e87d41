#include "game/match/game.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "game/ai/guard.h"
#include "game/ai/opponent.h"
#include "game/fighters/combat.h"
#include "game/fighters/death.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/fighters/thing.h"
#include "game/match/camera.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "game/match/game_state.h"
#include "game/match/sound_requests.h"
#include "game/match/sword_goal.h"
#include "game/match/win_condition.h"
#include "game/render/ambience.h"
#include "game/render/game_particles.h"
#include "game/render/remains.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr int PRESS_BUFFER_TICKS = 10;
constexpr int KILL_FREEZE_TICKS = 6;
constexpr float STICK_VERTICAL_BITS = 0.75f;  // |axis_y| beyond this sets UP / DOWN
constexpr int PUZZLE_SHUFFLE_PERIOD = 8;
constexpr float ROOM_WHOOP_LEVEL = 0.35f;    // under the countdown beeps that start a match
constexpr int COUNTDOWN_STEP = 30;           // ticks per number of the start countdown
constexpr int END_STILL_TICKS = 300;         // the banner's life and the fighters' stillness
constexpr uint32_t LOSER_FRAME = 4;
constexpr uint32_t WINNER_FRAME = 67;
// The waterfall hum: a held noise whose pitch falls with the waterfalls in
// the room and wobbles slowly, its level flickering a little.
constexpr float HUM_LEVEL = 0.1f;
constexpr float HUM_LEVEL_FLICKER = 0.01f;
constexpr float HUM_PITCH_PER_FALLS = 3.0f;   // pitch = this / waterfalls in the room
constexpr float HUM_PITCH_WOBBLE = 0.25f;
constexpr int RAIN_AMBIENCE = 9;              // a rainy room's hum wavers more

// What the match is given from outside for its next tick. Inputs only:
// nothing here is part of the match's state.
struct MatchInput {
  game_command_fn source = nullptr;  // null: the bytes below
  uint8_t commands[2] = {0, 0};      // the human sides' command bytes (game_set_commands)
};
MatchInput input;

uint8_t given_commands(int fighter) { return input.commands[fighter & 1]; }

// Every 8th tick one random cell of the active room: puzzle tiles reshuffle.
void shuffle_puzzle_tile() {
  if (game.game_ticks % PUZZLE_SHUFFLE_PERIOD != 0) return;
  const int col = MAPGEN_ROOM_W * game.game_active_room + rnd(0, MAPGEN_ROOM_W - 1);
  const int row = rnd(0, MAPGEN_ROOM_H - 1);
  TileCell* cell = map_tile(col, row);
  if (!cell || cell->kind != TILE_PUZZLEY) return;
  cell->frame = puzzley_random_frame();
  cell->param = static_cast<uint8_t>(rnd5050());
}

// The hum of the waterfalls counted in the room's last room tick, for the
// sound side to keep up (its voice starts at HUM_LEVEL and follows pitch
// and level from the next tick). Its wobble draws from the game's generator
// on every tick it runs, so sound on or off never changes a match.
void waterfall_hum() {
  if (game.game_active_room != game.game_old_active_room || game.waterfall_count <= 0) {
    game.hum_on = 0;
    return;
  }
  if (!game.hum_on) {
    game.hum_on = 1;
    game.hum_pitch = 0.0f;
    game.hum_level = HUM_LEVEL;
    return;
  }
  const double k = static_cast<double>(game.game_ticks);
  float pitch = HUM_PITCH_PER_FALLS / static_cast<float>(game.waterfall_count) *
                (1.0f + HUM_PITCH_WOBBLE * sine_deg(k * 0.25));
  const float level =
      HUM_LEVEL + HUM_LEVEL_FLICKER * frnd(-1.0f, 1.0f) * (0.5f + 0.5f * sine_deg(k));
  const RoomTemplate* room = mapgen_room_info(game.game_active_room);
  if (room && room->ambience == RAIN_AMBIENCE) pitch *= frnd(0.5f, 1.0f);
  game.hum_pitch = pitch;
  game.hum_level = level;
}

void take_room_palette() {
  if (!game.game_do_lerp_colours) return;
  if (const Palette* p = mapgen_slot_palette(game.game_active_room)) colours_blend_to(*p);
  game.game_do_lerp_colours = 0;
}

void room_tick() {
  game.waterfall_count = 0;
  const int first = MAPGEN_ROOM_W * game.game_active_room;
  for (int col = first; col < first + MAPGEN_ROOM_W; col++) {
    for (int row = 0; row < MAPGEN_ROOM_H; row++) {
      tile_action_ex(map_tile(col, row), TILE_MODE_ROOM_TICK, col, row, 0);
    }
  }
}

void room_change() {
  if (game.game_active_room == game.game_old_active_room) return;
  game.game_do_lerp_colours = 1;
  // The room-change whoop rises the farther the fight is from the middle.
  const float from_middle = std::trunc(game.game_active_room - (mapgen_room_defs() + 0.5f));
  SoundRequest* whoop = sfx_fm(5, 40, 40);
  sfx_set_pitch(whoop, 1.0f + 0.1f * std::fabs(from_middle));
  sfx_set_level(whoop, ROOM_WHOOP_LEVEL);
  // The first room handled after game_init is the start room, which the
  // start countdown resets; resetting it here too would spawn its swords
  // and hazards twice when a match starts straight after game_init (F5, the
  // runner).
  if (game.game_started && game.game_old_active_room >= 0) reset_room(game.game_active_room);
  game.game_old_active_room = game.game_active_room;
  game.tinter = tinter_gradient3;
  Thing* leader = game.leader;
  if (leader && leader->health > 0) {
    leader->health = static_cast<int8_t>(leader->health + 25 > 100 ? 100 : leader->health + 25);
  }
}

// 3, 2, 1: a number at the camera and a beep every half second.
void start_countdown_tick() {
  if (game.start_countdown <= 0) return;
  if (game.start_countdown % COUNTDOWN_STEP == 0) {
    countdown_particle(game.start_countdown / COUNTDOWN_STEP, COUNTDOWN_STEP);
    sfx_set_level(sfx_fm(60, 100, 105), frnd(0.5f, 0.75f));
  }
  game.start_countdown--;
}

// The score arena ends when a score reaches the target: the banner, the
// fanfare, and both fighters stand still (the loser as a corpse).
void score_target_ending() {
  const int target = arena_field(ArenaField::score_target);
  if (target == 0 || game.end_countdown != 0) return;
  const int w = (arena_score(0) >= target ? 1 : 0) + (arena_score(1) >= target ? 2 : 0);
  if (w == 0) return;
  static const char* const banners[] = {"", "\x8c\x8c WINNER    LOSER \x8e\x8e",
                                        "\x8c\x8c LOSER    WINNER \x8e\x8e", "BOTH LOSERS"};
  for (Thing* f : game.player) {
    if (!f) continue;
    f->health = PLAYER_FULL_HEALTH;
    f->dead = 0;
    f->timer = END_STILL_TICKS;
  }
  sfx_fm(60, 1000, 1000);
  for (int i = 0; i < 2; i++) {
    Thing* f = game.player[i];
    if (!f) continue;
    if (!f->unarmed) try_drop_sword(f);
    const bool winner = w != 3 && (w == 1) == (i == 0);
    if (winner && f->hidden) continue;
    anim_switch_ex(f, player_anim_nothing, 1);
    if (w == 3) {
      f->frame = LOSER_FRAME;
      f->vy = -2.0f;
    } else if (winner) {
      f->frame = WINNER_FRAME;
      f->timer = END_STILL_TICKS;
    } else {
      f->frame = LOSER_FRAME;
      f->ghost = 1;
      f->timer = END_STILL_TICKS;
    }
  }
  game.stats.winner = w == 3 ? -1 : w - 1;
  text_particle(banners[w], END_STILL_TICKS);
  game.end_countdown = END_COUNTDOWN_TICKS - 1;
}

// The fighters' command bytes and sticks, from the key mapping or the
// command source.
void read_commands() {
  for (int i = 0; i < 2; i++) {
    Thing* f = game.player[i];
    if (!f) continue;
    // 1: the guard drives the sticks; 2..4: the opponent that plays to win
    // sends a command byte in place of the keys.
    AiLevel level{};
    const SideControl side = game.rules.side[static_cast<std::size_t>(i)];
    const bool plays = ai_opponent_level_of_setting(static_cast<int32_t>(side), &level);
    const bool computer = side == SideControl::guard;
    if (game_is_win_condition() && f != game.leader) {
      // The loser leaves the field while the leader finishes, leaving its
      // remains where it stood or lay (none where it sank out of sight).
      // Only once: from then on it waits above the map, where none are left.
      if (!f->hidden) skeleton_statue(f);
      f->cmds = 0;
      f->dead = RESPAWN_DELAY_TICKS;
      f->y = -100.0f;
      f->vy = 0.0f;
    }
    if (computer) {
      // The guard's sticks; its command byte is not polled. Its direction
      // bits are rebuilt from the sticks every tick (below): bits kept from
      // an earlier turn would run it on into spikes and mines for good.
      ai_input(f);
      f->cmds &= static_cast<uint8_t>(~(CMD_LEFT | CMD_RIGHT | CMD_UP | CMD_DOWN));
    } else {
      const Thing* opponent = player_opponent(f);
      const bool opponent_finishing =
          opponent && opponent == game.leader && player_is_win_condition(opponent);
      if (!opponent_finishing) {
        // The menu command is the screen's business (it opens the pause
        // menu); the match plays the other bits.
        const uint8_t cmds = static_cast<uint8_t>(
            (plays ? ai_opponent_command(i, level) : (input.source ? input.source : given_commands)(i)) &
            ~CMD_MENU);
        f->axis_x = static_cast<float>(main_cmd_axis_x(cmds));
        f->axis_y = static_cast<float>(main_cmd_axis_y(cmds));
        if ((cmds & CMD_JUMP) && !(f->cmds & CMD_JUMP)) f->jump_press = PRESS_BUFFER_TICKS;
        if ((cmds & CMD_ATTACK) && !(f->cmds & CMD_ATTACK)) f->attack_press = PRESS_BUFFER_TICKS;
        f->cmds = cmds;
      }
    }
    if (f->axis_x > 0) f->cmds |= CMD_RIGHT;
    if (f->axis_x < 0) f->cmds |= CMD_LEFT;
    if (f->axis_y > STICK_VERTICAL_BITS) f->cmds |= CMD_DOWN;
    if (f->axis_y < -STICK_VERTICAL_BITS) f->cmds |= CMD_UP;
  }
}

void update_fighter(Thing* f) {
  const Thing* opponent = player_opponent(f);
  if (opponent && opponent == game.leader && player_is_win_condition(opponent)) return;
  f->axis_x = std::clamp(f->axis_x, -1.0f, 1.0f);
  f->axis_y = std::clamp(f->axis_y, -1.0f, 1.0f);
  if (f->no_move) {
    f->vx = f->vy = 0.0f;
  } else {
    player_update_movement(f);
  }
  player_update_logic(f);
  f->cmds_old = f->cmds;
}

// Every thing in slot order: fighters move and act, others run their state.
void thing_pass() {
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* t = thing_at(slot);
    if (!t) continue;
    if (t->freeze != 0) {
      t->freeze = static_cast<int8_t>(calc_step_toward_zero(t->freeze));
      continue;
    }
    t->icon_timer = calc_step_toward_zero(t->icon_timer);
    switch (t->kind) {
      case ThingKind::fighter:
        update_fighter(t);
        break;
      case ThingKind::sword:
        sword_update_movement(t);
        if (t->slot) sword_liquid_rule(t);
        break;
      case ThingKind::none:
        break;
      case ThingKind::hazard:
      case ThingKind::mine:
        if (t->state_fn) {
          if (t->cooldown > 0) t->cooldown--;
          t->state_fn(t, 0);
        }
        break;
    }
    if (t->attack_press > 0) t->attack_press--;
    if (t->jump_press > 0) t->jump_press--;
  }
}

// After the things: impulses, deaths, body contact and the event shift.
void fighter_passes() {
  for (Thing* f : game.player) {
    if (!f) continue;
    f->vx += f->push_x;
    f->vy += f->push_y;
    f->push_x = f->push_y = 0.0f;
    if (f->health <= 0 && f->dead == 0) f->events_new |= EV_KILLED;
  }
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* f = thing_at(slot);
    if (!f || f->kind != ThingKind::fighter) continue;
    if (f->events_new & EV_KILLED) {
      // A kill stops the whole match for a moment (the hit-stop), not the
      // corpse. It is handled once: a fighter in its own hit-stop keeps its
      // new events past this tick (the shift below waits), so the kill is
      // taken out of them here.
      game.freeze += KILL_FREEZE_TICKS;
      player_die(f);
      if (f->freeze != 0) f->events_new &= ~EV_KILLED;
    }
    if (f->dead == 0 && !f->ghost) player_body_contact(f);
    check_hits(f);
    if (game.danger_count < DANGER_LIST_SIZE) game.danger_things[game.danger_count++] = f;
    if (f->freeze == 0) {
      f->events_old = f->events;
      f->events = f->events_new;
      f->events_new = 0;
    }
  }
}

}  // namespace

void game_set_command_source(game_command_fn fn) { input.source = fn; }

void game_set_commands(uint8_t fighter0, uint8_t fighter1) {
  input.commands[0] = fighter0;
  input.commands[1] = fighter1;
}

int game_match_ended() { return game.ended; }

void reset_room(int slot) {
  const int first = MAPGEN_ROOM_W * slot;
  for (int col = first; col < first + MAPGEN_ROOM_W; col++) {
    for (int row = 0; row < MAPGEN_ROOM_H; row++) {
      tile_action_ex(map_tile(col, row), TILE_MODE_ROOM_RESET, col, row, 0);
    }
  }
}

void game_inc_waterfall() { game.waterfall_count++; }

double time_scale() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

void game_init(const MatchRules& rules) {
  // A fresh match starts from a clean record, whatever ran before it (the
  // arena behind the menus, another match): it is a function of its rules.
  game = GameState{};
  game.rules = match_rules_sanitized(rules);
  game.game_old_active_room = -1;
  game.tinter = tinter_flat;
  game.stats = MatchStats{{0, 0}, {0, 0}, {-1, -1}, -1};
  input.commands[0] = input.commands[1] = 0;  // nobody presses anything yet
  sfx_begin_match();
  rnd_seed(game.rules.seed);
  ai_init();
  particles_init();
  game_particles_reset();
  game.game_level = mrand();
  game.seed = mrand();
  ai_opponent_reset(static_cast<uint32_t>(game.seed));  // its own generator, from the match's seed
  for (int i = 0; i < 2; i++) {
    for (int second = 0; second < 2; second++) {
      game_set_player_colour_index(i, second, game.rules.colour[static_cast<std::size_t>(i)][static_cast<std::size_t>(second)]);
    }
  }
  game_update_animated_colour(0);
  // The score arena's definition starts its crowd cheering.
  mapgen_set_cheer(do_cheer);
  tiledef_init();
  things_reset();
  arena_set_field(ArenaField::arena, game.rules.arena);
  mapgen_build_map();
  for (int i = 0; i < 2; i++) {
    Thing* f = player_new(i);
    if (!f) continue;
    f->colour = game_player_colour(i, 0);
    f->colour2 = game_player_colour(i, 1);
    f->x += i == 0 ? -28.0f : 28.0f;
    game.player[i] = f;
  }
  if (game.player[0] && game.player[1]) {
    game.camera.x = (game.player[0]->x + game.player[1]->x) * 0.5f;
    game.camera.y = (game.player[0]->y + game.player[1]->y) * 0.5f;
  }
  game.game_active_room =
      mapgen.room_pixel_w > 0 ? static_cast<int>(game.camera.x / mapgen.room_pixel_w) : 0;
  for (Thing* f : game.player) {
    if (f) find_good_spot(f, 0);
  }
  tiledef_update();
}

void game_reset() { game_init(game.rules); }

void game_start() {
  if (game.game_started) return;
  game.start_countdown = game.rules.skip_countdown ? 0 : START_COUNTDOWN_TICKS;
  reset_room(game.game_active_room);
  do_cheer(0.5f);
  game.game_started = 1;
}

void game_update(int active) {
  sfx_begin_tick(game.game_ticks);
  if (game.ended) return;  // a finished match stands still
  waterfall_hum();
  crowd_tick();
  shuffle_puzzle_tile();
  take_room_palette();
  room_tick();
  room_change();
  start_countdown_tick();
  game_update_animated_colour(game.game_ticks);
  score_target_ending();
  if (game.end_countdown > 0) {
    game.end_countdown--;
    if (game.end_countdown == 0) {
      game.ended = 1;
      return;
    }
  }
  tiledef_update();
  colours_tick();
  if (active && game.start_countdown == 0 && game.end_countdown == 0) read_commands();
  game.danger_count = 0;
  if (game.freeze != 0) {
    game.freeze--;
  } else {
    thing_pass();
    fighter_passes();
  }
  game_camera_follow();
  game_room_ambience();
  particles_update();
  game.game_ticks++;
}
