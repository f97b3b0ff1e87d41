/*
 * Reads and writes each player's key mapping in the settings record and turns it, together with
 * the controller's sticks and D-pad, into one command byte per tick. Every binding and pad option
 * is addressed through binding_field and pad_field, so setters, getters and polling all agree on
 * the layout. Polling runs main_get_cmds -> main_player_poll_cmds -> main_test_player_key for each
 * polled slot -> binding_matches, then ORs in main_player_joy_cmds. Labels share the single buffer
 * in cmds, so each call to main_key_mapping_label overwrites the text the previous call returned.
 */
#include "game/app/commands.h"

#include <cstdio>

#include "game/app/shell.h"
#include "qor/input/input.h"

// The command byte relies on these seven bits together filling exactly the low seven bits.
static_assert((CMD_LEFT | CMD_RIGHT | CMD_UP | CMD_DOWN | CMD_ATTACK | CMD_JUMP | CMD_MENU) == 0x7f,
              "seven distinct command bits; 0x80 stays free");
// The slot numbers used in default_bindings and main_check_start (attack 4, menu 6) depend on this
// order.
static_assert(cmd_slot_bits[0] == CMD_LEFT && cmd_slot_bits[4] == CMD_ATTACK &&
              cmd_slot_bits[6] == CMD_MENU);

namespace {

constexpr int LABEL_CHARS = 6;          // a key name is cut to this many characters
constexpr int32_t FIRST_KEY = 1;        // K_NONE (0) means unbound
constexpr int32_t LAST_KEY = K_COUNT - 1;
constexpr int32_t LAST_BUTTON = INPUT_JOY_BUTTONS - 1;

struct Commands {
  // Sixteen bytes hold both a name cut to LABEL_CHARS and "B" plus a button number up to
  // LAST_BUTTON.
  char label[16] = {};  // last text of main_key_mapping_label, zero-terminated
};
Commands cmds;

bool valid_player(int player) { return player >= 0 && player < CMD_PLAYERS; }
bool valid_slot(int slot) { return slot >= 0 && slot < CMD_SLOTS; }

// Field index of binding (slot, which)'s mode; the key follows it.
int binding_field(int player, int slot, int which) {
  // Any non-zero which selects binding 1; for example, player 1, slot 4, which 1 gives
  // SET_P1_MAPPING + CMD_PLAYER_FIELDS + 18, with its key at + 19.
  return SET_P1_MAPPING + CMD_PLAYER_FIELDS * player + 4 * slot + (which ? 2 : 0);
}

// The pad block of player p starts CMD_PLAYER_FIELDS * p after player 0's, as the header's
// static_assert on SET_P2_PAD requires.
int pad_field(int player, int option) { return SET_P1_PAD + CMD_PLAYER_FIELDS * player + option; }

// No range checks are made here; callers validate player and slot first.
void set_binding(int player, int slot, int which, int32_t mode, int32_t key) {
  const int f = binding_field(player, slot, which);
  settings[f] = mode;
  settings[f + 1] = key;
}

bool key_in_range(int32_t key) { return key >= FIRST_KEY && key <= LAST_KEY; }
bool button_in_range(int32_t button) { return button >= 0 && button <= LAST_BUTTON; }

// One binding against the current key or button states.
bool binding_matches(int player, int32_t mode, int32_t key, int mask) {
  if (mode == CMD_MODE_KEY) {
    // A mask with CMD_POLL_PADS never matches keyboard bindings.
    if (mask & CMD_POLL_PADS) return false;
    // Only the EDGE and HELD bits of mask are compared with the key state; an unbound key (0)
    // fails the range check.
    return key_in_range(key) && (input_key_state(key) & mask & (CMD_POLL_EDGE | CMD_POLL_HELD)) != 0;
  }
  // Any non-zero mode counts as a button; a player with no controller (null state) never matches.
  if (!button_in_range(key)) return false;
  const JoyState* js = input_joy(player);
  return js && (js->buttons[key] & mask & (CMD_POLL_EDGE | CMD_POLL_HELD)) != 0;
}

// Stored dead-zone percent -> stick threshold, 0.05..0.99.
float dead_zone(int32_t percent) {
  if (percent < 5) return 0.05f;
  if (percent >= 99) return 0.99f;
  return static_cast<float>(percent) / 100.0f;
}

struct DefaultBinding {
  int player, slot, which;
  int32_t mode, key;
};
// Pairs that are not listed stay keyboard key 0, meaning unbound, because
// main_setup_default_mappings clears every field before applying this table.
constexpr DefaultBinding default_bindings[] = {
    {0, 0, 0, CMD_MODE_KEY, K_A},       {0, 1, 0, CMD_MODE_KEY, K_D},
    {0, 2, 0, CMD_MODE_KEY, K_W},       {0, 3, 0, CMD_MODE_KEY, K_S},
    {0, 4, 0, CMD_MODE_KEY, K_B},       {0, 4, 1, CMD_MODE_BUTTON, 2},
    {0, 5, 0, CMD_MODE_KEY, K_V},       {0, 5, 1, CMD_MODE_BUTTON, 0},
    {0, 6, 0, CMD_MODE_KEY, K_P},       {0, 6, 1, CMD_MODE_BUTTON, 7},
    {1, 0, 0, CMD_MODE_KEY, K_LEFT},    {1, 1, 0, CMD_MODE_KEY, K_RIGHT},
    {1, 2, 0, CMD_MODE_KEY, K_UP},      {1, 3, 0, CMD_MODE_KEY, K_DOWN},
    {1, 4, 0, CMD_MODE_KEY, K_PERIOD},  {1, 4, 1, CMD_MODE_BUTTON, 2},
    {1, 5, 0, CMD_MODE_KEY, K_COMMA},   {1, 5, 1, CMD_MODE_BUTTON, 0},
    // Start (button 7 of a known pad) opens the menu for either player.
    {1, 6, 1, CMD_MODE_BUTTON, 7},
};

// Left stick on, right stick off, D-pad on, dead zone 15 %.
constexpr int32_t default_pad[SET_PAD_FIELDS] = {1, 0, 1, 15};

}  // namespace

