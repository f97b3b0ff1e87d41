// The application shell: start-up, the run, and shutdown.
#pragma once

void main_set_args(int argc, char** argv);
int main_argc();
char** main_argv();
// 1 when the program was started with --viewer: the arena viewer (for art
// and map work) opens instead of the main menu.
int main_wants_viewer();

// Opens the window and everything the game needs, then switches to the
// first screen. Returns 1, or -1 when the game cannot start (the reason has
// been printed).
int app_state_init();
// Runs the framework loop until the player quits.
int app_run();
// Saves what must survive the run.
void app_state_exit();
void app_state_save();
// Writes the settings file with the current display mode and colours.
int save_settings();
// Applies the two sound switches of the settings: the tune player's callback
// is installed while music is on, the synthesizer runs while sound is on.
void main_update_settings();
