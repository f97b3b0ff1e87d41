/*
 * Maps controller names to setting values and values to menu labels, and packs each fighter's
 * chosen computer level into a single settings field, with fighter 0 in bits 0..7 and fighter 1 in
 * bits 8..15.
 */
#include "game/app/controllers.h"

#include <cstring>

#include "game/app/settings.h"

// Uses an exact, case-sensitive linear search.
int32_t controller_of_name(const char* name) {
  if (!name) return -1;
  for (const ControllerName& c : CONTROLLER_NAMES) {
    if (std::strcmp(c.name, name) == 0) return c.value;
  }
  return -1;
}

const char* controller_label(int32_t value) {
  for (const ControllerName& c : CONTROLLER_NAMES) {
    if (c.value == value) return c.label;
  }
  // Any value not in the table, negative ones included, falls back to the table entry at index
  // CONTROLLER_GUARD, which is the guard.
  return CONTROLLER_NAMES[CONTROLLER_GUARD].label;
}

namespace {

// Any non-zero fighter selects the second byte.
int shift_of(int fighter) { return fighter ? 8 : 0; }

bool is_computer_level(int32_t value) { return value >= CONTROLLER_GUARD && value <= CONTROLLER_HARD; }

}  // namespace

int32_t controller_computer_choice(int fighter) {
  const auto field = static_cast<uint32_t>(settings[SET_CPU_CHOICES]);
  const auto v = static_cast<int32_t>((field >> shift_of(fighter)) & 0xffu);
  // For example, field 0x0204 reads 4 for fighter 0 and 2 for fighter 1; a byte of 0 (human) or
  // above 4 reads as 3.
  return is_computer_level(v) ? v : CONTROLLER_DEFAULT_COMPUTER;
}

void controller_set_computer_choice(int fighter, int32_t value) {
  if (!is_computer_level(value)) return;
  auto field = static_cast<uint32_t>(settings[SET_CPU_CHOICES]);
  // Clears only this fighter's byte and keeps all other bits.
  field &= ~(0xffu << shift_of(fighter));
  field |= static_cast<uint32_t>(value) << shift_of(fighter);
  settings[SET_CPU_CHOICES] = static_cast<int32_t>(field);
}
