// The window, full screen and the integer pixel scale of the view.
#pragma once

// The logical view in world pixels and the pixel scale (a whole number >= 2),
// set by adjust_layout. At the offered window sizes the view is 240 x 160.
extern float global_scale;
extern float game_w;
extern float game_h;
extern int layout_landscape;   // 1 when the display is wider than tall

// Recomputes the scale when the display size changed since the last call;
// returns 1 then, else 0.
int adjust_layout();
// Forgets the last display size seen (tests; a new window forces a recompute
// anyway).
void layout_forget();

// Windowed mode at w x h (0 for either means 960 x 640; clamped to
// 480..1440 x 320..960), then the atlas is uploaded again. 1 on success, -1
// when no window could be opened.
int main_set_window(int w, int h);
// The first window: full screen when asked for, falling back to a window of
// the stored size (a display that refuses the full-screen mode must not
// stop the game from starting). The stored size is remembered as read,
// before any clamping. 1, or -1 when no window at all could be opened.
int main_open_start_window(int fullscreen, int stored_w, int stored_h);
// 1 after a mode change (F1, F11) could open no window, not even the
// fallback: the game has said so and is quitting.
int main_window_lost();
int main_set_fullscreen(int on);
int main_is_fullscreen();
// The window size used when not in full screen, as last requested or read
// from the settings (unclamped).
int main_remembered_w();
int main_remembered_h();
void main_set_remembered(int w, int h);
// F1: 960x640 -> 1440x960 -> 480x320 -> 960x640.
void main_cycle_window_size();
