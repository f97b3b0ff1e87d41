/*
 * Builds the review images: enlarged numbered contact sheets of each sheet and the font, a font
 * sample with framed buttons, tinted fighter cells, and a room and camera view for each preview
 * scene text. Pictures are composed on a float RGB Canvas by draw_sprite, which maps each canvas
 * pixel back through a Draw's centre, rotation and scale into a source rectangle, then converted
 * to RGBA and enlarged. load_scene parses a scene into a Scene and render_scene draws it through
 * one SceneCtx. art_review_write runs everything, continuing past failed writes.
 */
#include "art/art_review.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/art_png.h"

namespace {

// ---------------------------------------------------------------------------
// A float RGB canvas; pictures are composed here and converted at the end.
struct Canvas {
  int w = 0, h = 0;
  std::vector<float> rgb;  // w * h * 3, 0..1 (may exceed 1 before clamping)
};

// The loop overwrites all w * h pixels, so a reused Canvas keeps nothing of its old picture.
void canvas_init(Canvas* c, int w, int h, float r, float g, float b) {
  c->w = w;
  c->h = h;
  c->rgb.resize(static_cast<size_t>(w) * h * 3);
  for (int i = 0; i < w * h; ++i) {
    c->rgb[i * 3 + 0] = r;
    c->rgb[i * 3 + 1] = g;
    c->rgb[i * 3 + 2] = b;
  }
}

// No bounds check: callers keep x in 0..w-1 and y in 0..h-1, as draw_sprite does by clipping its
// box.
float* canvas_at(Canvas* c, int x, int y) { return &c->rgb[(static_cast<size_t>(y) * c->w + x) * 3]; }

void canvas_to_image(const Canvas& c, ArtImage* out) {
  art_image_init(out, c.w, c.h);
  for (int i = 0; i < c.w * c.h; ++i) {
    for (int k = 0; k < 3; ++k) {
      // Additive drawing can push values above 1; they saturate here. 0.5 becomes lround(127.5) =
      // 128.
      float v = std::clamp(c.rgb[i * 3 + k], 0.0f, 1.0f);
      out->rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    out->rgba[i * 4 + 3] = 255;
  }
}

// The texel as the game's 5-5-5-1 texture holds it.
void texel_5551(const uint8_t* p, float rgb[3], bool* opaque) {
  // Keeps the top 5 bits of each channel and maps 0..31 onto 0..1, so 255 gives 1 and anything
  // below 8 gives 0.
  for (int k = 0; k < 3; ++k) rgb[k] = static_cast<float>(p[k] >> 3) / 31.0f;
  *opaque = p[3] >= 128;
}

struct Colour {
  float r = 1, g = 1, b = 1;
};

Colour scale(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// One sprite drawing, like the game's turtle plot: the source rectangle's
// centre lands on (cx, cy); scale, mirror (negative scale) and rotation
// (degrees, counter-clockwise on screen) turn about that centre.
struct Draw {
  const ArtImage* img = nullptr;
  int sx = 0, sy = 0, sw = ART_CELL, sh = ART_CELL;  // source rectangle
  float cx = 0, cy = 0;
  float scale_x = 1, scale_y = 1;
  float angle = 0;
  Colour colour;
  float alpha = 1;
  float light_top = 1, light_bottom = 1;  // vertical light gradient over the source
  bool additive = false;
};

// Scans a square box around the centre; for each canvas pixel centre it turns the offset into the
// source's axes and divides by the scale, giving (u, v) from the rectangle's top-left. Pixels
// mapping outside the rectangle are skipped; a negative scale mirrors because the division flips
// the sign.
void draw_sprite(Canvas* c, const Draw& d) {
  float rad = d.angle * 3.14159265f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  // Half-size of the scanned box; it exceeds half the rectangle's diagonal at any angle. A 16 x 16
  // rectangle at scale 1 gives 0.75 * 32 + 2 = 26 pixels each way.
  float ext = 0.75f * (std::fabs(d.scale_x) * d.sw + std::fabs(d.scale_y) * d.sh) + 2;
  int x0 = std::max(0, static_cast<int>(d.cx - ext)), x1 = std::min(c->w - 1, static_cast<int>(d.cx + ext));
  int y0 = std::max(0, static_cast<int>(d.cy - ext)), y1 = std::min(c->h - 1, static_cast<int>(d.cy + ext));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float dx = x + 0.5f - d.cx, dy = y + 0.5f - d.cy;
      float lx = (cs * dx - sn * dy) / d.scale_x;
      float ly = (sn * dx + cs * dy) / d.scale_y;
      float u = lx + d.sw * 0.5f, v = ly + d.sh * 0.5f;
      // Half-open test: u equal to sw lies outside, so the integer texel stays inside the source
      // rectangle.
      if (u < 0 || v < 0 || u >= d.sw || v >= d.sh) continue;
      const uint8_t* p = art_pixel(*d.img, d.sx + static_cast<int>(u), d.sy + static_cast<int>(v));
      float t[3];
      bool opaque;
      texel_5551(p, t, &opaque);
      // Light runs linearly from light_top at the rectangle's top edge to light_bottom at v = sh.
      float light = d.light_top + (d.light_bottom - d.light_top) * (v / d.sh);
      float col[3] = {t[0] * d.colour.r * light, t[1] * d.colour.g * light, t[2] * d.colour.b * light};
      float* o = canvas_at(c, x, y);
      // Additive drawing adds every texel, opaque or not, weighted by alpha and unclamped; normal
      // drawing blends only opaque texels, clamping the colour to 1 first, and transparent texels
      // leave the canvas untouched.
      if (d.additive) {
        for (int k = 0; k < 3; ++k) o[k] += col[k] * d.alpha;
      } else if (opaque) {
        for (int k = 0; k < 3; ++k) o[k] = o[k] * (1 - d.alpha) + std::min(col[k], 1.0f) * d.alpha;
      }
    }
  }
}

// Cells are numbered row by row, img.w / ART_CELL to a row: on a sheet eight cells wide, index 9
// is column 1, row 1.
Draw cell_draw(const ArtImage& img, int index, float cx, float cy) {
  Draw d;
  d.img = &img;
  d.sx = (index % (img.w / ART_CELL)) * ART_CELL;
  d.sy = (index / (img.w / ART_CELL)) * ART_CELL;
  d.cx = cx;
  d.cy = cy;
  return d;
}

// The mask half of the fighter sheet, made as the game's loader makes it.
void make_mask(const ArtImage& sprites, ArtImage* mask) {
  // Only pixels exactly (128, 128, 128) become opaque white in the mask; every other pixel is left
  // as art_image_init leaves it.
  art_image_init(mask, sprites.w, sprites.h);
  for (int i = 0; i < sprites.w * sprites.h; ++i) {
    const uint8_t* p = &sprites.rgba[i * 4];
    if (p[0] == 128 && p[1] == 128 && p[2] == 128) std::memset(&mask->rgba[i * 4], 255, 4);
  }
}

// ---------------------------------------------------------------------------
// Labels: a 3 x 5 digit font.
constexpr const char* DIGITS[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// Clips the rectangle to the image, so frames and labels may start at negative or overhanging
// positions.
void put_rect(ArtImage* img, int x, int y, int w, int h, const uint8_t rgba[4]) {
  for (int yy = std::max(0, y); yy < std::min(img->h, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(img->w, x + w); ++xx) std::memcpy(art_pixel(img, xx, yy), rgba, 4);
}

// Draws n in decimal with each font pixel an s x s square, advancing 4 s per digit (three columns
// and a gap); only the characters '0' to '9' have rows, so n is expected non-negative.
void put_number(ArtImage* img, int x, int y, int n, int s, const uint8_t rgba[4]) {
  std::string text = std::to_string(n);
  for (char ch : text) {
    const char* const* d = DIGITS[ch - '0'];
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (d[r][k] == '#') put_rect(img, x + k * s, y + r * s, s, s, rgba);
    x += 4 * s;
  }
}

constexpr uint8_t LABEL_INK[4] = {255, 220, 120, 255};
constexpr uint8_t SHEET_BG[4] = {24, 24, 30, 255};
constexpr uint8_t CHECK_A[4] = {58, 58, 66, 255};
constexpr uint8_t CHECK_B[4] = {44, 44, 52, 255};
constexpr uint8_t FRAME_INK[4] = {90, 90, 110, 255};

// Copies a cell enlarged onto a checkerboard (transparent pixels show the
// board; pixels with alpha below 128 are added as light, as the additive
// batch shows them).
void put_cell(ArtImage* out, int ox, int oy, const ArtImage& src, int sx, int sy, int cw, int ch, int s) {
  // The checkerboard squares are 2 s output pixels, two source pixels across. Alpha of 128 or more
  // copies RGB, alpha 1 to 127 adds RGB saturating at 255, and alpha 0 leaves the board.
  for (int y = 0; y < ch * s; ++y) {
    for (int x = 0; x < cw * s; ++x) {
      const uint8_t* p = art_pixel(src, sx + x / s, sy + y / s);
      uint8_t* o = art_pixel(out, ox + x, oy + y);
      bool check = ((x / (s * 2)) + (y / (s * 2))) & 1;
      std::memcpy(o, check ? CHECK_A : CHECK_B, 4);
      if (p[3] >= 128) {
        std::memcpy(o, p, 3);
      } else if (p[3] > 0) {
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::min(255, o[k] + p[k]));
      }
    }
  }
}

// Every cell of a sheet, enlarged, numbered, with a frame.
void contact_sheet(const ArtImage& img, int s, ArtImage* out) {
  // Each slot is the enlarged cell plus pad wide, and the enlarged cell plus a 14-pixel label band
  // plus pad high; the sheet adds one more pad on the right and bottom.
  const int per_row = img.w / ART_CELL, rows = img.h / ART_CELL;
  const int label_h = 14, pad = 6;
  const int cw = ART_CELL * s + pad, chh = ART_CELL * s + label_h + pad;
  art_image_init(out, per_row * cw + pad, rows * chh + pad);
  put_rect(out, 0, 0, out->w, out->h, SHEET_BG);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < per_row; ++c) {
      int ox = pad + c * cw, oy = pad + r * chh;
      put_number(out, ox, oy, r * per_row + c, 2, LABEL_INK);
      // The frame is one pixel larger on each side; put_cell then covers its inside, leaving a
      // one-pixel border.
      put_rect(out, ox - 1, oy + label_h - 1, ART_CELL * s + 2, ART_CELL * s + 2, FRAME_INK);
      put_cell(out, ox, oy + label_h, img, c * ART_CELL, r * ART_CELL, ART_CELL, ART_CELL, s);
    }
  }
}

