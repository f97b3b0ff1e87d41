/*
 * Small text conversions for the shell: digit parsing with saturation, upper-casing, and tick
 * counts shown as clock time. The two string results live in static buffers that the next call to
 * the same function overwrites.
 */
#include "game/app/text_util.h"

#include <cctype>
#include <climits>
#include <cstdio>

int decode_integer(const char* text, int* out) {
  if (!text) return 0;
  int n = 0;
  long long value = 0;
  while (text[n] >= '0' && text[n] <= '9') {
    // Stops accumulating once INT_MAX is reached but still counts the digits, so "99999999999x"
    // consumes 11 characters and yields INT_MAX.
    if (value < INT_MAX) value = value * 10 + (text[n] - '0');
    n++;
  }
  if (n > 0 && out) *out = value > INT_MAX ? INT_MAX : static_cast<int>(value);
  return n;
}

const char* uppercase(const char* text) {
  static char buffer[1024];
  size_t i = 0;
  if (text) {
    for (; text[i] && i < sizeof buffer - 1; i++) {
      buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
  }
  buffer[i] = 0;
  return buffer;
}

const char* timestat(long long ticks) {
  static char buffer[64];
  if (ticks < 0) ticks = 0;
  // At 60 ticks a second, 3750 ticks give 6250 hundredths, shown as "1:02.50".
  const long long hundredths = ticks * 100 / 60;
  const long long cs = hundredths % 100;
  const long long total_s = hundredths / 100;
  const long long s = total_s % 60;
  const long long m = total_s / 60 % 60;
  const long long h = total_s / 3600 % 24;
  const long long d = total_s / 86400;
  if (total_s < 3600) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%02lld", total_s / 60, s, cs);
  } else if (total_s < 86400) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%02lld", total_s / 3600, m, s, cs);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lldd %lld:%02lld:%02lld.%02lld", d, h, m, s, cs);
  }
  return buffer;
}
