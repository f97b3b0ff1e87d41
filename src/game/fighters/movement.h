// Fighter movement through the tile map, collision with it and between
// bodies, and the small movement rules the action states share.
//
// A fighter meets the map as one point, its feet (x, y). Each tick moves it
// horizontally, then vertically; a step into a solid tile is taken back and
// reported in `bumped` (BUMP_*), which the action states read on the next
// call. Its body radius matters only against other things.
#pragma once

#include "game/fighters/thing.h"
#include "qor/util/calc.h"

// The movement numbers (pixels, ticks).
constexpr float FIGHTER_GRAVITY = 0.15f;      // added to vy at the end of every fighter tick
constexpr float BRAKE_FLOOR = 0.9f;           // vx factor per tick on the floor
constexpr float BRAKE_AIR = 0.89f;            // vx factor per tick in the air
constexpr float SPEED_CAP = 3.0f;             // |v| limit applied with the brakes
constexpr float STOP_SPEED_SQ = 0.01f;        // vx^2 below this stops
constexpr float STANCE_DAMP = 0.85f;          // vx factor per stance tick
constexpr float RUN_ACCEL = 0.21f;            // x axis_x per tick: stance, run and air control
constexpr float UNARMED_RUN_BOOST = 1.2f;     // run acceleration factor without a sword
constexpr float JUMP_VY = -2.75f;
constexpr float JUMP_VX_KEEP = 0.5f;          // vx factor on take-off
constexpr float WALL_JUMP_VX = 2.0f;          // away from the wall
constexpr float WALL_JUMP_DECAY = 0.25f;      // impulse / (1 + 0.25 n) after n wall jumps
constexpr int MAX_WALL_JUMPS = 3;             // per airborne spell
constexpr float WALL_JUMP_MIN_VY = -2.0625f;  // no wall jump while rising faster
constexpr float WALL_JUMP_REACH = 6.0f;       // wall this close to the feet allows a wall jump
constexpr float WALL_SLIDE_BASE = 0.5f;       // vy factor on a wall ...
constexpr float WALL_SLIDE_PER_JUMP = 0.15f;  // ... plus this per wall jump used
constexpr float WALL_SLIDE_MAX = 0.9f;
constexpr float WALL_CLING = 0.3f;            // vy taken off before the first wall jump
constexpr float CEILING_BUMP_VY = -0.15f;
constexpr float CEILING_BUMP_VX_KEEP = 0.5f;
constexpr float HEAD_BUMP_VY = -2.0f;
constexpr float FLOOR_REST_GAP = 0.15f;       // feet rest this far above a floor / below a ceiling
constexpr float HARD_LANDING_VY = 1.5f;       // landing faster than this raises dust
constexpr float ROOM_EDGE_MARGIN = 8.0f;      // clamp distance from the active room's edges
constexpr float SPIKES_SLOW_VY = 0.15f;       // spikes stab below this fall speed ...
constexpr float SPIKES_FAST_VY = 0.45f;       // ... or above this one (resting is exactly 0.15)
constexpr int CREEPY_SOUND_GAP = 15;          // framework ticks between high-water groans
constexpr float CRAWL_SPEED = 0.25f;

struct TilePos {
  int col, row;
};

enum class CollideAxis { horizontal, vertical };

// One movement step of a fighter (not frozen, no_move 0).
void player_update_movement(Thing* fighter);
// The code (kind) of the solid tile at (x, y), or 0. On a hit the thing's
// position falls back to old_x / old_y on the axes the step crossed.
int check_map_collide(Thing* thing, float x, float y, CollideAxis axis);
// Push-out for a point inside a solid tile: half the way to just inside the
// nearest free tile within 4 tiles (zero when none).
Vec2 resolve_pos_dir(float x, float y);
// Whole pixel of a coordinate (truncated) for integer tile look-ups;
// non-finite and absurd values land far outside the map instead of
// overflowing the conversion.
int pixel_int(float v);
// Tile of a pixel position (truncating); (-1, -1) for non-finite input.
TilePos pos_to_tile(float x, float y);
// Pixel centre of a tile.
Vec2 tile_to_pos(int col, int row);
Vec2 pos_snap_to_center(float x, float y);
// Velocity exchange of two touching circles along their centre line, with
// factor k (1 = full exchange). Positions are not changed.
void circle_collide(Thing* a, Thing* b, float k);
// Pushes a living, solid fighter and every other living, solid thing it
// overlaps apart horizontally, trades their horizontal velocities and
// raises EV_BODY_CONTACT on both.
void player_body_contact(Thing* fighter);

void apply_brakes(Thing* thing);
void update_vel_flip(Thing* fighter);
void do_jump(Thing* fighter);
// Each returns 1 when it switched the fighter's state.
int try_jump(Thing* fighter);
int try_run(Thing* fighter);
int try_duck(Thing* fighter, int slide);
// Landing on the opponent's head: knocks it down and bounces. 1 when it did.
int head_bump(Thing* fighter);
void slide_sound(float vx, float vy);