void font_contact_sheet(const ArtSet& set, int s, ArtImage* out) {
  const int label_h = 14, pad = 6;
  // maxw starts at 1 and the slot is at least 26 wide, so a three-digit label at s = 2 (8 + 8 + 6
  // = 22 pixels) fits even beside narrow glyphs.
  int maxw = 1;
  for (int i = 0; i < ART_GLYPH_COUNT; ++i) maxw = std::max(maxw, set.boxes[i].w);
  const int cw = std::max(maxw * s, 26) + pad, chh = ART_GLYPH_H * s + label_h + pad;
  // Rows come from integer division, so any glyphs past the last full row would fall outside the
  // image.
  art_image_init(out, ART_FONT_PER_ROW * cw + pad, (ART_GLYPH_COUNT / ART_FONT_PER_ROW) * chh + pad);
  put_rect(out, 0, 0, out->w, out->h, SHEET_BG);
  for (int i = 0; i < ART_GLYPH_COUNT; ++i) {
    int ox = pad + (i % ART_FONT_PER_ROW) * cw, oy = pad + (i / ART_FONT_PER_ROW) * chh;
    const ArtGlyphBox& b = set.boxes[i];
    put_number(out, ox, oy, i, 2, LABEL_INK);
    put_rect(out, ox - 1, oy + label_h - 1, b.w * s + 2, ART_GLYPH_H * s + 2, FRAME_INK);
    put_cell(out, ox, oy + label_h, set.font_image, b.x, b.y, b.w, ART_GLYPH_H, s);
  }
}

// ---------------------------------------------------------------------------
// Player colours, as the game's colour table has them.
constexpr Colour PLAYER_COLOURS[13] = {
    {0.1f, 1, 1},  {1, 0.1f, 0.1f}, {1, 1, 0.1f},   {1, 0.5f, 0.1f},      {1, 0.1f, 1},
    {0.1f, 1, 0.1f}, {0.1f, 0.5f, 1}, {1, 0.5f, 1}, {1, 1, 1},            {0.5f, 0.5f, 0.5f},
    {0.01f, 0.01f, 0.01f}, {0.5f, 1, 0.1f}, {0.7f, 0.35f, 0.1f},
};

// Text in the game's font: glyphs advance by their box width.
int text_width(const ArtSet& set, const std::string& s) {
  // Glyphs advance by box width with no spacing; characters are read as unsigned so codes 128 and
  // above index the table too.
  int w = 0;
  for (unsigned char ch : s) w += set.boxes[ch].w;
  return w;
}

// One glyph centred on (cx, cy), stretched by (sx, sy).
void draw_glyph(Canvas* c, const ArtSet& set, int code, float cx, float cy, float sx, float sy, Colour col) {
  // The source is the glyph's box in the rendered font image at full glyph height, stretched about
  // (cx, cy).
  const ArtGlyphBox& b = set.boxes[code];
  Draw d;
  d.img = &set.font_image;
  d.sx = b.x;
  d.sy = b.y;
  d.sw = b.w;
  d.sh = ART_GLYPH_H;
  d.cx = cx;
  d.cy = cy;
  d.scale_x = sx;
  d.scale_y = sy;
  d.colour = col;
  draw_sprite(c, d);
}

