// Entry points whose effects are not built yet: the particle pool does not
// exist, so every creator below makes nothing and returns null.
//   square_smoke, jump_particles_ex, walljump_effect,
//   sparks_ex, spark_particle, blood_drop, vintrel_particle,
//   vintrel_droplet, you_win_particle, respawn_particles
#include "game/render/game_particles.h"

Particle* square_smoke(float, float, float, float) { return nullptr; }
void jump_particles_ex(float, float, float, float) {}
void walljump_effect(Thing*, float) {}
void sparks_ex(int, int, float, float, float, float, float, float, float, float) {}
Particle* spark_particle(float, float) { return nullptr; }
Particle* blood_drop(float, float, float, float, Rgba, int) { return nullptr; }
Particle* vintrel_particle(float, float, float, float) { return nullptr; }
Particle* vintrel_droplet(float, float, float, float) { return nullptr; }
Particle* you_win_particle(int) { return nullptr; }
void respawn_particles(Thing*) {}
