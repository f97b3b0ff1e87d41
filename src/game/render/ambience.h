// The life of the rooms: the ambience of the active room (bubbles, bats,
// dust, drips, flies, art shapes, clouds, bugs, rain on water), run once
// per match tick, and the particles of the tile cells that move (waterfall
// spray and splash, the sky glow, the crowd's paper).
//
// Creators return the particle, or null when the pool is full or there is
// nothing to make (no ceiling for a drip, a point inside a wall, ...).
// Positions are world pixels, except for the far layers (clouds, art
// shapes, sky glow), which live in parallax space: a point there is drawn
// at (x - camera x / 2, y - camera y / 2) from the view centre.
#pragma once

#include "game/match/colours.h"

struct Particle;

// One tick of the active room's ambience, by its room's ambience number
// (0 none, 1 bubbles, 2 bats, 3 dust, 4 drips, 5 flies, 6 art shapes,
// 7 clouds, 8 bugs, 9 rain on water). Called by the match update after the
// camera and before the particle update.
void game_room_ambience();

// A bubble at (x, y) rising; it pops where its liquid ends.
Particle* ambience_bubble(float x, float y);
// A bat entering the view from the left (side -1) or the right (+1) edge at
// height y.
Particle* ambience_bat(int side, float y);
// A dust mote drifting at (x, y).
Particle* ambience_dust(float x, float y);
// A water drop falling from the first ceiling above (x, y) within the view;
// null when there is none.
Particle* ambience_drip(float x, float y);
// A fly hovering at (x, y), glowing when `firefly` is set.
Particle* ambience_fly(float x, float y, int firefly);
// A floating art shape at (x, y) in parallax space.
Particle* ambience_art_shape(float x, float y);
// A cloud drifting across the view in direction dir (+1 right, -1 left),
// at height y in parallax space.
Particle* ambience_cloud(int dir, float y);
// A bug at (x, y); null inside a solid tile.
Particle* ambience_bug(float x, float y);
// A small splash on the surface of the water at (x, y).
Particle* rain_splash(float x, float y);

// Waterfall cells: the spray where the water leaves its source and the
// splash where it lands.
Particle* waterfall_spray(float x, float y);
Particle* waterfall_splash(float x, float y);
// The two glows of a room's sky at tick t, in colour c (parallax space).
void sky_glow_particles(unsigned t, Rgb c);
// A thrown paper over (x, y) in the crowd's stands (their parallax is the
// caller's: x is where the paper shows).
Particle* crowd_paper(float x, float y);
