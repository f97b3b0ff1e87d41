// The OpenGL 1.1 fixed-function backend: submits the vertex arrays that the
// drawing code fills. One bind and one glDrawElements per batch flush.
#include <SDL_opengl.h>

#include <cstring>
#include <vector>

#include "qor/platform/render_backend.h"

namespace {

// bound mirrors the GL binding so repeated binds can be skipped; creation, update and deletion
// clear it when GL's binding changes behind it.
struct Backend {
  unsigned bound = 0;    // texture last bound through backend_bind_texture
  BackendStats stats{};
};
Backend gl;

void blend_normal() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

// Top h and bottom 0 in glOrtho put y = 0 at the top edge, matching screen pixels with y
// downwards; z from -100 to 100 survives clipping.
void backend_reset(int w, int h) {
  gl.bound = 0;
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, h, 0, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(1, 0, 0, 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  // Quads are textured; backend_draw_polygons switches texturing off, and backend_draw_quads
  // switches it back on.
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  blend_normal();
  glViewport(0, 0, w, h);
}

void backend_clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.stats.clears++;
}

void backend_set_modelview_scale(float sx, float sy) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(sx, sy, 1.0f);
}

void backend_bind_texture(unsigned name, int w, int h) {
  // The texture matrix is loaded only when the name changes. Scaling by 1/w and 1/h turns whole
  // texel coordinates into 0..1: u 128 on a 256-wide atlas becomes 0.5.
  if (name == gl.bound) return;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (w > 0 && h > 0) glScalef(1.0f / w, 1.0f / h, 1.0f);
  // Back to model-view so later matrix calls do not change the texture matrix.
  glMatrixMode(GL_MODELVIEW);
  glBindTexture(GL_TEXTURE_2D, name);
  gl.bound = name;
  gl.stats.texture_binds++;
}

void backend_forget_bound_texture() { gl.bound = 0; }

void backend_draw_quads(const BatchVertex* v, int quads, const uint16_t* indices, bool additive) {
  if (quads <= 0) return;
  // These states may have been switched off by a polygon submission since the last quads.
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnable(GL_TEXTURE_2D);
  // All three arrays step 32 bytes through the same vertices, each starting at its own field of
  // the first one.
  glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), &v->x);
  glTexCoordPointer(2, GL_SHORT, sizeof(BatchVertex), &v->u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), &v->r);
  if (additive) glBlendFunc(GL_ONE, GL_ONE);
  // Six indices a quad (two triangles): 10 quads draw 60 indices.
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices);
  // Additive blending lasts for this draw only; later draws get normal blending again.
  if (additive) blend_normal();
  gl.stats.draw_calls++;
  gl.stats.quads += quads;
}

void backend_draw_polygons(const float* xyz, const uint8_t* rgba, const uint16_t* indices,
                           int index_count) {
  if (index_count <= 0) return;
  // The arrays are tightly packed (stride 0), and texturing stays off until the next quad
  // submission.
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
  glVertexPointer(3, GL_FLOAT, 0, xyz);
  glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_SHORT, indices);
  gl.stats.draw_calls++;
  gl.stats.polygon_indices += index_count;
}

void backend_set_blend(bool on) {
  if (on) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
}

unsigned backend_create_texture(int w, int h, TextureFormat format, const void* data, bool linear,
                                int* gl_error) {
  GLenum gl_format = GL_RGBA;
  GLenum type = GL_UNSIGNED_BYTE;
  switch (format) {
    case TextureFormat::rgba8: break;
    case TextureFormat::alpha8: gl_format = GL_ALPHA; break;
    case TextureFormat::rgba4444: type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case TextureFormat::rgba5551: type = GL_UNSIGNED_SHORT_5_5_5_1; break;
  }
  // Drains errors left by earlier calls, so *gl_error reports only this upload.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Creation changed GL's binding, so the next backend_bind_texture must bind again.
  gl.bound = 0;  // the cached binding no longer holds
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Rows are tightly packed: an alpha8 texture 3 texels wide has 3-byte rows, which GL's default
  // 4-byte alignment would misread.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl_format), w, h, 0, gl_format, type, data);
  // The name is returned even when GL reported an error; the caller decides from *gl_error.
  if (gl_error) *gl_error = static_cast<int>(glGetError());
  return name;
}

void backend_update_texture_rgba8(unsigned name, int w, int h, const void* data) {
  glBindTexture(GL_TEXTURE_2D, name);
  // Binding here changed GL's binding behind the cache, so the cache is cleared.
  gl.bound = 0;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
}

void backend_delete_texture(unsigned name) {
  // Name 0 is no texture and is skipped.
  if (name == 0) return;
  GLuint n = name;
  glDeleteTextures(1, &n);
  if (gl.bound == name) gl.bound = 0;
}

int backend_read_pixels(int w, int h, uint8_t* out) {
  if (w <= 0 || h <= 0 || !out) return 0;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer holds the frame drawn since the last flip.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
  // GL rows start at the bottom; callers want them top to bottom.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows pairwise from the outside in; with h 5 rows 0 and 4, then 1 and 3, are swapped and
  // the middle row stays.
  for (int y = 0; y < h / 2; y++) {
    uint8_t* a = out + static_cast<size_t>(y) * row;
    uint8_t* b = out + static_cast<size_t>(h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return 1;
}

BackendStats backend_stats() { return gl.stats; }
void backend_reset_stats() { gl.stats = BackendStats{}; }
