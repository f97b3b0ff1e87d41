// The SDL audio device: opened through SDL's dummy driver, it calls the
// mixer at the asked buffer size and never while the main thread holds the
// lock; with no usable driver the game runs silent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "game/audio/sounds.h"
#include "qor/audio/synth_effects.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

std::atomic<int> calls{0};
std::atomic<int> last_frames{0};
std::atomic<int> last_rate{0};

void count_callback(int16_t*, int frames, int rate) {
  last_frames.store(frames);
  last_rate.store(rate);
  calls.fetch_add(1);
}

// Waits until the device has called the mixer `n` more times (bounded, so a
// stuck device fails instead of hanging).
bool wait_for_calls(int n) {
  const int target = calls.load() + n;
  for (int i = 0; i < 1000 && calls.load() < target; i++) SDL_Delay(5);
  return calls.load() >= target;
}

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qor_set_postprocess_callback(count_callback);
  }
  void TearDown() override {
    wrapper_sound_exit();
    qor_set_postprocess_callback(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(AudioDevice, OpensAtTheAskedBufferAndKeepsRunning) {
  ASSERT_EQ(wrapper_sound_init(22050, 0), 1);
  EXPECT_EQ(wrapper_sound_rate(), 22050);
  EXPECT_EQ(wrapper_sound_init(0, 0), 2) << "already open: left alone";
  ASSERT_TRUE(wait_for_calls(2));
  EXPECT_EQ(last_frames.load(), 512);
  EXPECT_EQ(last_rate.load(), 22050);
  ASSERT_EQ(wrapper_sound_init(44100, 0), 1);
  ASSERT_TRUE(wait_for_calls(2));
  EXPECT_EQ(last_frames.load(), 1024);
  EXPECT_EQ(last_rate.load(), 44100);
}

TEST_F(AudioDevice, NoCallbackRunsWhileTheLockIsHeld) {
  ASSERT_EQ(wrapper_sound_init(22050, 0), 1);
  ASSERT_TRUE(wait_for_calls(1));
  EXPECT_EQ(wrapper_audio_lock(), 0);
  const int held_at = calls.load();
  SDL_Delay(60);  // several buffers' time
  EXPECT_EQ(calls.load(), held_at);
  EXPECT_EQ(wrapper_audio_unlock(), 1);
  EXPECT_TRUE(wait_for_calls(1));
  // Re-opening while holding the lock lets go of it first.
  EXPECT_EQ(wrapper_audio_lock(), 0);
  EXPECT_EQ(wrapper_sound_init(22050, 512), 1);
  EXPECT_EQ(wrapper_audio_unlock(), 0);
  EXPECT_TRUE(wait_for_calls(1));
}

TEST_F(AudioDevice, WithoutADriverTheGameRunsSilent) {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_LT(qor_init_audio_stream(22050, 0), 0);
  EXPECT_LT(qor_enable_synth(1), 0);
  EXPECT_EQ(wrapper_audio_lock(), 0) << "nothing to lock";
  EXPECT_EQ(wrapper_audio_unlock(), 0);
  EXPECT_TRUE(synth_effect_is_dummy(sound_pip(1, 100)));
  EXPECT_TRUE(synth_effect_is_dummy(sound_sword_ching(1, 1)));
}

}  // namespace
