// The tune player: hand-over of a tune text, stepping t at the tune's rate,
// the filter, the volume, and mixing into the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qor/audio/zarble.h"

namespace {

constexpr int OUT_RATE = 22050;

// Left channel of `frames` frames rendered into a zeroed buffer.
std::vector<int16_t> render(int frames, int rate = OUT_RATE) {
  std::vector<int16_t> stereo(static_cast<std::size_t>(frames) * 2, 0);
  zarbleplayer_callback(stereo.data(), frames, rate);
  std::vector<int16_t> left(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; i++) {
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "both channels carry the tune";
    left[i] = stereo[2 * i];
  }
  return left;
}

void play(const char* source) {
  zarble_reset();
  zarble_play_url(zarble_encode(source));
}

TEST(ZarblePlayer, ResetGivesDefaultsAndSilence) {
  zarble_set_volume(0.25f);
  zarble_set_rate(11025.0f);
  zarble_set_input(2, 7);
  zarble_reset();
  EXPECT_FLOAT_EQ(zarble_volume(), 1.0f);
  EXPECT_FLOAT_EQ(zarble_rate(), 8000.0f);
  EXPECT_EQ(zarble_input(2), 0u);
  for (int16_t s : render(2000)) ASSERT_EQ(s, 0);
  EXPECT_EQ(zarble_t(), 725u) << "t runs even with nothing to play";
}

TEST(ZarblePlayer, AtRate8000TAdvancesOnAbout36PercentOfFrames) {
  play("t 1 &");  // a new raw value every step, so every step shows
  const std::vector<int16_t> out = render(OUT_RATE);
  int changes = 0;
  for (std::size_t i = 1; i < out.size(); i++) changes += out[i] != out[i - 1];
  EXPECT_NEAR(changes, 8000, 2);
  EXPECT_NEAR(zarble_t(), 8000u, 1u) << "one second of t";
}

TEST(ZarblePlayer, TPlaysASawtoothWithoutItsConstantPart) {
  play("t");
  zarble_set_rate(static_cast<float>(OUT_RATE));  // one step per frame
  const std::vector<int16_t> out = render(256 * 60);
  // After the filter has settled the wave repeats every 256 steps, rises by
  // 128 a step and falls once per period, around zero.
  const std::size_t last = out.size() - 256, before = last - 256;
  long sum = 0;
  int falls = 0;
  for (std::size_t i = 0; i < 256; i++) {
    EXPECT_NEAR(out[last + i], out[before + i], 40) << i;
    sum += out[last + i];
    if (i > 0 && out[last + i] < out[last + i - 1]) falls++;
  }
  EXPECT_EQ(falls, 1);
  EXPECT_LT(std::labs(sum / 256), 400) << "the constant part (16320) is gone";
  EXPECT_NEAR(out[last + 10] - out[last + 9], 128, 30);
}

TEST(ZarblePlayer, VolumeScalesAndClamps) {
  play("t 64 &");
  const std::vector<int16_t> full = render(4000);
  play("t 64 &");
  zarble_set_volume(0.5f);
  const std::vector<int16_t> half = render(4000);
  for (std::size_t i = 0; i < full.size(); i++) ASSERT_NEAR(half[i], full[i] / 2, 1) << i;
  zarble_set_volume(7.0f);
  EXPECT_FLOAT_EQ(zarble_volume(), 1.0f);
  zarble_set_volume(-7.0f);
  EXPECT_FLOAT_EQ(zarble_volume(), -1.0f);
  zarble_set_volume(NAN);
  EXPECT_FLOAT_EQ(zarble_volume(), -1.0f);
  zarble_set_rate(-5.0f);
  EXPECT_FLOAT_EQ(zarble_rate(), 0.0f);
  zarble_set_rate(1e12f);
  EXPECT_FLOAT_EQ(zarble_rate(), 1e6f);
  zarble_set_rate(NAN);
  EXPECT_FLOAT_EQ(zarble_rate(), 0.0f);
}

TEST(ZarblePlayer, ExtremeRatesNeitherOverflowNorStall) {
  play("t 3 >> 255 &");
  zarble_set_rate(1e6f);  // far above the output rate: many steps a frame
  render(OUT_RATE);
  EXPECT_NEAR(zarble_t(), 1000000u, 1u);
  zarble_set_rate(0.0f);
  const uint32_t t = zarble_t();
  render(1000);
  EXPECT_EQ(zarble_t(), t) << "rate 0 stands still";
  zarble_set_rate(8000.0f);
  render(1000, 0);
  EXPECT_EQ(zarble_t(), t) << "an output rate of 0 evaluates nothing";
}

TEST(ZarblePlayer, TheTextIsCopiedAndTakenAtTheNextCallback) {
  zarble_reset();
  char text[32];
  std::snprintf(text, sizeof text, "compiled!a");
  EXPECT_EQ(zarble_play_url(text), 0);
  EXPECT_EQ(zarble_play_url(text), 1) << "the first was still waiting";
  std::snprintf(text, sizeof text, "compiled!");  // the caller's buffer changes
  bool sound = false;
  for (int16_t s : render(2000)) sound |= s != 0;
  EXPECT_TRUE(sound) << "the player plays its own copy";
  EXPECT_EQ(zarble_play_url(nullptr), 0) << "the callback took the last one";
  render(200);
  // Nothing to play: the filter lets the last sample fade, then silence.
  const std::vector<int16_t> after = render(OUT_RATE);
  EXPECT_EQ(after.back(), 0);
}

// Index of the first frame where the wave falls by more than `drop`.
int first_fall(const std::vector<int16_t>& out, int drop) {
  for (std::size_t i = 1; i < out.size(); i++) {
    if (out[i] - out[i - 1] < -drop) return static_cast<int>(i);
  }
  return -1;
}

TEST(ZarblePlayer, ResetTStartsTheTuneOverButKeepsIt) {
  // A counter kept in memory cell 0: a sawtooth that falls once in 256 steps.
  play("0 @ 1 + DUP 0 ! 255 &");
  render(5000);  // 1814 steps: the counter stands at 22
  zarble_reset_t();
  EXPECT_EQ(zarble_t(), 0u);
  // Counted from 0 again, the fall comes after 256 steps (706 frames), not
  // after the 234 that were left (645 frames).
  EXPECT_NEAR(first_fall(render(2000), 20000), 705, 2);
  EXPECT_NEAR(zarble_t(), 725u, 1u);
}

TEST(ZarblePlayer, InputsReachTheProgramAndMixingSaturates) {
  play("x");
  zarble_set_rate(static_cast<float>(OUT_RATE));  // a step on every frame
  zarble_set_input(0, 0x40);
  zarble_set_input(9, 1);  // not a slot: ignored
  zarble_set_input(-1, 1);
  EXPECT_EQ(zarble_input(9), 0u);
  EXPECT_EQ(zarble_input(0), 0x40u);
  const std::vector<int16_t> out = render(10);
  EXPECT_EQ(out[0], 0x40 * 128) << "the first step jumps from 0 to the input";
  // Added to what the buffer holds, clamped instead of wrapping.
  play("255");
  std::vector<int16_t> full(20, 32000);
  zarbleplayer_callback(full.data(), 10, OUT_RATE);
  EXPECT_EQ(full[19], 32767);
}

}  // namespace
