// The audio callback's mixing (tune, wave voices, synthesizer, post-process;
// saturation), the wave voices, WAV files and offline rendering.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qor/audio/mixer.h"
#include "qor/audio/offline_render.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"
#include "qor/audio/wav_file.h"
#include "qor/audio/wave.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int RATE = AUDIO_DEFAULT_RATE;

// Runs one mix of `frames` stereo frames. The buffer is prefilled with 1234 so that a sample the
// mixer failed to write would show up. Its byte length is frames × 2 channels × 2 bytes.
std::vector<int16_t> callback(int frames) {
  std::vector<int16_t> out(static_cast<std::size_t>(frames) * 2, 1234);
  mixaudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), frames * 4);
  return out;
}

int16_t tune_level = 0;
// Stands in for the tune source by adding tune_level to every interleaved sample of both channels,
// so the expected output is this level plus the synthesizer's share.
void tune_adds_level(int16_t* samples, int frames, int) {
  for (int i = 0; i < frames * 2; i++) samples[i] = static_cast<int16_t>(samples[i] + tune_level);
}
int post_calls = 0;
// Post-process hook that checks it receives the stream rate, counts its calls and halves every
// sample with integer division, so 100 becomes 50.
void post_halves(int16_t* samples, int frames, int rate) {
  EXPECT_EQ(rate, RATE);
  post_calls++;
  for (int i = 0; i < frames * 2; i++) samples[i] = static_cast<int16_t>(samples[i] / 2);
}

// Each test starts from a headless stream with a freshly initialised synthesizer and no effects.
// Both the synthesizer and the wave voices are off, so a test hears only the sources it enables.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    ASSERT_EQ(qor_init_audio_stream(RATE, 0), 1);
    syn_init(&synraw, RATE, 1.0f, SYN_MODULE_COUNT);
    synth_effects_clear();
    qor_enable_synth(0);
    qor_enable_wave(0);
    wave_init(RATE, 16);
  }
  // The callbacks are cleared so that a later test does not inherit tune_adds_level or
  // post_halves, and waves are reinitialised so the next test does not start with this test's
  // voices.
  void TearDown() override {
    qor_set_zarble_callback(nullptr);
    qor_set_postprocess_callback(nullptr);
    qor_enable_synth(0);
    qor_enable_wave(0);
    wave_init(RATE, 16);
    headless_reset();
  }
  // A constant of `value` (-1..1) in the synthesizer's mix.
  static void synth_constant(float value) {
    // Module 0 holds the value and is mixed at gain 1. The tests read it back as value × 32767
    // truncated, so 0.25 gives 8191 and 0.5 gives 16383.
    syn_math_val(&synraw, 0, value);
    syn_mix(&synraw, 0, 1);
    qor_enable_synth(1);
  }
};

// Sources are summed and then clamped to the int16 range. 20000 + 20000 gives 32767 and −20000 −
// 20000 gives −32768, while 1000 + 0.25 × 32767 stays in range at 9191.
TEST_F(Mixer, SourcesAreAddedWithSaturationThenPostProcessed) {
  struct Case {
    int16_t tune;
    float synth;
    int16_t want;
  };
  const Case cases[] = {
      {20000, 20000.0f / 32767.0f, 32767},     // never wraps to a negative value
      {-20000, -20000.0f / 32767.0f, -32768},
      {1000, 0.25f, 1000 + 8191},
      {0, 0.0f, 0},
  };
  qor_set_zarble_callback(tune_adds_level);
  for (const Case& c : cases) {
    tune_level = c.tune;
    synth_constant(c.synth);
    const std::vector<int16_t> out = callback(100);
    EXPECT_EQ(out[0], c.want) << c.tune << " + " << c.synth;
    // Index 199 is the right channel of frame 99, the last of the 100 frames.
    EXPECT_EQ(out[199], c.want) << "both channels of every frame";
  }
  // With the post hook, tune 100 plus a zero constant is halved to 50, and the hook runs once for
  // the whole callback.
  qor_set_postprocess_callback(post_halves);
  tune_level = 100;
  synth_constant(0.0f);
  post_calls = 0;
  EXPECT_EQ(callback(10)[5], 50);
  EXPECT_EQ(post_calls, 1);
}