void draw_text(Canvas* c, const ArtSet& set, const std::string& s, float x, float y, Colour col, bool shadow,
               float sx = 1, float sy = 1) {
  // With shadow, pass 0 draws the text in black offset by (sx, sy), then pass 1 draws it in colour
  // on top; without shadow only pass 1 runs. Each glyph is centred half its scaled width past px,
  // so px is its left edge.
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    float px = x + (pass == 0 ? sx : 0), py = y + (pass == 0 ? sy : 0);
    for (unsigned char ch : s) {
      const float w = set.boxes[ch].w * sx;
      draw_glyph(c, set, ch, px + w * 0.5f, py + ART_GLYPH_H * sy * 0.5f, sx, sy,
                 pass == 0 ? Colour{0, 0, 0} : col);
      px += w;
    }
  }
}


void font_sample(const ArtSet& set, ArtImage* out) {
  static const char* lines[] = {
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
      "the quick brown fox jumps over the lazy dog. (a) [b] {c}",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      "LET'S FIGHT   ARENA SELECT   * PAUSED *   OPTIONS   QUIT",
      "PLAYR 1   CPU 2   Sound   Music   Go fullscreen   D-pad",
      "\x8c\x8c WINNER    LOSER \x8e\x8e   BOTH LOSERS   PRESS!  OK",
      "\x8f menu  \x90 up  \x91 down  \x92 right  \x93 left  \x94 attack  \x95 jump",
      "\x98 off  \x99 on  \x89 colour  \x8a second  \x80 knob  \x9f\x9e arrow",
      "Playing: no name   Deadzone 25   L-stick R-stick   RESET",
  };
  // The canvas is the widest line plus 4 pixels each side; height is 12 pixels per line plus 8 of
  // margin plus 28 for the button row.
  const int n = sizeof lines / sizeof lines[0];
  int w = 0;
  for (const char* l : lines) w = std::max(w, text_width(set, l));
  Canvas c;
  canvas_init(&c, w + 8, n * 12 + 8 + 28, 0.18f, 0.2f, 0.28f);
  Colour cols[] = {{1, 1, 1}, {1, 0.9f, 0.5f}, {0.6f, 1, 0.8f}};
  for (int i = 0; i < n; ++i) draw_text(&c, set, lines[i], 4, 4 + i * 12.0f, cols[i % 3], true);
  // Framed buttons: the backing stretched over the button, the edge
  // pieces stretched along its sides, the corners on its corners.
  const char* labels[] = {"START", "OPTIONS", "\x8c ARENA \x8e", "\x99 Sound"};
  float bx = 6;
  const float by = 4 + n * 12.0f + 4, bh = 16;
  for (const char* label : labels) {
    // 14 pixels wider than the label: the label starts 7 pixels in, leaving 7 on each side.
    const float bw = static_cast<float>(text_width(set, label)) + 14;
    draw_glyph(&c, set, 129, bx + bw / 2, by + bh / 2, bw / 8, bh / 8, {0.5f, 0.5f, 0.5f});
    draw_glyph(&c, set, 131, bx + bw / 2, by, bw / 8, 1, {1, 1, 1});
    draw_glyph(&c, set, 131, bx + bw / 2, by + bh, bw / 8, 1, {1, 1, 1});
    draw_glyph(&c, set, 132, bx, by + bh / 2, 1, bh / 8, {1, 1, 1});
    draw_glyph(&c, set, 132, bx + bw, by + bh / 2, 1, bh / 8, {1, 1, 1});
    draw_glyph(&c, set, 133, bx, by, 1, 1, {1, 1, 1});
    draw_glyph(&c, set, 134, bx + bw, by, 1, 1, {1, 1, 1});
    draw_glyph(&c, set, 135, bx + bw, by + bh, 1, 1, {1, 1, 1});
    draw_glyph(&c, set, 136, bx, by + bh, 1, 1, {1, 1, 1});
    draw_text(&c, set, label, bx + 7, by + 4, {1, 1, 1}, false);
    bx += bw + 10;
  }
  // Slider knob.
  draw_glyph(&c, set, 128, bx + 10, by + bh / 2, 1, 1, {0.5f, 0.5f, 0.5f});
  ArtImage img;
  canvas_to_image(c, &img);
  // The composed sample is enlarged three times for viewing.
  art_image_scale(img, 3, out);
}

// ---------------------------------------------------------------------------
// Fighters in four colour pairs on a room-like background.
void fighter_colours(const ArtSet& set, ArtImage* out) {
  // Each pair is a body colour index and a mask colour index into PLAYER_COLOURS.
  static const int pairs[][2] = {{0, 3}, {1, 4}, {10, 2}, {8, 6}, {9, 5}};
  const int npairs = 5;
  ArtImage mask;
  make_mask(set.sprites.image, &mask);
  // Cells 0 to 71 of the sprite sheet, eight per row, so nine rows; every cell gets five
  // neighbouring slots 20 pixels apart, one per colour pair.
  const int cells = 72;
  const int per_row = 8;
  const int gap = 20;
  Canvas c;
  int rows = cells / per_row;
  canvas_init(&c, per_row * npairs * gap + 8, rows * 22 + 8, 0.25f, 0.27f, 0.3f);
  for (int i = 0; i < cells; ++i) {
    for (int p = 0; p < npairs; ++p) {
      // For cell 9 and pair 2: slot column 1 * 5 + 2 = 7, so cx = 4 + 140 + 10 = 154, and row 1
      // gives cy = 4 + 22 + 10 = 36.
      float cx = 4 + ((i % per_row) * npairs + p) * gap + 10.0f, cy = 4 + (i / per_row) * 22 + 10.0f;
      Draw body = cell_draw(set.sprites.image, i, cx, cy);
      body.colour = PLAYER_COLOURS[pairs[p][0]];
      draw_sprite(&c, body);
      // The mask is drawn over the body, so the grey pixels that make_mask turned white take the
      // pair's second colour.
      Draw m = cell_draw(mask, i, cx, cy);
      m.colour = PLAYER_COLOURS[pairs[p][1]];
      draw_sprite(&c, m);
    }
  }
  ArtImage img;
  canvas_to_image(c, &img);
  art_image_scale(img, 3, out);
}

// ---------------------------------------------------------------------------
// Preview scenes: a room laid out from a text like the game's rooms, drawn
// with the sheets, tinted with a palette, lit like the game lights tiles,
// with fighters composed from their body, mask, arm and sword sprites.
constexpr int ROOM_W = 33, ROOM_H = 12, TILE = 16;

