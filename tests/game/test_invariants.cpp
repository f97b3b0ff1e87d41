// The match invariant checker: silent on a sound state, and each kind of
// broken state is counted and named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fighter_fixture.h"
#include "game/match/invariants.h"
#include "qor/gfx/particles.h"

namespace {

using InvariantTest = FighterArena;

// One way to break a sound match, the fragment the report must then contain, and a name for
// failure messages.
struct BrokenCase {
  const char* name;
  void (*arrange)(Thing* a, Thing* b);
  const char* report;  // a piece of the report line
};

const BrokenCase broken_cases[] = {
    {"position not a number",
     [](Thing* a, Thing*) { a->x = std::numeric_limits<float>::quiet_NaN(); }, "is at"},
    {"infinite velocity",
     [](Thing*, Thing* b) { b->vy = std::numeric_limits<float>::infinity(); }, "moving"},
    {"pool count off", [](Thing*, Thing*) { thing_pool.things_allocated++; }, "slots in use"},
    {"slot number off", [](Thing* a, Thing*) { a->slot = 9; }, "names slot"},
    {"danger entry freed",
     [](Thing*, Thing*) {
       // A sword is listed as a danger and then marked free by hand. The pool's count is lowered
       // with it, so it agrees with the slot that now reads as free.
       Thing* s = thing_new(ThingKind::sword);
       game.danger_things[0] = s;
       game.danger_count = 1;
       s->slot = 0;  // freed behind the list's back
       thing_pool.things_allocated--;
     },
     "danger list entry 0"},
    {"danger list overfull", [](Thing*, Thing*) { game.danger_count = DANGER_LIST_SIZE + 1; },
     "danger list holds"},
    {"fighter outside the pool",
     [](Thing*, Thing*) {
       // Static so the copy outlives the lambda; fighter 1 then points at a thing outside the
       // pool.
       static Thing stray;
       stray = *game.player[1];
       game.player[1] = &stray;
     },
     "fighter 1"},
    {"active room outside the strip", [](Thing*, Thing*) { game.game_active_room = 3; },
     "active room 3"},
    {"camera lost", [](Thing*, Thing*) { game.camera.x = std::nanf(""); }, "camera"},
    {"particle count", [](Thing*, Thing*) { particle_pool.count = PARTICLE_POOL_SIZE + 1; },
     "particle pool"},
};

// Every case edits shared globals. game and thing_pool are restored by value before each case and
// after the loop, and the particle count is reset apart from them.
TEST_F(InvariantTest, ASoundMatchBreaksNothingAndEachFaultIsNamed) {
  match_invariants_reset();
  game.player[0] = a;
  game.player[1] = b;
  char report[512];
  // A sound state returns 0 faults and leaves the report empty.
  ASSERT_EQ(match_check_invariants(report, sizeof report), 0) << report;
  EXPECT_STREQ(report, "");
  const GameState saved_game = game;
  const ThingPool saved_pool = thing_pool;
  for (const BrokenCase& c : broken_cases) {
    game = saved_game;
    thing_pool = saved_pool;
    particle_pool.count = 0;
    c.arrange(a, b);
    EXPECT_GE(match_check_invariants(report, sizeof report), 1) << c.name;
    EXPECT_NE(std::strstr(report, c.report), nullptr) << c.name << ": " << report;
  }
  game = saved_game;
  thing_pool = saved_pool;
  particle_pool.count = 0;
}

TEST_F(InvariantTest, AFighterDeadPastTheRespawnMarginIsStuck) {
  match_invariants_reset();
  game.player[0] = a;
  game.player[1] = b;
  a->dead = RESPAWN_DELAY_TICKS;
  char report[256];
  // Each call counts as one tick of death. The checker keeps a per-fighter count across calls,
  // cleared by match_invariants_reset. It passes INVARIANT_LONGEST_DEATH calls and flags the next
  // one.
  for (int t = 1; t <= INVARIANT_LONGEST_DEATH; t++) {
    ASSERT_EQ(match_check_invariants(report, sizeof report), 0) << "tick " << t << ": " << report;
  }
  EXPECT_EQ(match_check_invariants(report, sizeof report), 1);
  EXPECT_NE(std::strstr(report, "fighter 0 has been dead for"), nullptr) << report;
  // Coming back starts the count afresh.
  a->dead = 0;
  EXPECT_EQ(match_check_invariants(report, sizeof report), 0);
  a->dead = 5;
  EXPECT_EQ(match_check_invariants(report, sizeof report), 0);
}

TEST_F(InvariantTest, TheReportIsCutToItsBuffer) {
  match_invariants_reset();
  game.player[0] = a;
  game.player[1] = b;
  // Three faults: two positions that are not numbers and a negative danger count.
  a->x = b->x = std::numeric_limits<float>::quiet_NaN();
  game.danger_count = -1;
  char report[24];
  // Filled with 'x' so that a missing terminator would show in strlen. The report is cut to 23
  // characters plus the terminator. A null buffer still returns the count.
  std::memset(report, 'x', sizeof report);
  EXPECT_EQ(match_check_invariants(report, sizeof report), 3);
  EXPECT_EQ(std::strlen(report), sizeof report - 1);
  EXPECT_EQ(match_check_invariants(nullptr, 0), 3);
}

}  // namespace