// The value is mixed, but the synthesizer stays off from SetUp, so every sample must be 0 rather
// than the 1234 prefill.
TEST_F(Mixer, DisabledSourcesAreSilent) {
  syn_math_val(&synraw, 0, 0.5f);
  syn_mix(&synraw, 0, 1);
  for (int16_t v : callback(256)) ASSERT_EQ(v, 0) << "synthesizer off: the buffer is zeroed";
}

// A request 4000 frames longer than the synthesizer's buffer must still be filled from end to end,
// so both the first and the last sample carry the 0.5 constant.
TEST_F(Mixer, CallbacksLongerThanTheSynthBufferAreRenderedWhole) {
  synth_constant(0.5f);
  const int frames = AUDIO_SYNTHBUF_FRAMES + 4000;
  const std::vector<int16_t> out = callback(frames);
  EXPECT_EQ(out[0], 16383);
  EXPECT_EQ(out[static_cast<std::size_t>(frames) * 2 - 1], 16383);
}

// A rate of 44100 needs 1024 frames per device buffer and the default rate needs 512. Setting the
// current rate again keeps the synthesizer's volume of 0.7, while a different rate reinitialises
// it and resets the volume to 1.0.
TEST_F(Mixer, ANewRateStartsTheSynthesizerAfresh) {
  EXPECT_EQ(audio_frames_for_rate(44100), 1024);
  EXPECT_EQ(audio_frames_for_rate(RATE), 512);
  syn_vol(&synraw, 0.7f);
  mixaudio_set_rate(RATE);
  EXPECT_EQ(synraw.volume, 0.7f) << "same rate: nothing changes";
  mixaudio_set_rate(44100);
  EXPECT_EQ(synraw.rate, 44100u);
  EXPECT_EQ(synraw.volume, 1.0f);
  EXPECT_EQ(mixaudio_rate(), 44100);
  // Puts the mixer back to the rate the fixture's stream was opened at.
  mixaudio_set_rate(RATE);
}

// The first lock returns 0 and a second lock while it is held returns 1. Unlock returns 1 when it
// releases the lock and 0 when nothing is held. After wrapper_sound_exit there is no device, and
// both calls return 0.
TEST_F(Mixer, DeviceLockIsHeldOnceAndOnlyWithADevice) {
  EXPECT_EQ(wrapper_audio_lock(), 0);
  EXPECT_EQ(wrapper_audio_lock(), 1) << "already held";
  EXPECT_EQ(wrapper_audio_unlock(), 1);
  EXPECT_EQ(wrapper_audio_unlock(), 0);
  wrapper_sound_exit();
  EXPECT_EQ(wrapper_audio_lock(), 0);
  EXPECT_EQ(wrapper_audio_unlock(), 0) << "no device: nothing was taken";
}

// --- Wave voices ---------------------------------------------------------------

int16_t ramp_data[100];
// 100 mono 16-bit samples where sample i is i × 100, so sample 10 reads 1000 and sample 3 reads
// 300. The data is static so the Wave's pointer stays valid after the call.
Wave ramp_wave() {
  for (int i = 0; i < 100; i++) ramp_data[i] = static_cast<int16_t>(i * 100);
  return Wave{1, RATE, 16, 100, ramp_data};
}

