// Creators of the game's particle effects, called by the match logic. They
// only add particles to the pool (a full pool skips the effect) and never
// change the match; a creator may return null.
#pragma once

#include "game/match/colours.h"

struct Particle;
struct Thing;

// A grey smoke puff moving at (vx, vy).
Particle* square_smoke(float x, float y, float vx, float vy);
// Four puffs around (x + dx, y + dy) a little above the feet.
void jump_particles_ex(float x, float y, float dx, float dy);
// The wall-jump puffs and thump; strength 0..1 falls with each wall jump.
void walljump_effect(Thing* fighter, float strength);
// Six pairs of sparks fanning out from (x, y); white when life < 0.
void sparks_ex(int life, int sprite, float x, float y, float r, float g, float b, float size,
               float speed, float grow);
// One spark of blade contact at (x, y).
Particle* spark_particle(float x, float y);
// A blood drop that falls, sticks to walls and fades in liquids.
Particle* blood_drop(float x, float y, float vx, float vy, Rgba colour, int life);
// A drop of the goal pool's liquid (sinks in the pool, shrinks in walls).
Particle* vintrel_particle(float x, float y, float vx, float vy);
// A pool droplet that behaves like a blood drop.
Particle* vintrel_droplet(float x, float y, float vx, float vy);
// The "WINNER" banner that stays on screen for `life` ticks.
Particle* you_win_particle(int life);
// The ring of sparks and the flash of a fighter coming back.
void respawn_particles(Thing* fighter);