void main_setup_default_mappings() {
  // Clears the unpolled slots 7..9 as well, so they end up unbound.
  for (int f = SET_P1_MAPPING; f < SET_P2_PAD + SET_PAD_FIELDS; f++) settings[f] = 0;
  for (const DefaultBinding& b : default_bindings) {
    set_binding(b.player, b.slot, b.which, b.mode, b.key);
  }
  for (int p = 0; p < CMD_PLAYERS; p++) {
    for (int o = 0; o < SET_PAD_FIELDS; o++) settings[pad_field(p, o)] = default_pad[o];
  }
}

int main_set_player_key_mapping(int player, int slot, int which, int32_t mode, int32_t key) {
  // Neither which nor mode is checked: which only picks offset 0 or 2, so any value stays inside
  // the slot.
  if (!valid_player(player) || !valid_slot(slot) || key < 0) return 0;
  set_binding(player, slot, which, mode, key);
  return 1;
}

int32_t main_get_player_key_mapping_keyid(int player, int slot, int which) {
  if (!valid_player(player) || !valid_slot(slot)) return 0;
  return settings[binding_field(player, slot, which) + 1];
}

int32_t main_get_player_key_mapping_mode(int player, int slot, int which) {
  if (!valid_player(player) || !valid_slot(slot)) return 0;
  return settings[binding_field(player, slot, which)];
}

int replace_and_set_key_mapping(int player, int slot, int which, int32_t mode, int32_t key) {
  // Returns before clearing anything, so a refused call changes nothing.
  if (!valid_player(player) || !valid_slot(slot) || key < 0) return 0;
  // Every non-zero mode is a controller button, so compare by meaning.
  const bool button = mode != CMD_MODE_KEY;
  // Scans all ten slots of this player only, the target binding included. For example, binding K_A
  // to player 0's slot 1 unbinds slot 0, so A then drives only right.
  for (int s = 0; s < CMD_SLOTS; s++) {
    for (int w = 0; w < CMD_BINDINGS; w++) {
      const int f = binding_field(player, s, w);
      if ((settings[f] != CMD_MODE_KEY) == button && settings[f + 1] == key) {
        set_binding(player, s, w, CMD_MODE_KEY, 0);
      }
    }
  }
  return main_set_player_key_mapping(player, slot, which, mode, key);
}

