// A small hand-made arena for fighter tests: a strip of three 33 x 12 room
// slots (a two-room arena) with a floor along row 10, the fight in the middle
// slot, and a tick driver that runs the real match update as the main loop
// does (the framework counts the tick, then the match updates), so the
// once-per-framework-tick limits (the ching, the clash effect, the mine
// beep, the crowd's cheers) run as in play.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "game/app/settings.h"
#include "game/fighters/death.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"
#include "tests/support/world_test_art.h"

class FighterArena : public ::testing::Test {
 public:
  static constexpr int COLS = 99;          // three slots of 33
  static constexpr int ROWS = 12;
  static constexpr int TILE = 16;
  static constexpr int FLOOR_ROW = 10;
  static constexpr int MIDDLE = 1;         // the active room slot
  static constexpr float ROOM_LEFT = 33.0f * TILE;  // pixel x of the middle slot
  static constexpr float FLOOR_Y = FLOOR_ROW * TILE - FLOOR_REST_GAP;  // resting feet

  void SetUp() override {
    init_sine_table();
    test_use_game_art();
    rnd_seed(1234);
    // Both fighters take the fixture's commands (an earlier match may have
    // left a side to the computer).
    settings_set_defaults();
    tiledef_init();
    arena_rules_clear();
    arena_set_field(ArenaField::sword_limit, 4);
    arena_set_field(ArenaField::no_vintrel_goal, 1);
    mapgen.roomdef_count = 2;
    mapgen.room_w = 33;
    mapgen.map_h = ROWS;
    mapgen.map_w = COLS;
    ASSERT_EQ(map_init(COLS, ROWS), 1);
    map_set_tile_base(0, TILE, TILE);
    mapgen.room_pixel_w = 33 * TILE;
    map_clear_to(TILE_EMPTY);
    for (int c = 0; c < COLS; c++) {
      map_set_tile(c, FLOOR_ROW, TILE_FLOOR);
      map_set_tile(c, FLOOR_ROW + 1, TILE_WALL);
    }
    game = GameState{};
    game.game_active_room = MIDDLE;
    // The room is already set up: the first update must not treat it as a
    // room change (that would heal the leader and restart the palette).
    game.game_old_active_room = MIDDLE;
    held_cmds()[0] = held_cmds()[1] = 0;
    game_set_command_source(fixture_commands);
    things_reset();
    a = player_new(0);
    b = player_new(1);
    ASSERT_TRUE(a && b);
    // Far apart, standing on the floor of the middle room.
    stand(a, ROOM_LEFT + 100.0f);
    stand(b, ROOM_LEFT + 400.0f);
    game.camera.x = ROOM_LEFT + 264.0f;
  }

  // Puts a fighter on the floor at x, standing, as it is between two ticks:
  // gravity has just added its step to vy.
  static void stand(Thing* f, float x) {
    f->x = f->old_x = x;
    f->y = f->old_y = FLOOR_Y;
    f->vx = 0.0f;
    f->vy = FIGHTER_GRAVITY;
    f->bumped = f->bumped_old = BUMP_FLOOR;
    anim_switch_ex(f, player_anim_stance, 1);
  }

  // Places a fighter at (x, y) in the air in the given state.
  static void hover(Thing* f, float x, float y, thing_state_fn state, int entry) {
    f->x = f->old_x = x;
    f->y = f->old_y = y;
    f->vx = f->vy = 0.0f;
    f->bumped = f->bumped_old = 0;
    anim_switch_ex(f, state, entry);
  }

  // The command byte fighter f sends from the next tick on, held until
  // changed; the real match update turns it into axes and press buffers.
  static void command(Thing* f, uint8_t cmds) { held_cmds()[f->owner & 1] = cmds; }

  // As command(), for keys that were already held during the last tick (no
  // new press).
  static void holding(Thing* f, uint8_t cmds) {
    command(f, cmds);
    f->cmds = f->cmds_old = cmds;
    f->axis_x = (cmds & CMD_RIGHT) ? 1.0f : (cmds & CMD_LEFT) ? -1.0f : 0.0f;
    f->axis_y = (cmds & CMD_DOWN) ? 1.0f : (cmds & CMD_UP) ? -1.0f : 0.0f;
  }

  // One tick as the main loop runs it, with the fixture's command bytes.
  static void tick() {
    qor_count_tick();
    game_update(1);
  }

  static void ticks(int n) {
    for (int i = 0; i < n; i++) tick();
  }

  void TearDown() override { game_set_command_source(nullptr); }

  static uint8_t* held_cmds() {
    static uint8_t cmds[2] = {0, 0};
    return cmds;
  }
  static uint8_t fixture_commands(int fighter) { return held_cmds()[fighter & 1]; }

  static bool finite(const Thing* f) {
    return std::isfinite(f->x) && std::isfinite(f->y) && std::isfinite(f->vx) &&
           std::isfinite(f->vy);
  }

  Thing* a = nullptr;  // fighter 0, goal to the right
  Thing* b = nullptr;  // fighter 1, goal to the left
};
