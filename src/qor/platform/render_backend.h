// The drawing backend: the one place where vertex arrays filled by the
// drawing code are handed to OpenGL 1.1 (platform/sdl) or counted
// (platform/headless). Drawing code above never calls GL itself.
#pragma once

#include <cstdint>

// One vertex of a sprite quad; four make a quad, 32 bytes each.
struct BatchVertex {
  float x, y, z;          // screen pixels, y downwards
  int16_t u, v;           // atlas texels (scaled to 0..1 by the texture matrix)
  uint8_t r, g, b, a;     // colour multiplied with the texel
  uint8_t unused[12];     // keeps the stride at 32 bytes
};
static_assert(sizeof(BatchVertex) == 32, "vertex stride is 32 bytes");

// Upload formats of an atlas texture.
enum class TextureFormat : int { rgba8 = 0, alpha8 = 1, rgba4444 = 2, rgba5551 = 3 };

// Screen set-up for a display of w x h pixels: orthographic projection with
// y downwards, blending, client arrays, viewport; forgets the bound texture.
void backend_reset(int w, int h);
void backend_clear(float r, float g, float b, float a);
// Loads model-view identity scaled by (sx, sy, 1).
void backend_set_modelview_scale(float sx, float sy);
// Binds texture `name` and loads a texture matrix of (1/w, 1/h) so texel
// coordinates address it. 0 unbinds.
void backend_bind_texture(unsigned name, int w, int h);
void backend_forget_bound_texture();
// Draws `quads` quads (4 vertices each) as triangles through `indices`
// (6 per quad). Additive uses GL_ONE, GL_ONE; otherwise normal alpha blending.
void backend_draw_quads(const BatchVertex* vertices, int quads, const uint16_t* indices,
                        bool additive);
// Untextured coloured triangles: xyz floats and rgba bytes per vertex.
void backend_draw_polygons(const float* xyz, const uint8_t* rgba, const uint16_t* indices,
                           int index_count);
void backend_set_blend(bool on);
// Creates a 2-D texture from `data` (rows as given) in the given format.
// Returns the name (0 on failure) and sets *gl_error when GL reported one.
// `data` holds w*h texels: 4 bytes for rgba8, 1 for alpha8, 2 (native uint16)
// for the packed formats.
unsigned backend_create_texture(int w, int h, TextureFormat format, const void* data,
                                bool linear, int* gl_error);
void backend_update_texture_rgba8(unsigned name, int w, int h, const void* data);
void backend_delete_texture(unsigned name);
// Reads the current frame's pixels (RGBA, rows top to bottom) into out, which
// holds w*h*4 bytes. Returns 1, or 0 when nothing can be read (headless).
int backend_read_pixels(int w, int h, uint8_t* out);

// Counters of backend calls since the last reset (all platforms); tests and
// benchmarks use them to check how a frame was submitted.
struct BackendStats {
  int draw_calls;      // glDrawElements calls
  int texture_binds;   // glBindTexture calls
  int quads;           // quads submitted
  int polygon_indices; // polygon indices submitted
  int clears;
};
BackendStats backend_stats();
void backend_reset_stats();
