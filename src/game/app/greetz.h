// The credits line shown by the main menu's scroller.
#pragma once

#include <cstddef>

constexpr std::size_t GREETZ_MAX = 4096;   // characters kept, after expansion

// Reads "data/greetz.txt" (at most 4096 bytes) and builds the text, each '$'
// replaced by the build date ("DEC-21-2015"). A missing or empty file gives an
// empty text. Returns its length.
int greetz_load();
// Builds the text from `source` (n bytes) with `date` for each '$'.
int greetz_build(const char* source, std::size_t n, const char* date);
const char* greetz_text();
int greetz_length();
// The compiler's build date upper-cased with blanks as single dashes.
const char* greetz_build_date();
// Formats a date in the compiler's form ("Jan  5 2016") that way
// ("JAN-5-2016") into out (always terminated).
void greetz_format_date(const char* raw, char* out, std::size_t size);
