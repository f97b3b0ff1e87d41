// Small text helpers of the shell.
#pragma once

// Number of leading decimal digits consumed; their value goes to *out when
// there is at least one (saturating at INT_MAX).
int decode_integer(const char* text, int* out);
// The text upper-cased into a static buffer (cut at 1023 characters).
const char* uppercase(const char* text);
// Elapsed time of a tick count at 60 ticks per second, in a static buffer:
// "m:ss.hh", "h:mm:ss.hh" or "Dd h:mm:ss.hh".
const char* timestat(long long ticks);