int main_test_player_key(int player, int slot, int mask) {
  if (!valid_player(player) || !valid_slot(slot)) return 0;
  for (int w = 0; w < CMD_BINDINGS; w++) {
    const int f = binding_field(player, slot, w);
    if (binding_matches(player, settings[f], settings[f + 1], mask)) return 1;
  }
  return 0;
}

uint8_t main_player_joy_cmds(int player) {
  if (!valid_player(player)) return 0;
  const JoyState* js = input_joy(player);
  if (!js) return 0;
  // Each enabled source adds to one sum, so sources can cancel each other: a stick at -1 plus a
  // D-pad at +1 gives 0 and no horizontal bit.
  const float d = dead_zone(settings[pad_field(player, CMD_PAD_DEAD_ZONE)]);
  float x = 0.0f, y = 0.0f;
  if (settings[pad_field(player, CMD_PAD_LEFT_STICK)]) {
    x = js->axes[0];
    y = js->axes[1];
  }
  if (settings[pad_field(player, CMD_PAD_RIGHT_STICK)]) {
    x += js->axes[3];
    y += js->axes[4];
  }
  if (settings[pad_field(player, CMD_PAD_DPAD)]) {
    x += static_cast<float>(js->hats[0].x);
    y += static_cast<float>(js->hats[0].y);
  }
  uint8_t bits = 0;
  // At most one bit per axis is set; a positive y means down.
  if (x > d) {
    bits |= CMD_RIGHT;
  } else if (x < -d) {
    bits |= CMD_LEFT;
  }
  if (y > d) {
    bits |= CMD_DOWN;
  } else if (y < -d) {
    bits |= CMD_UP;
  }
  return bits;
}

uint8_t main_player_poll_cmds(int player, int mask) {
  uint8_t bits = 0;
  for (int s = 0; s < CMD_POLLED_SLOTS; s++) {
    if (main_test_player_key(player, s, mask)) bits |= cmd_slot_bits[s];
  }
  // Stick and D-pad directions ignore mask, so even an edge poll reports a held direction on every
  // tick.
  return static_cast<uint8_t>(bits | main_player_joy_cmds(player));
}

uint8_t main_get_cmds(int player) {
  if (main_is_paused()) return 0;
  return main_player_poll_cmds(player, CMD_POLL_EDGE);
}

int main_check_start() {
  if (main_is_paused()) return 0;
  constexpr int attack_slot = 4;
  static_assert(cmd_slot_bits[attack_slot] == CMD_ATTACK);
  // Checks the attack slot of both players with edge states, which covers controller buttons as
  // well as keys.
  return main_test_player_key(0, attack_slot, CMD_POLL_EDGE) ||
                 main_test_player_key(1, attack_slot, CMD_POLL_EDGE)
             ? 1
             : 0;
}

const char* main_key_mapping_label(int player, int slot, int which, const char* idle) {
  const int32_t mode = main_get_player_key_mapping_mode(player, slot, which);
  const int32_t key = main_get_player_key_mapping_keyid(player, slot, which);
  // Out-of-range players or slots read as mode 0, key 0, and so show idle.
  if (mode == CMD_MODE_KEY && key == 0) return idle;
  if (mode != CMD_MODE_KEY) {
    if (!button_in_range(key)) return "INVALID";
    std::snprintf(cmds.label, sizeof cmds.label, "B%d", static_cast<int>(key));
    return cmds.label;
  }
  if (!key_in_range(key)) return "INVALID";
  // %.* cuts the key's name to LABEL_CHARS characters.
  std::snprintf(cmds.label, sizeof cmds.label, "%.*s", LABEL_CHARS, input_name(key));
  return cmds.label;
}
