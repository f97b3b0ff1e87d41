// The audio hand-over between two threads: a match runs through the
// framework loop (which holds the audio device lock across each tick) while
// another thread plays the device's part, mixing callback after callback
// under the same lock. Built with ThreadSanitizer, any unguarded access of
// the slots, patches or hand-shake bytes fails this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "game/app/commands.h"
#include "game/app/layout.h"
#include "game/app/settings.h"
#include "game/audio/sounds.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"

namespace {

constexpr int RATE = 22050;
constexpr uint32_t SEED = 7;

uint32_t fake_tick = 0;
uint32_t fake_clock(unsigned) { return fake_tick; }

uint8_t generated(int fighter) {
  return sim_generated_command(SEED, fighter, static_cast<int>(game.game_ticks), fighter == 0 ? 1 : -1);
}

// The device's part: callbacks until told to stop.
struct AudioThread {
  std::atomic<bool> stop{false};
  std::atomic<int> callbacks{0};
  std::atomic<int> loudest{0};

  void run() {
    int16_t buffer[512 * 2];
    while (!stop.load()) {
      headless_audio_callback(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
      int peak = loudest.load();
      for (int16_t v : buffer) peak = std::max(peak, std::abs(static_cast<int>(v)));
      loudest.store(peak);
      callbacks.fetch_add(1);
    }
  }
  // Lets the audio thread finish at least one more callback.
  void wait_for_callback() {
    const int seen = callbacks.load();
    while (callbacks.load() == seen) std::this_thread::yield();
  }
};

TEST(SoundThreads, AMatchPlaysWhileTheAudioThreadMixes) {
  headless_reset();
  fake_tick = 1000;
  qor_set_clock(fake_clock);
  ASSERT_EQ(qor_init(), 1);
  qor_set_logic_rate(60);
  qor_disable_render(1);
  ASSERT_EQ(qor_init_audio_stream(RATE, 0), 1);
  sound_init();
  synth_effects_clear();
  ASSERT_EQ(qor_enable_synth(1), 1);

  // The match as the simulator sets it up, driven by the framework loop.
  settings_set_defaults();
  main_setup_default_mappings();
  settings[SET_ARENA] = 0;
  wrapper_set_graphics(960, 640, 0, 0);
  layout_forget();
  adjust_layout();
  rnd_seed(SEED);
  game.game_started = 0;  // the match screen starts a new match
  game_set_command_source(generated);
  state_switch(&game_state);

  AudioThread audio;
  std::thread mixer([&audio] { audio.run(); });
  for (int t = 0; t < 900; t++) {
    fake_tick++;
    qor_run(1);
    if (t % 8 == 0) audio.wait_for_callback();
  }
  audio.wait_for_callback();
  audio.stop.store(true);
  mixer.join();

  EXPECT_GT(audio.callbacks.load(), 100);
  EXPECT_GT(audio.loudest.load(), 1000) << "the match's sounds reached the mixer";
  EXPECT_GT(game.game_ticks, 600u) << "the match ran past its start countdown";

  game_set_command_source(nullptr);
  qor_set_zarble_callback(nullptr);  // the shell started the menu tune
  state_set(nullptr);
  qor_disable_render(0);
  synth_effects_clear();
  qor_exit();
  qor_set_clock(nullptr);
  headless_reset();
}

}  // namespace