// A fighter on a scene: player is 0 or 1 and picks the colours; compose chooses how extra sprites
// are put together, frame2 and frame3 being the extra sprite cells.
struct Fighter {
  int player = 0;
  float x = 0, y = 0;  // feet point, world pixels
  int frame = 0, facing = 1;
  std::string compose;
  int frame2 = 0, frame3 = 0;
  float arm = 0;  // degrees
};

struct LooseSword {
  float x = 0, y = 0, angle = 0;
};

struct Scene {
  std::string name;
  Colour colour1, colour2, bg, bg2, water{0, 0.5f, 0.75f}, special{0, 0.5f, 0.75f}, special2{0.9f, 0.9f, 0.9f};
  // The scene file's players line reads in the order main 0, second 0, main 1, second 1 into these
  // slots.
  int players[4] = {0, 1, 3, 4};  // main 0, main 1, second 0, second 1
  // Defaults to the room's horizontal centre, 33 * 16 / 2 = 264.
  float camera_x = ROOM_W * TILE / 2.0f, camera_y = 96;
  bool vintrel_set = false;
  Colour vintrel;
  std::vector<Fighter> fighters;
  std::vector<LooseSword> swords;
  std::vector<std::string> rows;
  float ticks = 0;  // animation time for waves and sways
};

bool scene_fail(const std::string& path, int line, const char* msg) {
  std::printf("%s:%d: %s\n", path.c_str(), line, msg);
  return false;
}

// Before the room keyword, every non-empty line not starting with ';' begins with a keyword
// followed by its values, and an unknown keyword or unreadable value fails with its line number.
// After room, the next 12 lines are room rows and any later lines are ignored. Lines are read 511
// characters at a time.
bool load_scene(const std::string& path, Scene* s) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return scene_fail(path, 0, "cannot open");
  char buf[512];
  int line = 0;
  bool in_room = false;
  while (std::fgets(buf, sizeof buf, f)) {
    ++line;
    std::string t(buf);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    if (in_room) {
      if (static_cast<int>(s->rows.size()) < ROOM_H) {
        // Rows are written between bars so trailing blanks survive: |...|
        if (t.size() != ROOM_W + 2 || t.front() != '|' || t.back() != '|') {
          std::fclose(f);
          return scene_fail(path, line, "room rows are |<33 characters>|");
        }
        s->rows.push_back(t.substr(1, ROOM_W));
      }
      continue;
    }
    if (t.empty() || t[0] == ';') continue;
    char word[32] = {0};
    // The keyword is the first word, up to 31 characters; rest points just past its characters in
    // the line.
    std::sscanf(t.c_str(), "%31s", word);
    std::string w = word;
    const char* rest = t.c_str() + w.size();
    // A colour line needs all three floats; fewer fails the line.
    auto colour = [&](Colour* c) { return std::sscanf(rest, "%f %f %f", &c->r, &c->g, &c->b) == 3; };
    bool ok = true;
    // The title keeps everything after the keyword, including the separating space.
    if (w == "title") s->name = rest;
    else if (w == "colour1") ok = colour(&s->colour1);
    else if (w == "colour2") ok = colour(&s->colour2);
    else if (w == "bg") ok = colour(&s->bg);
    else if (w == "bg2") ok = colour(&s->bg2);
    else if (w == "water") ok = colour(&s->water);
    else if (w == "special") ok = colour(&s->special);
    else if (w == "special2") ok = colour(&s->special2);
    else if (w == "vintrel") ok = (s->vintrel_set = colour(&s->vintrel));
    else if (w == "camera") ok = std::sscanf(rest, "%f %f", &s->camera_x, &s->camera_y) == 2;
    else if (w == "ticks") ok = std::sscanf(rest, "%f", &s->ticks) == 1;
    else if (w == "players")
      ok = std::sscanf(rest, "%d %d %d %d", &s->players[0], &s->players[2], &s->players[1], &s->players[3]) == 4;
    else if (w == "fighter") {
      // fighter <player> <column> <row> <frame> <facing> <compose> [frame2 [frame3 [arm]]]
      Fighter fi;
      int col = 0, row = 0;
      char comp[32] = {0};
      // Six fields are required; the optional frame2, frame3 and arm keep 0 when absent.
      int n = std::sscanf(rest, "%d %d %d %d %d %31s %d %d %f", &fi.player, &col, &row, &fi.frame, &fi.facing,
                          comp, &fi.frame2, &fi.frame3, &fi.arm);
      ok = n >= 6;
      fi.compose = comp;
      // Column 3 gives x = 56, that column's centre; row 10 gives y = 159.85, just above the top
      // of row 10.
      fi.x = col * TILE + 8.0f;
      fi.y = row * TILE - 0.15f;  // standing on the top of the tile in that row
      s->fighters.push_back(fi);
    } else if (w == "sword") {
      LooseSword sw;
      int col = 0, row = 0;
      ok = std::sscanf(rest, "%d %d %f", &col, &row, &sw.angle) == 3;
      sw.x = col * TILE + 8.0f;
      // A loose sword's centre is 6 pixels above the top of its row.
      sw.y = row * TILE - 6.0f;
      s->swords.push_back(sw);
    } else if (w == "room") {
      in_room = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fclose(f);
      return scene_fail(path, line, "bad line");
    }
  }
  std::fclose(f);
  // Exactly 12 rows are required; a file that ends early fails here with its last line number.
  if (s->rows.size() != ROOM_H) return scene_fail(path, line, "a room has 12 rows");
  // Without a vintrel line, that colour is main player 0's colour.
  if (!s->vintrel_set) s->vintrel = PLAYER_COLOURS[s->players[0]];
  return true;
}

struct SceneCtx {
  const ArtSet* set = nullptr;
  const Scene* scene = nullptr;
  ArtImage mask;
  Canvas canvas;
  // Set to the margin by render_scene; every world position is offset by this before drawing.
  float ox = 0, oy = 0;  // canvas position of world (0, 0)
  unsigned seed = 12345;
};

// A linear congruential step giving 15 bits, 0 to 32767. render_scene resets the seed for each
// scene, so a scene draws the same random choices every time, in cell drawing order.
unsigned ctx_rand(SceneCtx* c) {
  c->seed = c->seed * 1103515245u + 12345u;
  return (c->seed >> 16) & 0x7fff;
}

char cell_at(const Scene& s, int col, int row) {
  // Row 0 thus counts as having solid above it, and the outside of the room's sides and bottom
  // reads as blank.
  if (row < 0) return '@';  // above the map counts as solid
  if (row >= ROOM_H || col < 0 || col >= ROOM_W) return ' ';
  return s.rows[row][col];
}

bool is_solid_char(char ch) {
  return ch == '@' || ch == '!' || ch == 'X' || ch == 'v' || ch == '_' || ch == 'm';
}

