// Every way of dying, followed through the real match update until the
// fighter stands again, and the leadership bookkeeping around it.
#include <gtest/gtest.h>

#include "fighter_fixture.h"
#include "game/app/layout.h"
#include "game/match/win_condition.h"
#include "game/fighters/combat.h"
#include "game/match/game.h"

namespace {

using KillRespawnTest = FighterArena;

constexpr int B_COL = 33 + 25;  // the column fighter b stands on (x = ROOM_LEFT + 400)

struct KillCase {
  const char* name;
  void (*arrange)(Thing* victim);
  bool hit_stop;  // the kill stops the whole match for a moment
};

const KillCase kill_cases[] = {
    {"health", [](Thing* v) { v->health = 0; }, true},
    {"stab", [](Thing* v) { player_stab_at(v, v->x, v->y - 8.0f); }, true},
    {"liquid",
     [](Thing*) { map_set_tile(B_COL, FighterArena::FLOOR_ROW - 1, TILE_WATER); }, false},
    {"spikes",
     [](Thing* v) {
       map_set_tile(B_COL, FighterArena::FLOOR_ROW, TILE_SPIKES);
       FighterArena::hover(v, v->x, 60.0f, player_anim_jump, 1);
     },
     true},
    {"fall out",
     [](Thing* v) {
       for (int c = B_COL - 1; c <= B_COL + 1; c++) {
         map_set_tile(c, FighterArena::FLOOR_ROW, TILE_EMPTY);
         map_set_tile(c, FighterArena::FLOOR_ROW + 1, TILE_EMPTY);
       }
       v->bumped = v->bumped_old = 0;
     },
     false},
};

TEST_F(KillRespawnTest, EveryKindOfKillEndsInARespawn) {
  for (const KillCase& c : kill_cases) {
    SetUp();
    c.arrange(b);
    int t = 0;
    bool froze = false;
    while (b->dead == 0 && t++ < 120) {
      tick();
      froze |= game.freeze != 0;
    }
    ASSERT_NE(b->dead, 0) << c.name << ": never died";
    EXPECT_EQ(froze, c.hit_stop) << c.name;
    EXPECT_EQ(b->freeze, 0) << c.name << ": the hit-stop belongs to the match, not the corpse";
    EXPECT_EQ(game.leader, a) << c.name;
    EXPECT_EQ(game.loser, b) << c.name;
    // Dead for the respawn delay (plus the hit-stop and the fall of a body
    // still in the air), then back with full health and its protection.
    int dead_for = 0;
    while (b->dead != 0 && dead_for++ < 180) {
      tick();
      ASSERT_LE(b->freeze, 0) << c.name;
      ASSERT_LE(b->dead, 120) << c.name;
    }
    EXPECT_EQ(b->dead, 0) << c.name << ": still dead after " << dead_for << " ticks";
    EXPECT_GE(dead_for, 118) << c.name;
    EXPECT_EQ(b->health, 100) << c.name;
    EXPECT_EQ(b->state_fn, player_anim_jump) << c.name;
    EXPECT_EQ(b->hidden, 0) << c.name;
    EXPECT_EQ(b->timer, 15) << c.name;
    EXPECT_EQ(b->events & EV_KILLED, 0u) << c.name;
    // It stays alive once back: no second death from stale events.
    ticks(30);
    EXPECT_EQ(b->dead, 0) << c.name;
    EXPECT_EQ(b->timer, 0) << c.name;
  }
}

TEST_F(KillRespawnTest, AKillFreezesEveryThingForSixTicks) {
  b->health = 0;
  tick();  // the kill is found at the end of this tick
  ASSERT_NE(b->dead, 0);
  EXPECT_EQ(game.freeze, 6);
  a->vx = 1.0f;
  const float ax = a->x;
  const int dead = b->dead;
  ticks(6);
  EXPECT_EQ(a->x, ax) << "nothing moves during the hit-stop";
  EXPECT_EQ(b->dead, dead);
  EXPECT_EQ(game.freeze, 0);
  tick();
  EXPECT_EQ(b->dead, dead - 1);
}

// A kill is handled once, also when the victim is in its own hit-stop (a
// blow it just dealt stops it for a tick or two): one stop of 6 ticks for
// the match, 12 when both fighters die in the same tick; one death each.
TEST_F(KillRespawnTest, AKillIsHandledOnce) {
  struct Case {
    const char* name;
    void (*arrange)(Thing* a, Thing* b);
    int frozen_ticks;
    bool both_die;
  };
  const Case cases[] = {
      {"victim in its own hit-stop",
       [](Thing*, Thing* b) {
         b->health = 0;
         b->freeze = 3;
       },
       6, false},
      {"two kicks that kill each other",
       [](Thing* a, Thing* b) {
         for (Thing* f : {a, b}) {
           f->unarmed = 1;
           f->health = 25;
           anim_switch_ex(f, player_anim_stance, 1);
         }
         FighterArena::stand(a, ROOM_LEFT + 200.0f);
         FighterArena::stand(b, ROOM_LEFT + 214.0f);
         a->facing = 1;
         b->facing = -1;
         anim_switch_ex(a, player_anim_kick, 1);
         anim_switch_ex(b, player_anim_kick, 1);
       },
       12, true},
  };
  for (const Case& c : cases) {
    SetUp();
    a->room = b->room = MIDDLE;  // both in the fight's room
    c.arrange(a, b);
    int frozen = 0;
    for (int t = 0; t < 60; t++) {
      tick();
      frozen += game.freeze != 0;
    }
    EXPECT_EQ(frozen, c.frozen_ticks) << c.name;
    EXPECT_EQ(game.stats.deaths[1], 1) << c.name;
    EXPECT_EQ(game.stats.deaths[0], c.both_die ? 1 : 0) << c.name;
    EXPECT_EQ(b->freeze, 0) << c.name;
  }
}

// Once the leader has reached its end of the arena the camera follows the
// leader itself; before that, with its opponent dead, it looks 4 tiles
// ahead of it toward its goal.
TEST_F(KillRespawnTest, TheCameraSettlesOnTheLeaderOnceItHasWon) {
  constexpr int LAST = 2;  // the last room slot of this two-room arena
  for (const bool won : {true, false}) {
    SetUp();
    game_w = 240.0f;  // a view narrower than the room: it can follow
    game_h = 160.0f;
    arena_set_field(ArenaField::no_vintrel_goal, won ? 0 : 1);
    const float mid = LAST * 33.0f * TILE + 264.0f;
    stand(a, mid);
    stand(b, mid + 40.0f);
    a->room = b->room = LAST;
    game.game_active_room = game.game_old_active_room = LAST;
    player_die(b);  // a leads
    ASSERT_EQ(game.leader, a);
    ASSERT_EQ(game_is_win_condition() != 0, won);
    game.camera.x = mid + 30.0f;
    ticks(100);
    ASSERT_NE(b->dead, 0) << won;
    EXPECT_NEAR(game.camera.x, won ? a->x : a->x + 4 * TILE, 0.5f) << (won ? "won" : "leading");
  }
}

// The leader walks out of the room: the fight follows it, the loser comes
// back in front of it in the new room, and the leader heals (or, in an iron
// arena, is brought to an even footing and loses the lead).
TEST_F(KillRespawnTest, LeaderCrossingARoomBringsTheLoserAlong) {
  struct Case {
    int iron;
    int health_before;
    int health_after;
    bool keeps_lead;
  };
  const Case cases[] = {
      {0, 40, 65, true},    // +25 for reaching a new room
      {0, 90, 100, true},   // never above full
      {1, 60, 100, false},  // iron: 50 or more heals to full ...
      {1, 20, 70, false},   // ... less gets +50; the lead ends either way
  };
  for (const Case& c : cases) {
    SetUp();
    arena_set_field(ArenaField::iron, c.iron);
    b->health = 0;
    tick();
    ASSERT_EQ(game.leader, a);
    stand(a, ROOM_LEFT + 33 * 16 - 12.0f);  // near the right edge, its goal side
    a->health = static_cast<int8_t>(c.health_before);
    holding(a, CMD_RIGHT);
    int t = 0;
    while (game.game_active_room == MIDDLE && t++ < 60) tick();
    ASSERT_EQ(game.game_active_room, MIDDLE + 1) << c.iron;
    EXPECT_EQ(b->dead, 0) << "the loser comes back at once, ahead in the new room";
    EXPECT_EQ(thing_roomnum(b->x), MIDDLE + 1);
    EXPECT_GT(b->x, a->x) << "in front of the leader, toward its goal";
    EXPECT_GE(b->freeze, 29) << "it waits about half a second before it moves";
    EXPECT_EQ(b->timer, 15);
    tick();  // the room change is handled at the start of the next update
    EXPECT_EQ(a->health, c.health_after) << c.iron << " " << c.health_before;
    EXPECT_EQ(game.leader == a, c.keeps_lead) << c.iron;
  }
}

}  // namespace
