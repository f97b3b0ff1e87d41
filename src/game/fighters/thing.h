// Things: the one record of every moving object of a match (fighters, loose
// swords, hazards, mines) and the fixed pool that holds them.
//
// The pool has 16 slots; slot 0 is never handed out, so at most 15 things
// exist at once. A full pool is a normal result: thing_new returns null and
// the caller skips whatever it wanted to make. The pool search is circular
// and starts at the slot handed out last.
//
// Units everywhere: positions in map pixels (x right, y down), velocities in
// pixels per logic tick, timers in logic ticks, angles in degrees.
#pragma once

#include <array>
#include <cstdint>

#include "game/fighters/command_bits.h"
#include "game/world/palette.h"

struct Thing;

// An action state: called once per tick with entry 0, and once on entry with
// 1 (or 1000 / 1001 for the alternative entries).
using thing_state_fn = void (*)(Thing* thing, int entry);

enum class ThingKind : uint8_t {
  none = 0,     // a free slot
  fighter = 1,  // a Player
  sword = 2,    // loose: thrown, dropped or flung
  hazard = 3,   // falling, bouncing killer placed by a tile
  mine = 4,     // beeping, then exploding
};

// Event bits (events_new gathered this tick, events = last tick's,
// events_old = the tick before).
constexpr uint32_t EV_BODY_CONTACT = 0x01;      // bodies touched and were pushed apart
constexpr uint32_t EV_GUARD_CAUGHT = 0x02;      // own guard caught a blade, blow or flying sword
constexpr uint32_t EV_STRIKE_GUARDED = 0x04;    // own strike was guarded, or hit a wall
constexpr uint32_t EV_CLASH = 0x08;             // point-on-point clash
constexpr uint32_t EV_BLADES_LEVEL = 0x10;      // blades level and in contact
constexpr uint32_t EV_HEAVY_BLOW = 0x20;        // a kick landed on this fighter
constexpr uint32_t EV_BLADES_CROSSED = 0x40;
constexpr uint32_t EV_KNOCKED_DOWN = 0x80;      // an opponent landed on its head
constexpr uint32_t EV_GRIND = 0x100;            // blades grind with sparks
constexpr uint32_t EV_BLOODLESS_DEATH = 0x200;  // an unarmed blow took the last health
constexpr uint32_t EV_KILLED = 0x400;           // the match update calls player_die
constexpr uint32_t EV_BLADES_CLOSE = 0x1000;    // blades level and close
constexpr uint32_t EV_PUSH_SAME = 0x8000;       // contact, opponent pushes the same way
constexpr uint32_t EV_PUSH_AGAINST = 0x10000;   // contact, pushing against each other
constexpr uint32_t EV_PUSHED_TO_HEIGHT = 0x20000;
constexpr uint32_t EV_OPP_PUSH_SAME = 0x40000;     // the opponent's side of EV_PUSH_SAME
constexpr uint32_t EV_OPP_PUSH_AGAINST = 0x80000;  // the opponent's side of EV_PUSH_AGAINST
constexpr uint32_t EV_DISARMED = 0x100000;      // disarmed, or disarming
constexpr uint32_t EV_BIND_BLOCKED = 0x200000;  // a stab begun in a bind was blocked
constexpr uint32_t EV_STABBED = 0x400000;       // stabbed or struck
// Any of these stuns a living fighter on the next tick.
constexpr uint32_t EV_STUN_MASK = EV_DISARMED | EV_BIND_BLOCKED | EV_STABBED;

// Action bits, set by the current action state and by combat; cleared on
// every state switch.
constexpr uint32_t ACT_THROW_RELEASED = 0x01;
constexpr uint32_t ACT_THRUST = 0x02;      // the state, not the stick, sets the arm height
constexpr uint32_t ACT_RETURNING = 0x04;   // thrust over, arm coming back
constexpr uint32_t ACT_BLOCKED = 0x08;
constexpr uint32_t ACT_POINT_LIVE = 0x10;
constexpr uint32_t ACT_BLOW_LIVE = 0x20;   // fist, foot or pommel
constexpr uint32_t ACT_IN_CONTACT = 0x40;  // stab began in blade contact: cannot reach the body
constexpr uint32_t ACT_KNOCKDOWN = 0x80;   // airborne or crouching blow
constexpr uint32_t ACT_WALL_STRUCK = 0x100;
constexpr uint32_t ACT_GUARD = 0x400;      // blade held forward: kills whoever runs onto it
constexpr uint32_t ACT_BIND_STAB = 0x800;
constexpr uint32_t ACT_BEAT_STAB = 0x1000;
constexpr uint32_t ACT_CONNECTED = 0x4000;
constexpr uint32_t ACT_HALF_TIME = 0x8000;
// Thrust, return or blocked: the blade is busy with a strike.
constexpr uint32_t ACT_STRIKE_MASK = ACT_THRUST | ACT_RETURNING | ACT_BLOCKED;

