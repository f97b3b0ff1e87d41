// Hazards and mines through the real match update: the mine's fuse, beeps
// and blast, what sets a mine off, hazards that kill on touch, and the
// danger list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fighter_fixture.h"
#include "game/fighters/mines.h"
#include "game/fighters/sword.h"
#include "game/match/game.h"
#include "game/world/tile_actions.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"

namespace {

class HazardTest : public FighterArena {
 public:
  static constexpr int MINE_COL = 45;        // in the middle room
  static constexpr int SECOND_MINE_COL = 55;

  void SetUp() override {
    FighterArena::SetUp();
    particles_init();
  }

  static void step() { tick(); }
  static void steps(int n) {
    for (int i = 0; i < n; i++) step();
  }

  static TileCell* lay_mine(int col) { return map_set_tile(col, FLOOR_ROW, TILE_MINE); }
  static float col_x(int col) { return col * 16.0f + 8.0f; }

  static int count_kind(ThingKind kind) {
    int n = 0;
    for (int s = 1; s < THING_POOL_SIZE; s++) {
      const Thing* t = thing_at(s);
      if (t && t->kind == kind) n++;
    }
    return n;
  }

  // A hazard as a spawner cell makes it, at (x, y).
  static Thing* hazard_at(float x, float y) {
    Thing* h = thing_new(ThingKind::hazard);
    if (!h) return nullptr;
    h->state_fn = hazard_anim;
    h->x = h->old_x = x;
    h->y = h->old_y = y;
    h->stage = 1;
    return h;
  }

