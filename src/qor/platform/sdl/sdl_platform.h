// Internals shared by the SDL platform files (window, events, audio).
#pragma once

#include <SDL.h>

#include "qor/input/input.h"

SDL_Window* sdl_window();
// Maps an SDL key symbol to a framework key code (K_NONE when unmapped).
int translate_symbol(SDL_Keycode sym);
// The joystick table: forgets every slot (after SDL_Quit) / closes them.
void sdl_joysticks_close_all();
