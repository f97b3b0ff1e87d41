// Creators of the game's particle effects, called by the match logic. They
// only add particles to the pool and never change anything else of the
// match (apart from the random generator they draw from). A full pool skips
// the effect: creators that return a particle return null then.
//
// Positions are world pixels (a fighter's x, y is its feet), velocities
// pixels per tick, y downwards. The kinds themselves are particle_kinds.h.
#pragma once

#include "game/match/colours.h"
#include "game/render/particle_kinds.h"

struct Particle;
struct Thing;

constexpr int TEXT_SLOTS = 4;
constexpr int TEXT_MAX = 63;

// Copies of the texts on screen, which text particles point into: part of
// the match (saved and restored with it).
struct ShownTexts {
  char texts[TEXT_SLOTS][TEXT_MAX + 1] = {};  // ring
  int next = 0;                               // ring slot written next
};
extern ShownTexts shown_texts;
// Forgets the shown texts (a new match).
void game_particles_reset();

// A round glow at (x, y) for 30 ticks, in the normal or the additive batch.
Particle* game_particle(float x, float y, int additive);
// A one-tick marker, only while debug markers are on.
Particle* debug_particle(float x, float y);
void debug_particles_enable(int on);
// A grey smoke puff moving at (vx, vy): 8 ticks, shrinking.
Particle* square_smoke(float x, float y, float vx, float vy);
// Four puffs flying apart 4 pixels above (x + dx, y + dy).
void jump_particles_ex(float x, float y, float dx, float dy);
// The wall-jump puffs and thump; strength 0..1 falls with each wall jump.
void walljump_effect(Thing* fighter, float strength);
// Six pairs of sparks fanning out from (x, y): misc sprite `sprite` in
// (r, g, b) (white when life < 0) with an additive glow twice its size.
// |life| ticks, speed in pixels per tick, grow per tick.
void sparks_ex(int life, int sprite, float x, float y, float r, float g, float b, float size,
               float speed, float grow);
// One spark of blade contact at (x, y): flies off, falls and slows, flickers.
Particle* spark_particle(float x, float y);
// A blood drop that falls, sticks to floors and ceilings and fades in
// liquids (also the drops of a splash, in the liquid's colours).
Particle* blood_drop(float x, float y, float vx, float vy, Rgba colour, int life);
// A drop of the goal pool's liquid (slows in the pool, shrinks in walls).
Particle* vintrel_particle(float x, float y, float vx, float vy);
// A pool droplet that behaves like a blood drop.
Particle* vintrel_droplet(float x, float y, float vx, float vy);
// The "WINNER" banner that stays on screen for `life` ticks.
Particle* you_win_particle(int life);
// A rainbow text that stays on screen for `life` ticks. The text is copied
// (at most 63 characters; four texts can be shown at once).
Particle* text_particle(const char* text, int life);
// A number shown at the camera (the start countdown's 3, 2, 1).
Particle* countdown_particle(int number, int life);
// The ring and the flash of a fighter coming back.
void respawn_particles(Thing* fighter);
// A sprite (global id) broken into two halves across its longer side,
// flying apart at `speed` from (x, y) plus (vx, vy), tinted (r, g, b).
// Returns the halves made (0 .. 2).
int game_shatter_spriteid(int sprite, float x, float y, float vx, float vy, int flip, float speed,
                          float r, float g, float b);