TEST_F(Mixer, VoiceGainsFollowPanAndVolume) {
  const Wave w = ramp_wave();
  // Gains run on a 256 scale. With volume 1 and pan 0.5, the side the pan points to keeps full
  // gain and the other side is scaled by 1 − pan, giving left 128 and right 256.
  const int v = wave_play(&w, 1.0f, 1.0f, 0.5f, 0);
  ASSERT_GE(v, 0);
  EXPECT_EQ(wave_voice(v)->left_gain, 128);
  EXPECT_EQ(wave_voice(v)->right_gain, 256);
  wave_set_voice_vol(v, 0.5f);
  EXPECT_EQ(wave_voice(v)->left_gain, 64);
  EXPECT_EQ(wave_voice(v)->right_gain, 128);
  // Pan is clamped to −1, so at volume 0.5 the left side gets the full 128 and the right side gets
  // none.
  wave_set_voice_pan(v, -3.0f);
  EXPECT_EQ(wave_voice(v)->left_gain, 128);
  EXPECT_EQ(wave_voice(v)->right_gain, 0);
  // A null wave yields −2 instead of a voice index.
  EXPECT_EQ(wave_play(nullptr, 1, 1, 0, 0), -2);
  wave_set_voice_vol(32, 1.0f);  // outside the table: ignored
}

// A voice started by wave_play clears its flags when it reaches the end. A voice from
// wave_take_voice keeps WAVE_TAKEN and stays at position 100.
TEST_F(Mixer, PlayedVoicesFreeThemselvesTakenOnesStayAtTheEnd) {
  const Wave w = ramp_wave();
  qor_enable_wave(1);
  const int played = wave_play(&w, 1.0f, 1.0f, 0.0f, 0);
  const int taken = wave_take_voice();
  ASSERT_EQ(wave_set_voice_wave(taken, &w), 0);
  wave_set_voice_vol(taken, 1.0f);
  wave_set_voice_pitch(taken, 1.0f);
  wave_start_voice(taken);
  EXPECT_EQ(wave_count_playing(), 2);
  const std::vector<int16_t> out = callback(150);
  // At frame 10 both voices read sample 10 (1000) at full gain, so the sum is 2000. By frame 120
  // both have passed their last sample and output 0.
  EXPECT_EQ(out[2 * 10], 2 * 1000) << "both voices at sample 10";
  EXPECT_EQ(out[2 * 120], 0) << "ended after 100 samples";
  EXPECT_EQ(wave_voice(played)->flags, 0) << "released";
  EXPECT_EQ(wave_voice(taken)->flags & WAVE_TAKEN, WAVE_TAKEN);
  EXPECT_EQ(wave_voice(taken)->position, 100);
  EXPECT_EQ(wave_count_playing(), 0);
  EXPECT_EQ(wave_is_wav_playing(&w), 0);
}

TEST_F(Mixer, LoopingVoicesWrapAndHalfPitchPlaysEverySampleTwice) {
  const Wave w = ramp_wave();
  qor_enable_wave(1);
  const int v = wave_play(&w, 1.0f, 0.5f, 0.0f, 1);
  // Step 128 for pitch 0.5 implies 256 is one sample per frame, so each sample plays for two
  // frames.
  EXPECT_EQ(wave_voice(v)->step, 128);
  const std::vector<int16_t> out = callback(250);
  // Frame 7 is at position 3.5, which reads sample 3 (300) with no interpolation.
  EXPECT_EQ(out[2 * 7], 300);
  EXPECT_EQ(out[2 * 207], 300) << "one lap is 200 frames";
  EXPECT_EQ(wave_is_wav_playing(&w), 1);
  // Stopping by wave ends the looping voice playing w, so no voice counts as playing afterwards.
  wave_stop_wav(&w);
  EXPECT_EQ(wave_count_playing(), 0);
}

// --- WAV files -------------------------------------------------------------------

TEST_F(Mixer, WrittenWavFilesLoadBackMixedToMono) {
  ScratchDir dir;
  const std::string path = dir.root() + "/stereo.wav";
  // Three stereo frames. Loading averages each pair into one sample: (1000 + 3000) / 2 = 2000,
  // (−200 − 400) / 2 = −300, and two full-scale values stay 32767.
  const int16_t frames[] = {1000, 3000, -200, -400, 32767, 32767};
  ASSERT_EQ(wav_write_file(path.c_str(), frames, 3, RATE, 2), 1);
  Wave* w = wave_load(path.c_str());
  ASSERT_NE(w, nullptr);
  // The loaded Wave keeps the file's channel count of 2 even though its data holds one sample per
  // frame.
  EXPECT_EQ(w->channels, 2);
  EXPECT_EQ(w->rate, RATE);
  ASSERT_EQ(w->samples, 3);
  EXPECT_EQ(w->data[0], 2000);
  EXPECT_EQ(w->data[1], -300);
  EXPECT_EQ(w->data[2], 32767);
  wave_free(w);
}