// Vertical light of the game's tiles: L^3 with L = 1 - e^2 / (e^2 + 10000),
// e = distance from the camera's centre line.
float light_at(const Scene& s, float world_y) {
  // At the camera line e = 0 and the light is 1; at e = 100, L = 1 - 10000 / 20000 = 0.5 and the
  // light is 0.125.
  float e = world_y - s.camera_y;
  float l = 1.0f - e * e / (e * e + 10000.0f);
  return l * l * l;
}

float sind(float deg) { return std::sin(deg * 3.14159265f / 180.0f); }

// With lit, the light gradient runs between the values 8 pixels above and below the tile's centre,
// matching a 16-pixel tile.
Draw tile_draw(SceneCtx* c, int frame, float world_cx, float world_cy, Colour col, bool mirror, bool lit) {
  Draw d = cell_draw(c->set->tiles.image, frame, c->ox + world_cx, c->oy + world_cy);
  d.colour = col;
  if (mirror) d.scale_x = -1;
  if (lit) {
    d.light_top = light_at(*c->scene, world_cy - 8);
    d.light_bottom = light_at(*c->scene, world_cy + 8);
  }
  return d;
}

void tile(SceneCtx* c, int frame, float wx, float wy, Colour col, bool mirror, bool lit = true) {
  Draw d = tile_draw(c, frame, wx, wy, col, mirror, lit);
  draw_sprite(&c->canvas, d);
}

// A doubled texture cell: the top-left 8 x 8 window drawn twice as large.
void tile_window(SceneCtx* c, int frame, float wx, float wy, Colour col, int scroll) {
  Draw d = tile_draw(c, frame, wx, wy, col, false, true);
  // The window shifts down by (8 - scroll % 8) % 8 rows: scroll 0 gives 0, scroll 3 gives 5,
  // scroll 8 gives 0 again.
  d.sy += (8 - scroll % 8) % 8;
  d.sw = d.sh = 8;
  d.scale_x = d.scale_y = 2;
  draw_sprite(&c->canvas, d);
}

void draw_floor(SceneCtx* c, float wx, float wy, Colour body, Colour edge, int pattern) {
  // Both pieces are raised one pixel; the edge piece is mirrored on even patterns so neighbouring
  // floors vary.
  tile(c, 1, wx, wy - 1, body, false);
  tile(c, 3, wx, wy - 1, edge, (pattern & 1) == 0);
}

void draw_ceiling(SceneCtx* c, float wx, float wy, Colour body, Colour edge, int pattern) {
  tile(c, 2, wx, wy, body, false);
  tile(c, 34, wx, wy, edge, (pattern & 1) == 0);
}

