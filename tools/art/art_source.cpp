/*
 * Parses the text sources for sprite sheets and the bitmap font into RGBA images, and packs the
 * font's glyphs into one keyed image. art_load_sheet expects a sheet line first, then colour lines
 * that build a one-character palette, cell lines each followed by ART_CELL rows of palette
 * characters, and copy lines. Copy lines are only recorded while reading and are filled from their
 * source cells in file order once every line is read. art_load_font reads key, blank and glyph
 * lines and fails unless every code below ART_GLYPH_COUNT ends up defined. art_font_render then
 * lays the glyphs out ART_FONT_PER_ROW to a row over the key colour and records where each glyph
 * landed.
 */
#include "art/art_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One line of a source file with its 1-based number.
struct Line {
  int number = 0;
  std::string text;
};

// Reads byte by byte and drops every carriage return, so CRLF and LF files give the same lines;
// numbers start at 1 and count blank lines too, so error messages point at the real line.
bool read_lines(const char* path, std::vector<Line>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::printf("%s: cannot open\n", path);
    return false;
  }
  std::string cur;
  int number = 1;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\r') continue;
    if (c == '\n') {
      out->push_back({number++, cur});
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(c));
    }
  }
  // A last line without a newline is still kept, while a trailing newline adds no empty line.
  if (!cur.empty()) out->push_back({number, cur});
  std::fclose(f);
  return true;
}

// Splits on blanks and tabs only; runs of separators give no empty words, so a line of only blanks
// yields an empty vector.
std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> words;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

std::string rstrip(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  return s.substr(0, n);
}

