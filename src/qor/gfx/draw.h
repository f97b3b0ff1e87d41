// Screen set-up, clearing and the buffer swap.
#pragma once

void draw_reset();                       // projection, blending, arrays, viewport
void draw_clear(float r, float g, float b);
void draw_clear_ex(float r, float g, float b, float a);
void draw_flip();                        // the platform's buffer swap
void draw_reset_last_texture_bind();
