/*
 * Keeps every arena rule and both fighters' points in one int32 array, indexed by field number
 * minus 101. Every accessor here goes through field(), which checks that the number lies in
 * 101..112. Clearing zeroes 102..112 and keeps the arena index.
 */
#include "game/world/arena_rules.h"

#include "qor/core/check.h"

ArenaRules arena_rules;

namespace {

int32_t& field(int index) {
  QOR_CHECK(index >= ARENA_FIELD_FIRST && index < ARENA_FIELD_END);
  return arena_rules.field[index - ARENA_FIELD_FIRST];
}

}  // namespace

int32_t arena_field(ArenaField f) { return field(static_cast<int>(f)); }
void arena_set_field(ArenaField f, int32_t value) { field(static_cast<int>(f)) = value; }

int32_t arena_score(int fighter) {
  QOR_CHECK(fighter == 0 || fighter == 1);
  return arena_field(fighter == 0 ? ArenaField::score0 : ArenaField::score1);
}

void arena_set_score(int fighter, int32_t value) {
  QOR_CHECK(fighter == 0 || fighter == 1);
  arena_set_field(fighter == 0 ? ArenaField::score0 : ArenaField::score1, value);
}

void arena_rules_clear() {
  for (int i = ARENA_FIELD_RULES; i < ARENA_FIELD_END; i++) field(i) = 0;
}
