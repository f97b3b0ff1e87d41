// Fights through the real match update: guards, stabs, clashes, blows,
// disarms, protection, and the stun after them.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_fixture.h"
#include "game/fighters/combat.h"
#include "game/fighters/sword.h"
#include "game/match/colours.h"
#include "game/match/game.h"

namespace {

class CombatTest : public FighterArena {
 public:
  // a stands at x facing right, b at x + gap facing left, both on the floor.
  void face_off(float x, float gap) {
    stand(a, x);
    stand(b, x + gap);
    a->facing = 1;
    b->facing = -1;
  }
  // Ticks until `done` or `limit` ticks; returns the ticks played.
  template <typename Done>
  int tick_until(Done done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      tick();
      n++;
    }
    return n;
  }
  static int swords_loose() {
    int n = 0;
    for (int s = 1; s < THING_POOL_SIZE; s++) {
      const Thing* t = thing_at(s);
      if (t && t->kind == ThingKind::sword) n++;
    }
    return n;
  }
  static Thing* first_sword() {
    for (int s = 1; s < THING_POOL_SIZE; s++) {
      Thing* t = thing_at(s);
      if (t && t->kind == ThingKind::sword) return t;
    }
    return nullptr;
  }
};

// A fighter standing still with its blade forward kills whoever walks onto
// the point, but not while it shudders, not through the walker's guard, and
// not while the blades touch or touched a tick ago: a walker whose sword is
// knocked away as it comes on in blade contact walks onto the point unharmed
// (its point is in the body, no guard holds it, only the contact does).
TEST_F(CombatTest, StillBladeKillsWhoWalksOntoItsPoint) {
  struct Case {
    const char* name;
    bool walker_armed;
    int8_t holder_shake;
    float disarm_within;  // px between the two: the walker's sword is knocked away
    bool walker_dies;
  };
  const Case cases[] = {
      {"unarmed walker", false, 0, 0.0f, true},
      {"shuddering holder", false, 120, 0.0f, false},
      {"the walker's guard", true, 0, 0.0f, false},
      {"blades in contact, then disarmed", true, 0, 15.5f, false},
  };
  for (const Case& c : cases) {
    SetUp();
    face_off(ROOM_LEFT + 200.0f, 40.0f);
    b->unarmed = c.walker_armed ? 0 : 1;
    anim_switch_ex(b, player_anim_stance, 1);
    a->shake = c.holder_shake;
    holding(b, CMD_LEFT);
    bool in_body = false;
    for (int t = 0; t < 90 && b->dead == 0 && b->x >= a->x + 12.0f; t++) {
      if (c.disarm_within > 0 && !b->unarmed && b->x - a->x < c.disarm_within) {
        ASSERT_TRUE((a->events | a->events_old) & (EV_BLADES_LEVEL | EV_BLADES_CROSSED)) << c.name;
        ASSERT_NE(try_disarm_sword(a, b), nullptr) << c.name;
      }
      tick();
      in_body |= (player_check_opponent_hit(a, a->tip_x, a->tip_y, b, 4, 0) & HIT_BODY_MASK) != 0;
    }
    EXPECT_EQ(b->dead != 0, c.walker_dies) << c.name;
    EXPECT_EQ(a->dead, 0) << c.name;
    if (c.walker_dies) {
      EXPECT_EQ(game.stats.kills[0], 1) << c.name;
      EXPECT_EQ(game.leader, a) << c.name;
    }
    if (c.disarm_within > 0) {
      EXPECT_EQ(b->unarmed, 1) << c.name;
      EXPECT_TRUE(in_body) << c.name << ": the point met the body, not a guard";
      EXPECT_EQ(b->health, 100) << c.name;
    }
  }
}

