/*
 * Formats one hex dump either to a stream or into a bounded buffer with the same layout code. The
 * public entry points fill a Sink and dump writes each piece through put, which prints to the
 * stream or appends under snprintf rules while counting the full length.
 */
#include "qor/util/hexdump.h"

#include <cstdarg>

namespace {

constexpr int DEFAULT_PER_ROW = 16;

// Where the text goes: a stream, or a bounded buffer that counts the length
// the whole text would need.
struct Sink {
  FILE* file;    // used when non-null
  char* buf;     // else: cap bytes, always 0-terminated when cap > 0
  size_t cap;
  size_t length; // characters produced so far (may exceed cap)
};

[[gnu::format(printf, 2, 3)]] void put(Sink* sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (sink->file) {
    std::vfprintf(sink->file, format, args);
  } else {
    const size_t room = sink->length < sink->cap ? sink->cap - sink->length : 0;
    // Once the buffer is full, room is 0 and vsnprintf gets a null pointer and size 0, which only
    // measures, so length grows to the whole dump size while the earlier terminator stays.
    char* at = room ? sink->buf + sink->length : nullptr;
    const int n = std::vsnprintf(at, room, format, args);
    // A negative return adds nothing to the length.
    if (n > 0) sink->length += static_cast<size_t>(n);
  }
  va_end(args);
}

void dump(Sink* sink, const char* title, const void* data, int size, int per_row) {
  if (per_row < 1) per_row = DEFAULT_PER_ROW;
  put(sink, "%s (%d bytes):\n", title ? title : "", size);
  if (!data || size <= 0) return;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (int row = 0; row < size; row += per_row) {
    const int count = size - row < per_row ? size - row : per_row;
    put(sink, "  %04x ", row);
    for (int i = 0; i < count; i++) put(sink, " %02x", bytes[row + i]);
    // Three blanks per missing byte keep the character column of a short last row aligned.
    for (int i = count; i < per_row; i++) put(sink, "   ");
    put(sink, "  ");
    for (int i = 0; i < count; i++) {
      const unsigned char c = bytes[row + i];
      put(sink, "%c", c >= 32 && c <= 126 ? c : '.');
    }
    put(sink, "\n");
  }
}

}  // namespace

void hexdump_file(FILE* out, const char* title, const void* data, int size, int per_row) {
  Sink sink = {out, nullptr, 0, 0};
  dump(&sink, title, data, size, per_row);
}

size_t hexdump_format(char* buf, size_t cap, const char* title, const void* data, int size,
                      int per_row) {
  Sink sink = {nullptr, buf, cap, 0};
  // Keeps buf a valid string before put runs; a null buf gets cap 0, so put only measures.
  if (buf && cap > 0) buf[0] = '\0';
  else sink.cap = 0;
  dump(&sink, title, data, size, per_row);
  return sink.length;
}

void hexdump_ex(const char* title, const void* data, int size, int per_row) {
  hexdump_file(stdout, title, data, size, per_row);
}

void hexdump(const char* title, const void* data, int size) {
  hexdump_ex(title, data, size, DEFAULT_PER_ROW);
}