// Poses, read by the renderer and by combat.
constexpr uint8_t POSE_NONE = 0;      // run, jump and states that set none
constexpr uint8_t POSE_ARMED = 1;     // armed stance and stab
constexpr uint8_t POSE_UNARMED = 2;   // unarmed stance, punch and kick
constexpr uint8_t POSE_DUCK = 3;
constexpr uint8_t POSE_THROW = 4;
constexpr uint8_t POSE_DEAD = 8;
constexpr uint8_t POSE_VINTREL = 9;
constexpr uint8_t POSE_STUNNED = 10;

// Collision bits of one movement step.
constexpr uint8_t BUMP_FLOOR = 0x01;
constexpr uint8_t BUMP_CEILING = 0x02;
constexpr uint8_t BUMP_WALL_RIGHT = 0x04;  // hit a wall while moving right
constexpr uint8_t BUMP_WALL_LEFT = 0x08;   // hit a wall while moving left
constexpr uint8_t BUMP_WALLS = BUMP_WALL_RIGHT | BUMP_WALL_LEFT;

// Overhead icons (sprite frames).
constexpr uint8_t ICON_EXHAUSTED = 33;
constexpr uint8_t ICON_STUNNED = 63;

constexpr int PLAYER_FULL_HEALTH = 100;
constexpr int RESPAWN_DELAY_TICKS = 120;  // `dead` at death
constexpr float FIGHTER_RADIUS = 6.0f;
constexpr float SWORD_RADIUS = 4.0f;