// The hit classes: a guard at the height of the point catches it, a body
// elsewhere is hit, a protected or dead target is not.
TEST_F(CombatTest, HitClassesOfAStab) {
  face_off(ROOM_LEFT + 200.0f, 14.0f);
  anim_switch_ex(a, player_anim_stab, 1);
  ASSERT_TRUE(a->action & ACT_THRUST);
  const float hx = b->hand_x, hy = b->hand_y;
  // At the guard's height and face to face: caught.
  EXPECT_TRUE(player_check_opponent_hit(a, hx + 2.0f, hy, b, 4, 0) & HIT_GUARD_MASK);
  // Below the guard: the body.
  EXPECT_TRUE(player_check_opponent_hit(a, b->x, hy + 6.0f, b, 4, 0) & HIT_BODY_MASK);
  // Outside the box: nothing.
  EXPECT_EQ(player_check_opponent_hit(a, b->x + 20.0f, hy, b, 4, 0), 0);
  // A ducking target has no guard against blades.
  b->pose = POSE_DUCK;
  EXPECT_TRUE(player_check_opponent_hit(a, hx + 2.0f, hy, b, 4, 0) & HIT_BODY_MASK);
  b->pose = POSE_ARMED;
  // Protection after a respawn, and a target already killed.
  b->timer = 5;
  EXPECT_EQ(player_check_opponent_hit(a, b->x, hy + 6.0f, b, 4, 0), 0);
  b->timer = 0;
  b->events = EV_KILLED;
  EXPECT_EQ(player_check_opponent_hit(a, b->x, hy + 6.0f, b, 4, 0), 0);
}

// A plain stab into an unarmed, unguarded opponent kills; the stab runs its
// 32 ticks at most and the attacker stands again.
TEST_F(CombatTest, StabKillsAndTheAttackerRecovers) {
  face_off(ROOM_LEFT + 200.0f, 20.0f);
  b->unarmed = 1;
  anim_switch_ex(b, player_anim_stance, 1);
  command(a, CMD_ATTACK);
  tick();
  command(a, 0);
  ASSERT_EQ(a->state_fn, player_anim_stab);
  const int n = tick_until([&] { return a->state_fn != player_anim_stab; }, 40);
  EXPECT_NE(b->dead, 0);
  EXPECT_LE(n, 32);
  EXPECT_EQ(a->state_fn, player_anim_stance);
  EXPECT_EQ(game.stats.kills[0], 1);
  EXPECT_EQ(game.stats.deaths[1], 1);
}

// A stab begun while the blades push against each other (a bind) is always
// caught by the guard: the stabber's stab is blocked, the opponent stunned.
TEST_F(CombatTest, StabBegunInABindIsCaught) {
  face_off(ROOM_LEFT + 200.0f, 18.0f);
  a->events = EV_BLADES_LEVEL | EV_BLADES_CLOSE | EV_PUSH_AGAINST;
  anim_switch_ex(a, player_anim_stab, 1);
  EXPECT_EQ(static_cast<int>(a->phase), 1) << "a bind";
  EXPECT_TRUE(a->action & ACT_BIND_STAB);
  EXPECT_TRUE(a->action & ACT_IN_CONTACT);
  bool blocked = false, b_stunned = false;
  for (int i = 0; i < 32 && a->state_fn == player_anim_stab; i++) {
    tick();
    blocked |= (a->action & ACT_BLOCKED) != 0;
    b_stunned |= b->state_fn == player_anim_stun;
  }
  EXPECT_EQ(b->dead, 0) << "the guard always catches a stab begun in blade contact";
  EXPECT_EQ(a->dead, 0);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(b_stunned) << "a bound stab that is blocked stuns the opponent";
}

