// What fighters do to each other: hit tests against bodies and guards, the
// per-tick resolution of blades, fists and feet, fatal stabs, damage,
// disarms, and starting attacks.
//
// A blade or a thrown sword on the body kills at once; only unarmed blows
// wear health down (25 from the front, 50 from behind, half for a punch).
// Results go into both fighters' events_new; the fighter logic turns them
// into stuns, knock-downs and shudders on the next tick.
#pragma once

struct Thing;

// Hit classes of player_check_opponent_hit (bit values).
constexpr int HIT_BODY = 1;           // clean body hit
constexpr int HIT_BODY_CROSSED = 2;   // body hit past crossed hands; a guard was possible
constexpr int HIT_BODY_AWAY = 4;      // body hit on a target moving away as fast
constexpr int HIT_GUARD = 8;          // caught by the guard while closing
constexpr int HIT_GUARD_CROSSED = 16; // caught by the guard with the hands crossed
constexpr int HIT_GUARD_AWAY = 32;    // caught by the guard while not closing
constexpr int HIT_BODY_MASK = 0x07;
constexpr int HIT_GUARD_MASK = 0x38;

constexpr int KICK_DAMAGE = 25;         // from the front; doubled from behind
constexpr int PUNCH_DAMAGE = 12;        // from the front; 24 from behind
constexpr int DISARMED_HARMLESS_TICKS = 120;

// The class of a hit by `attacker` (a fighter or a loose sword) at the
// point (x, y) on `target`: 0 for none. `reach` is how far above or below
// the target's hand its guard still catches the point; `strike` is 1 for
// unarmed blows, 0 for blades.
int player_check_opponent_hit(const Thing* attacker, float x, float y, const Thing* target,
                              float reach, int strike);
// For the computer opponent: 0 when the target is missing, dead or
// protected or the point is outside its hit box; 8 when the point is at its
// guard (within reach of its hand, and it is not ducking); else 1.
int player_check_hit_spot(float x, float y, const Thing* target, float reach);
// The point is inside the target's hit box: 12 px wide armed (8 unarmed),
// as tall as the body sprite of its current frame.
bool bbox_hit_ex(const Thing* target, float x, float y);

// A fatal stab at (x, y): takes 100 health and marks the target stabbed.
// Nothing when the target was already killed last tick.
void player_stab_at(Thing* target, float x, float y);
// Takes `amount` health, saturating at the int8 range so a fighter at low
// health never wraps around to full.
void player_take_health(Thing* fighter, int amount);
// The fighter's blocked unarmed blow at (x, y): dust toward the point and a
// thump. Returns the thump's slot.
struct SoundRequest;
SoundRequest* player_block_strike_at(Thing* fighter, float x, float y);
// Knocks the target's sword out of its hand: a loose sword, harmless for
// 120 ticks, spinning away. Null (and nothing happens) when the target is
// unarmed or no sword thing could be made (the target is unarmed then).
Thing* try_disarm_sword(Thing* attacker, Thing* target);

// The per-tick resolution for a living fighter: its guard, its stab point
// and its fist, foot or pommel against the opponent.
void check_hits(Thing* fighter);

// Starts an attack suited to the fighter (stab armed; punch close by or
// kick unarmed); `running` picks the running kick. Always 1.
int try_attack_ex(Thing* fighter, int running);
// An armed fighter with an attack press winds up a throw. 1 when it did.
int try_throw_sword(Thing* fighter);

// Attack states and the stun (entries as the other action states).
void player_anim_stab(Thing* fighter, int entry);   // 1000: the hopping lunge
void player_anim_throw(Thing* fighter, int entry);
void player_anim_punch(Thing* fighter, int entry);
void player_anim_kick(Thing* fighter, int entry);   // 1000, 1001: running kick
void player_anim_stun(Thing* fighter, int entry);
// The fist or foot point of a punch (length 6) or kick (length 8).
void update_fistfight_points(Thing* fighter, float length);