// Fields marked "cleared on switch" are zeroed by anim_switch_ex.
struct Thing {
  uint8_t slot;          // 0 = free; in use: its own slot index 1..15
  ThingKind kind;
  int8_t layer;          // drawing pass: fighter 0, -2 punch/kick, 1 dead; sword -2 at rest. Cleared on switch
  uint32_t frame;        // body frame: fighter sheet cell; hazard: sprite id. Cleared on switch
  uint8_t frame2;        // arm / weapon overlay frame. Cleared on switch
  uint8_t frame3;        // leg overlay frame (punch, kick). Cleared on switch
  uint8_t owner;         // fighter index 0/1: own index, or who last held the sword
  uint8_t sword_colour;  // fighter index whose colour the (held) sword carries
  int8_t freeze;         // hit-stop ticks: while non-zero the thing is not updated
  uint8_t state_a;       // action-state scratch. Cleared on switch
  uint8_t state_b;       // action-state scratch. Cleared on switch
  uint8_t hidden;        // 1 = not drawn (sank into a liquid)
  uint8_t unarmed;       // fighter: 1 = holds no sword
  uint8_t ghost;         // 1 = left out of the body push-apart. Cleared on switch
  uint8_t no_gravity;    // 1 = no gravity at the end of the fighter tick
  uint8_t no_move;       // fighter: 1 = velocity zeroed, movement skipped. Cleared on switch
  int32_t dead;          // fighter: 0 alive, else ticks until respawn
  int32_t icon_timer;    // ticks the overhead icon stays up
  uint8_t icon;          // overhead icon frame (ICON_*)
  float x, y;            // position; a fighter's is its feet, the only point that meets the map
  float old_x, old_y;    // position after the previous movement step
  float vx, vy;          // velocity
  float tip_vx, tip_vy;  // fighter: sword tip travel this tick. Cleared on switch
  float push_x, push_y;  // fighter: impulse gathered this tick, added to v after the thing pass
  float hand_x, hand_y;  // fighter: sword hand
  float tip_x, tip_y;    // fighter: sword tip
  float radius;          // body radius: 6 fighter, 4 sword
  uint32_t events;       // fighter: event bits of the previous tick (EV_*)
  uint32_t events_old;   // fighter: event bits of the tick before that
  uint8_t pose;          // fighter: POSE_*. Cleared on switch
  int32_t timer;         // protection ticks: no hit lands while non-zero (15 after respawn)
  uint32_t action;       // fighter: ACT_* bits of the current state. Cleared on switch
  uint32_t events_new;   // fighter: event bits gathered during this tick
  uint8_t stage;         // state sub-stage; 1 fell out, 2 sank; sword 1 spinning. Cleared on switch
  int8_t cooldown;       // state countdown ticks; loose sword: harmless while > 0. Cleared
  uint32_t count;        // ticks in the current state. Cleared on switch
  uint8_t state_c;       // jump: wall jumps used; further state scratch. Cleared on switch
  uint8_t state_d;       // jump: 1 = no throw, attack or turning. Cleared on switch
  float phase;           // animation phase (run cycle 0..100, sway, air ticks). Cleared on switch
  int8_t facing;         // +1 right, -1 left
  int8_t shake;          // signed shudder, one step toward 0 per fighter tick
  int8_t health;         // fighter: 100 full; killed at the end of a tick at <= 0
  uint8_t room;          // room slot before the last horizontal step
  int8_t goal_dir;       // fighter: direction to run to win (+1 fighter 0, -1 fighter 1)
  uint8_t room_exit;     // fighter: 1 for the tick the leader crosses into its next room
  uint8_t cmds_old;      // CMD_* bits of the previous tick
  uint8_t cmds;          // CMD_* bits of this tick
  uint8_t jump_press;    // jump buffer: 10 on a new press, counts down, zeroed when used
  uint8_t attack_press;  // attack buffer, as jump_press
  float axis_x, axis_y;  // analogue direction -1..1 (+1 right / down)
  uint8_t bumped_old;    // BUMP_* bits of the previous movement step
  uint8_t bumped;        // BUMP_* bits of this movement step
  float thrust;          // sword thrust (moves the hand forward); x 0.8 every fighter tick
  float reach;           // sword extension 0..1 (blade length)
  float angle;           // fighter: drawn blade rotation; sword: heading of flight
  float wobble;          // sword-arm shudder amplitude
  float arm;             // fighter: arm height -80..80 degrees, negative higher; sword: rotation
  float arm_smooth;      // lagging copy of arm
  float arm_target;      // fighter: height the arm moves toward; sword: spin degrees per tick
  int32_t clash;         // ticks the arm was held off level (0..10); 15 after a clash
  float spin_angle;      // body tilt of the vintrel dive
  float threat_x, threat_y;  // computer guard: the danger picked this tick; (0, 0) none
  float aim_x, aim_y;        // computer guard: that danger 5 ticks ahead; kept between ticks
  Rgba colour;           // body colour
  Rgba colour2;          // shade colour
  thing_state_fn state_fn;  // current action state; null = none
};

// Fighters are Things of kind fighter.
using Player = Thing;

constexpr int THING_POOL_SIZE = 16;
static_assert(THING_POOL_SIZE == 16, "slot numbers are stored in uint8 and 1..15 are usable");

struct ThingPool {
  std::array<Thing, THING_POOL_SIZE> things;  // slot 0 is never handed out
  int things_allocated;                       // slots in use, 0..15
  int latest;                                 // slot handed out last; the search starts here
};

extern ThingPool thing_pool;

// Empties the pool; the next search starts at slot 1.
void things_reset();
// A zeroed thing of `kind` with colour (1,1,1,1), or null when every slot
// is taken.
Thing* thing_new(ThingKind kind);
// Frees the thing's slot; freeing a free slot does nothing.
void thing_free(Thing* thing);
// Thing in slot s (0..15), or null when the slot is free or out of range.
Thing* thing_at(int slot);

// Makes fighter `index` (0 or 1) at the map centre, replacing the old one.
// Null when the pool is full.
Thing* player_new(int index);
void player_free(int index);
// The other fighter (null for a null argument).
Thing* player_opponent(const Thing* fighter);

// A new loose sword; when the pool is full the first sword after `latest`
// gives up its slot. Null when there is neither a slot nor a sword.
Thing* sword_new();

// Room slot of a horizontal position: trunc(x / room width) clamped to the
// arena's slots; 0 for a non-finite x or before a map exists.
int thing_roomnum(float x);