// Two fighters running point to point at a closing speed of 2 or more
// clash: both are thrown back with the clash event, nobody dies.
TEST_F(CombatTest, PointToPointAtSpeedClashes) {
  face_off(ROOM_LEFT + 200.0f, 40.0f);
  holding(a, CMD_RIGHT);
  holding(b, CMD_LEFT);
  anim_switch_ex(a, player_anim_run, 1);
  anim_switch_ex(b, player_anim_run, 1);
  a->vx = 1.6f;
  b->vx = -1.6f;
  bool clashed_a = false, clashed_b = false;
  for (int i = 0; i < 20 && !(clashed_a && clashed_b); i++) {
    tick();
    clashed_a |= (a->events & EV_CLASH) != 0;
    clashed_b |= (b->events & EV_CLASH) != 0;
  }
  EXPECT_TRUE(clashed_a && clashed_b);
  EXPECT_EQ(a->dead, 0);
  EXPECT_EQ(b->dead, 0);
  // Next tick the clash sets the arm counter to 15 (it falls one a tick).
  tick();
  EXPECT_GE(a->clash, 14);
  EXPECT_GE(b->clash, 14);
}

// Unarmed blows: 25 from the front, 50 from behind; punches half of that.
TEST_F(CombatTest, BlowDamage) {
  struct Case {
    const char* name;
    bool punch, from_behind;
    int damage;
  };
  const Case cases[] = {
      {"kick", false, false, 25}, {"kick from behind", false, true, 50},
      {"punch", true, false, 12}, {"punch from behind", true, true, 24},
  };
  for (const Case& c : cases) {
    SetUp();
    a->unarmed = b->unarmed = 1;
    face_off(ROOM_LEFT + 200.0f, c.punch ? 12.0f : 14.0f);
    anim_switch_ex(a, player_anim_stance, 1);
    if (c.from_behind) b->facing = 1;
    anim_switch_ex(b, player_anim_nothing, 1);
    b->pose = POSE_NONE;  // not guarding
    anim_switch_ex(a, c.punch ? player_anim_punch : player_anim_kick, 1);
    tick_until([&] { return b->health < 100; }, 30);
    EXPECT_EQ(100 - b->health, c.damage) << c.name;
  }
}

// Four frontal kicks bring an unarmed fighter from full health to death.
TEST_F(CombatTest, FourFrontalKicksKill) {
  a->unarmed = b->unarmed = 1;
  int kicks = 0;
  while (b->dead == 0 && kicks < 8) {
    face_off(ROOM_LEFT + 200.0f, 14.0f);
    anim_switch_ex(a, player_anim_stance, 1);
    anim_switch_ex(b, player_anim_nothing, 1);
    b->pose = POSE_NONE;
    b->shake = 0;
    const int before = b->health;
    anim_switch_ex(a, player_anim_kick, 1);
    kicks++;
    tick_until([&] { return b->health < before || b->dead; }, 30);
    ticks(30);
  }
  EXPECT_EQ(kicks, 4);
  EXPECT_NE(b->dead, 0);
  EXPECT_EQ(game.stats.kills[0], 1) << "a kick that kills counts as a kill";
}

// A blow that takes the last of a fighter's health kills it without
// bleeding (the corpse lies still: no heartbeat, no spurts), whichever of
// the two fighters deals it.
TEST_F(CombatTest, ABlowKillsWithoutBlood) {
  for (const bool second_kicks : {false, true}) {
    SetUp();
    Thing* kicker = second_kicks ? b : a;
    Thing* victim = second_kicks ? a : b;
    a->unarmed = b->unarmed = 1;
    face_off(ROOM_LEFT + 200.0f, 14.0f);
    kicker->facing = static_cast<int8_t>(victim->x > kicker->x ? 1 : -1);
    victim->facing = static_cast<int8_t>(-kicker->facing);
    a->room = b->room = MIDDLE;
    anim_switch_ex(kicker, player_anim_stance, 1);
    anim_switch_ex(victim, player_anim_nothing, 1);
    victim->pose = POSE_NONE;  // not guarding
    victim->health = 25;       // one kick from the front
    anim_switch_ex(kicker, player_anim_kick, 1);
    tick_until([&] { return victim->dead != 0; }, 30);
    const char* name = second_kicks ? "fighter 2 kicks" : "fighter 1 kicks";
    ASSERT_NE(victim->dead, 0) << name;
    EXPECT_EQ(victim->state_fn, player_anim_dead) << name;
    EXPECT_EQ(victim->stage, 1) << name << ": a bloodless death";
    EXPECT_EQ(kicker->dead, 0) << name;
  }
}

