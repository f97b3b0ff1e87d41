// Player commands: each player's fighter and menu cursor are driven by one
// byte of command bits per tick, read from that player's key mapping (two
// bindings per command, each a keyboard key or a button of the player's
// controller) and from the controller's sticks and D-pad.
//
// The mapping lives in the settings record. Binding (slot s, which w) of
// player p is the field pair (mode, key) at SET_P1_MAPPING + 44p + 4s + 2w:
// mode 0 = keyboard (key = framework key code, 0 = unbound), any other mode =
// controller button (key = button number; the controller is joystick slot p).
// The 20 bindings of a player are followed by four controller options: left
// stick on, right stick on, D-pad on, dead zone in percent.
//
// Stored values are never trusted: a keyboard key outside 1..97 or a button
// outside 0..255 never matches and is labelled "INVALID", but is left in the
// record as it was.
#pragma once

#include <cstdint>

#include "game/app/settings.h"
#include "game/fighters/command_bits.h"


constexpr int CMD_PLAYERS = 2;
constexpr int CMD_SLOTS = 10;         // mapping slots per player; only 0..6 are polled
constexpr int CMD_POLLED_SLOTS = 7;
constexpr int CMD_BINDINGS = 2;       // bindings per slot

// Mapping slot -> command bit, for the polled slots.
constexpr uint8_t cmd_slot_bits[CMD_POLLED_SLOTS] = {
    CMD_LEFT, CMD_RIGHT, CMD_UP, CMD_DOWN, CMD_ATTACK, CMD_JUMP, CMD_MENU,
};

// Binding modes.
constexpr int32_t CMD_MODE_KEY = 0;
constexpr int32_t CMD_MODE_BUTTON = 1;

// Controller options, offsets within a player's pad block.
constexpr int CMD_PAD_LEFT_STICK = 0;
constexpr int CMD_PAD_RIGHT_STICK = 1;
constexpr int CMD_PAD_DPAD = 2;
constexpr int CMD_PAD_DEAD_ZONE = 3;  // percent; read as 0.05..0.99

constexpr int CMD_PLAYER_FIELDS = SET_P2_MAPPING - SET_P1_MAPPING;  // 44
static_assert(CMD_PLAYER_FIELDS == CMD_SLOTS * CMD_BINDINGS * 2 + SET_PAD_FIELDS);
static_assert(SET_P2_PAD - SET_P1_PAD == CMD_PLAYER_FIELDS);
static_assert(SET_MAPPING_FIELDS == CMD_SLOTS * CMD_BINDINGS * 2);

// Input mask of main_test_player_key / main_player_poll_cmds.
constexpr int CMD_POLL_EDGE = 1;      // keys and buttons that went down this tick
constexpr int CMD_POLL_HELD = 2;      // keys and buttons held
constexpr int CMD_POLL_PADS = 4;      // with EDGE or HELD: controller bindings only, no keyboard keys


// Both players' mappings and controller options to their defaults.
void main_setup_default_mappings();
// 1, or 0 with no change when player or slot is out of range or key < 0.
// which != 0 selects binding 1.
int main_set_player_key_mapping(int player, int slot, int which, int32_t mode, int32_t key);
// The stored key / mode; 0 when player or slot is out of range.
int32_t main_get_player_key_mapping_keyid(int player, int slot, int which);
int32_t main_get_player_key_mapping_mode(int player, int slot, int which);
// Binds (mode, key) after unbinding it from every other binding of the
// player, so a key or button drives at most one command of a player.
// Returns what main_set_player_key_mapping returns; on 0 nothing changed.
int replace_and_set_key_mapping(int player, int slot, int which, int32_t mode, int32_t key);

// 1 when either binding of the slot has a state with any bit of mask.
int main_test_player_key(int player, int slot, int mask);
// Direction bits from the player's controller sticks and D-pad (their
// current position).
uint8_t main_player_joy_cmds(int player);
// The player's command byte: mapped keys and buttons tested with mask, and
// the controller directions always at their current position.
uint8_t main_player_poll_cmds(int player, int mask);
// 0 while the shell is paused, else the player's edge commands.
uint8_t main_get_cmds(int player);
// 1 when either player's attack went down this tick (0 while paused).
int main_check_start();

// The text a binding button shows: idle for an unbound binding, "B<n>" for a
// controller button, the key's name cut to 6 characters, or "INVALID" for a
// stored key or button that cannot exist. Points into a buffer that the next
// call overwrites.
const char* main_key_mapping_label(int player, int slot, int which, const char* idle);

