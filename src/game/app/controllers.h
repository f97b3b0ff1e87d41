// Who plays a fighter: a player at the keys, the computer guard (which only
// guards), or the computer opponent at one of its levels. A controller's
// value is the fighter's computer-control setting (settings fields 8 and 9);
// its name is what the command lines take, its label what the menus show.
#pragma once

#include <cstdint>

struct ControllerName {
  const char* name;   // command line: lower case
  const char* label;  // menus: the font's capitals
  int32_t value;      // the computer-control setting
};

// In the order the usage texts and the options chooser list them.
constexpr ControllerName CONTROLLER_NAMES[] = {
    {"human", "PLAYR", 0}, {"guard", "GUARD", 1}, {"easy", "EASY", 2},
    {"normal", "NORMAL", 3}, {"hard", "HARD", 4},
};
constexpr int CONTROLLER_COUNT = sizeof(CONTROLLER_NAMES) / sizeof(CONTROLLER_NAMES[0]);
static_assert(CONTROLLER_NAMES[0].value == 0, "the first name is the human player");
constexpr int32_t CONTROLLER_HUMAN = 0;
constexpr int32_t CONTROLLER_GUARD = 1;
constexpr int32_t CONTROLLER_HARD = 4;
// What a bare --cpu0/--cpu1 selects, and what a side's computer plays at
// until a level has been chosen in the options.
constexpr int32_t CONTROLLER_DEFAULT_COMPUTER = 3;  // NORMAL

// The value of a name; -1 for an unknown name or none.
int32_t controller_of_name(const char* name);
// The menu label of a setting's value. Any other non-zero value (an old or
// damaged file) is the guard, as the game plays it.
const char* controller_label(int32_t value);

// The computer level (1..4) that fighter 0 or 1 plays at when its main-menu
// toggle hands it to the computer: kept in settings field 12, one byte a
// side, so the 452-byte file keeps its layout. An unset or damaged byte
// reads as CONTROLLER_DEFAULT_COMPUTER.
int32_t controller_computer_choice(int fighter);
// Stores a computer level (1..4) for fighter 0 or 1; others are ignored.
void controller_set_computer_choice(int fighter, int32_t value);