// No hit lands within 15 ticks of a respawn: a stab that would kill passes
// through a fighter in its protection, leaving its health whole; the same
// stab kills it once the protection is over.
TEST_F(CombatTest, RespawnProtection) {
  for (const int timer : {15, 0}) {
    SetUp();
    b->unarmed = 1;
    face_off(ROOM_LEFT + 200.0f, 20.0f);
    anim_switch_ex(b, player_anim_stance, 1);
    b->timer = timer;
    anim_switch_ex(a, player_anim_stab, 1);
    tick_until([&] { return a->state_fn != player_anim_stab || b->dead != 0; }, 40);
    if (timer > 0) {
      EXPECT_EQ(b->dead, 0) << "the stab passed while b was protected";
      EXPECT_EQ(b->health, 100);
      EXPECT_EQ(b->timer, 0) << "the protection ran out meanwhile";
    } else {
      EXPECT_NE(b->dead, 0) << "unprotected, the same stab kills";
      EXPECT_LE(b->health, 0);
    }
  }
}

// Disarming for real: an unarmed fighter kicks an armed one from behind and
// knocks its sword away. The sword flies off spinning in the colour of the
// sword (not of the fighter who held it: this one holds its opponent's), and
// the kicker, stopped by its blow, is stunned once the stop is over. A target
// without a sword loses nothing.
TEST_F(CombatTest, Disarm) {
  b->unarmed = 1;
  EXPECT_EQ(try_disarm_sword(a, b), nullptr);
  EXPECT_EQ(swords_loose(), 0);

  a->unarmed = 1;
  b->unarmed = 0;
  b->sword_colour = 0;  // it picked up a's sword
  b->colour = game_player_colour(1, 0);
  ASSERT_FALSE(b->colour.r == game_player_colour(0, 0).r && b->colour.g == game_player_colour(0, 0).g &&
               b->colour.b == game_player_colour(0, 0).b)
      << "the two fighters' colours differ";
  face_off(ROOM_LEFT + 200.0f, 14.0f);
  b->facing = 1;  // its back to the kicker
  anim_switch_ex(a, player_anim_stance, 1);
  anim_switch_ex(b, player_anim_stance, 1);
  anim_switch_ex(a, player_anim_kick, 1);
  tick_until([&] { return b->unarmed != 0; }, 30);
  ASSERT_EQ(b->unarmed, 1) << "the kick knocked the sword away";
  EXPECT_EQ(b->health, 50) << "a kick from behind";
  Thing* s = first_sword();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->stage, 1) << "spinning";
  EXPECT_EQ(s->owner, 1);
  EXPECT_EQ(s->sword_colour, 0);
  const Rgba sword = game_player_colour(0, 0);
  EXPECT_FLOAT_EQ(s->colour.r, sword.r);
  EXPECT_FLOAT_EQ(s->colour.g, sword.g);
  EXPECT_FLOAT_EQ(s->colour.b, sword.b);
  EXPECT_FLOAT_EQ(s->colour.a, 1.0f);
  ASSERT_GT(a->freeze, 0) << "the blow stops the kicker for a moment";
  const int stop = a->freeze;
  ticks(stop);
  EXPECT_NE(a->state_fn, player_anim_stun) << "not during its stop";
  tick();
  EXPECT_EQ(a->state_fn, player_anim_stun) << "the disarmer is stunned once its stop is over";
}

