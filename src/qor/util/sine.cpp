#include "qor/util/sine.h"

#include <cmath>
#include <cstdint>

namespace {

float table[SINE_TABLE_SIZE];
// Table entries per degree: 8192 / 360 written to six decimals. The rounded
// factor is part of the game's arithmetic: over the large angles that grow
// with time (thousands of turns) it picks other entries than the exact
// ratio would, and those entries are what the animations show.
constexpr double INDEX_PER_DEGREE = 22.755556;

}  // namespace

void init_sine_table() {
  for (int i = 0; i < SINE_TABLE_SIZE; i++) {
    const float radians = static_cast<float>(i) * (360.0f / SINE_TABLE_SIZE) *
                          (3.14159265358979f / 180.0f);
    table[i] = std::sin(radians);
  }
  table[0] = 0.0f;
}

const float* sine_table() { return table; }

int sine_index(double degrees) {
  const double scaled = degrees * INDEX_PER_DEGREE;
  // Beyond +-2^62 the product has no fractional part left to matter and the
  // int64 conversion would be undefined.
  if (!(scaled > -4.0e18 && scaled < 4.0e18)) return 0;
  return static_cast<int>(static_cast<int64_t>(scaled) & (SINE_TABLE_SIZE - 1));
}

float sine_deg(double degrees) { return table[sine_index(degrees)]; }

float cosine_deg(double degrees) { return table[sine_index(degrees + 90.0)]; }
