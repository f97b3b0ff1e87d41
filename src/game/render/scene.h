// One frame of a match: the turning colour backdrop, the map layers and the
// things, relative to the camera.
#pragma once

// The scene; the turtle must stand at the screen centre with the view's scale.
void game_render();
// Readies a frame: the turtle at the screen centre with the view's scale,
// the screen cleared to the background colour.
void game_render_begin();
// The match state's whole frame: clear, scene, shell overlay.
void game_render_frame();
