// Tune sources: the $ directives and the word compiler that turns the rest
// into a tune text.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qor/audio/zarble.h"

namespace {

// Every compiled text starts with this name and "!", so zarble_decode_url_to_array later reads its
// name as "compiled".
constexpr char COMPILED_PREFIX[] = "compiled!";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-blind match that also needs both words to end together: "dup" matches "DUP", but "DU" does
// not.
bool same_word(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    if (upper(*a) != upper(*b)) return false;
  }
  return *a == *b;
}

// --- Numbers ---------------------------------------------------------------------

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = upper(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// "0x" hexadecimal, an unsigned decimal or a signed decimal, the whole word.
// Values beyond 32 bits are clamped (a negative one to -2^31); the result is
// the 32-bit pattern the machine pushes.
bool parse_number(const char* word, uint32_t* out) {
  // Hex clamps while reading, so "0x1FFFFFFFF" gives 0xFFFFFFFF. A bare "0x" has no third
  // character and falls to the decimal path, where the 'x' fails it.
  constexpr uint64_t U32_MAX = 0xFFFFFFFFull;
  if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X') && word[2]) {
    uint64_t v = 0;
    for (const char* c = word + 2; *c; c++) {
      const int d = hex_value(*c);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > U32_MAX) v = U32_MAX;
    }
    *out = static_cast<uint32_t>(v);
    return true;
  }
  const char* c = word;
  bool negative = false;
  // A sign alone ("+" or "-") leaves nothing to read and is refused at the next line. The word "-"
  // never gets here, because it matches the sub opcode first.
  if (*c == '-' || *c == '+') negative = *c++ == '-';
  if (!*c) return false;
  uint64_t v = 0;
  for (; *c; c++) {
    if (!is_digit(*c)) return false;
    v = v * 10 + static_cast<uint64_t>(*c - '0');
    if (v > U32_MAX) v = U32_MAX;
  }
  if (negative) {
    // The magnitude is capped at 2^31, so "-5" becomes 0xFFFFFFFB and "-9999999999" becomes
    // 0x80000000.
    const uint64_t magnitude = v > 0x80000000ull ? 0x80000000ull : v;
    *out = static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude));
  } else {
    *out = static_cast<uint32_t>(v);
  }
  return true;
}

// A decimal after a directive: blanks, an optional sign, digits; clamped to
// the int32 range. *end is set past what was read; no digits read as 0.
int32_t directive_number(char* text, char** end) {
  // When no digits follow, *end goes back to `text`, so blanks and a lone sign are not used up.
  char* c = text;
  while (*c == ' ' || *c == '\t') c++;
  bool negative = false;
  char* digits = c;
  if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
  if (!is_digit(*digits)) {
    *end = text;
    return 0;
  }
  int64_t v = 0;
  for (c = digits; is_digit(*c); c++) {
    v = v * 10 + (*c - '0');
    // Capping at 2^31 lets a negative value reach exactly INT32_MIN; a positive one is then cut to
    // INT32_MAX, so "$r 99999999999" gives 2147483647.
    if (v > 0x80000000ll) v = 0x80000000ll;
  }
  *end = c;
  if (negative) return static_cast<int32_t>(-v);
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
}

// Blanks in place rather than removing, so the source keeps its length and every later offset
// still points into the caller's text.
void blank(char* from, const char* to) {
  for (; from < to; from++) *from = ' ';
}

// --- Directives ------------------------------------------------------------------

int input_slot_of(char letter) {
  switch (upper(letter)) {
    case 'X': return 0;
    case 'Y': return 1;
    case 'U': return 2;
    case 'V': return 3;
    default: return -1;
  }
}

// One directive at `at` ('$'). Returns the end of what it used, or null when
// the character after '$' names no directive.
char* take_directive(char* at, ZarbleDirectives* d) {
  // Title, "$0" and a/r/x/y/u/v are the only forms. Letters are case-blind, and a repeated
  // directive overwrites the earlier value.
  char* c = at + 1;
  char* end = nullptr;
  if (*c == '"') {
    char* close = std::strchr(c + 1, '"');
    // An unclosed title runs to the end of the source, so the whole rest gets blanked.
    char* stop = close ? close : c + std::strlen(c);
    const std::size_t n = static_cast<std::size_t>(stop - (c + 1));
    const std::size_t keep = n > ZARBLE_TITLE_MAX ? ZARBLE_TITLE_MAX : n;
    std::memcpy(d->title, c + 1, keep);
    d->title[keep] = 0;
    return close ? close + 1 : stop;
  }
  // Only the '0' is used: in "$05" the "5" stays behind as a literal word.
  if (*c == '0') {
    d->reset = true;
    return c + 1;
  }
  const char letter = upper(*c);
  if (letter == 'A' || letter == 'R') {
    const int32_t n = directive_number(c + 1, &end);
    if (letter == 'A') {
      d->has_volume = true;
      d->volume = n;
    } else {
      d->has_rate = true;
      d->rate = n;
    }
    return end;
  }
  const int slot = input_slot_of(*c);
  // Also covers a '$' at the very end, where *c is the terminator.
  if (slot < 0) return nullptr;
  d->input_mask = static_cast<uint16_t>(d->input_mask | (1u << slot));
  d->inputs[slot] = directive_number(c + 1, &end);
  return end;
}

// --- Compiling ---------------------------------------------------------------------

