// The computer opponent's decision rules, played through the real match
// update in the small test arena: it keeps out of liquids and spike pits,
// finds its way over steps, gaps and walls, gets past hazards and mines on
// its floor, picks up a sword lying within
// reach, throws only along a clear line, and guards a flying sword.
#include <gtest/gtest.h>

#include "game/ai/nav.h"
#include "game/ai/opponent.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/mines.h"
#include "game/match/sim.h"
#include "tests/game/fighter_fixture.h"

namespace {

class AiTest : public FighterArena {
 public:
  void SetUp() override {
    FighterArena::SetUp();
    ai_opponent_reset(7);
    computer() = 0;  // fighter 0 (a) is played by the computer
    game_set_command_source(commands);
  }

  // Which fighter the computer plays (-1: none, both send held commands).
  static int& computer() {
    static int fighter = 0;
    return fighter;
  }
  static uint8_t commands(int fighter) {
    if (fighter == computer()) return ai_opponent_command(fighter, AiLevel::hard);
    return held_cmds()[fighter & 1];
  }

  // Ticks until `done` or `limit` ticks; returns whether `done` came true.
  template <typename Done>
  static bool play_until(Done done, int limit) {
    for (int n = 0; n < limit; n++) {
      if (done()) return true;
      tick();
    }
    return done();
  }

  static int column(float x) { return static_cast<int>(x) / TILE; }
  static float column_x(int col) { return (static_cast<float>(col) + 0.5f) * TILE; }

  // Floor cells of columns [from, from + width) at the floor row become
  // `kind`, with `below` under them.
  static void cut_floor(int from, int width, int kind, int below) {
    for (int c = from; c < from + width; c++) {
      map_set_tile(c, FLOOR_ROW, kind);
      map_set_tile(c, FLOOR_ROW + 1, below);
    }
  }

  // The computer's fighter leads from column 40 of the middle room with an
  // idle, unarmed opponent behind it (both in the fight's room: nobody is put
  // ahead); it must reach the next room within 1200 ticks without dying.
  void leader_leaves_the_middle_room_alive() {
    stand(a, column_x(40));
    stand(b, column_x(35));
    b->unarmed = 1;
    b->facing = -1;
    a->room = b->room = MIDDLE;
    game.leader = a;
    const bool out = play_until([] { return game.game_active_room == MIDDLE + 1; }, 1200);
    EXPECT_TRUE(out) << "stopped at x " << a->x << " y " << a->y;
    EXPECT_EQ(game.stats.deaths[0], 0);
  }

