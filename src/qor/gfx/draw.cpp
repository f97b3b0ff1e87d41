/*
 * Thin forwards from the drawing calls to the render backend and the platform wrapper; draw_reset
 * sizes the backend to the display's current width and height.
 */
#include "qor/gfx/draw.h"

#include "qor/platform/render_backend.h"
#include "qor/platform/wrapper.h"

void draw_reset() { backend_reset(wrapper_display_w(), wrapper_display_h()); }

void draw_clear(float r, float g, float b) { backend_clear(r, g, b, 0.0f); }
void draw_clear_ex(float r, float g, float b, float a) { backend_clear(r, g, b, a); }

void draw_flip() { wrapper_flip_screen(); }

void draw_reset_last_texture_bind() { backend_forget_bound_texture(); }
