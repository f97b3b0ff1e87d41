// The modular synthesizer: set-up and wiring rules, what each module kind
// computes, the mix and its clipping, and that block rendering gives the
// same samples as rendering sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "qor/audio/synth.h"

namespace {

constexpr unsigned RATE = 22050;

// A fresh synthesizer of its own (the record is large: keep it off the stack).
std::unique_ptr<Synth> make_synth(float volume = 1.0f) {
  auto s = std::make_unique<Synth>();
  syn_init(s.get(), RATE, volume, SYN_MODULE_COUNT);
  return s;
}

std::vector<int16_t> render(Synth* s, int samples) {
  std::vector<int16_t> out(static_cast<std::size_t>(samples));
  EXPECT_EQ(syn_update(s, out.data(), samples), samples);
  return out;
}

// Module i's output after each of `samples` samples.
std::vector<float> trace(Synth* s, int i, int samples) {
  std::vector<float> out;
  int16_t sample = 0;
  for (int n = 0; n < samples; n++) {
    syn_update(s, &sample, 1);
    out.push_back(s->modules[i].output);
  }
  return out;
}

TEST(Synth, SetUpAndWiringRejectBadIndicesAndChangeNothing) {
  auto s = make_synth();
  const SynthModule before = s->modules[3];
  EXPECT_EQ(syn_osc_sine(s.get(), -1, 440), -1);
  EXPECT_EQ(syn_osc_pulse(s.get(), 256, 440), -1);
  EXPECT_EQ(syn_adsr(s.get(), 300, 1, 1, 1, 1), -1);
  EXPECT_EQ(syn_osc_in_freq(s.get(), 3, 256), -2);
  EXPECT_EQ(syn_filt_in(s.get(), 3, 999), -2);
  EXPECT_EQ(syn_math_mul(s.get(), 3, 256, 0), -2);
  EXPECT_EQ(syn_math_add(s.get(), 3, 0, 256), -3);
  EXPECT_EQ(s->modules[3].kind, before.kind);
  EXPECT_EQ(s->modules[3].in_a, before.in_a);
  // A negative source disconnects.
  ASSERT_EQ(syn_osc_triangle(s.get(), 3, 100), 0);
  EXPECT_EQ(syn_osc_in_amp(s.get(), 3, 7), 0);
  EXPECT_EQ(s->modules[3].in_a, 7);
  EXPECT_EQ(syn_osc_in_amp(s.get(), 3, -5), 0);
  EXPECT_EQ(s->modules[3].in_a, -1);
  EXPECT_EQ(syn_osc_freq(s.get(), 3, 0), -1);
  EXPECT_EQ(syn_osc_phase(s.get(), 3, 1.5f), -1);
}

TEST(Synth, InitClampsVolumeAndModuleCount) {
  auto s = std::make_unique<Synth>();
  syn_init(s.get(), RATE, 3.0f, 1000);
  EXPECT_EQ(s->volume, 1.0f);
  EXPECT_EQ(s->module_count, SYN_MODULE_COUNT);
  EXPECT_EQ(s->oversample, 1u);
  EXPECT_EQ(s->resonance_scale, 1.0f);
  syn_vol(s.get(), -1.0f);
  EXPECT_EQ(s->volume, 0.0f);
}

TEST(Synth, EnvelopeWithoutAttackOrSustainRunsThroughAndSwitchesOff) {
  auto s = make_synth();
  syn_adsr(s.get(), 0, 0, 1, 0, 1);
  EXPECT_EQ(syn_adsr_get_step(s.get(), 0), 'f') << "waits finished until started";
  syn_reset(s.get(), 0);
  EXPECT_EQ(syn_adsr_get_step(s.get(), 0), 'a');
  const std::vector<float> level = trace(s.get(), 0, 40);
  EXPECT_EQ(level[0], 1.0f) << "attack 0 ms reaches full level on the first sample";
  EXPECT_LT(level[5], 1.0f);
  EXPECT_EQ(level.back(), 0.0f);
  EXPECT_LT(s->modules[0].kind, 0) << "the finished envelope switched itself off";
  EXPECT_EQ(s->modules[0].finished, 1);
  EXPECT_EQ(syn_adsr_get_step(s.get(), 0), 0);
}

TEST(Synth, HeldEnvelopeSustainsUntilReleased) {
  auto s = make_synth();
  syn_adsr(s.get(), 0, 1, 1, 0.5f, 2);
  syn_reset(s.get(), 0);
  syn_adsr_hold(s.get(), 0, 1);
  EXPECT_FLOAT_EQ(trace(s.get(), 0, 200).back(), 0.5f);
  EXPECT_EQ(syn_adsr_get_step(s.get(), 0), 's');
  syn_adsr_hold(s.get(), 0, 0);
  const std::vector<float> tail = trace(s.get(), 0, 60);
  EXPECT_EQ(tail.back(), 0.0f);
  EXPECT_LT(s->modules[0].kind, 0);
}

TEST(Synth, SineOf441HzRepeatsEvery50Samples) {
  auto s = make_synth();
  syn_osc_sine(s.get(), 0, 441);
  EXPECT_FLOAT_EQ(s->modules[0].increment, 0.02f);
  const std::vector<float> v = trace(s.get(), 0, 101);
  EXPECT_NEAR(v[0], v[50], 1e-4);
  EXPECT_NEAR(v[24], 0.0f, 1e-3) << "half a cycle on";
}

// How many samples a noise module holds each value, on average.
double noise_hold(Synth* s, int i, int samples) {
  int draws = 0;
  int16_t sample = 0;
  for (int n = 0; n < samples; n++) {
    syn_update(s, &sample, 1);
    draws += s->modules[i].wrapped;
  }
  return static_cast<double>(samples) / draws;
}

TEST(Synth, NoiseDrawsAtEightTimesItsFrequencyAndSixteenTimesThroughItsInput) {
  auto s = make_synth();
  syn_osc_noise(s.get(), 0, 1000);
  EXPECT_NEAR(noise_hold(s.get(), 0, 22050), 22050.0 / 8000.0, 0.01);  // ~2.76 samples
  syn_math_val(s.get(), 1, syn_freqval(s.get(), 1000));
  syn_osc_noise(s.get(), 2, 1000);
  syn_osc_in_freq(s.get(), 2, 1);
  EXPECT_NEAR(noise_hold(s.get(), 2, 22050), 22050.0 / 16000.0, 0.01);  // ~1.38 samples
}

// Linear up to 0.6 of full scale; above, the mix bends toward full scale
// (0.6 + 0.4 o / (1 + o) with o the excess over 0.6 in units of 0.4) and
// never reaches it, so stacked loud effects compress instead of clipping.
TEST(Synth, MixIsScaledByVolumeAndSoftLimited) {
  struct Case {
    float volume;
    std::vector<float> constants;
    int16_t sample;
  };
  const Case cases[] = {
      {0.7f, {0.6f}, 13762},          // int(0.42 x 32767), below the knee
      {1.0f, {0.6f}, 19660},          // at the knee
      {1.0f, {0.8f}, 24029},          // 0.6 + 0.4 x 0.5 / 1.5
      {1.0f, {0.9f, 0.9f}, 29490},    // 1.8: 0.6 + 0.4 x 3 / 4
      {1.0f, {-0.9f, -0.9f}, -29490},
      {1.0f, {50.0f, 50.0f}, 32714},  // close to full scale, never past it
      {1.0f, {0.25f, -0.5f}, -8191},
      {1.0f, {NAN}, 0},               // never a garbage sample
  };
  for (const Case& c : cases) {
    auto s = make_synth(c.volume);
    for (std::size_t i = 0; i < c.constants.size(); i++) {
      syn_math_val(s.get(), static_cast<int>(i), c.constants[i]);
      syn_mix(s.get(), static_cast<int>(i), 1);
    }
    syn_math_val(s.get(), 10, 0.5f);  // not mixed: not heard
    EXPECT_EQ(render(s.get(), 4)[3], c.sample) << "volume " << c.volume;
  }
}

TEST(Synth, RampsEndAboveZeroAndZeroLengthRampsArriveAtOnce) {
  auto s = make_synth();
  syn_ramp(s.get(), 0, 0.5f, 0.0f, 10);
  syn_ramp(s.get(), 1, 0.0f, 1.0f, 0);
  const std::vector<float> down = trace(s.get(), 0, 300);
  EXPECT_EQ(down.back(), SYN_TINY);
  EXPECT_EQ(s->modules[0].finished, 1);
  EXPECT_GT(s->modules[0].kind, 0) << "an arrived ramp keeps its value";
  EXPECT_EQ(s->modules[1].output, 1.0f);
  EXPECT_EQ(syn_ramp_freq(s.get(), 2, 44100, 100, 5), 0);
  EXPECT_EQ(s->modules[2].p0, 1.0f) << "a sweep's start is capped at the sample rate";
}

TEST(Synth, PulseFollowingASyncJumpsWheneverTheSourceWraps) {
  auto s = make_synth();
  syn_osc_pulse(s.get(), 0, 1000);   // the source: wraps every 22.05 samples
  syn_osc_pulse(s.get(), 1, 77);
  syn_osc_duty(s.get(), 1, 0.3f);
  syn_osc_in_sync(s.get(), 1, 0);
  int syncs = 0;
  int16_t sample = 0;
  for (int n = 0; n < 2205; n++) {
    syn_update(s.get(), &sample, 1);
    if (s->modules[0].wrapped) {
      EXPECT_NEAR(s->modules[1].phase, 1.0f - 0.3f / 2.0f, 1e-6);
      syncs++;
    }
  }
  EXPECT_NEAR(syncs, 100, 1);
}

TEST(Synth, TriangleFallsToTheDutyAndRisesBack) {
  auto s = make_synth();
  syn_osc_triangle(s.get(), 0, RATE / 100.0f);  // 100 samples a cycle
  syn_osc_duty(s.get(), 0, 0.25f);
  syn_osc_phase(s.get(), 0, 0.0f);
  const std::vector<float> v = trace(s.get(), 0, 100);
  EXPECT_NEAR(v[24], -1.0f, 1e-4) << "bottom at the duty";
  EXPECT_NEAR(v[99], 1.0f, 1e-4) << "top at the end of the cycle";
  EXPECT_NEAR(v[61], 0.0f, 0.03) << "half way up";
}

// At duty 0 the triangle is a rising saw and at duty 1 a falling one, set
// by syn_osc_duty or through the duty input alike; the phase steps by a
// quarter, so it lands on 0 exactly, where an infinite slope times 0
// would be no number at all.
TEST(Synth, TriangleAtDutyZeroOrOneIsASawWithoutNaN) {
  struct Case {
    float duty;
    bool through_input;
    float want[4];  // at phases 0, 0.25, 0.5, 0.75
  };
  const Case cases[] = {
      {0.0f, false, {1.0f, -0.5f, 0.0f, 0.5f}},
      {0.0f, true, {1.0f, -0.5f, 0.0f, 0.5f}},
      {1.0f, false, {1.0f, 0.5f, 0.0f, -0.5f}},
      {1.0f, true, {1.0f, 0.5f, 0.0f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duty " << c.duty << (c.through_input ? " (input)" : ""));
    auto s = make_synth();
    syn_math_val(s.get(), 0, c.duty);
    syn_osc_triangle(s.get(), 1, RATE / 4.0f);
    if (c.through_input) {
      syn_osc_in_duty(s.get(), 1, 0);
    } else {
      syn_osc_duty(s.get(), 1, c.duty);
    }
    syn_osc_phase(s.get(), 1, 0.0f);
    syn_mix(s.get(), 1, 1);
    const std::vector<float> v = trace(s.get(), 1, 8);  // phases 0.25, 0.5, 0.75, 0, ...
    for (int n = 0; n < 8; n++) {
      ASSERT_TRUE(std::isfinite(v[n])) << "sample " << n;
      EXPECT_NEAR(v[n], c.want[(n + 1) % 4], 1e-5) << "sample " << n;
    }
  }
}

TEST(Synth, FiltersPassTheirBandAndStopTheOther) {
  // RMS of a 4000 Hz and of a 40 Hz square through each filter, at half
  // volume (below the output's soft knee), as a share of that volume.
  auto rms_through = [](bool lowpass, float hz) {
    auto s = make_synth(0.5f);
    syn_osc_pulse(s.get(), 0, hz);
    if (lowpass) {
      syn_filt_lowpass(s.get(), 1, 300);
    } else {
      syn_filt_highpass(s.get(), 1, 2000);
    }
    syn_filt_in(s.get(), 1, 0);
    syn_mix(s.get(), 1, 1);
    const std::vector<int16_t> out = render(s.get(), 4410);
    double sum = 0;
    for (std::size_t n = 2205; n < out.size(); n++) sum += static_cast<double>(out[n]) * out[n];
    return std::sqrt(sum / 2205) / 32767 / 0.5;
  };
  EXPECT_GT(rms_through(true, 40), 0.8);
  EXPECT_LT(rms_through(true, 4000), 0.15);
  EXPECT_GT(rms_through(false, 4000), 0.6);
  EXPECT_LT(rms_through(false, 40), 0.15);
}

TEST(Synth, CrusherKeepsTheTopBitsAndClampsABadBitCount) {
  auto s = make_synth();
  syn_math_val(s.get(), 0, 0.3f);
  syn_bitcrush(s.get(), 1, 2);
  syn_bitcrush_in(s.get(), 1, 0);
  syn_math_val(s.get(), 2, 40.0f);  // 640 bits from an input: treated as 16
  syn_bitcrush(s.get(), 3, 4);
  syn_bitcrush_in(s.get(), 3, 0);
  syn_bitcrush_in_bits(s.get(), 3, 2);
  trace(s.get(), 0, 1);
  EXPECT_FLOAT_EQ(s->modules[1].output, 0.0f) << "0.3 with 2 bits rounds down to 0";
  EXPECT_NEAR(s->modules[3].output, 0.3f, 1e-4);
  EXPECT_EQ(syn_bitcrush(s.get(), 4, 99), 0);
  EXPECT_EQ(s->modules[4].bits, 16);
}

TEST(Synth, ActivityChecksAndSwitchingFinishedRangesOff) {
  auto s = make_synth();
  EXPECT_EQ(syn_find_last_used(s.get()), -1);
  syn_osc_triangle(s.get(), 4, 200);
  syn_adsr(s.get(), 5, 0, 0, 0, 0);
  syn_adsr_in(s.get(), 5, 4);
  syn_mix(s.get(), 5, 1);
  syn_reset(s.get(), 5);
  EXPECT_EQ(syn_find_last_used(s.get()), 5);
  EXPECT_EQ(syn_check_active(s.get(), 4, 2), -1);
  EXPECT_EQ(syn_disable_inactive(s.get(), 4, 2), 0) << "still sounding";
  EXPECT_GE(syn_check_active(s.get(), 250, 10), 0) << "a range past the end counts as silent";
  trace(s.get(), 5, 10);  // the envelope ends and switches itself off
  EXPECT_GE(syn_check_active(s.get(), 4, 2), 0);
  EXPECT_EQ(syn_disable_inactive(s.get(), 4, 2), -2) << "the triangle was still running";
  EXPECT_LT(s->modules[4].kind, 0);
  EXPECT_EQ(syn_disable_inactive(s.get(), 4, 2), -1);
  EXPECT_EQ(syn_disable_inactive(s.get(), 4, 0), -1);
  EXPECT_EQ(syn_find_last_used(s.get()), -1);
}

TEST(Synth, CopyMovesPatchesAndRefusesInputsPastTheEnd) {
  auto from = make_synth();
  auto to = make_synth();
  syn_osc_triangle(from.get(), 0, 300);
  syn_adsr(from.get(), 1, 1, 1, 0, 1);
  syn_adsr_in(from.get(), 1, 0);
  EXPECT_EQ(syn_copy(from.get(), 0, to.get(), 40, 2), 0);
  EXPECT_EQ(to->modules[41].kind, 'A');
  EXPECT_EQ(to->modules[41].in_a, 40);
  EXPECT_EQ(syn_copy(from.get(), 0, to.get(), 250, 2), 0);
  syn_adsr_in(from.get(), 1, 200);
  EXPECT_EQ(syn_copy(from.get(), 0, to.get(), 100, 2), -2) << "input 200 would move to 300";
  EXPECT_EQ(syn_copy(from.get(), 250, to.get(), 0, 10), -1);
  EXPECT_EQ(syn_copy(from.get(), 0, to.get(), 250, 10), -2);
  EXPECT_EQ(syn_copy(nullptr, 0, to.get(), 0, 1), -3);
}

int beats = 0;
void count_beat(Synth*) { beats++; }

TEST(Synth, BeatCallbackRunsOnceABeat) {
  auto s = make_synth();
  beats = 0;
  syn_set_beat_callback(s.get(), count_beat, 10.0f);  // 2205 samples a beat
  EXPECT_EQ(s->beat_length, 2205);
  render(s.get(), 22050);
  EXPECT_EQ(beats, 10);
  syn_set_beat_callback(s.get(), nullptr, 10.0f);
  render(s.get(), 22050);
  EXPECT_EQ(beats, 10);
}

// A patch using every kind and both kinds of read of a later module.
void busy_patch(Synth* s) {
  syn_osc_noise(s, 0, 3000);
  syn_osc_in_amp(s, 0, 6);          // a later module without inputs: by block
  syn_filt_lowpass(s, 1, 1200);
  syn_filt_in(s, 1, 0);
  syn_filt_q(s, 1, 0.7f);
  syn_ramp_freq(s, 2, 200, 2000, 50);
  syn_osc_triangle(s, 3, 1);
  syn_osc_in_freq(s, 3, 2);
  syn_osc_in_duty(s, 3, 4);
  syn_osc_sine(s, 4, 3);
  syn_osc_amp(s, 4, 0.4f);
  syn_osc_off(s, 4, 0.5f);
  syn_math_add(s, 5, 4, 4);
  syn_osc_pulse(s, 6, 30);
  syn_osc_off(s, 6, 0.5f);
  syn_math_mul(s, 7, 3, 1);
  syn_filt_highpass(s, 8, 500);
  syn_filt_in(s, 8, 7);
  syn_filt_in_cutoff(s, 8, 4);
  syn_bitcrush(s, 9, 6);
  syn_bitcrush_in(s, 9, 8);
  syn_adsr(s, 10, 5, 30, 0.3f, 40);
  syn_adsr_in(s, 10, 9);
  syn_mix(s, 10, 1);
  syn_reset(s, 10);
  syn_adsr(s, 11, 0, 60, 0, 0);
  syn_adsr_in(s, 11, 1);
  syn_mix(s, 11, 1);
  syn_reset(s, 11);
  syn_adsr_hold(s, 10, 1);
}

TEST(Synth, BlockRenderingMatchesSampleBySampleBitForBit) {
  for (int feedback = 0; feedback < 2; feedback++) {
    auto by_block = make_synth(0.8f);
    auto by_sample = make_synth(0.8f);
    busy_patch(by_block.get());
    busy_patch(by_sample.get());
    if (feedback) {
      // The noise's gate now reads a later module that has inputs: such
      // blocks go sample by sample.
      syn_osc_in_amp(by_block.get(), 6, 5);
      syn_osc_in_amp(by_sample.get(), 6, 5);
    }
    by_sample->block_mode = 0;
    std::vector<int16_t> a, b;
    for (int part : {1, SYN_BLOCK - 1, SYN_BLOCK, SYN_BLOCK + 1, 1000, 7}) {  // across block edges
      const std::vector<int16_t> x = render(by_block.get(), part);
      const std::vector<int16_t> y = render(by_sample.get(), part);
      a.insert(a.end(), x.begin(), x.end());
      b.insert(b.end(), y.begin(), y.end());
    }
    syn_adsr_hold(by_block.get(), 10, 0);
    syn_adsr_hold(by_sample.get(), 10, 0);
    for (const int16_t v : render(by_block.get(), 3000)) a.push_back(v);
    for (const int16_t v : render(by_sample.get(), 3000)) b.push_back(v);
    ASSERT_EQ(a, b) << "feedback " << feedback;
    EXPECT_EQ(by_block->sample_blocks > 0, feedback == 1) << "the block renderer was used";
    int loud = 0;
    for (const int16_t v : a) loud += std::abs(v) > 500;
    EXPECT_GT(loud, 500) << "the patch is heard";
    for (int k = 0; k < 12; k++) {
      EXPECT_EQ(by_block->modules[k].kind, by_sample->modules[k].kind) << k;
      EXPECT_EQ(by_block->modules[k].output, by_sample->modules[k].output) << k;
    }
  }
}

}  // namespace
