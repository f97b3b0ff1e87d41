// Texture atlases: one RGBA pixel buffer per atlas, filled with images by
// the skyline packer while loading, then uploaded once as a texture.
//
// Images come in three ways: one rectangle of pixels, a sprite sheet cut
// into cells (each trimmed to its content and rounded to even sizes), or a
// glyph sheet scanned for boxes. Each added image becomes one record of the
// sprite table. The pixel buffer is kept after upload so that the texture
// can be made again when the OpenGL context is recreated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qor/gfx/rgba_image.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/platform/render_backend.h"

struct Atlas {
  int width, height;        // texture size in pixels, powers of two; 0 while empty
  unsigned texture;         // backend texture name, 0 while none exists
  uint32_t* pixels;         // width * height RGBA pixels, owned; null while empty
  SpriteBatch batches[2];   // SPRITE_BATCH_NORMAL, SPRITE_BATCH_ADDITIVE
};

struct SpriteSheet {
  int count;          // cells to take, 0 = all; after cutting: cells taken when the image ran out
  int cell_w, cell_h; // pixels; 0 = the image's own width or height
  RgbaImage* image;
};

struct Font {
  int first_id;       // sprite id of glyph 0
  int first_char;     // character code of glyph 0, 0..255
  int count;          // glyphs
  Sprite* first;      // record of glyph 0
};

// Flags for adding images.
constexpr unsigned ATLAS_BORDER_CLEAR = 0x01;  // one-pixel frame of empty pixels
constexpr unsigned ATLAS_BORDER_CLAMP = 0x02;  // frame repeats the image's edge pixels
constexpr unsigned ATLAS_BORDER_WRAP = 0x04;   // frame takes the opposite edge's pixels
constexpr unsigned ATLAS_BORDER_ANY = 0x7F;    // any of these bits reserves the frame
constexpr unsigned ATLAS_NO_TRIM = 0x80;       // sheet cells stored whole

constexpr TextureFormat ATLAS_FORMAT_RGBA8 = TextureFormat::rgba8;
constexpr TextureFormat ATLAS_FORMAT_ALPHA8 = TextureFormat::alpha8;
constexpr TextureFormat ATLAS_FORMAT_RGBA4444 = TextureFormat::rgba4444;
constexpr TextureFormat ATLAS_FORMAT_RGBA5551 = TextureFormat::rgba5551;

void atlas_init();                 // every record zero
Atlas* atlas_get(int n);           // record n & 15
Atlas* atlas_get_full(int n);      // the same
void atlas_exit();                 // frees pixels, textures and batch buffers of every atlas

// Starts filling an atlas of at least width x height pixels (sides rounded
// up to powers of two; 0 for either means 512 x 512). The buffer starts
// opaque magenta, which marks unused space. Replaces any packer in use.
// Returns the pixel buffer, or null for a negative or too large size.
uint32_t* atlas_create_texture(Atlas* atlas, int width, int height);

// Packs one w x h image (rows `stride` pixels apart) and returns its new
// sprite, or null when the atlas or the sprite table is full or the atlas
// is not being filled.
Sprite* atlas_add_rgba_image(Atlas* atlas, const uint32_t* src, int w, int h, int stride,
                             unsigned flags);
// Cuts a sheet into sprites, one per cell in row-major order. Returns 0, or
// how many of a non-zero count could not be added.
int atlas_add_sprite_sheet(Atlas* atlas, SpriteSheet* sheet, unsigned flags);
// The same for an image in memory; -2 when the image is null.
int atlas_add_spritesheet_from_rgba(Atlas* atlas, int cell_w, int cell_h, int count,
                                    unsigned flags, RgbaImage* image);
// Loads and cuts a sheet file; -2 when it cannot be decoded. `sheet` (may
// be null) receives the sheet record; its image is freed before returning.
int atlas_load_spritesheet(Atlas* atlas, SpriteSheet* sheet, int cell_w, int cell_h, int count,
                           unsigned flags, const char* path);
// Scans a glyph sheet: the top-left pixel is the key colour, and every
// non-key pixel whose left, upper and upper-left neighbours are key starts
// a glyph box. Returns the glyphs added, or -1 when the atlas ran out.
int atlas_add_glyphs(Atlas* atlas, const RgbaImage* image, unsigned flags);
// Reads a font from a glyph sheet in memory. 0 on success; -1 no atlas,
// -2 atlas not being filled, -3 no font record, -4 no image, -5 the atlas
// ran out (the glyphs that fitted are kept in the font).
int atlas_add_font(Atlas* atlas, Font* font, int first_char, const RgbaImage* image);
// The same from a file; -4 when it cannot be decoded.
int atlas_load_font(Atlas* atlas, Font* font, int first_char, const char* path);

// Ends filling (the packer is dropped) and makes the texture from the
// pixels, rows reversed, in the given format. 1 on success; -1 no atlas,
// -2 no pixels, -3 the backend reported an error (the texture name is kept).
int atlas_upload(Atlas* atlas, int linear, TextureFormat format);
// Uploads the pixels again as RGBA8 into the existing texture, rows as they
// are. 1, or -1 without pixels or texture.
int atlas_update_texture(Atlas* atlas);
void atlas_delete_texture(int n);
void atlas_free_image_data(int n);

// Bytes per texel of an upload format.
size_t atlas_texel_size(TextureFormat format);
// Converts w x h pixels to texels of the format with the row order reversed
// (pixel row 0 becomes the last texel row). `out` holds w * h texels.
void atlas_convert_pixels(const uint32_t* pixels, int w, int h, TextureFormat format, void* out);