// True when only blanks and tabs come before the first ';' or the end; "  ; note" is a comment,
// but in "cell 3 ; x" the ';' is just part of a word.
bool is_blank_or_comment(const std::string& s) {
  for (char c : s) {
    if (c == ';') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// The whole word must be a base-10 number: "12" gives 12, while "12a" fails because strtol stops
// at 'a'.
bool parse_int(const std::string& s, int* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  *v = static_cast<int>(n);
  return true;
}

// Appends ": extra" only when extra is non-empty, and returns false so callers can write return
// fail(...).
bool fail(const char* path, int line, const char* msg, const std::string& extra = "") {
  std::printf("%s:%d: %s%s%s\n", path, line, msg, extra.empty() ? "" : ": ", extra.c_str());
  return false;
}

// Joins words [from, end) with single blanks.
std::string join(const std::vector<std::string>& w, size_t from, size_t end) {
  std::string s;
  // The i < w.size() bound lets callers pass an end past the last word.
  for (size_t i = from; i < end && i < w.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += w[i];
  }
  return s;
}

// Indexed by a character's byte value; used tells a cell row whether a colour line defined that
// character.
struct PaletteEntry {
  bool used = false;
  uint8_t rgba[4] = {0, 0, 0, 0};
};

// A "copy" line, resolved after every drawn cell is known.
struct CopyCell {
  // Kept so a mask error found after parsing can still name the copy line.
  int line = 0;
  int index = 0;
  int src = 0;
  int dx = 0, dy = 0;
  bool flipx = false, flipy = false;
};

// Cells are numbered row-major; a sheet 4 cells wide and 2 high holds indices 0 to 7.
bool cell_in_sheet(const ArtSheet& s, int index) {
  int per_row = s.image.w / ART_CELL;
  int rows = s.image.h / ART_CELL;
  return index >= 0 && index < per_row * rows;
}

// In a sheet 4 cells wide, index 5 is column 1, row 1, so its origin is (ART_CELL, ART_CELL).
void cell_origin(const ArtSheet& s, int index, int* x, int* y) {
  int per_row = s.image.w / ART_CELL;
  *x = (index % per_row) * ART_CELL;
  *y = (index / per_row) * ART_CELL;
}

// Only exact RGB 128,128,128 counts; alpha is ignored.
bool is_mask_pixel(const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }

// A cell marked "mask" must hold mid-grey mask pixels; any other cell of the
// fighter sheet must not, since the loader turns every such pixel into mask.
bool check_mask(const char* path, int line, const ArtSheet& s, int index, bool masked) {
  // Only the sheet named "sprites" is checked; every other sheet passes.
  if (s.name != "sprites") return true;
  int ox, oy;
  cell_origin(s, index, &ox, &oy);
  int count = 0;
  for (int y = 0; y < ART_CELL; ++y)
    for (int x = 0; x < ART_CELL; ++x)
      if (is_mask_pixel(art_pixel(s.image, ox + x, oy + y))) ++count;
  if (masked && count == 0) return fail(path, line, "cell is marked mask but has no mask pixels");
  if (!masked && count > 0) return fail(path, line, "mask-grey pixels in a cell not marked mask");
  return true;
}

// Parses "<index> [mask] <label...>" from words[first...].
bool parse_cell_head(const char* path, int line, const std::vector<std::string>& w, size_t first,
                     size_t end, ArtCell* cell) {
  // The end bound lets copy lines stop at "="; "mask" is only recognised directly after the index,
  // and the rest, possibly nothing, becomes the label.
  if (first >= end || !parse_int(w[first], &cell->index))
    return fail(path, line, "expected a cell index");
  size_t k = first + 1;
  if (k < end && w[k] == "mask") {
    cell->is_mask_body = true;
    ++k;
  }
  cell->label = join(w, k, end);
  return true;
}

}  // namespace

void art_image_init(ArtImage* img, int w, int h) {
  img->w = w;
  img->h = h;
  // Zero-filled, so every pixel starts as transparent black 0 0 0 0.
  img->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
}

// Callers keep x and y inside the image; the offset is computed in size_t so large images do not
// overflow int.
uint8_t* art_pixel(ArtImage* img, int x, int y) {
  return &img->rgba[(static_cast<size_t>(y) * img->w + x) * 4];
}

const uint8_t* art_pixel(const ArtImage& img, int x, int y) {
  return &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
}

bool art_load_sheet(const char* path, ArtSheet* out) {
  std::vector<Line> lines;
  if (!read_lines(path, &lines)) return false;
  PaletteEntry palette[256];
  // One flag per cell, set by both cell and copy lines, used to reject a second definition of an
  // index.
  std::vector<bool> defined;
  std::vector<CopyCell> copies;
  bool have_sheet = false;
  size_t i = 0;
  while (i < lines.size()) {
    const Line& ln = lines[i++];
    if (is_blank_or_comment(ln.text)) continue;
    std::vector<std::string> w = split_words(ln.text);
    // w is never empty here, because a line of only blanks was skipped as blank.
    const std::string& cmd = w[0];
    if (cmd == "sheet") {
      int sw = 0, sh = 0;
      if (have_sheet) return fail(path, ln.number, "second sheet line");
      if (w.size() != 4 || !parse_int(w[2], &sw) || !parse_int(w[3], &sh) || sw <= 0 ||
          sh <= 0 || sw % ART_CELL || sh % ART_CELL)
        return fail(path, ln.number, "expected: sheet <name> <width> <height> (multiples of 16)");
      out->name = w[1];
      art_image_init(&out->image, sw, sh);
      defined.assign(static_cast<size_t>(sw / ART_CELL) * (sh / ART_CELL), false);
      have_sheet = true;
      continue;
    }
    // Every other command needs the sheet size, so the sheet line must come first.
    if (!have_sheet) return fail(path, ln.number, "the first line must be a sheet line");
    if (cmd == "colour") {
      // Alpha stays 255 when the optional sixth word is absent.
      int v[4] = {0, 0, 0, 255};
      if ((w.size() != 5 && w.size() != 6) || w[1].size() != 1)
        return fail(path, ln.number, "expected: colour <char> <r> <g> <b> [<a>]");
      for (size_t k = 2; k < w.size(); ++k)
        if (!parse_int(w[k], &v[k - 2]) || v[k - 2] < 0 || v[k - 2] > 255)
          return fail(path, ln.number, "colour values are 0..255");
      unsigned char ch = static_cast<unsigned char>(w[1][0]);
      if (ch == ';') return fail(path, ln.number, "';' starts comments; pick another character");
      if (palette[ch].used) return fail(path, ln.number, "colour character used twice", w[1]);
      // A transparent colour must match the zero fill of the image exactly.
      if (v[3] == 0 && (v[0] || v[1] || v[2]))
        return fail(path, ln.number, "a transparent colour must be 0 0 0 0");
      palette[ch].used = true;
      for (int k = 0; k < 4; ++k) palette[ch].rgba[k] = static_cast<uint8_t>(v[k]);
      continue;
    }
    if (cmd == "cell") {
      ArtCell cell;
      if (!parse_cell_head(path, ln.number, w, 1, w.size(), &cell)) return false;
      if (!cell_in_sheet(*out, cell.index)) return fail(path, ln.number, "cell outside the sheet");
      if (defined[cell.index]) return fail(path, ln.number, "cell defined twice");
      // i already points past the cell line, so the next ART_CELL lines are taken as rows; blank
      // and comment lines are not skipped inside a cell.
      if (i + ART_CELL > lines.size()) return fail(path, ln.number, "cell needs 16 rows");
      int ox, oy;
      cell_origin(*out, cell.index, &ox, &oy);
      for (int y = 0; y < ART_CELL; ++y) {
        const Line& row = lines[i++];
        // Trailing blanks and tabs are trimmed first, so padded rows still measure correctly.
        std::string text = rstrip(row.text);
        if (static_cast<int>(text.size()) != ART_CELL)
          return fail(path, row.number, "a cell row has exactly 16 characters");
        for (int x = 0; x < ART_CELL; ++x) {
          unsigned char ch = static_cast<unsigned char>(text[x]);
          if (!palette[ch].used)
            return fail(path, row.number, "character not in the palette", std::string(1, text[x]));
          std::memcpy(art_pixel(&out->image, ox + x, oy + y), palette[ch].rgba, 4);
        }
      }
      // Checked only after all pixels of the cell are written.
      if (!check_mask(path, ln.number, *out, cell.index, cell.is_mask_body)) return false;
      defined[cell.index] = true;
      out->cells.push_back(cell);
      continue;
    }
    if (cmd == "copy") {
      // copy <index> [mask] <label...> = <src> [shift dx dy] [flipx] [flipy]
      size_t eq = 0;
      // If "=" appears more than once, eq ends at the last one.
      for (size_t k = 1; k < w.size(); ++k)
        if (w[k] == "=") eq = k;
      ArtCell cell;
      CopyCell cp;
      cp.line = ln.number;
      // eq == 0 means no "=" was found; a source index must also follow it.
      if (eq == 0 || eq + 1 >= w.size())
        return fail(path, ln.number, "expected: copy <index> <label> = <source> [shift dx dy] [flipx] [flipy]");
      if (!parse_cell_head(path, ln.number, w, 1, eq, &cell)) return false;
      if (!parse_int(w[eq + 1], &cp.src)) return fail(path, ln.number, "bad source cell");
      for (size_t k = eq + 2; k < w.size(); ++k) {
        // A shift without two numbers after it falls through to the unknown-option error.
        if (w[k] == "shift" && k + 2 < w.size() && parse_int(w[k + 1], &cp.dx) &&
            parse_int(w[k + 2], &cp.dy)) {
          k += 2;
        } else if (w[k] == "flipx") {
          cp.flipx = true;
        } else if (w[k] == "flipy") {
          cp.flipy = true;
        } else {
          return fail(path, ln.number, "unknown copy option", w[k]);
        }
      }
      if (!cell_in_sheet(*out, cell.index) || !cell_in_sheet(*out, cp.src))
        return fail(path, ln.number, "cell outside the sheet");
      if (defined[cell.index]) return fail(path, ln.number, "cell defined twice");
      cp.index = cell.index;
      // Marked defined now so a later line for the same index is rejected, although its pixels are
      // only filled after parsing.
      defined[cell.index] = true;
      out->cells.push_back(cell);
      copies.push_back(cp);
      continue;
    }
    return fail(path, ln.number, "unknown line", cmd);
  }
  // Reached for an empty file or one holding only comments.
  if (!have_sheet) return fail(path, 1, "no sheet line");
  // Copies are taken in file order, so a copy may copy an earlier copy.
  for (const CopyCell& cp : copies) {
    int sx, sy, dx, dy;
    cell_origin(*out, cp.src, &sx, &sy);
    cell_origin(*out, cp.index, &dx, &dy);
    // The source is copied into block first, so a copy onto its own source reads the original
    // pixels.
    uint8_t block[ART_CELL][ART_CELL][4];
    for (int y = 0; y < ART_CELL; ++y)
      for (int x = 0; x < ART_CELL; ++x) std::memcpy(block[y][x], art_pixel(out->image, sx + x, sy + y), 4);
    for (int y = 0; y < ART_CELL; ++y) {
      for (int x = 0; x < ART_CELL; ++x) {
        // Destination (x, y) reads source (x - dx, y - dy) after any mirroring; with shift 2 0 and
        // no flip, x 5 reads x 3, and x 0 and 1 fall outside and become transparent.
        int fx = (cp.flipx ? ART_CELL - 1 - x : x) - cp.dx;
        int fy = (cp.flipy ? ART_CELL - 1 - y : y) - cp.dy;
        uint8_t* d = art_pixel(&out->image, dx + x, dy + y);
        if (fx < 0 || fy < 0 || fx >= ART_CELL || fy >= ART_CELL)
          std::memset(d, 0, 4);
        else
          std::memcpy(d, block[fy][fx], 4);
      }
    }
    // Reruns the mask rule on the finished copy with the mask flag from its own head.
    for (const ArtCell& c : out->cells)
      if (c.index == cp.index && !check_mask(path, cp.line, *out, c.index, c.is_mask_body)) return false;
  }
  return true;
}

bool art_load_font(const char* path, ArtFont* out) {
  std::vector<Line> lines;
  if (!read_lines(path, &lines)) return false;
  size_t i = 0;
  while (i < lines.size()) {
    const Line& ln = lines[i++];
    if (is_blank_or_comment(ln.text)) continue;
    std::vector<std::string> w = split_words(ln.text);
    const std::string& cmd = w[0];
    if (cmd == "key") {
      int v[3] = {0, 0, 0};
      if (w.size() != 4) return fail(path, ln.number, "expected: key <r> <g> <b>");
      for (int k = 0; k < 3; ++k)
        if (!parse_int(w[k + 1], &v[k]) || v[k] < 0 || v[k] > 255)
          return fail(path, ln.number, "colour values are 0..255");
      for (int k = 0; k < 3; ++k) out->key[k] = static_cast<uint8_t>(v[k]);
      // Alpha is forced to 255 so the key fills the image opaquely.
      out->key[3] = 255;
      // Rendered glyph ink is 255 on every channel, so a white key could not be told apart from
      // ink.
      if (v[0] == 255 && v[1] == 255 && v[2] == 255)
        return fail(path, ln.number, "the key colour cannot be the glyph white");
      continue;
    }
    if (cmd == "blank") {
      int from = 0, to = 0, width = 0;
      // The range is inclusive; "blank 0 31 4" defines 32 glyphs, each 4 wide.
      if (w.size() < 4 || !parse_int(w[1], &from) || !parse_int(w[2], &to) ||
          !parse_int(w[3], &width) || from < 0 || to >= ART_GLYPH_COUNT || from > to || width < 1)
        return fail(path, ln.number, "expected: blank <from> <to> <width> [label]");
      for (int c = from; c <= to; ++c) {
        ArtGlyph& g = out->glyphs[c];
        if (g.defined) return fail(path, ln.number, "glyph defined twice", std::to_string(c));
        g.defined = true;
        g.label = join(w, 4, w.size());
        g.w = width;
        // All-zero bits give an empty glyph of the given width.
        g.bits.assign(static_cast<size_t>(width) * ART_GLYPH_H, 0);
      }
      continue;
    }
    if (cmd == "glyph") {
      int code = 0;
      if (w.size() < 2 || !parse_int(w[1], &code) || code < 0 || code >= ART_GLYPH_COUNT)
        return fail(path, ln.number, "expected: glyph <code 0..255> [label]");
      ArtGlyph& g = out->glyphs[code];
      if (g.defined) return fail(path, ln.number, "glyph defined twice", w[1]);
      // As with cells, the next ART_GLYPH_H lines are rows, with no skipping of blanks or
      // comments.
      if (i + ART_GLYPH_H > lines.size()) return fail(path, ln.number, "a glyph needs 8 rows");
      g.defined = true;
      g.label = join(w, 2, w.size());
      for (int y = 0; y < ART_GLYPH_H; ++y) {
        const Line& row = lines[i++];
        std::string text = rstrip(row.text);
        if (y == 0) {
          // The first row's trimmed length fixes the glyph width; later rows must match it.
          g.w = static_cast<int>(text.size());
          if (g.w < 1 || g.w > 32) return fail(path, row.number, "glyph width must be 1..32");
          g.bits.assign(static_cast<size_t>(g.w) * ART_GLYPH_H, 0);
        }
        if (static_cast<int>(text.size()) != g.w)
          return fail(path, row.number, "all rows of a glyph have the same width");
        for (int x = 0; x < g.w; ++x) {
          if (text[x] == '#')
            g.bits[static_cast<size_t>(y) * g.w + x] = 1;
          else if (text[x] != '.')
            return fail(path, row.number, "glyph rows use '.' and '#' only");
        }
      }
      continue;
    }
    return fail(path, ln.number, "unknown line", cmd);
  }
  for (int c = 0; c < ART_GLYPH_COUNT; ++c)
    if (!out->glyphs[c].defined) return fail(path, 0, "glyph missing", std::to_string(c));
  return true;
}

void art_font_render(const ArtFont& font, ArtImage* out, ArtGlyphBox boxes[ART_GLYPH_COUNT]) {
  const int rows = ART_GLYPH_COUNT / ART_FONT_PER_ROW;
  int width = 0;
  for (int r = 0; r < rows; ++r) {
    int x = 1;
    // Each row is a 1-pixel left margin plus each glyph's width and a 1-pixel gap; widths 3 and 5
    // in a row give 1 + 4 + 6 = 11, and the image takes the widest row.
    for (int k = 0; k < ART_FONT_PER_ROW; ++k) x += font.glyphs[r * ART_FONT_PER_ROW + k].w + 1;
    if (x > width) width = x;
  }
  // One top margin plus each row's ART_GLYPH_H height and a 1-pixel gap under it.
  int height = 1 + rows * (ART_GLYPH_H + 1);
  art_image_init(out, width, height);
  // Filling with the key first leaves the margins and gaps in the key colour.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::memcpy(art_pixel(out, x, y), font.key, 4);
  for (int r = 0; r < rows; ++r) {
    int x = 1;
    int y = 1 + r * (ART_GLYPH_H + 1);
    for (int k = 0; k < ART_FONT_PER_ROW; ++k) {
      int code = r * ART_FONT_PER_ROW + k;
      const ArtGlyph& g = font.glyphs[code];
      // Boxes record each glyph's top-left corner and width for later lookup by code.
      boxes[code] = {x, y, g.w};
      for (int gy = 0; gy < ART_GLYPH_H; ++gy) {
        for (int gx = 0; gx < g.w; ++gx) {
          uint8_t* p = art_pixel(out, x + gx, y + gy);
          // Set bits become opaque white and clear bits transparent black, overwriting the key
          // inside every glyph box.
          uint8_t v = g.bits[static_cast<size_t>(gy) * g.w + gx] ? 255 : 0;
          p[0] = p[1] = p[2] = p[3] = v;
        }
      }
      x += g.w + 1;
    }
  }
}
