// Fuzz target: the credits text and the word wrapper. An input is a credits
// source ('$' becomes a date) led by two bytes that choose the wrap width
// (from below zero to wider than any line) and the leading-blank rule. The
// text is built as the loader builds it, then wrapped line by line in the
// game's font and drawn; every line must fit, every call must move on, and
// the wrapper must reach the end.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "game/app/greetz.h"
#include "game/render/gfx.h"
#include "game/render/text.h"
#include "qor/gfx/glyphs.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr const char* PIECES[] = {
    "hello", "GREETZ", "to", "all", "$", "$$", "-", ".", "!", "\n", "\r\n", "\t", "   ",
    "abcdefghijklmnopqrstuvwxyz0123456789", "WWWWWWWWWWWWWWWW", "i", "vintrel",
    // Bytes outside the font and control characters.
    "\x01", "\x7f", "\x80", "\xff", "\x8c\x8e", "\v\f", "\r",
};
constexpr int PIECE_COUNT = static_cast<int>(sizeof PIECES / sizeof PIECES[0]);
constexpr int VALID_PIECES = PIECE_COUNT - 7;
constexpr int PLOTTED_LINES = 4;  // the first lines are drawn too (the rest only wrapped)

int line_width(const char* line) {
  int w = 0;
  for (const char* c = line; *c; c++) w += glyph_w(&font8x8, *c);
  return w;
}

void wrap_all(const char* text, int length, int width, int keep_leading) {
  const char* cursor = text;
  int lines = 0;
  for (;;) {
    const char* before = cursor;
    const char* line = wrap_text_ex(&cursor, &font8x8, width, keep_leading);
    if (!line) break;
    const int n = static_cast<int>(std::strlen(line));
    fuzz_require(n <= WRAP_LINE_MAX);
    fuzz_require(cursor > before && cursor <= text + length);
    // A line fits the width, unless one character alone is wider.
    fuzz_require(n <= 1 || line_width(line) < width);
    if (lines < PLOTTED_LINES) plot_text(line, lines % 3);
    fuzz_require(++lines <= length + 1);
  }
  fuzz_require(*cursor == 0);
}

}  // namespace

const FuzzPieces fuzz_pieces = {PIECES, PIECE_COUNT, VALID_PIECES, 1200};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    wrapper_file_program_dir_from_system();
    fuzz_require(load_gfx() != GFX_SPRITES_MISSING && font8x8.count > 0);
    ready = true;
  }
  FuzzBytes in{data, size};
  const int width = in.range(-8, 300);
  const int keep_leading = in.byte() & 1;
  const char* source = reinterpret_cast<const char*>(in.rest());
  const std::size_t n = in.left();

  // The date formatter on the first bytes, into a small buffer.
  char raw[41] = {};
  std::memcpy(raw, source, n < 40 ? n : 40);
  char date[12];
  greetz_format_date(raw, date, sizeof date);
  fuzz_require(std::strlen(date) < sizeof date);
  const int length = greetz_build(source, n, greetz_build_date());
  fuzz_require(length >= 0 && length <= static_cast<int>(GREETZ_MAX));
  fuzz_require(greetz_length() == length);
  const char* text = greetz_text();
  fuzz_require(std::memchr(text, 0, GREETZ_MAX + 1) != nullptr);
  fuzz_require(static_cast<int>(std::strlen(text)) <= length);

  wrap_all(text, static_cast<int>(std::strlen(text)), width, keep_leading);
  main_sprite_batches_draw();  // empties the batches the lines went into
  return 0;
}