struct Out {
  char* text;
  std::size_t cap;
  std::size_t used;
  bool overflow;

  void put(const char* s) {
    const std::size_t n = std::strlen(s);
    // The +1 keeps room for the terminator. Once set, overflow stays set, so a later short piece
    // cannot land after a missing one.
    if (overflow || used + n + 1 > cap) {
      overflow = true;
      return;
    }
    std::memcpy(text + used, s, n + 1);
    used += n;
  }
};

// Line is 1 plus the newlines before the word. The word is cut to fit the field.
void fail_word(ZarbleCompileError* error, const char* source, const char* at, const char* word) {
  if (!error) return;
  error->offset = static_cast<int>(at - source);
  error->line = 1;
  for (const char* c = source; c < at; c++) error->line += *c == '\n';
  std::snprintf(error->word, sizeof error->word, "%s", word);
}

}  // namespace

void zarble_prepare_source(char* source, ZarbleDirectives* out) {
  *out = ZarbleDirectives{};
  // Comments first, so a parenthesis inside a title blanks too.
  for (char* c = source; *c; c++) {
    // Comments do not nest: in "(a (b) c)" the first ")" closes the comment, " c" stays as a word
    // and the last ")" is blanked as stray.
    if (*c == ')') {
      *c = ' ';
    } else if (*c == '(') {
      char* close = std::strchr(c, ')');
      char* stop = close ? close + 1 : c + std::strlen(c);
      blank(c, stop);
      // Set one short of stop so the loop's c++ lands on stop. With an unclosed comment that is
      // the terminator, which ends the loop.
      c = stop - 1;
    }
  }
  for (char* c = source; *c; c++) {
    if (*c != '$') continue;
    char* end = take_directive(c, out);
    // Left unblanked, an unknown directive reaches the compiler as a word, and parse_number
    // rejects it.
    if (!end) continue;
    blank(c, end);
    // end is always past the '$', so the scan moves forward.
    c = end - 1;
  }
}

void zarble_apply_directives(const ZarbleDirectives* d) {
  // The reset comes before the other settings. Volume is a percent: $a50 gives 0.5, and $a250 is
  // clamped to 1 by zarble_set_volume.
  if (d->reset) zarble_reset_t();
  if (d->has_volume) zarble_set_volume(static_cast<float>(d->volume) / 100.0f);
  if (d->has_rate) zarble_set_rate(static_cast<float>(d->rate));
  for (int slot = 0; slot < 4; slot++) {
    if (d->input_mask & (1u << slot)) zarble_set_input(slot, d->inputs[slot]);
  }
}

int zarble_encode_ex(const char* source, char* text, std::size_t cap, ZarbleCompileError* error) {
  // line stays 0 and offset -1 unless a word fails.
  if (error) *error = ZarbleCompileError{-1, 0, false, {}};
  if (!text || cap == 0) return -1;
  Out out{text, cap, 0, false};
  text[0] = 0;
  out.put(COMPILED_PREFIX);
  bool after_number = false;
  // A null source compiles like an empty one, to just the prefix.
  const char* c = source ? source : "";
  while (*c) {
    if (is_space(*c)) {
      c++;
      continue;
    }
    // Comments are skipped here too, so an unprepared source still compiles. Its $ directives,
    // though, fail as unknown words.
    if (*c == '(') {
      const char* close = std::strchr(c, ')');
      c = close ? close + 1 : c + std::strlen(c);
      continue;
    }
    // A word is at most 15 characters; a longer run goes on as the next word.
    char word[ZARBLE_WORD_MAX + 1];
    const char* start = c;
    int n = 0;
    while (*c && !is_space(*c) && n < ZARBLE_WORD_MAX) word[n++] = *c++;
    word[n] = 0;

    int op = -1;
    for (int i = 0; i < ZARBLE_WORD_OPS && op < 0; i++) {
      // Matching is case-blind, so "T" compiles as t. "NOP" compiles to '.', which the decoder
      // treats as a separator.
      if (same_word(word, ZARBLE_OPS[i].word)) op = i;
    }
    if (op >= 0) {
      const char letter[2] = {ZARBLE_LETTERS[op], 0};
      out.put(letter);
      after_number = false;
      continue;
    }
    uint32_t value = 0;
    if (!parse_number(word, &value)) {
      fail_word(error, source, start, word);
      return -1;
    }
    char hex[12];
    // No opcode letter is an upper-case hex digit, so only a literal after a literal needs the
    // '.': "1 2" gives "1.2", not "12". "t 8 >> 255 &" gives "compiled!a8kFFl". The buffer needs
    // at most 10 bytes: a dot, 8 digits and the terminator.
    std::snprintf(hex, sizeof hex, "%s%X", after_number ? "." : "", static_cast<unsigned>(value));
    out.put(hex);
    after_number = true;
  }
  // On overflow, text is emptied and offset stays -1, so only too_long reports the failure.
  if (out.overflow) {
    if (error) error->too_long = true;
    text[0] = 0;
    return -1;
  }
  // The length excludes the terminator.
  return static_cast<int>(out.used);
}

const char* zarble_encode(const char* source) {
  // Each call overwrites the text the previous call returned.
  static char buffer[ZARBLE_TEXT_MAX + 1];
  return zarble_encode_ex(source, buffer, sizeof buffer, nullptr) < 0 ? nullptr : buffer;
}
