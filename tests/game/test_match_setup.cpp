// Setting a match up (a clean record from its rules, whatever ran before;
// is drawn into) and the flow of a match through the real update: the start
// countdown, the goal pool, the score target, room changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/app/commands.h"
#include "game/app/settings.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/render/remains.h"
#include "game/app/layout.h"
#include "game/world/mapgen.h"
#include "game/match/camera.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"
#include "game/world/tiledef.h"
#include "tests/support/world_test_art.h"

namespace {

class MatchSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    settings_set_defaults();
    wrapper_set_graphics(960, 640, 0, 0);
    test_use_game_art();
  }
};

// Plays a match of generated commands; returns its state hash.
uint64_t played(const MatchRules& rules, int ticks) {
  game_init(rules);
  game_start();
  for (int i = 0; i < ticks; i++) {
    game_set_commands(sim_generated_command(rules.seed, 0, i, 1), sim_generated_command(rules.seed, 1, i, -1));
    game_update(1);
  }
  return game_state_hash();
}

// Whatever ran before (another match, the arena behind the menus, a hit-
// stop, a shaking camera), a new match starts from the same state: a match
// is a function of its rules and commands.
TEST_F(MatchSetup, ANewMatchStartsFromACleanRecord) {
  MatchRules rules;
  rules.seed = 77;
  game_init(rules);
  const uint64_t fresh = game_state_hash();
  MatchRules other;
  other.arena = 4;
  other.seed = 3;
  played(other, 400);
  game.freeze = 5;
  game.camera.shake = 4.0f;
  game.crowd_timer = 100;
  game_init(rules);
  EXPECT_EQ(game.game_ticks, 0u);
  EXPECT_EQ(game.game_started, 0);
  EXPECT_EQ(game.freeze, 0);
  EXPECT_EQ(game.camera.shake, 0.0f);
  EXPECT_EQ(game.crowd_timer, 0);
  EXPECT_EQ(game.leader, nullptr);
  EXPECT_EQ(game.game_old_active_room, -1);
  ASSERT_TRUE(game.player[0] && game.player[1]);
  EXPECT_EQ(thing_pool.things_allocated, 2);
  EXPECT_EQ(game_state_hash(), fresh);
  EXPECT_EQ(played(rules, 600), played(rules, 600)) << "the same rules and commands, the same match";
}

// The window (and with it the view the screens draw) is no part of the
// match: the same match in three window sizes, full screen among them,
// ends in the same state.
TEST_F(MatchSetup, TheWindowSizeIsNoPartOfTheMatch) {
  MatchRules rules;
  rules.arena = 2;
  rules.seed = 9;
  uint64_t hashes[3];
  const int sizes[3][3] = {{960, 640, 0}, {480, 320, 0}, {1920, 1080, 1}};
  for (int i = 0; i < 3; i++) {
    wrapper_set_graphics(sizes[i][0], sizes[i][1], 0, sizes[i][2]);
    layout_forget();
    adjust_layout();
    hashes[i] = played(rules, 1500);
  }
  EXPECT_NE(game_w, 240.0f) << "full screen shows another view";
  EXPECT_EQ(hashes[1], hashes[0]);
  EXPECT_EQ(hashes[2], hashes[0]);
}

}  // namespace

