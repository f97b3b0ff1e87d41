#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "fighter_fixture.h"
#include "game/match/win_condition.h"

namespace {

using RespawnTest = FighterArena;

int column_of(const Thing* f) { return pos_to_tile(f->x, f->y).col; }

TEST_F(RespawnTest, DyingHandsTheLeadToTheOpponent) {
  player_die(a);
  EXPECT_EQ(game.leader, b);
  EXPECT_EQ(game.loser, a);
  EXPECT_EQ(a->dead, 120);
  EXPECT_FLOAT_EQ(a->vy, FIGHTER_GRAVITY - 1.5f);  // the body jumps
  EXPECT_EQ(a->state_fn, player_anim_dead);
  EXPECT_EQ(a->pose, POSE_DEAD);
  EXPECT_EQ(a->layer, 1);
  EXPECT_EQ(a->ghost, 1);
}

TEST_F(RespawnTest, KillingADeadFighterOnlyMovesTheLead) {
  player_die(a);
  ticks(5);
  game.leader = a;
  game.loser = b;
  a->cmds = CMD_RIGHT | CMD_ATTACK;
  a->jump_press = 4;
  const uint32_t count = a->count;
  const int dead = a->dead;
  player_die(a);
  EXPECT_EQ(game.leader, b);
  EXPECT_EQ(game.loser, a);
  EXPECT_EQ(a->cmds, 0);
  EXPECT_EQ(a->jump_press, 0);
  EXPECT_EQ(a->dead, dead);
  EXPECT_EQ(a->count, count);  // the dead state was not entered again
}

TEST_F(RespawnTest, AFighterInTheGoalPoolCannotDie) {
  anim_switch_ex(a, player_anim_vintrel, 1);
  player_die(a);
  EXPECT_EQ(a->dead, 0);
  EXPECT_EQ(game.leader, nullptr);
}

TEST_F(RespawnTest, BothDeadNobodyLeads) {
  player_die(a);
  player_die(b);
  tick();
  EXPECT_EQ(game.leader, nullptr);
  EXPECT_EQ(game.loser, nullptr);
}

TEST_F(RespawnTest, DeadStayDeadOnceTheMatchIsWon) {
  player_die(a);
  game.end_countdown = 600;
  ticks(200);
  EXPECT_EQ(a->dead, 120);
  EXPECT_EQ(player_respawn(a, 80.0f), 0);
  EXPECT_EQ(a->state_fn, player_anim_dead);
}

// When the leader reaches its end of the arena the loser leaves the field:
// its remains stay where it was (a heap where it stood, a skeleton where its
// corpse lay), none where it had sunk out of sight, and only once.
TEST_F(RespawnTest, TheLoserLeavesItsRemainsWhenTheMatchIsWon) {
  struct Case {
    const char* name;
    void (*arrange)(Thing* loser);
    int remains;  // sprite, 0 for none
    float raise;  // px above the feet
  };
  const Case cases[] = {
      {"standing", [](Thing*) {}, 45, 2.0f},
      {"lying dead",
       [](Thing* f) {
         player_die(f);
         f->frame = 14;
       },
       46, 0.0f},
      {"sunk", [](Thing* f) { f->hidden = 1; }, 0, 0.0f},
  };
  constexpr int LAST = 2;  // the last room slot of this two-room arena
  for (const Case& c : cases) {
    SetUp();
    arena_set_field(ArenaField::no_vintrel_goal, 0);
    stand(a, LAST * 33.0f * TILE + 100.0f);  // the leader in the last room
    stand(b, ROOM_LEFT + 400.0f);            // the loser behind it
    a->room = LAST;
    b->room = MIDDLE;
    c.arrange(b);
    game.leader = a;
    game.loser = b;
    game.game_active_room = game.game_old_active_room = LAST;
    ASSERT_TRUE(game_is_win_condition());
    const float x = b->x, y = b->y;
    ticks(30);
    EXPECT_LT(b->y, 0.0f) << c.name << ": off the field";
    const RoomDecorations& room = game.room_info[MIDDLE];
    EXPECT_EQ(game.room_info[LAST].next, 0) << c.name << ": the winner leaves nothing";
    if (c.remains == 0) {
      EXPECT_EQ(room.next, 0) << c.name;
      continue;
    }
    ASSERT_EQ(room.next, 1) << c.name << ": remains, once";
    EXPECT_EQ(room.ring[0].sprite, c.remains) << c.name;
    EXPECT_EQ(room.ring[0].x, std::round(x)) << c.name;
    EXPECT_EQ(room.ring[0].y, std::round(y - c.raise)) << c.name;
  }
}

TEST_F(RespawnTest, RespawnSkipsTheOpponentsColumnsAndFloorsUnderLiquid) {
  // Only a few floors of the middle room accept a fighter: three around the
  // opponent, one under water, and one free at column 58.
  for (int c = 33; c < 66; c++) map_set_tile(c, FLOOR_ROW, TILE_WALL);
  for (int c : {40, 48, 49, 50, 58}) map_set_tile(c, FLOOR_ROW, TILE_FLOOR);
  map_set_tile(40, FLOOR_ROW - 1, TILE_WATER);
  stand(b, 49 * 16 + 8.0f);
  player_die(a);
  for (uint32_t seed = 1; seed <= 8; seed++) {
    rnd_seed(seed);
    ASSERT_EQ(player_respawn(a, 80.0f), 1);
    EXPECT_EQ(column_of(a), 58) << seed;
    EXPECT_EQ(a->y, (FLOOR_ROW - 1) * 16.0f);
  }
  // A search that finds nothing reports it and leaves the fighter above its
  // own tile.
  a->x = 36 * 16 + 3.0f;
  a->y = 100.0f;
  EXPECT_EQ(find_good_spot(a, 0), 0);
  EXPECT_EQ(a->x, 36 * 16 + 8.0f);
}

TEST_F(RespawnTest, RespawnComesBackInFrontOfTheLeaderOrHalfAsFarBehind) {
  struct Case {
    float leader_x;
    float want_x;
  };
  // Fighter 1 leads toward the left; the spot 80 px in front of it is
  // taken when it lies inside its room, else 40 px behind it.
  const Case cases[] = {
      {ROOM_LEFT + 300.0f, (ROOM_LEFT + 220.0f) - std::fmod(ROOM_LEFT + 220.0f, 16.0f) + 8.0f},
      {ROOM_LEFT + 20.0f, (ROOM_LEFT + 60.0f) - std::fmod(ROOM_LEFT + 60.0f, 16.0f) + 8.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    stand(b, c.leader_x);
    player_die(a);
    ASSERT_EQ(player_respawn(a, 80.0f), 1);
    EXPECT_EQ(a->x, c.want_x) << c.leader_x;
    EXPECT_EQ(a->dead, 0);
    EXPECT_EQ(a->timer, 15);
    EXPECT_EQ(a->state_fn, player_anim_jump);
    EXPECT_EQ(game.loser, a);
    EXPECT_GE(std::abs(column_of(a) - column_of(b)), 2);
  }
}

// Swords in play are the loose ones plus those in hands, the respawning
// fighter's own included; above the arena's limit it comes back unarmed.
TEST_F(RespawnTest, RespawnArmsUnlessKarateOrTooManySwords) {
  struct Case {
    int karate, limit;
    bool b_armed, flung_sword_stays;
    int want_unarmed;
  };
  const Case cases[] = {
      {0, 4, true, true, 0},    // plenty of swords allowed
      {1, 4, true, false, 1},   // karate: every life starts unarmed
      {0, 1, true, false, 1},   // its own and b's: two with a limit of one
      {0, 1, false, false, 0},  // only its own
      {0, 1, false, true, 1},   // its own and the one it dropped when it died
      {0, 2, false, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    arena_set_field(ArenaField::karate, c.karate);
    arena_set_field(ArenaField::sword_limit, c.limit);
    b->unarmed = c.b_armed ? 0 : 1;
    player_die(a);
    ASSERT_EQ(a->unarmed, 1) << "a dying fighter loses its sword";
    for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
      Thing* t = thing_at(slot);
      if (t && t->kind == ThingKind::sword && !c.flung_sword_stays) thing_free(t);
    }
    ASSERT_EQ(player_respawn(a, 80.0f), 1);
    EXPECT_EQ(a->unarmed, c.want_unarmed) << c.karate << " " << c.limit << " " << c.b_armed;
    if (!c.want_unarmed) {
      EXPECT_EQ(a->sword_colour, 0);
    }
  }
}

TEST_F(RespawnTest, ALoserFarAheadOfTheLeaderIsBroughtBack) {
  game.leader = b;
  game.loser = a;
  stand(b, ROOM_LEFT + 200.0f);
  game.camera.x = ROOM_LEFT + 220.0f;
  stand(a, ROOM_LEFT + 500.0f);  // 280 px ahead of both: more than half a view
  tick();
  EXPECT_LT(a->x, b->x);  // back in front of the leader, toward its goal
  EXPECT_EQ(a->timer, 15);
}

TEST_F(RespawnTest, WinConditions) {
  struct Case {
    int no_pool, target, score0, score1, room, countdown;
    int game_won, a_won, b_won;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 0},  // plain fight in the middle
      {0, 0, 0, 0, 1, 0, 0, 0, 0},  // pool goal, middle room
      {0, 0, 0, 0, 2, 0, 1, 1, 0},  // fighter 0 reached its end
      {0, 0, 0, 0, 0, 0, 1, 0, 1},  // fighter 1 reached its end
      {1, 0, 0, 0, 2, 0, 0, 0, 0},  // end room without a pool goal
      {1, 7, 7, 3, 1, 0, 1, 1, 0},  // score target reached
      {1, 7, 7, 7, 1, 0, 1, 1, 1},  // both reached it
      {1, 0, 0, 0, 1, 9, 1, 0, 0},  // end countdown running
  };
  for (const Case& c : cases) {
    arena_set_field(ArenaField::no_vintrel_goal, c.no_pool);
    arena_set_field(ArenaField::score_target, c.target);
    arena_set_score(0, c.score0);
    arena_set_score(1, c.score1);
    game.game_active_room = c.room;
    game.end_countdown = c.countdown;
    EXPECT_EQ(game_is_win_condition() != 0, c.game_won != 0) << &c - cases;
    EXPECT_EQ(player_is_win_condition(a) != 0, c.a_won != 0) << &c - cases;
    EXPECT_EQ(player_is_win_condition(b) != 0, c.b_won != 0) << &c - cases;
  }
}

}  // namespace