  // Ticks until the mine tile's param changes to `armed`; the ticks played.
  static int steps_until_armed(const TileCell* tile, int armed, int limit) {
    int n = 0;
    while ((tile->param != 0) != (armed != 0) && n < limit) {
      step();
      n++;
    }
    return n;
  }
};

// A fighter landing on a mine sets it off; it beeps five times 8 ticks
// apart and explodes with a sixth beep 45 ticks after it was set off, which
// kills the fighter still standing on it and lets the tile arm again.
TEST_F(HazardTest, MineBeepsFiveTimesAndExplodesWithTheSixth) {
  TileCell* tile = lay_mine(MINE_COL);
  hover(a, col_x(MINE_COL), FLOOR_Y - 20.0f, player_anim_jump, 1);
  ASSERT_LT(steps_until_armed(tile, 1, 30), 30) << "landing on the mine sets it off";
  const uint32_t set_off = game.game_ticks - 1;  // the update that just ran
  EXPECT_EQ(count_kind(ThingKind::mine), 1);

  std::vector<uint32_t> beeps;
  for (int i = 0; i < 60 && !a->dead; i++) {
    const uint32_t before = game.last_beep;
    const int had = game.beeped;
    step();
    if (game.beeped && (!had || game.last_beep != before)) {
      beeps.push_back(game.game_ticks - 1 - set_off);
    }
  }
  EXPECT_EQ(beeps, (std::vector<uint32_t>{5, 13, 21, 29, 37, 45}));
  EXPECT_GT(a->dead, 0) << "stood on the mine";
  EXPECT_EQ(tile->param, 0);
  EXPECT_EQ(count_kind(ThingKind::mine), 0);
  // The blast flashed the background in the colour of fighter 0's side.
  EXPECT_EQ(game.game_do_lerp_colours, 1);
  EXPECT_GT(game.camera.shake, 0.0f);
}

// Of two mines due in the same match tick only the first acts: the
// second beeps only when the first has fallen silent and explodes a tick
// after it.
TEST_F(HazardTest, TwoMinesDueInOneTick) {
  TileCell* first = lay_mine(MINE_COL);
  TileCell* second = lay_mine(SECOND_MINE_COL);
  trigger_mine_pos(col_x(MINE_COL), FLOOR_ROW * 16.0f + 1.0f);
  trigger_mine_pos(col_x(SECOND_MINE_COL), FLOOR_ROW * 16.0f + 1.0f);
  ASSERT_EQ(first->param, 1);
  ASSERT_EQ(second->param, 1);
  // Set off between two updates, they count from the next one: that update
  // and 45 more.
  int beeps = 0;
  for (int i = 0; i < 46; i++) {
    const uint32_t before = game.last_beep;
    const int had = game.beeped;
    step();
    if (game.beeped && (!had || game.last_beep != before)) beeps++;
  }
  EXPECT_EQ(beeps, 6);
  EXPECT_EQ(first->param, 0);
  EXPECT_EQ(second->param, 1) << "its explosion waits for a free tick";
  step();
  EXPECT_EQ(second->param, 0);
  EXPECT_EQ(count_kind(ThingKind::mine), 0);
}

// Within 24 px a fighter dies unless it is in its respawn protection;
// between 24 and 32 px it is only thrown; farther away nothing happens.
TEST_F(HazardTest, BlastKillsCloseThrowsFartherAndSparesTheProtected) {
  const struct {
    float dx;   // from the mine's centre; the feet are 9 px above the blast centre
    int timer;
    bool dies, thrown;
  } cases[] = {
      {14.0f, 0, true, true},
      {14.0f, 15, false, true},
      {26.0f, 0, false, true},
      {36.0f, 0, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    TileCell* tile = lay_mine(MINE_COL);
    stand(a, ROOM_LEFT + 460.0f);
    trigger_mine_pos(col_x(MINE_COL), FLOOR_ROW * 16.0f + 1.0f);
    ASSERT_EQ(tile->param, 1);
    steps(45);
    stand(b, col_x(MINE_COL) + c.dx);
    b->timer = c.timer;
    step();
    EXPECT_EQ(tile->param, 0) << "exploded";
    EXPECT_EQ(b->dead > 0, c.dies) << "dx " << c.dx << " timer " << c.timer;
    EXPECT_EQ(b->vx != 0.0f || b->vy < 0.0f, c.thrown) << "dx " << c.dx;
    EXPECT_EQ(a->dead, 0);
  }
}

// A sword lying flat near a mine is thrown back into flight by the blast:
// flying, it is on the flying layer again (where a jumping fighter can
// catch it), and it settles flat once more when it comes down.
TEST_F(HazardTest, BlastThrowsALyingSwordBackIntoFlight) {
  TileCell* tile = lay_mine(MINE_COL);
  Thing* s = sword_new();
  ASSERT_NE(s, nullptr);
  s->x = s->old_x = col_x(MINE_COL) + 20.0f;
  s->y = s->old_y = FLOOR_Y - 4.0f;
  s->cooldown = DROPPED_HARMLESS_TICKS;
  for (int i = 0; i < 120 && s->layer != -2; i++) step();
  ASSERT_EQ(s->layer, -2) << "lying flat";
  trigger_mine_pos(col_x(MINE_COL), FLOOR_ROW * 16.0f + 1.0f);
  steps(46);
  ASSERT_EQ(tile->param, 0) << "exploded";
  ASSERT_NE(s->slot, 0);
  int flying = 0;
  for (int i = 0; i < 120 && s->slot; i++) {
    step();
    if (s->vx * s->vx + s->vy * s->vy > 0.5f) {
      flying++;
      EXPECT_EQ(s->layer, 0) << "flying, tick " << i;
    }
  }
  EXPECT_GT(flying, 5) << "the blast threw it";
  ASSERT_NE(s->slot, 0);
  EXPECT_EQ(s->layer, -2) << "down again";
}

// The blast breaks the remains of the room within 32 px into pieces; the
// entry stays as fragments.
TEST_F(HazardTest, BlastShattersNearbyRemains) {
  lay_mine(MINE_COL);
  RoomDecorations& room = game.room_info[MIDDLE];
  const float floor_y = FLOOR_ROW * 16.0f;
  room.ring[0] = Decoration{col_x(MINE_COL) + 20.0f, floor_y, Rgba{1, 0, 0, 1}, 45, 0};
  room.ring[1] = Decoration{col_x(MINE_COL) + 60.0f, floor_y, Rgba{1, 0, 0, 1}, 46, 1};
  room.next = 2;
  trigger_mine_pos(col_x(MINE_COL), floor_y + 1.0f);
  steps(45);
  const int before = particles_active();
  step();
  EXPECT_EQ(room.ring[0].sprite, 55) << "broken";
  EXPECT_EQ(room.ring[1].sprite, 46) << "out of reach";
  EXPECT_GT(particles_active(), before + 2 + 6) << "two halves and six shards at least";
}

// A sword bouncing hard on a mine tile sets it off, as does a hazard; a
// sword sliding onto it slowly does not.
TEST_F(HazardTest, SwordsAndHazardsSetMinesOff) {
  for (int which = 0; which < 3; which++) {
    SetUp();
    TileCell* tile = lay_mine(MINE_COL);
    Thing* t = which == 2 ? hazard_at(col_x(MINE_COL), FLOOR_Y - 40.0f) : sword_new();
    ASSERT_NE(t, nullptr);
    if (which < 2) {
      t->x = t->old_x = col_x(MINE_COL);
      // Dropped from 40 px it lands hard; laid on it, it settles.
      t->y = t->old_y = FLOOR_ROW * 16.0f + 6.0f - (which == 0 ? 40.0f : 0.05f);
      t->cooldown = DROPPED_HARMLESS_TICKS;
    }
    steps(40);
    EXPECT_EQ(tile->param != 0, which != 1) << "case " << which;
  }
}

// A hazard kills a fighter it touches, but not one in its respawn
// protection.
TEST_F(HazardTest, HazardKillsOnTouchButNotTheProtected) {
  for (int timer : {0, 15}) {
    SetUp();
    stand(b, ROOM_LEFT + 300.0f);
    b->timer = timer;
    Thing* h = hazard_at(b->x - 4.0f, FLOOR_Y - 2.0f);
    ASSERT_NE(h, nullptr);
    steps(2);
    EXPECT_EQ(b->dead > 0, timer == 0) << "timer " << timer;
    EXPECT_EQ(h->timer, 5) << "nothing hits a hazard";
  }
}

// A hazard falls, bounces and comes to rest; it is gone once it leaves the
// active room or falls below the map.
TEST_F(HazardTest, HazardFallsRestsAndLeaves) {
  Thing* h = hazard_at(ROOM_LEFT + 200.0f, 40.0f);
  ASSERT_NE(h, nullptr);
  steps(200);
  ASSERT_NE(h->slot, 0);
  EXPECT_NEAR(h->y - 6.0f, FLOOR_ROW * 16.0f, 1.0f) << "rests on the floor (tested 6 px above)";
  EXPECT_EQ(h->vy, 0.0f);
  h->x = h->old_x = ROOM_LEFT + 33 * 16 + 20.0f;  // in the next room
  step();
  EXPECT_EQ(h->slot, 0);
  Thing* low = hazard_at(ROOM_LEFT + 200.0f, ROWS * 16.0f + 20.0f);
  ASSERT_NE(low, nullptr);
  step();
  EXPECT_EQ(low->slot, 0);
}

// With the thing pool full a mine tile is not left armed without a mine: it
// can be set off once a slot is free.
TEST_F(HazardTest, FullPoolLeavesTheMineTileUnarmed) {
  TileCell* tile = lay_mine(MINE_COL);
  std::vector<Thing*> fillers;
  while (Thing* t = thing_new(ThingKind::hazard)) fillers.push_back(t);
  EXPECT_EQ(tile_action_ex(tile, TILE_MODE_MINE, MINE_COL, FLOOR_ROW, 0), 0);
  EXPECT_EQ(tile->param, 0);
  thing_free(fillers.back());
  EXPECT_EQ(tile_action_ex(tile, TILE_MODE_MINE, MINE_COL, FLOOR_ROW, 0), 1);
  EXPECT_EQ(tile->param, 1);
  EXPECT_EQ(tile_action_ex(tile, TILE_MODE_MINE, MINE_COL, FLOOR_ROW, 0), 0) << "armed once";
  // Points off the map or not on a mine set nothing off.
  trigger_mine_pos(-3.0f, FLOOR_ROW * 16.0f);
  trigger_mine_pos(std::nanf(""), 0.0f);
  trigger_mine_pos(col_x(MINE_COL + 1), FLOOR_ROW * 16.0f);
  EXPECT_EQ(count_kind(ThingKind::mine), 1);
}

// The danger list holds this tick's fighters and dangerous swords, reads
// null past its end, and never keeps a thing that was freed.
TEST_F(HazardTest, DangerListHoldsFightersAndFlyingSwords) {
  Thing* s = sword_new();
  ASSERT_NE(s, nullptr);
  s->x = s->old_x = ROOM_LEFT + 200.0f;
  s->y = s->old_y = 60.0f;
  s->vx = 2.0f;
  step();
  ASSERT_EQ(game.danger_count, 3);
  EXPECT_EQ(game_danger_thing(0), s) << "swords list themselves as they fly";
  EXPECT_EQ(game_danger_thing(1), a);
  EXPECT_EQ(game_danger_thing(2), b);
  EXPECT_EQ(game_danger_thing(3), nullptr);
  EXPECT_EQ(game_danger_thing(-1), nullptr);
  thing_free(s);
  EXPECT_EQ(game.danger_count, 2);
  EXPECT_EQ(game_danger_thing(0), a);
}

}  // namespace
