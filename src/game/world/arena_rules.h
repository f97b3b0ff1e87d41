// The arena index and the rules of the current arena, with the match's
// scores: a record of the match (saved and restored with it). The builder
// rewrites the rules every time an arena is defined. The numbering follows
// the settings fields that once held them (101..112), which the arena texts
// and the settings file still use for the arena index.
#pragma once

#include <cstdint>

// Each value's number. 106 and 111..112 hold nothing; the builder keeps
// them 0.
enum class ArenaField : int {
  arena = 101,            // selected arena; wrapped into 0..4 by the builder
  karate = 102,           // non-zero: fighters start each life without a sword
  iron = 103,             // non-zero: leadership ends at every room the leader enters
  lives = 104,            // shown in the arena description only
  no_vintrel_goal = 105,  // 0: reaching an end room's pool wins the match
  score_target = 107,     // non-zero: points needed to win
  sword_limit = 108,      // loose swords considered when a fighter respawns
  score0 = 109,           // fighter 0's points this match
  score1 = 110,           // fighter 1's points this match
};

constexpr int ARENA_FIELD_FIRST = 101;
constexpr int ARENA_FIELD_RULES = 102;  // first field cleared by arena_rules_clear
constexpr int ARENA_FIELD_END = 113;    // one past the last field

struct ArenaRules {
  int32_t field[ARENA_FIELD_END - ARENA_FIELD_FIRST] = {};  // [number - ARENA_FIELD_FIRST]
};
extern ArenaRules arena_rules;

int32_t arena_field(ArenaField f);
void arena_set_field(ArenaField f, int32_t value);
// Points of fighter f (0 or 1).
int32_t arena_score(int fighter);
void arena_set_score(int fighter, int32_t value);
// Fields 102..112 to 0 (the index stays).
void arena_rules_clear();
