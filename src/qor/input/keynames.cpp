// Display names of the framework key codes (the remap screen shows them).

#include <array>
#include <string_view>

#include "qor/input/input.h"

namespace {

// Indexed by key code; each name is the code's identifier without "K_".
constexpr std::array<const char*, K_COUNT> key_names = {
    "NONE",      "MOUSE",       "UP",          "DOWN",      "LEFT",     "RIGHT",
    "HOME",      "END",         "ENTER",       "SPACE",     "TAB",      "ESC",
    "BS",        "DEL",         "0",           "1",         "2",        "3",
    "4",         "5",           "6",           "7",         "8",        "9",
    "AMPERSAND", "ASTERISK",    "SLASH",       "PLUS",      "MINUS",    "EQUALS",
    "CARET",     "TILDE",       "APOSTROPHE",  "COMMA",     "PERIOD",   "F1",
    "F2",        "F3",          "F4",          "F5",        "F6",       "F7",
    "F8",        "F9",          "F10",         "F11",       "F12",      "A",
    "B",         "C",           "D",           "E",         "F",        "G",
    "H",         "I",           "J",           "K",         "L",        "M",
    "N",         "O",           "P",           "Q",         "R",        "S",
    "T",         "U",           "V",           "W",         "X",        "Y",
    "Z",         "KP0",         "KP1",         "KP2",       "KP3",      "KP4",
    "KP5",       "KP6",         "KP7",         "KP8",       "KP9",      "KP_PERIOD",
    "KP_DIVIDE", "KP_MULTIPLY", "KP_MINUS",    "KP_PLUS",   "KP_ENTER", "KP_EQUALS",
    "RSHIFT",    "LSHIFT",      "RCTRL",       "LCTRL",     "RALT",     "LALT",
    "PGUP",      "PGDN",
};

// Spot checks that the table lines up with the enum at both ends and in the
// middle of each run.
static_assert(std::string_view(key_names[K_NONE]) == "NONE");
static_assert(std::string_view(key_names[K_ESC]) == "ESC");
static_assert(std::string_view(key_names[K_9]) == "9");
static_assert(std::string_view(key_names[K_PERIOD]) == "PERIOD");
static_assert(std::string_view(key_names[K_F12]) == "F12");
static_assert(std::string_view(key_names[K_Z]) == "Z");
static_assert(std::string_view(key_names[K_KP_EQUALS]) == "KP_EQUALS");
static_assert(std::string_view(key_names[K_PGDN]) == "PGDN");

}  // namespace

const char* input_name(int code) {
  // Stored settings may hold any integer; never index outside the table.
  if (code < 0 || code >= K_COUNT) return "INVALID";
  return key_names[static_cast<std::size_t>(code)];
}