// How long a loose sword is harmless: dropped 15 ticks, flung from a corpse
// or knocked out of a hand 120, thrown none. While harmless it flies through
// a fighter and leaves it whole; once its time is over it kills.
TEST_F(CombatTest, LooseSwordsHarmlessFor) {
  struct Case {
    const char* name;
    Thing* (*make)(Thing* a, Thing* b);
    int harmless;
  };
  const Case cases[] = {
      {"dropped", [](Thing* a, Thing*) { return try_drop_sword(a) ? CombatTest::first_sword() : nullptr; },
       15},
      {"flung", [](Thing* a, Thing*) { return sword_fling(a); }, 120},
      {"knocked away", [](Thing* a, Thing* b) { return try_disarm_sword(a, b); }, 120},
      {"thrown", [](Thing* a, Thing*) { return sword_release_throw(a); }, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Thing* s = c.make(a, b);
    ASSERT_NE(s, nullptr) << c.name;
    b->unarmed = 1;
    anim_switch_ex(b, player_anim_stance, 1);
    // Level through b's body, from its right to its left.
    auto launch = [&] {
      s->x = s->old_x = b->x + 12.0f;
      s->y = s->old_y = b->y - 8.0f;
      s->vx = -2.0f;
      s->vy = 0.0f;
      s->no_gravity = 1;
    };
    auto park = [&] {
      s->x = s->old_x = b->x - 150.0f;
      s->y = s->old_y = 60.0f;
      s->vx = s->vy = 0.0f;
    };
    int played = 0;
    if (c.harmless > 0) {
      launch();
      ticks(12);
      played += 12;
      EXPECT_LT(s->x, b->x - 8.0f) << c.name << ": it went through";
      EXPECT_EQ(b->dead, 0) << c.name;
      EXPECT_EQ(b->health, 100) << c.name << ": unharmed";
      park();
      while (s->cooldown > 0 && played < 200) {
        tick();
        played++;
      }
    }
    EXPECT_EQ(played, c.harmless) << c.name << ": harmless for";
    launch();
    tick_until([&] { return b->dead != 0; }, 12);
    EXPECT_NE(b->dead, 0) << c.name << ": it kills once its time is over";
    EXPECT_LE(b->health, 0) << c.name;
  }
}

// A thrown sword kills the opponent it meets point first.
TEST_F(CombatTest, ThrownSwordKills) {
  face_off(ROOM_LEFT + 150.0f, 150.0f);
  b->unarmed = 1;
  anim_switch_ex(b, player_anim_stance, 1);
  // Running, attack held through the wind-up: a throw.
  command(a, CMD_RIGHT);
  tick_until([&] { return a->state_fn == player_anim_run && a->count > 3; }, 20);
  command(a, CMD_RIGHT | CMD_ATTACK);
  tick();
  ASSERT_EQ(a->state_fn, player_anim_throw);
  tick_until([&] { return a->unarmed != 0; }, 20);
  ASSERT_EQ(a->unarmed, 1);
  ASSERT_EQ(swords_loose(), 1);
  tick_until([&] { return b->dead != 0; }, 60);
  EXPECT_NE(b->dead, 0);
  EXPECT_EQ(game.stats.kills[0], 1);
}

// A resting sword lies flat at 0 or 180 degrees on layer -2; a jumping
// fighter cannot catch it, a ducking one picks it up within 12 px.
TEST_F(CombatTest, RestingSwordAndPickingItUp) {
  a->unarmed = 1;
  Thing* s = sword_new();
  ASSERT_NE(s, nullptr);
  s->x = s->old_x = b->x - 60.0f;
  s->y = s->old_y = FLOOR_Y - 10.0f;
  s->vx = -0.3f;  // falling to the left: it settles pointing left
  tick_until([&] { return s->layer == -2; }, 60);
  EXPECT_EQ(s->layer, -2);
  EXPECT_TRUE(s->angle == 0.0f || s->angle == 180.0f) << s->angle;
  EXPECT_EQ(s->angle, 180.0f);
  // Jumping over it: not caught.
  hover(a, s->x, FLOOR_Y - 6.0f, player_anim_jump, 1);
  ticks(2);
  EXPECT_EQ(a->unarmed, 1);
  // Ducking 10 px away: picked up.
  stand(a, s->x - 10.0f);
  anim_switch_ex(a, player_anim_duck, 1);
  EXPECT_EQ(a->unarmed, 0);
  EXPECT_EQ(swords_loose(), 0);
}

// Two flying swords that meet both slow down and spin.
TEST_F(CombatTest, FlyingSwordsKnockEachOther) {
  Thing* s1 = sword_new();
  Thing* s2 = sword_new();
  ASSERT_TRUE(s1 && s2);
  s1->x = s1->old_x = ROOM_LEFT + 200.0f;
  s2->x = s2->old_x = ROOM_LEFT + 206.0f;
  s1->y = s1->old_y = s2->y = s2->old_y = 60.0f;
  s1->vx = 2.5f;
  s2->vx = -2.5f;
  s1->no_gravity = s2->no_gravity = 1;
  tick();
  EXPECT_LT(std::fabs(s1->vx), 2.5f);
  EXPECT_LT(std::fabs(s2->vx), 2.5f);
  EXPECT_EQ(s1->stage, 1);
  EXPECT_EQ(s2->stage, 1);
  EXPECT_NE(s1->arm_target, 0.0f);
}

// A sword that leaves the active room is gone in the same tick, and the
// danger list never holds it afterwards.
TEST_F(CombatTest, SwordLeavingTheRoomIsFreed) {
  Thing* s = sword_new();
  ASSERT_NE(s, nullptr);
  s->x = s->old_x = ROOM_LEFT + 33 * 16 - 2.0f;
  s->y = s->old_y = 60.0f;
  s->vx = 3.0f;
  s->no_gravity = 1;
  tick();
  EXPECT_EQ(swords_loose(), 0);
  for (int i = 0; i < game.danger_count; i++) EXPECT_NE(game.danger_things[i], s);
}

// With the pool full a throw still leaves the thrower unarmed.
TEST_F(CombatTest, ThrowWithAFullPool) {
  while (thing_new(ThingKind::hazard)) {
  }
  EXPECT_EQ(sword_release_throw(a), nullptr);
  EXPECT_EQ(a->unarmed, 1);
  EXPECT_EQ(try_drop_sword(b), 0);
  EXPECT_EQ(b->unarmed, 1);
}

// A punch that is blocked keeps the puncher busy 11 more ticks from its
// half-time instead of 6: the opponent's raised fists catch it.
TEST_F(CombatTest, BlockedPunchTakesLonger) {
  for (const bool guarded : {false, true}) {
    SetUp();
    a->unarmed = 1;
    b->unarmed = 1;
    // Close, face to face, b in its unarmed stance (its fists up); or too
    // far away for the fist to meet anything.
    face_off(ROOM_LEFT + 200.0f, guarded ? 12.0f : 60.0f);
    anim_switch_ex(a, player_anim_stance, 1);
    anim_switch_ex(b, player_anim_stance, 1);
    anim_switch_ex(a, player_anim_punch, 1);
    tick_until([&] { return a->action & ACT_HALF_TIME; }, 20);
    ASSERT_TRUE(a->action & ACT_HALF_TIME) << guarded;
    EXPECT_EQ((a->action & ACT_BLOCKED) != 0, guarded) << guarded;
    EXPECT_EQ(b->health, 100) << guarded;
    EXPECT_EQ(a->cooldown, guarded ? 11 : 6) << guarded;
  }
}

// A flying kick that lands within 4 ticks of its start turns into a 33-tick
// hop kick.
TEST_F(CombatTest, EarlyLandingMakesAHopKick) {
  a->unarmed = 1;
  hover(a, ROOM_LEFT + 200.0f, FLOOR_Y - 1.0f, player_anim_stance, 1);
  a->vy = 1.0f;
  anim_switch_ex(a, player_anim_kick, 1);
  ASSERT_EQ(a->frame, 18u) << "airborne: the flying kick";
  tick_until([&] { return a->cooldown > 35 || a->state_fn != player_anim_kick; }, 10);
  bool restarted = false;
  for (int i = 0; i < 6 && a->state_fn == player_anim_kick; i++) {
    if (a->frame == 60 && a->cooldown == 33) restarted = true;
    tick();
  }
  EXPECT_TRUE(restarted);
}

// The running kick (38 ticks) and the hop kick a flying kick turns into
// (33) start with the foot drawn in: on their first tick nothing is live and
// the foot is not out; from the next tick on it is.
TEST_F(CombatTest, RunningAndHopKicksAreNotLiveOnTheirFirstTick) {
  constexpr int FOOT_BACK = 37, FOOT_OUT = 38;
  for (const bool hop : {false, true}) {
    SetUp();
    a->unarmed = 1;
    anim_switch_ex(a, player_anim_stance, 1);
    int duration;
    if (hop) {
      // A flying kick landing at once.
      hover(a, ROOM_LEFT + 200.0f, FLOOR_Y - 1.0f, player_anim_stance, 1);
      a->vy = 1.0f;
      anim_switch_ex(a, player_anim_kick, 1);
      ASSERT_EQ(a->frame, 18u);
      tick_until([&] { return a->frame == 60u || a->state_fn != player_anim_kick; }, 10);
      duration = 33;
    } else {
      command(a, CMD_RIGHT);
      tick_until([&] { return a->state_fn == player_anim_run && a->count > 8; }, 30);
      ASSERT_EQ(a->state_fn, player_anim_run);
      command(a, CMD_RIGHT | CMD_ATTACK);
      tick_until([&] { return a->state_fn == player_anim_kick; }, 3);
      duration = 38;
    }
    const char* name = hop ? "hop kick" : "running kick";
    ASSERT_EQ(a->state_fn, player_anim_kick) << name;
    ASSERT_EQ(a->frame, 60u) << name;
    EXPECT_EQ(a->cooldown, duration) << name;
    EXPECT_EQ(static_cast<int>(a->frame2), FOOT_BACK) << name << ": the foot is not out on the first tick";
    if (!hop) {
      EXPECT_FALSE(a->action & ACT_BLOW_LIVE) << name;
    }
    tick();
    EXPECT_EQ(static_cast<int>(a->frame2), FOOT_OUT) << name;
    EXPECT_TRUE(a->action & ACT_BLOW_LIVE) << name;
  }
}

// A stab blocked before its 16th tick pulls back a quarter of a clean one:
// a guard held level catches this one; the other stabs the air.
TEST_F(CombatTest, BlockedStabPullsBackAQuarter) {
  float pull[2];
  for (int blocked = 0; blocked < 2; blocked++) {
    SetUp();
    // Out of blade contact when the stab starts (the lunge closes in).
    face_off(ROOM_LEFT + 200.0f, blocked ? 30.0f : 200.0f);
    command(a, CMD_ATTACK);
    tick();
    command(a, 0);
    ASSERT_EQ(a->state_fn, player_anim_stab) << blocked;
    ASSERT_FALSE(a->action & ACT_IN_CONTACT) << blocked;
    tick_until([&] { return a->cooldown == 17; }, 20);
    EXPECT_EQ((a->action & ACT_BLOCKED) != 0, blocked == 1) << blocked;
    EXPECT_EQ(b->dead, 0);
    a->vx = 0.0f;
    tick();
    pull[blocked] = a->vx;
  }
  EXPECT_LT(pull[0], -2.0f);
  EXPECT_NEAR(pull[1], pull[0] / 4, 0.3f);
}

}  // namespace

namespace {

// A player stabbing an idle, armed opponent face to face: a level point is
// caught by the guard, a point under it (arm lowered) kills.
TEST_F(CombatTest, LowStabPassesUnderALevelGuard) {
  struct Case {
    uint8_t aim;
    bool kills;
  };
  for (const Case& c : {Case{0, false}, Case{CMD_DOWN, true}}) {
    SetUp();
    face_off(ROOM_LEFT + 200.0f, 28.0f);
    holding(a, c.aim);
    ticks(24);
    command(a, c.aim | CMD_ATTACK);
    for (int i = 0; i < 40 && b->dead == 0; i++) {
      tick();
    }
    EXPECT_EQ(b->dead != 0, c.kills) << int(c.aim);
  }
}

}  // namespace
