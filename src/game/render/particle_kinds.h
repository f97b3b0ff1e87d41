// Update and draw functions of the game's particle kinds, the sprite cells
// they use and the meaning each kind gives to the particle's free fields.
// The creators that set them up are in game_particles.h and ambience.h.
//
// Units: world pixels (y downwards), pixels per tick, degrees, logic ticks.
// Updates may use the game's random generator (they are part of the match);
// draw functions never do.
#pragma once

#include <cstdint>

struct Particle;

// Drawing layers, in the order the scene draws them: 4 and 3 far away at
// half the camera's speed, 2 behind the map's main layer, 1 over the map
// and under the fighters, 0 in front of everything.
constexpr uint8_t PARTICLE_LAYER_FRONT = 0;
constexpr uint8_t PARTICLE_LAYER_OVER_MAP = 1;
constexpr uint8_t PARTICLE_LAYER_BEHIND_MAP = 2;
constexpr uint8_t PARTICLE_LAYER_FAR = 3;
constexpr uint8_t PARTICLE_LAYER_FARTHEST = 4;
// Far layers move at this fraction of the camera: their particles live in
// "parallax space", where the view centre is (camera x, camera y) x 0.5.
constexpr float PARTICLE_FAR_PARALLAX = 0.5f;

// Cells of the misc sheet (misc_id + n) and the tile sheet (tiles_id + n).
constexpr int MISC_BLOOD_DROP = 2;
constexpr int MISC_SPARK = 4;
constexpr int MISC_RESPAWN_RING = 5;
constexpr int MISC_RESPAWN_FLASH = 6;
constexpr int MISC_THROWN_PAPER = 10;
constexpr int MISC_POOL_DROPLET = 13;
constexpr int MISC_BUBBLE = 14;
constexpr int MISC_DUST = 16;
constexpr int MISC_DRIP = 17;
constexpr int MISC_SPLASH = 18;
constexpr int MISC_DEBUG_MARKER = 19;
constexpr int MISC_CLOUD = 20;
constexpr int MISC_RAIN_SPLASH = 21;
constexpr int MISC_SPRAY = 22;
constexpr int MISC_SMOKE = 23;
constexpr int MISC_DROPLET = 24;
constexpr int MISC_BUG = 30;           // + 1: floating on water
constexpr int MISC_GLOW = 32;
constexpr int MISC_FLY = 34;           // + 1: wings up
constexpr int MISC_FIREFLY_GLOW = 36;
constexpr int TILES_BAT = 78;          // + 1: while rising
constexpr int TILES_ART_SHAPE_A = 102; // + 1: its blink frame
constexpr int TILES_ART_SHAPE_B = 104;

// Free fields by kind:
//   blood drop       aux[BLOOD_STUCK] 1 while stuck in a solid tile; state 1 once it stopped sliding
//   spark            value = velocity factor per tick (0: none); tag = flicker phase
//   bubble           state = wobble rate bits; aux[BUBBLE_IN_LIQUID] 1 when it rises in a
//                    liquid (it pops at the surface); aux[BUBBLE_POPPED] 1 once popped
//   fly              state bit FLY_FIREFLY: glows; aux[FLY_DASH] ticks of dash left
//   bat              aux[BAT_FLAPPING] 1 while flapping
//   drip             state DRIP_SPLASHING once it landed
//   shatter half     tag 1: split across its width (else its height); value = texel offset
//   art shape        state = which bit of the match tick counter blinks it
//   room particles   tag = the room slot it belongs to (set by its first update)
//   number           tag = the number shown
//   text             text = the text shown
constexpr int BLOOD_STUCK = 0;
constexpr int BUBBLE_IN_LIQUID = 0;
constexpr int BUBBLE_POPPED = 1;
constexpr int FLY_DASH = 0;
constexpr int FLY_FIREFLY = 0x2;
constexpr int BAT_FLAPPING = 0;
constexpr int DRIP_SPLASHING = 2;

// --- Updates ---------------------------------------------------------------
void game_particle_gravity(Particle* p);         // default motion, then falls (vy + 0.15)
void game_shatter_particle_update(Particle* p);  // the same, for shatter halves and shards
void spark_update(Particle* p);                  // falls gently, slows by `value`, flickers
void game_particle_blood(Particle* p);           // falls, sticks to solid tiles, fades in liquids
void particle_static_blood(Particle* p);         // a stain: still, shrinks away at the end
void particle_vintrel(Particle* p);              // pool liquid: slows in the pool, shrinks in walls
void particle_vintrel2(Particle* p);             // a blood drop in the pool's colour
void particle_update_you_win(Particle* p);       // stays at the camera
// Room-bound: freed on the tick after the fight leaves the room.
void room_particle(Particle* p);
void bubble_particle(Particle* p);
void fly_update(Particle* p);
void bat_particle(Particle* p);
void dust_particle(Particle* p);
void bug_particle(Particle* p);
void drip_particle(Particle* p);
void cloud_particle(Particle* p);

// --- Draws -----------------------------------------------------------------
void square_smoke_draw(Particle* p);      // grey puff with an additive core
void shatter_particle_draw(Particle* p);  // one half of a sprite
void particle_draw_text(Particle* p);     // rainbow text, 16 px above the particle
void particle_draw_you_win(Particle* p);  // rainbow "WINNER"
void particle_draw_number(Particle* p);   // the tag as a number
void art_particle_draw(Particle* p);      // a two-frame tile shape
void fly_draw(Particle* p);               // a fly; a firefly adds its glow
