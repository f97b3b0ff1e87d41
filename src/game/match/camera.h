// The camera: follows the fight, never showing two rooms at once.
#pragma once

// Moves the camera toward (tx, ty), keeping the view inside the target's
// room; k = 0.95 closes 5% of the gap per tick.
void game_update_camera(float tx, float ty, float kx, float ky);
// Adds to the shake (pixels) and sets its decay per tick.
void game_rumble_camera(float amount, float decay);
// The view centre's height kept inside the map (a view taller than the map
// keeps its top edge on the map's top).
float camera_clamp_view_y(float y);
// One tick of the match camera: aims at the leader, the loser or the pair,
// then follows.
void game_camera_follow();
