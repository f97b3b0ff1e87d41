/*
 * Builds the menu's credits text from the data file, each '$' replaced by the build date, and
 * keeps text, length and the formatted date in one file-local record. greetz_load clears the text,
 * reads the file, then builds through greetz_build with the date that greetz_build_date formats
 * once and caches.
 */
#include "game/app/greetz.h"

#include <cctype>

#include "qor/files/file.h"

namespace {

struct Greetz {
  char text[GREETZ_MAX + 1] = {};  // always terminated
  int length = 0;
  char date[32] = {};              // expanded build date
};
Greetz g;

}  // namespace

// Leading blanks are dropped and each run of blanks between words becomes one dash: "Jan  5 2016"
// gives "JAN-5-2016".
void greetz_format_date(const char* raw, char* out, std::size_t size) {
  if (!out || size == 0) return;
  std::size_t n = 0;
  bool blank = false;
  for (const char* c = raw; c && *c && n < size - 1; c++) {
    if (*c == ' ') {
      blank = true;
      continue;
    }
    if (blank && n > 0) out[n++] = '-';
    blank = false;
    // Checked again because the dash may have taken the last free byte.
    if (n < size - 1) out[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  out[n] = 0;
}

const char* greetz_build_date() {
  // __DATE__ is "Mmm dd yyyy" with the day padded by a blank.
  if (!g.date[0]) greetz_format_date(__DATE__, g.date, sizeof g.date);
  return g.date;
}

int greetz_build(const char* source, std::size_t n, const char* date) {
  std::size_t out = 0;
  // Output stops at GREETZ_MAX characters; a date that does not fit is cut short.
  for (std::size_t i = 0; i < n && out < GREETZ_MAX; i++) {
    if (source[i] == '$') {
      for (const char* d = date; *d && out < GREETZ_MAX; d++) g.text[out++] = *d;
    } else {
      g.text[out++] = source[i];
    }
  }
  g.text[out] = 0;
  g.length = static_cast<int>(out);
  return g.length;
}

int greetz_load() {
  g.text[0] = 0;
  g.length = 0;
  FileHandle f = file_open_data_read("data/greetz.txt");
  if (!f) return 0;
  char source[GREETZ_MAX];
  const std::size_t got = file_read_fully(f, source, sizeof source);
  file_close(f);
  return greetz_build(source, got, greetz_build_date());
}

const char* greetz_text() { return g.text; }
int greetz_length() { return g.length; }