// The main-layer and background-layer tiles of one cell.
void draw_cell(SceneCtx* c, int col, int row, int layer) {
  const Scene& s = *c->scene;
  char ch = s.rows[row][col];
  float wx = col * TILE + 8.0f, wy = row * TILE + 8.0f;
  // A fixed value 0 to 255 per cell whose low bits pick mirroring: row 0, column 0 gives 0x39,
  // odd, so not mirrored.
  int pattern = ((row * 61 + col * 45) ^ 0x3039) & 255;
  Colour white;
  // Halfway between the background colour and white.
  Colour bg25 = {(s.bg.r + 1) * 0.5f, (s.bg.g + 1) * 0.5f, (s.bg.b + 1) * 0.5f};
  Colour notv = scale(PLAYER_COLOURS[s.players[1]], 0.65f);
  // Drawn for every cell and layer even when unused, so each cell's random value depends only on
  // its place in the drawing order.
  unsigned r = ctx_rand(c);
  // Layer 1 draws only the stands and crowd of 'i' cells; everything else belongs to layer 0.
  if (layer == 1) {
    if (ch == 'i') {
      // Stands at half brightness, shifted down; two spectators per cell.
      tile(c, 62, wx, wy + 16, scale(white, 0.5f), false);
      for (int k = 0; k < 2; ++k) {
        unsigned q = ctx_rand(c);
        bool excited = (q & 3) != 0;
        // Low two bits nonzero (three cases in four) make an excited pair: first figure 2 to 7,
        // second 0 to 4; otherwise first 0 to 4 and second 0 to 2. Both index glyphs from 176.
        int first = excited ? 2 + static_cast<int>(q >> 2) % 6 : static_cast<int>(q >> 2) % 5;
        int second = excited ? static_cast<int>(q >> 5) % 5 : static_cast<int>(q >> 5) % 3;
        float hue = static_cast<float>((pattern * 123 + k * 77) % 360);
        // Saturation runs from 0.3 to 0.993; each channel is 1 at the peak of its sine and 1 - sat
        // at its trough, the three sines 120 degrees apart.
        float sat = 0.3f + 0.7f * static_cast<float>((q >> 8) % 100) / 100.0f;
        Colour hc = {1 - sat * (0.5f - 0.5f * sind(hue)), 1 - sat * (0.5f - 0.5f * sind(hue + 120)),
                     1 - sat * (0.5f - 0.5f * sind(hue + 240))};
        // The two figures stand 4 pixels left and right of centre; excited ones bob up or down by
        // up to one pixel.
        float fx = wx - 4 + 8 * k, fy = wy + 12 + (excited ? static_cast<float>((q >> 9) % 3) - 1 : 0);
        for (int g : {first, second}) {
          const ArtGlyphBox& b = c->set->boxes[176 + g];
          Draw d;
          d.img = &c->set->font_image;
          d.sx = b.x;
          d.sy = b.y;
          d.sw = b.w;
          d.sh = ART_GLYPH_H;
          d.cx = c->ox + fx;
          d.cy = c->oy + fy;
          // Bit 12 of the same random value mirrors both glyphs of a spectator together.
          d.scale_x = (q >> 12) & 1 ? -1 : 1;
          d.colour = scale(hc, light_at(s, fy));
          draw_sprite(&c->canvas, d);
        }
      }
    }
    return;
  }
  bool above_solid = is_solid_char(cell_at(s, col, row - 1));
  // The bottom row always counts as having solid below it.
  bool below_solid = row + 1 >= ROOM_H || is_solid_char(cell_at(s, col, row + 1));
  switch (ch) {
    case '@':
      // A solid cell open above shows a floor, one open below shows a ceiling, and one enclosed
      // shows the fill tile, mirrored unless r is a multiple of 5.
      if (!above_solid) draw_floor(c, wx, wy, s.colour1, s.colour2, pattern);
      else if (!below_solid) draw_ceiling(c, wx, wy, s.colour1, s.colour2, pattern);
      else tile(c, 2, wx, wy, s.colour1, (r % 5) != 0);
      break;
    case '!': draw_floor(c, wx, wy, white, white, pattern); break;
    case '_': draw_ceiling(c, wx, wy, s.colour1, s.colour2, pattern); break;
    case 'X':
      draw_floor(c, wx, wy, s.colour1, s.colour2, pattern);
      // The extra piece on 'X' is unlit and 3 pixels above the floor's centre.
      tile(c, 4, wx, wy - 3, white, false, false);
      break;
    case 'v':
      draw_ceiling(c, wx, wy, s.colour1, s.colour2, pattern);
      tile(c, 52, wx, wy + 16, white, false, false);
      break;
    case 'm':
      draw_floor(c, wx, wy, s.colour1, s.colour2, pattern);
      tile(c, 53, wx, wy - 1, white, false, false);
      // The marker takes player 0's colour in columns 0 to 15 and player 1's from column 16.
      tile(c, 54, wx, wy - 1, PLAYER_COLOURS[s.players[col >= ROOM_W / 2 ? 1 : 0]], false, false);
      break;
    case '#': tile(c, 45, wx, wy, s.bg, pattern & 1); break;
    case '(': tile(c, 106, wx, wy, s.colour1, false); break;
    case ')': tile(c, 107, wx, wy, s.colour1, false); break;
    // One of three frames, 93 to 95, chosen by the cell's random value.
    case '+': tile(c, 93 + static_cast<int>(r % 3), wx, wy, s.bg2, pattern & 1); break;
    case '-': tile(c, 60, wx, wy, s.bg, false); break;
    case ':': tile(c, 61, wx, wy, s.bg, false); break;
    case '=': tile(c, 31, wx, wy, s.bg, pattern & 1); break;
    case 'H': tile(c, 6, wx, wy, s.bg, false); break;
    case 'I': tile(c, 30, wx, wy, s.bg, pattern & 1); break;
    case '`': tile(c, 86, wx, wy, s.bg, pattern & 1); break;
    case 'x': tile(c, 86, wx, wy, s.colour1, false); break;
    case 'S': tile(c, 7, wx, wy, s.colour1, false); break;
    case 'u': tile(c, 108, wx, wy, s.colour1, false); break;
    case 'Z': tile(c, 5, wx, wy, s.special, pattern & 1); break;
    case 'F': tile(c, 89, wx, wy, s.special, false); break;
    // Frame 70 or 71 from bit 2 of the pattern, mirrored by bit 0.
    case 'Q': tile(c, 70 + ((pattern >> 2) & 1), wx, wy, notv, pattern & 1); break;
    case 'q': tile(c, 111, wx, wy, notv, pattern & 1); break;
    case '|': tile(c, 38, wx, wy, bg25, false); break;
    case 'f': tile_window(c, 46, wx, wy, s.special, 0); break;
    case 'l': tile(c, 91, wx, wy, white, false); break;
    case 'P': {
      // u runs from 0.5 to 1, so red is u squared and blue its complement; the frame is 8 to 20
      // from r, mirrored when bit 4 of r is set.
      float u = 0.75f + 0.25f * sind(col * 30.0f - row * 30.0f + s.ticks * 4);
      tile(c, 8 + static_cast<int>(r % 13), wx, wy, {u * u, 0.2f, 1 - u * u}, r & 16, false);
      break;
    }
    case 'A':
      // Four copies at four times size, 20 degrees apart and turning with ticks; alpha goes 0.15,
      // 0.575, then 1 for the last two after capping.
      for (int i = 0; i < 4; ++i) {
        Draw d = tile_draw(c, 22, wx, wy, s.bg, false, true);
        d.scale_x = d.scale_y = 4;
        d.angle = 45.0f * col + s.ticks * 23 + 20.0f * i;
        d.alpha = 0.15f + 0.425f * i;
        d.alpha = std::min(d.alpha, 1.0f);
        draw_sprite(&c->canvas, d);
      }
      break;
    // Bobs between 4 and 12 pixels below the cell's centre as the sine runs.
    case '^': tile(c, 101, wx, wy + 4 + 8 * (0.5f + 0.5f * sind(15.0f * col + s.ticks * 3)), s.vintrel, false, false); break;
    case 'E': tile(c, 101, wx, wy, s.vintrel, false, false); break;
    case 'w': {
      float w = 0.5f + 0.5f * sind(30.0f * col + s.ticks * 6);
      // The centre moves between the cell's centre (w = 1) and 8 pixels lower (w = 0), stretched
      // to twice its height; odd columns are mirrored.
      Draw d = tile_draw(c, 101, wx, wy - (8 * w - 8), s.water, col & 1, false);
      d.scale_y = 2;
      draw_sprite(&c->canvas, d);
      break;
    }
    case '~':
      // Odd and even rows use different frames, and ticks scroll the window; a surface tile goes
      // in the cell above when that cell is blank.
      tile_window(c, (row & 1) ? 97 : 96, wx, wy, white, static_cast<int>(s.ticks));
      if (row > 0 && cell_at(s, col, row - 1) == ' ') tile(c, 98 + static_cast<int>(r & 1), wx, wy - 16, s.bg, pattern & 1);
      break;
    case 'G':
      // A 3 x 3 block above the cell, one column either side, with frames stepping 8 per block
      // row, all in main player 0's colour.
      for (int gr = 0; gr < 3; ++gr)
        for (int gc = 0; gc < 3; ++gc)
          tile(c, 40 + 8 * gr + gc, wx + (gc - 1) * 16, wy - (3 - gr) * 16, PLAYER_COLOURS[s.players[0]], false);
      break;
    case 'L':
    case 'Y':
    case 'N': {
      // A two-column, three-row picture above the cell; both columns are mirrored, so frame base +
      // 1 goes in the left column at wx - 16.
      int base = ch == 'L' ? 64 : ch == 'Y' ? 66 : 68;
      // The middle room and the left half show the picture mirrored.
      for (int pr = 0; pr < 3; ++pr) {
        tile(c, base + 8 * pr, wx, wy - (3 - pr) * 16, white, true);
        tile(c, base + 8 * pr + 1, wx - 16, wy - (3 - pr) * 16, white, true);
      }
      break;
    }
    case 'K': {
      // Unlit, raised 12 pixels above the cell's centre.
      Draw d = tile_draw(c, 109, wx, wy - 12, white, false, false);
      draw_sprite(&c->canvas, d);
      break;
    }
    default: break;
  }
}

