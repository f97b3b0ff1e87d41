// The tunes that ship in data/: each compiles, plays for a minute without
// falling silent, sounds unlike the others, and answers the match input
// its notes in data/README.md name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/audio/music.h"
#include "qor/audio/zarble.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int OUT_RATE = 22050;
constexpr int MIN_TUNES = 6;

struct Inputs {
  int32_t x = 0, y = 0, u = 0, v = 0;
};

class ShippedTunes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("VINTREL_SOURCE_DIR");
    wrapper_file_set_program_dir(root ? root : ".");
    music_reset(1);
    count = main_tally_tunes();
  }
  void TearDown() override {
    qor_set_zarble_callback(nullptr);
    wrapper_file_set_program_dir(nullptr);
  }

  // Tune n from the start with the given inputs: `seconds` of its left channel.
  static std::vector<int16_t> render(int n, double seconds, Inputs in = {}) {
    music_reset(1);
    zarble_reset();
    EXPECT_EQ(main_load_tune(n), 1) << "tune " << n;
    zarble_set_input(0, in.x);
    zarble_set_input(1, in.y);
    zarble_set_input(2, in.u);
    zarble_set_input(3, in.v);
    const int frames = static_cast<int>(seconds * OUT_RATE);
    std::vector<int16_t> stereo(static_cast<std::size_t>(frames) * 2, 0);
    for (int at = 0; at < frames; at += 512) {
      const int n_frames = frames - at < 512 ? frames - at : 512;
      zarbleplayer_callback(stereo.data() + 2 * at, n_frames, OUT_RATE);
    }
    std::vector<int16_t> left(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; i++) left[i] = stereo[2 * i];
    return left;
  }
  static double rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; i++) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
  }
  // How much b differs from a, relative to a's energy.
  static double difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double diff = 0, energy = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i++) {
      const double d = static_cast<double>(a[i]) - b[i];
      diff += d * d;
      energy += static_cast<double>(a[i]) * a[i];
    }
    return energy > 0 ? diff / energy : 0;
  }

  int count = 0;
};

TEST_F(ShippedTunes, EachHasATitleAndPlaysAMinuteWithoutFallingSilent) {
  ASSERT_GE(count, MIN_TUNES);
  for (int n = 0; n < count; n++) {
    const std::vector<int16_t> out = render(n, 60.0, {0, 12345, 0, 0});
    EXPECT_STRNE(main_tune_title(), "no name") << "tune " << n;
    for (int second = 0; second < 60; second++) {
      const double level = rms(out, static_cast<std::size_t>(second) * OUT_RATE,
                               static_cast<std::size_t>(second + 1) * OUT_RATE);
      ASSERT_GT(level, 800.0) << "tune " << n << " is near silent in second " << second;
      ASSERT_LT(level, 20000.0) << "tune " << n << " is far too loud in second " << second;
    }
  }
}

TEST_F(ShippedTunes, NoTwoSoundAlike) {
  ASSERT_GE(count, MIN_TUNES);
  std::vector<std::vector<int16_t>> tunes;
  for (int n = 0; n < count; n++) tunes.push_back(render(n, 10.0, {0, 12345, 0, 0}));
  for (int a = 0; a < count; a++) {
    for (int b = a + 1; b < count; b++) EXPECT_GT(difference(tunes[a], tunes[b]), 0.5) << a << " " << b;
  }
}

TEST_F(ShippedTunes, EachAnswersTheMatch) {
  // The input each tune's notes name, and a value that should be heard.
  struct Reaction {
    int tune;
    Inputs changed;
  } reactions[] = {
      {0, {0, 1, 0, 0}},  // y: the arpeggio runs the other way
      {1, {2, 0, 0, 0}},  // x: sixteenth hats and eighth kicks
      {2, {1, 0, 0, 0}},  // x: the bass rolls
      {3, {1, 0, 0, 0}},  // x: the heartbeat doubles
      {4, {1, 1, 0, 0}},  // x: the melody an octave up (y odd in both)
      {5, {1, 0, 0, 0}},  // x: the bass walks in eighths
  };
  for (const Reaction& r : reactions) {
    if (r.tune >= count) continue;
    Inputs base{};
    base.y = r.changed.y;
    if (r.tune == 0) base.y = 0;
    const std::vector<int16_t> calm = render(r.tune, 8.0, base);
    EXPECT_GT(difference(calm, render(r.tune, 8.0, r.changed)), 0.1) << "tune " << r.tune;
  }
  // Every tune: winning changes a voice (a few percent of the energy: a lead
  // an octave up is plainly heard), the end countdown fades it out.
  for (int n = 0; n < count; n++) {
    const std::vector<int16_t> calm = render(n, 8.0);
    EXPECT_GT(difference(calm, render(n, 8.0, {0, 0, 1, 0})), 0.03) << "tune " << n << " when won";
    const std::vector<int16_t> ending = render(n, 8.0, {0, 0, 0, 230});
    EXPECT_LT(rms(ending, 0, ending.size()), 0.25 * rms(calm, 0, calm.size())) << "tune " << n;
  }
}

}  // namespace
