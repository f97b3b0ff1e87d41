// Hazards and mines, the two dangerous things a room holds besides the
// fighters' swords, and the per-tick list of dangers the computer guard
// reads.
//
// A hazard is a heavy spiked ball that a room's spawner cell drops on every
// room reset: it falls and bounces like a sword (tested 6 px above its
// point) and kills any fighter it touches who is not in its respawn
// protection. A mine is made when something lands hard on a mine tile: it
// beeps five times 8 ticks apart and explodes with a sixth beep 45 ticks
// after it was set off, killing fighters within 24 px and throwing
// everything within 32 px. The mine tile's param byte is 1 while its mine
// is armed.
//
// The match update decrements a hazard's or mine's `cooldown` before it
// calls the thing's state function.
#pragma once

struct Thing;

constexpr int MINE_FUSE_TICKS = 45;          // set off to explosion
constexpr int MINE_BEEP_PERIOD = 8;          // ticks between beeps
constexpr float MINE_KILL_RADIUS = 24.0f;    // pixels: dies unless protected
constexpr float MINE_THROW_RADIUS = 32.0f;   // pixels: thrown
constexpr float HAZARD_TOUCH_RADIUS = 10.0f; // pixels between hazard and feet
constexpr int HAZARD_TILE_SPRITE = 109;      // cell of the tile sheet
constexpr int HAZARD_TIMER = 5;              // kept running: nothing hits a hazard

// The state function of a hazard (entry ignored): one movement tick.
void hazard_anim(Thing* hazard, int entry);
// One tick of a hazard: gravity, the map, bounces, touching fighters, and
// leaving the game once out of the active room or below the map.
void hazard_update_movement(Thing* hazard);
// The state function of a mine (entry ignored): the beeps and the blast.
void mine_anim(Thing* mine, int entry);
// Sets off the mine tile holding the pixel position (x, y), if any.
void trigger_mine_pos(float x, float y);

// Entry `index` of this tick's danger list (the fighters and dangerous
// flying swords), or null past its end.
Thing* game_danger_thing(int index);