// Layer -1: in front of the fighters.
void draw_front_cell(SceneCtx* c, int col, int row) {
  const Scene& s = *c->scene;
  char ch = s.rows[row][col];
  float wx = col * TILE + 8.0f, wy = row * TILE + 8.0f;
  Colour white;
  if (ch == 'W') {
    Draw d = tile_draw(c, 5, wx, wy, {0, 0, 0}, false, false);
    // Stretches between 3.5 and 7.5 times its height with ticks and column.
    d.scale_y = 3 + 4 * (0.5f + 0.5f * sind(s.ticks + col * 30.0f)) + 0.5f;
    draw_sprite(&c->canvas, d);
  } else if (ch == 'T' || ch == 't' || ch == 's') {
    // A stack of 4, 3 or 2 tiles whose lowest ends at the cell's bottom; the top tile moves the
    // full sway and each lower one less, the lowest by sway / n.
    int n = ch == 'T' ? 4 : ch == 't' ? 3 : 2;
    float sway = 2 * sind(90.0f * col + s.ticks * 30);
    for (int i = 0; i < n; ++i) {
      float y = wy - (n - 1 - i) * 16 + 8;
      tile(c, 35 + 8 * i, wx + sway * (n - i) / n, y, s.vintrel, col & 1, false);
    }
  } else if (ch == '1' || ch == '2') {
    // A flag in the main colour of player p, mirrored for player 1.
    int p = ch - '1';
    float w = 0.5f + 0.5f * sind(30.0f * col + s.ticks * 6);
    Draw d = tile_draw(c, 101, wx, wy - (4 * w - 4), PLAYER_COLOURS[s.players[p]], p == 1, false);
    d.scale_y = 1 + 0.5f * w;
    draw_sprite(&c->canvas, d);
  } else if (ch == 'C' || ch == 'c') {
    // Swings by up to 12 degrees for 'C' or 3 for 'c'; pieces hang 8 and 24 pixels down the swung
    // line from the pivot at the top of the cell.
    float swing = (ch == 'C' ? 12.0f : 3.0f) * sind(s.ticks * 2);
    float cs = std::cos(swing * 3.14159265f / 180), sn = std::sin(swing * 3.14159265f / 180);
    float px = wx, py = wy - 8;  // the pivot: top of the cell
    auto hang = [&](int frame, float dist, bool additive, Colour col, float sc) {
      Draw d = tile_draw(c, frame, px + sn * dist, py + cs * dist, col, false, !additive);
      d.angle = -swing;
      d.additive = additive;
      d.scale_x = d.scale_y = sc;
      draw_sprite(&c->canvas, d);
    };
    Colour glow = {1.0f, 0.75f, 0.35f};
    hang(24, 8, false, s.colour2, 1);
    hang(25, 24, false, s.colour2, 1);
    // The glow is drawn once normally and twice additively, brightening past the clamp until
    // canvas_to_image saturates it.
    hang(32, 24, false, glow, 1);
    hang(32, 24, true, glow, 1);
    hang(32, 24, true, glow, 1);
    Draw r1 = tile_draw(c, 33, px + sn * 24, py + cs * 24, scale(white, 0.6f), false, false);
    r1.additive = true;
    // Two ray copies turn in opposite directions with ticks, added as light.
    r1.angle = 31 * s.ticks;
    draw_sprite(&c->canvas, r1);
    r1.angle = -31 * s.ticks;
    draw_sprite(&c->canvas, r1);
    tile(c, 21, wx, wy, s.colour2, false);
  }
}

// A fighter, composed as the game composes its poses.
void draw_fighter(SceneCtx* c, const Fighter& f) {
  const Scene& s = *c->scene;
  const ArtImage& spr = c->set->sprites.image;
  const ArtImage& misc = c->set->misc.image;
  Colour main = PLAYER_COLOURS[s.players[f.player]];
  Colour second = PLAYER_COLOURS[s.players[2 + f.player]];
  // Facing only mirrors through scale_x; any negative facing means left.
  float fx = f.facing < 0 ? -1.0f : 1.0f;
  float bx = c->ox + f.x, by = c->oy + f.y - 1;  // the body cell's centre
  // Draws a cell of img offset from the body's centre, dy_up upward, mirrored by facing and turned
  // by angle.
  auto at = [&](const ArtImage& img, int frame, float dx, float dy_up, float angle, Colour col) {
    Draw d = cell_draw(img, frame, bx + dx, by - dy_up);
    d.scale_x = fx;
    d.angle = angle;
    d.colour = col;
    return d;
  };
  auto body = [&]() {
    draw_sprite(&c->canvas, at(spr, f.frame, 0, 0, 0, main));
    draw_sprite(&c->canvas, at(c->mask, f.frame, 0, 0, 0, second));
  };
  // Rotates a step (in the figure's own axes, y up) by an angle.
  auto turn = [](float deg, float x, float y, float* ox, float* oy) {
    float r = deg * 3.14159265f / 180.0f;
    *ox = x * std::cos(r) - y * std::sin(r);
    *oy = x * std::sin(r) + y * std::cos(r);
  };
  Colour white;
  // Negated and mirrored so that a positive arm value lowers the hand for either facing.
  float arm = -f.arm * fx;  // positive arm lowers the hand
  if (f.compose == "sword") {
    float sx, sy;
    // The sword sits 10 pixels ahead of the body, its offset and its sprite both turned by 0.8 of
    // the arm angle; sword, then arm, then body are drawn so the body covers both.
    turn(arm * 0.8f, 10 * fx, 0, &sx, &sy);
    draw_sprite(&c->canvas, at(misc, 0, sx, sy, arm * 0.8f, white));
    draw_sprite(&c->canvas, at(spr, f.frame2, 0, 0, arm * 0.8f, main));
    body();
  } else if (f.compose == "fists") {
    // The front arm turns by half the arm angle and is drawn with its mask before the body.
    Draw front = at(spr, f.frame2, 0, 0, arm * 0.5f, main);
    draw_sprite(&c->canvas, front);
    Draw fm = at(c->mask, f.frame2, 0, 0, arm * 0.5f, second);
    draw_sprite(&c->canvas, fm);
    body();
    // The rear fist shows in the guard only; strikes may add a leg.
    if (f.frame3) draw_sprite(&c->canvas, at(spr, f.frame3, 0, 0, 0, main));
    else if (f.frame2 == 27) draw_sprite(&c->canvas, at(spr, 28, 0, 0, arm * 0.5f, main));
  } else if (f.compose == "run" || f.compose == "carry") {
    body();
    if (f.compose == "carry") {
      int k = f.frame % 3;
      // The carried sword's offset steps with frame % 3: frame 4 gives k = 1, so 4 pixels ahead
      // and level with the body's centre.
      float px = (9 - k + 4 - 8) * fx, py = static_cast<float>(k + 2 - 3);
      float sx, sy;
      turn(arm, 8 * fx, 0, &sx, &sy);
      draw_sprite(&c->canvas, at(misc, 1, px + sx, py + sy, arm - 5.0f * k * fx, white));
    }
  } else if (f.compose == "duck") {
    body();
    // The sword rests ahead and slightly low by default; frames 12, 63 and 35 move and turn it.
    float px = 4 * fx, py = f.frame == 11 ? -7.0f : -6.0f, a = 15 * fx;
    if (f.frame == 12 || f.frame == 63) px = -6 * fx, py = -8, a = 170 * fx;
    if (f.frame == 35) px = 8 * fx, py = -6, a = 30 * fx;
    float sx, sy;
    turn(a, 3 * fx, 0, &sx, &sy);
    draw_sprite(&c->canvas, at(misc, 1, px + sx, py + sy, a, white));
  } else if (f.compose == "throw") {
    // Wound up: the sword behind, the arm drawn back.
    float sx, sy;
    // The sword is turned 180 degrees and placed 10 pixels behind, with the arm 4 pixels behind,
    // before the body.
    turn(180 * fx, 4 * fx, 0, &sx, &sy);
    draw_sprite(&c->canvas, at(misc, 0, -10 * fx + sx, 1 + sy, 180 * fx, white));
    draw_sprite(&c->canvas, at(spr, f.frame2, -4 * fx, 0, 0, main));
    body();
  } else if (f.compose == "thrown") {
    // The thrown arm is drawn 6 pixels ahead of the body, under it.
    draw_sprite(&c->canvas, at(spr, f.frame2, 6 * fx, 0, 0, main));
    body();
  } else {
    body();
  }
}

