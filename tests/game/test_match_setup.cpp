// Setting a match up: what game_init resets and what it keeps, and the
// window size the map is drawn into.
#include <gtest/gtest.h>

#include "game/app/settings.h"
#include "game/fighters/thing.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

class MatchSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    settings_set_defaults();
    arena_set_field(ArenaField::arena, 0);
    wrapper_set_graphics(960, 640, 0, 0);
  }
};

TEST_F(MatchSetup, ANewMatchResetsItsFieldsButKeepsTheTickCounter) {
  game_init();
  game_start();
  for (int i = 0; i < 200; i++) game_update(1);
  game.end_countdown = 300;
  game.camera.shake = 4.0f;
  const uint32_t ticks = game.game_ticks;
  ASSERT_GT(ticks, 0u);
  game_init();
  EXPECT_EQ(game.game_ticks, ticks) << "animations run on across matches";
  EXPECT_EQ(game.game_started, 0);
  EXPECT_EQ(game.start_countdown, 0);
  EXPECT_EQ(game.end_countdown, 0);
  EXPECT_EQ(game.camera.shake, 0.0f);
  EXPECT_EQ(game.leader, nullptr);
  EXPECT_EQ(game.game_old_active_room, -1);
  ASSERT_TRUE(game.player[0] && game.player[1]);
  EXPECT_EQ(thing_pool.things_allocated, 2);
}

TEST_F(MatchSetup, TheMapIsDrawnIntoTheCurrentWindow) {
  for (auto [w, h] : {std::pair{1440, 960}, std::pair{480, 320}}) {
    wrapper_set_graphics(w, h, 0, 0);
    game_init();
    EXPECT_EQ(map_view_w(), w);
    EXPECT_EQ(map_view_h(), h);
  }
}

}  // namespace
