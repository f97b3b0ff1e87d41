// The command byte: what a player (or the computer) asks its fighter to do
// in one tick. Produced by the key mapping and the computer opponent, read
// by the fighters' states.
#pragma once

#include <cstdint>

// Command bits. 0x80 is never produced.
constexpr uint8_t CMD_ATTACK = 0x01;  // attack / throw; select in menus
constexpr uint8_t CMD_JUMP = 0x02;
constexpr uint8_t CMD_RIGHT = 0x04;   // horizontal axis +1
constexpr uint8_t CMD_LEFT = 0x08;    // horizontal axis -1 unless CMD_RIGHT is set
constexpr uint8_t CMD_DOWN = 0x10;    // vertical axis +1
constexpr uint8_t CMD_UP = 0x20;      // vertical axis -1 unless CMD_DOWN is set
constexpr uint8_t CMD_MENU = 0x40;    // raises the player's cursor over a match

// Axes of a command byte as a fighter reads them: right wins over left, down
// over up (a player holding both directions still moves).
constexpr int main_cmd_axis_x(uint8_t cmds) {
  return (cmds & CMD_RIGHT) ? 1 : ((cmds & CMD_LEFT) ? -1 : 0);
}
constexpr int main_cmd_axis_y(uint8_t cmds) {
  return (cmds & CMD_DOWN) ? 1 : ((cmds & CMD_UP) ? -1 : 0);
}