void render_scene(const ArtSet& set, const Scene& scene, ArtImage* full, ArtImage* view) {
  // Static because SceneCtx holds a canvas and a sheet-sized mask; it is reset each call so the
  // seed restarts at 12345.
  static SceneCtx ctx;
  ctx = SceneCtx{};
  ctx.set = &set;
  ctx.scene = &scene;
  make_mask(set.sprites.image, &ctx.mask);
  const int margin = 0;
  canvas_init(&ctx.canvas, ROOM_W * TILE + 2 * margin, ROOM_H * TILE + 2 * margin, 0, 0, 0);
  ctx.ox = ctx.oy = margin;
  // Backdrop: a diagonal blend of the background colours (the game turns a
  // quad with these corner colours slowly behind everything).
  for (int y = 0; y < ctx.canvas.h; ++y) {
    for (int x = 0; x < ctx.canvas.w; ++x) {
      float u = static_cast<float>(x) / ctx.canvas.w, v = static_cast<float>(y) / ctx.canvas.h;
      // k is 0.5 at the top-left and bottom-right corners, near 1 at the top-right and near 0 at
      // the bottom-left; bg weighs k while bg2 contributes at half strength by 1 - k.
      float k = 0.5f + 0.5f * (u - v);
      float* o = canvas_at(&ctx.canvas, x, y);
      o[0] = scene.bg.r * k + scene.bg2.r * 0.5f * (1 - k);
      o[1] = scene.bg.g * k + scene.bg2.g * 0.5f * (1 - k);
      o[2] = scene.bg.b * k + scene.bg2.b * 0.5f * (1 - k);
    }
  }
  // Order sets overlap: backdrop, layer 1, layer 0, loose swords, fighters, then front cells over
  // the fighters.
  for (int row = 0; row < ROOM_H; ++row)
    for (int col = 0; col < ROOM_W; ++col) draw_cell(&ctx, col, row, 1);
  for (int row = 0; row < ROOM_H; ++row)
    for (int col = 0; col < ROOM_W; ++col) draw_cell(&ctx, col, row, 0);
  for (const LooseSword& sw : scene.swords) {
    Draw d = cell_draw(set.misc.image, 0, ctx.ox + sw.x, ctx.oy + sw.y);
    float l = light_at(scene, sw.y);
    // Loose swords are lit halfway between their light at that height and full brightness.
    d.colour = {(1 + l) / 2, (1 + l) / 2, (1 + l) / 2};
    d.angle = sw.angle;
    draw_sprite(&ctx.canvas, d);
  }
  for (const Fighter& f : scene.fighters) draw_fighter(&ctx, f);
  for (int row = 0; row < ROOM_H; ++row)
    for (int col = 0; col < ROOM_W; ++col) draw_front_cell(&ctx, col, row);
  canvas_to_image(ctx.canvas, full);
  // The 240 x 160 view around the camera.
  const int vw = 240, vh = 160;
  // The 528 x 192 room allows x0 from 0 to 288 and y0 from 0 to 32; the default camera (264, 96)
  // gives x0 = 144, y0 = 16.
  int x0 = std::clamp(static_cast<int>(scene.camera_x) - vw / 2, 0, ctx.canvas.w - vw);
  int y0 = std::clamp(static_cast<int>(scene.camera_y) - vh / 2, 0, ctx.canvas.h - vh);
  art_image_init(view, vw, vh);
  for (int y = 0; y < vh; ++y)
    for (int x = 0; x < vw; ++x) std::memcpy(art_pixel(view, x, y), art_pixel(*full, x0 + x, y0 + y), 4);
}

bool write_review(const std::string& path, const ArtImage& img) {
  return art_png_write_if_changed(path.c_str(), img) != ArtWrite::failed;
}

}  // namespace

// ok is written as write && ok so every image is attempted after a failure. A missing preview
// folder means no scenes, but a scene that fails to parse returns false at once, skipping the
// rest.
bool art_review_write(const ArtSet& set, const char* art_dir, const char* dir) {
  std::string d = dir;
  ArtImage img, big;
  bool ok = true;
  const ArtSheet* sheets[] = {&set.sprites, &set.misc, &set.tiles};
  for (const ArtSheet* s : sheets) {
    contact_sheet(s->image, 5, &img);
    ok = write_review(d + "/contact_" + s->name + ".png", img) && ok;
  }
  font_contact_sheet(set, 4, &img);
  ok = write_review(d + "/contact_font.png", img) && ok;
  font_sample(set, &img);
  ok = write_review(d + "/font_sample.png", img) && ok;
  fighter_colours(set, &img);
  ok = write_review(d + "/fighters_tinted.png", img) && ok;

  std::string pdir = std::string(art_dir) + "/preview";
  std::vector<std::string> names;
  if (DIR* dp = opendir(pdir.c_str())) {
    while (dirent* e = readdir(dp)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n);
    }
    closedir(dp);
  }
  // Sorted so scenes are rendered in name order whatever order readdir returns.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    static Scene scene;
    // Reset each time so fighters, swords and rows from the previous scene do not carry over.
    scene = Scene{};
    if (!load_scene(pdir + "/" + n, &scene)) return false;
    ArtImage full, view;
    render_scene(set, scene, &full, &view);
    std::string base = d + "/scene_" + n.substr(0, n.size() - 4);
    // The room is enlarged twice and the camera view four times; big is reused for both.
    art_image_scale(full, 2, &big);
    ok = write_review(base + "_room.png", big) && ok;
    art_image_scale(view, 4, &big);
    ok = write_review(base + "_view.png", big) && ok;
  }
  return ok;
}
