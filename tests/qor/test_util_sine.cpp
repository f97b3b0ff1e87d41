#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "qor/util/sine.h"

namespace {

class UtilSine : public ::testing::Test {
 protected:
  void SetUp() override { init_sine_table(); }
};

TEST_F(UtilSine, TableHoldsSinesOfItsAngles) {
  const float* t = sine_table();
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[2048], 1.0f);
  EXPECT_EQ(t[6144], -1.0f);
  for (int i = 0; i < SINE_TABLE_SIZE; i += 97) {
    EXPECT_NEAR(t[i], std::sin(i * 2.0 * std::numbers::pi / SINE_TABLE_SIZE), 1e-6) << "entry " << i;
  }
}

TEST_F(UtilSine, IndexOfAngles) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double degrees;
    int index;
  } cases[] = {
      {0.0, 0},
      {90.0, 2048},
      {-90.0, 6144},
      {360.0, 0},
      {450.0, 2048},
      {0.01, 0},              // 0.23 truncates to 0
      {-0.01, 0},             // truncation is toward zero
      {-0.05, 8191},          // -1.14 -> -1 -> wraps
      // The factor is 22.755556, not the exact 8192/360: large angles land
      // on the entries that factor gives (the exact ratio would give 2048,
      // 6144, 910 and 4551).
      {360.0 * 1e7 + 90.0, 3648},   // far past the int32 range of degrees * 22.76
      {-360.0 * 1e7 - 90.0, 4544},
      {3100000.0, 911},             // a chandelier's turn after 100000 ticks
      {9200000.0, 4555},
      {std::nan(""), 0},
      {inf, 0},
      {-inf, 0},
      {1e30, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(sine_index(c.degrees), c.index) << c.degrees;
}

TEST_F(UtilSine, SineAndCosineLookups) {
  EXPECT_EQ(sine_deg(90.0f), 1.0f);
  EXPECT_EQ(sine_deg(-90.0f), -1.0f);
  EXPECT_EQ(cosine_deg(0.0f), 1.0f);
  EXPECT_EQ(cosine_deg(180.0f), -1.0f);
  EXPECT_NEAR(sine_deg(30.0f), 0.5f, 1e-3);
  EXPECT_NEAR(cosine_deg(60.0f), 0.5f, 1e-3);
}

}  // namespace
