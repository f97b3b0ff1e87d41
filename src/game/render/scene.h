// One frame of a match: the turning colour backdrop, the map layers and the
// things, relative to the camera.
#pragma once

// The scene; the turtle must stand at the screen centre with the view's scale.
void game_render();
// The match state's whole frame: clear, scene, shell overlay.
void game_render_frame();