  static Thing* lay_sword(float x) {
    Thing* s = sword_new();
    if (!s) return nullptr;
    s->x = s->old_x = x;
    s->y = s->old_y = FLOOR_Y - 4.0f;
    s->owner = s->sword_colour = 1;
    return s;
  }
};

// The computer chases an idle, unarmed opponent across a gap in its floor:
// a gap it can jump it crosses, a wider one it stops at; a liquid in the
// gap or spikes at its bottom never take it.
TEST_F(AiTest, KeepsOutOfLiquidsAndSpikes) {
  struct Case {
    const char* name;
    int width;   // columns
    int kind;    // what the gap's floor row holds
    int below;   // and the row under it
    bool crosses;
  };
  const Case cases[] = {
      {"narrow water", 2, TILE_WATER, TILE_WATER, true},
      {"wide water", 7, TILE_WATER, TILE_WATER, false},
      {"narrow spike pit", 3, TILE_EMPTY, TILE_SPIKES, true},
      {"wide spike pit", 7, TILE_EMPTY, TILE_SPIKES, false},
  };
  constexpr int GAP = 45;  // first column of the gap (the middle room is 33..65)
  for (const Case& c : cases) {
    SetUp();
    cut_floor(GAP, c.width, c.kind, c.below);
    stand(a, column_x(38));
    stand(b, column_x(60));
    b->unarmed = 1;
    const float beyond = static_cast<float>((GAP + c.width) * TILE);
    const bool crossed = play_until([&] { return a->x > beyond && (a->bumped & BUMP_FLOOR); }, 900);
    EXPECT_EQ(crossed, c.crosses) << c.name << ": x " << a->x;
    EXPECT_EQ(game.stats.deaths[0], 0) << c.name;
    EXPECT_EQ(a->hidden, 0) << c.name << ": sank";
  }
}

// A leader makes its way out of the room past what the floor puts in its
// way: a step up, a gap to jump, a ledge two rows up beside a wall. (The
// opponent behind it has just respawned: it is not put ahead again.)
TEST_F(AiTest, LeaderFindsTheWayOut) {
  struct Case {
    const char* name;
    void (*build)();
  };
  const Case cases[] = {
      {"step up", [] {
         for (int c = 48; c < 66; c++) map_set_tile(c, FLOOR_ROW - 1, TILE_WALL);
       }},
      {"gap", [] { cut_floor(48, 3, TILE_WATER, TILE_WATER); }},
      {"ledge beside a wall", [] {
         for (int c = 48; c < 66; c++) {
           map_set_tile(c, FLOOR_ROW - 1, TILE_WALL);
           map_set_tile(c, FLOOR_ROW - 2, TILE_WALL);
         }
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.build();
    SCOPED_TRACE(c.name);
    leader_leaves_the_middle_room_alive();
  }
}

// A leader gets past what lies on its floor on the way out without dying:
// a hazard lying still (it jumps over it).
TEST_F(AiTest, LeaderGetsPastALyingHazard) {
  Thing* h = thing_new(ThingKind::hazard);
  ASSERT_NE(h, nullptr);
  h->state_fn = hazard_anim;
  h->x = h->old_x = column_x(50);
  h->y = h->old_y = FLOOR_Y - 12.0f;
  computer() = -1;
  ticks(60);  // it falls and comes to rest on the floor
  computer() = 0;
  ASSERT_TRUE(nav_hazard_lying(h)) << "vx " << h->vx << " vy " << h->vy;
  leader_leaves_the_middle_room_alive();
}

// A field of twelve mine tiles on the way out: the leader runs across before
// the mines it sets off blow (each beeps and blows 45 ticks after it is set
// off). It gathers speed for a running jump forward, over the mines ahead,
// never by backing into the ones it has just set off.
TEST_F(AiTest, LeaderRunsAcrossALiveMineField) {
  for (int c = 46; c < 58; c++) map_set_tile(c, FLOOR_ROW, TILE_MINE);
  leader_leaves_the_middle_room_alive();
}

// Unarmed, with a sword lying on its floor, the computer goes for it and
// picks it up (it crouches on it).
TEST_F(AiTest, PicksUpASwordWithinReach) {
  for (const float offset : {-70.0f, 90.0f}) {
    SetUp();
    stand(a, column_x(45));
    stand(b, column_x(63));
    a->unarmed = 1;
    b->unarmed = 1;
    ASSERT_NE(lay_sword(a->x + offset), nullptr);
    EXPECT_TRUE(play_until([&] { return a->unarmed == 0; }, 240)) << "sword at " << offset;
  }
}

// The computer throws at the back of an opponent beyond its reach when the
// line is clear, and never into a wall between them.
TEST_F(AiTest, ThrowsOnlyAlongAClearLine) {
  for (const bool wall : {false, true}) {
    SetUp();
    stand(a, column_x(40));
    stand(b, column_x(50));
    b->facing = 1;  // its back to the computer: it cannot guard a throw
    if (wall) {
      for (int r = 0; r < FLOOR_ROW; r++) map_set_tile(46, r, TILE_WALL);
    }
    bool threw = false;
    for (int n = 0; n < 300 && !threw; n++) {
      tick();
      threw = a->state_fn == player_anim_throw;
      b->facing = 1;
    }
    EXPECT_EQ(threw, !wall) << (wall ? "a wall in the way" : "a clear line");
  }
}

// A sword flies at the armed computer high, level or low: it brings its
// guard to the sword's height and lives. An idle fighter's level guard
// catches only the level one.
TEST_F(AiTest, GuardsAFlyingSword) {
  struct Case {
    const char* name;
    float height;  // px above the feet where the sword arrives (hand height at arm -40 .. 40: 5 .. -5)
    bool idle_lives;
  };
  const Case cases[] = {{"high", 5.0f, false}, {"level", 0.0f, true}, {"low", -6.0f, false}};
  constexpr float SPEED = 4.0f;  // px/tick, a thrown sword's
  constexpr int FLIGHT = 38;     // ticks until it meets the body's box (6 px before the feet)
  for (const bool idle : {false, true}) {
    for (const Case& c : cases) {
      SetUp();
      computer() = idle ? -1 : 0;
      stand(a, column_x(40));
      stand(b, column_x(36));
      b->unarmed = 1;
      a->facing = 1;
      Thing* s = sword_new();
      ASSERT_NE(s, nullptr);
      // Thrown from the right, arriving at the height after falling the
      // flight's time under the swords' gravity (0.075 px/tick^2).
      const float t = static_cast<float>(FLIGHT);
      s->x = s->old_x = a->x + 6.0f + SPEED * t;
      s->y = s->old_y = a->y - c.height - 0.0375f * t * (t + 1.0f);
      s->vx = -SPEED;
      s->owner = s->sword_colour = 1;
      ticks(FLIGHT + 40);
      const bool lives = game.stats.deaths[0] == 0;
      EXPECT_EQ(lives, idle ? c.idle_lives : true) << (idle ? "idle, " : "computer, ") << c.name;
    }
  }
}

// The computer players are part of the deterministic match: the same seed
// plays the same match.
TEST(AiMatch, SameSeedSameMatch) {
  ASSERT_EQ(sim_prepare_art(), 1);
  SimConfig config;
  config.arena = 2;
  config.ticks = 1500;
  config.seed = 11;
  config.players[0] = SimPlayer::hard;
  config.players[1] = SimPlayer::easy;
  const uint64_t first = sim_run(config);
  EXPECT_EQ(sim_run(config), first);
  config.seed = 12;
  EXPECT_NE(sim_run(config), first);
}

}  // namespace

namespace {

// The computer-control settings: 0 a player, 1 the guard, 2..4 the levels;
// anything else is no level (an old or damaged settings file).
TEST(AiSettings, LevelOfSetting) {
  struct Case {
    int32_t value;
    bool plays;
    AiLevel level;
  };
  const Case cases[] = {{0, false, AiLevel::easy},     {1, false, AiLevel::easy}, {2, true, AiLevel::easy},
                        {3, true, AiLevel::normal},   {4, true, AiLevel::hard},  {5, false, AiLevel::easy},
                        {-1, false, AiLevel::easy}};
  for (const Case& c : cases) {
    AiLevel level = AiLevel::easy;
    EXPECT_EQ(ai_opponent_level_of_setting(c.value, &level), c.plays) << c.value;
    if (c.plays) {
      EXPECT_EQ(level, c.level) << c.value;
    }
  }
}

// A fighter whose setting asks for HARD is played by the match itself
// (in place of its keys): against an idle player 1 it wins.
TEST(AiMatch, HardSettingWinsAgainstIdlePlayer) {
  ASSERT_EQ(sim_prepare_art(), 1);
  SimConfig config;
  config.arena = 2;
  config.ticks = 12000;
  config.seed = 4;
  config.until_end = true;
  config.idle[0] = true;
  config.computer[1] = AI_SETTING_HARD;
  sim_run(config);
  EXPECT_EQ(game.stats.winner, 1);
  EXPECT_TRUE(game_match_ended());
}

}  // namespace