TEST_F(Mixer, BadWavFilesLoadAsNothing) {
  ScratchDir dir;
  auto write = [&](const char* name, const std::string& bytes) {
    const std::string path = dir.root() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  };
  // The explicit length is needed because the literals contain NUL bytes, and without it
  // std::string would stop at the first one.
  const std::string header = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
  // 3 channels, 16 bits.
  const std::string three = header + std::string("\1\0\3\0\x22\x56\0\0\0\0\0\0\6\0\x10\0data\4\0\0\0abcd", 28);
  // A data chunk claiming more bytes than the file holds.
  const std::string lying = header + std::string("\1\0\1\0\x22\x56\0\0\0\0\0\0\2\0\x10\0data\xff\xff\0\0ab", 26);
  // Plain text, an unsupported channel count, a truncated data chunk and a missing file all give
  // nullptr.
  EXPECT_EQ(wave_load(write("text.wav", "hello, not a wave").c_str()), nullptr);
  EXPECT_EQ(wave_load(write("three.wav", three).c_str()), nullptr);
  EXPECT_EQ(wave_load(write("lying.wav", lying).c_str()), nullptr);
  EXPECT_EQ(wave_load((dir.root() + "/missing.wav").c_str()), nullptr);
  // 8-bit data is widened.
  const std::string eight = header + std::string("\1\0\1\0\x22\x56\0\0\0\0\0\0\1\0\x08\0data\2\0\0\0\x80\xff", 26);
  // Unsigned 8-bit samples map as (byte − 128) × 256, so 128 gives 0 and 255 gives 32512.
  Wave* w = wave_load(write("eight.wav", eight).c_str());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->data[0], 0);
  EXPECT_EQ(w->data[1], 127 * 256);
  wave_free(w);
}

// --- Offline rendering -------------------------------------------------------------

int tick_calls = 0;
// Checks that the render passes tick numbers 0, 1, 2, … in order, and counts the calls.
void count_ticks(void*, uint64_t tick) { EXPECT_EQ(static_cast<int>(tick), tick_calls++); }

TEST_F(Mixer, OfflineRenderingMixesOneTickAtATime) {
  synth_constant(0.25f);
  AudioRender r;
  ASSERT_EQ(audio_render_begin(&r, RATE, 60), 1);
  // At 60 ticks per second and this rate, one tick is 367 frames.
  EXPECT_EQ(audio_render_tick_frames(&r), 367);
  const unsigned before = qor_ticks();
  ScratchDir dir;
  const std::string path = dir.root() + "/second.wav";
  WavWriter wav;
  ASSERT_EQ(wav_writer_open(&wav, path.c_str(), RATE, 2), 1);
  tick_calls = 0;
  // The 60 ticks return RATE frames in total, one second of audio, and advance qor_ticks by 60.
  EXPECT_EQ(audio_render_ticks(&r, 60, count_ticks, nullptr, &wav), RATE) << "60 ticks are a second";
  ASSERT_EQ(wav_writer_close(&wav), 1);
  EXPECT_EQ(tick_calls, 60);
  EXPECT_EQ(qor_ticks() - before, 60u);
  Wave* w = wave_load(path.c_str());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->samples, RATE);
  // The last written sample still carries the 0.25 constant as 8191.
  EXPECT_EQ(w->data[RATE - 1], 8191);
  wave_free(w);
  EXPECT_EQ(audio_render_begin(&r, RATE, 1), -1) << "a tick longer than the render buffer";
}

}  // namespace
