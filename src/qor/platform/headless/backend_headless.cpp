// The headless drawing backend: counts what would be submitted.
#include "qor/platform/render_backend.h"

#include "qor/platform/headless/headless.h"

namespace {

// Keeps the same binding cache and counters as the GL backend without any GL, so tests can compare
// how frames are submitted.
struct Backend {
  unsigned bound = 0;
  unsigned next_texture = 1;  // texture names handed out
  BackendStats stats{};
  HeadlessPolygons polygons{};  // the last polygon submission
};
Backend b;

}  // namespace

void backend_reset(int, int) { b.bound = 0; }
void backend_clear(float, float, float, float) { b.stats.clears++; }
void backend_set_modelview_scale(float, float) {}
void backend_bind_texture(unsigned name, int, int) {
  // A repeated bind of the same name is not counted, just as the GL backend skips it.
  if (name == b.bound) return;
  b.bound = name;
  b.stats.texture_binds++;
}
void backend_forget_bound_texture() { b.bound = 0; }
void backend_draw_quads(const BatchVertex*, int quads, const uint16_t*, bool) {
  if (quads <= 0) return;
  b.stats.draw_calls++;
  b.stats.quads += quads;
}
void backend_draw_polygons(const float* xyz, const uint8_t* rgba, const uint16_t* indices,
                           int index_count) {
  if (index_count <= 0) return;
  // Only the pointers are kept; they stay valid as long as the drawing code leaves its arrays
  // alone.
  b.polygons = HeadlessPolygons{xyz, rgba, indices, index_count};
  b.stats.draw_calls++;
  b.stats.polygon_indices += index_count;
}
void backend_set_blend(bool) {}
// Names start at 1 and only rise, so creation never returns 0 (failure) and never reuses a name.
// Clearing bound matches the GL backend, where creation binds the new texture.
unsigned backend_create_texture(int, int, TextureFormat, const void*, bool, int* gl_error) {
  if (gl_error) *gl_error = 0;
  b.bound = 0;
  return b.next_texture++;
}
void backend_update_texture_rgba8(unsigned, int, int, const void*) {}
void backend_delete_texture(unsigned name) {
  // Deleting only drops the cached binding; there is nothing else to free.
  if (b.bound == name) b.bound = 0;
}
int backend_read_pixels(int, int, uint8_t*) { return 0; }
BackendStats backend_stats() { return b.stats; }
HeadlessPolygons headless_last_polygons() { return b.polygons; }
void backend_reset_stats() { b.stats = BackendStats{}; }