namespace {

uint8_t hold_right(int) { return CMD_RIGHT; }

class MatchFlow : public MatchSetup {
 protected:
  void SetUp() override {
    MatchSetup::SetUp();
    test_use_game_art();
  }
  void TearDown() override { game_set_command_source(nullptr); }
  void start(int arena) {
    MatchRules rules;
    rules.arena = arena;
    rules.seed = 5;
    game_init(rules);
    game_start();
  }
  static void ticks(int n) {
    for (int i = 0; i < n; i++) game_update(1);
  }
};

// Nobody moves on their own during the 3-2-1 of the start.
TEST_F(MatchFlow, TheStartCountdownHoldsTheCommandsBack) {
  start(0);
  game_set_command_source(hold_right);
  ticks(40);  // long enough to have landed
  const float x = game.player[0]->x;
  ticks(49);
  EXPECT_EQ(game.start_countdown, 1);
  EXPECT_EQ(game.player[0]->x, x) << "no command during the countdown";
  ticks(20);
  EXPECT_EQ(game.start_countdown, 0);
  EXPECT_GT(game.player[0]->x, x + 5.0f) << "commands once it is over";
}

// Reaching the goal pool wins: the end countdown runs 600 ticks, then the
// match is over.
TEST_F(MatchFlow, ThePoolStartsTheEndCountdown) {
  start(0);
  ticks(90);
  Thing* a = game.player[0];
  bool placed = false;
  for (int col = map_tiles_w() - 1; col >= 0 && !placed; col--) {
    for (int row = 0; row < map_tiles_h() && !placed; row++) {
      const TileCell* c = map_tile(col, row);
      if (c && c->kind == TILE_VINTREL_BODY) {
        a->x = a->old_x = (col + 0.5f) * tile_w();
        a->y = a->old_y = (row + 0.5f) * tile_h();
        game.game_active_room = thing_roomnum(a->x);
        game.leader = a;
        placed = true;
      }
    }
  }
  ASSERT_TRUE(placed);
  game_update(1);
  ASSERT_EQ(game.end_countdown, 600);
  EXPECT_EQ(game.stats.winner, 0);
  EXPECT_EQ(a->state_fn, player_anim_vintrel);
  ticks(599);
  EXPECT_FALSE(game_match_ended());
  game_update(1);
  EXPECT_TRUE(game_match_ended());
}

// The score arena ends when a score reaches its target; both at once is
// "BOTH LOSERS" with no winner.
TEST_F(MatchFlow, TheScoreArenaEndsAtItsTarget) {
  struct Case {
    int score0, score1, winner;
  };
  for (const Case& c : {Case{7, 3, 0}, Case{2, 7, 1}, Case{7, 7, -1}}) {
    start(4);
    ASSERT_EQ(arena_field(ArenaField::score_target), 7);
    ticks(90);
    arena_set_score(0, c.score0);
    arena_set_score(1, c.score1);
    game_update(1);
    EXPECT_EQ(game.end_countdown, 598) << c.score0 << ":" << c.score1;
    EXPECT_EQ(game.stats.winner, c.winner);
    for (const Thing* f : game.player) {
      EXPECT_EQ(f->state_fn, player_anim_nothing);
      EXPECT_EQ(f->unarmed, 1) << "both let go of their swords";
    }
    if (c.winner >= 0) {
      EXPECT_EQ(game.player[c.winner]->frame, 67u) << "the winner's pose";
      EXPECT_EQ(game.player[1 - c.winner]->frame, 4u) << "the loser's";
    }
  }
}

// Entering a new room starts a 30-tick blend to its palette.
TEST_F(MatchFlow, ARoomChangeBlendsToTheNewPalette) {
  start(0);
  ticks(3);
  EXPECT_EQ(game.game_old_active_room, game.game_active_room);
  game.game_active_room += 1;
  game_update(1);  // the change is handled ...
  game_update(1);  // ... and the palette taken on the next tick
  EXPECT_EQ(game.game_old_active_room, game.game_active_room);
  EXPECT_GT(game.lerp_time, 20);
  EXPECT_EQ(game.tinter, tinter_gradient3);
}

// The camera, through the real update: it settles on a point a quarter of
// the way from the leader to its living opponent, never shows past the
// sides of the active room, and a rumble shakes it for a while, then lets
// it settle where it was.
TEST_F(MatchFlow, TheCameraFollowsTheLeaderInsideItsRoomAndShakes) {
  start(0);
  ticks(120);  // both standing, no commands
  Thing* a = game.player[0];
  Thing* b = game.player[1];
  const float room_w = static_cast<float>(mapgen.room_pixel_w);
  const float room_left = static_cast<float>(game.game_active_room) * room_w;
  const float half = match_view_w() * 0.5f;
  ASSERT_GT(room_w, match_view_w()) << "a room wider than the view";
  auto place = [](Thing* f, float x) { f->x = f->old_x = x; };
  game.leader = a;
  game.loser = b;

  // In the middle of the room: on the quarter point.
  const float mid = room_left + room_w * 0.5f;
  place(a, mid - 8.0f);
  place(b, mid + 24.0f);
  ticks(200);
  EXPECT_NEAR(game.camera.x, a->x + 0.25f * (b->x - a->x), 0.5f);
  const float rest_x = game.camera.x;
  const float rest_y = game.camera.y;

  // By a wall: the view stops at the room's side.
  place(a, room_left + 20.0f);
  place(b, room_left + 60.0f);
  ticks(200);
  EXPECT_NEAR(game.camera.x - half, room_left, 0.5f) << "the view's left edge at the room's";
  place(a, room_left + room_w - 20.0f);
  place(b, room_left + room_w - 60.0f);
  ticks(200);
  EXPECT_NEAR(game.camera.x + half, room_left + room_w, 0.5f);

  // A rumble moves the view, fades, and the camera settles back.
  place(a, mid - 8.0f);
  place(b, mid + 24.0f);
  ticks(200);
  game_rumble_camera(6.0f, 0.9f);
  float moved = 0.0f;
  for (int i = 0; i < 10; i++) {
    game_update(1);
    moved = std::max(moved, std::fabs(game.camera.x - rest_x) + std::fabs(game.camera.y - rest_y));
  }
  EXPECT_GT(moved, 1.0f) << "the rumble shows";
  ticks(200);
  EXPECT_EQ(game.camera.shake, 0.0f) << "faded out";
  EXPECT_NEAR(game.camera.x, rest_x, 0.5f);
  EXPECT_NEAR(game.camera.y, rest_y, 0.5f);
}

// Remains: each room slot keeps the last 32, the 33rd in place of the
// oldest; lying poses leave their own remains, any other pose a heap 2 px
// higher; nothing is left above the map.
TEST_F(MatchFlow, RemainsFillARingPerRoom) {
  start(0);
  Thing* a = game.player[0];
  const int slot = game.game_active_room;
  const float left = static_cast<float>(slot * mapgen.room_pixel_w);
  const RoomDecorations& room = game.room_info[static_cast<std::size_t>(slot)];
  for (int i = 0; i <= 32; i++) {
    a->x = left + 40.0f + static_cast<float>(i);
    a->y = 100.0f;
    a->frame = i % 2 ? 14u : 3u;  // lying dead, or standing
    skeleton_statue(a);
  }
  EXPECT_EQ(room.next, 33);
  EXPECT_EQ(room.ring[0].x, left + 40.0f + 32) << "the 33rd replaced the first";
  EXPECT_EQ(room.ring[1].x, left + 41.0f) << "the second is still there";
  EXPECT_EQ(room.ring[1].sprite, 14 + 32);
  EXPECT_EQ(room.ring[1].y, 100.0f);
  EXPECT_EQ(room.ring[2].sprite, 45) << "a heap for any other pose";
  EXPECT_EQ(room.ring[2].y, 98.0f);
  for (int r = 0; r < MAX_ROOM_SLOTS; r++) {
    if (r != slot) {
      EXPECT_EQ(game.room_info[static_cast<std::size_t>(r)].next, 0) << r;
    }
  }

  a->y = -30.0f;  // above the map
  skeleton_statue(a);
  EXPECT_EQ(room.next, 33);
}

}  // namespace
