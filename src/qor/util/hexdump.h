// Hex dump of a block of memory, for debugging.
//
// Format: "<title> (<size> bytes):\n", then one line per row of `per_row`
// bytes: two blanks, the offset as "%04x", a blank, " %02x" per byte, a short
// last row padded with three blanks per missing byte, two blanks and the
// bytes as characters (32..126 as themselves, others as '.').
//
//   hello (5 bytes):
//     0000  68 65 6c 6c 6f                                   hello
#pragma once

#include <cstddef>
#include <cstdio>

void hexdump(const char* title, const void* data, int size);  // 16 bytes per row, to stdout
void hexdump_ex(const char* title, const void* data, int size, int per_row);

// The same dump to any stream. A null title prints as "", a negative size or
// null data dumps no rows, and per_row < 1 means 16.
void hexdump_file(FILE* out, const char* title, const void* data, int size, int per_row);

// The same dump into `buf` (snprintf rules: at most cap - 1 characters and a
// terminating 0 when cap > 0). Returns the length of the whole dump, so a
// return value >= cap means the text was cut.
size_t hexdump_format(char* buf, size_t cap, const char* title, const void* data, int size,
                      int per_row);
