// The game's music: the tune list, the random pick, loading a tune file and
// loading it again when it changes on disk, broken files, and the match's
// inputs to the tune.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/app/settings.h"
#include "game/audio/music.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/mapgen.h"
#include "qor/audio/zarble.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"
#include "tests/support/scratch_dir.h"

namespace {

// A data folder of tune files in a scratch folder, with the music module,
// the player and the settings fresh.
class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.root().empty());
    std::filesystem::create_directories(dir.root() + "/data");
    wrapper_file_set_program_dir(dir.root().c_str());
    settings_set_defaults();
    music_reset(1);
    zarble_reset();
    qor_set_zarble_callback(nullptr);
  }
  void TearDown() override {
    qor_set_zarble_callback(nullptr);
    wrapper_file_set_program_dir(nullptr);
  }

  static std::string file_name(int n) {
    return n == 0 ? "data/tune.txt" : "data/tune" + std::to_string(n) + ".txt";
  }
  // Writes tune n and gives it a modification time of `seconds`.
  void write(int n, const std::string& text, long seconds = 1000) {
    const std::string path = dir.root() + "/" + file_name(n);
    std::ofstream(path, std::ios::binary) << text;
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  void remove(int n) { std::filesystem::remove(dir.root() + "/" + file_name(n)); }

  static bool playing() { return qor_zarble_callback() == zarbleplayer_callback; }
  static bool sounds() {
    std::vector<int16_t> buffer(2 * 4000, 0);
    zarbleplayer_callback(buffer.data(), 4000, 22050);
    for (int16_t s : buffer) {
      if (s != 0) return true;
    }
    return false;
  }

  ScratchDir dir;
};

TEST_F(Music, TheTuneListEndsAtTheFirstMissingFile) {
  struct Case {
    std::vector<int> files;
    int count;
  } cases[] = {{{}, 0}, {{0}, 1}, {{0, 1, 2}, 3}, {{0, 2}, 1}, {{1, 2}, 0}};
  for (const Case& c : cases) {
    for (int n = 0; n < 3; n++) remove(n);
    for (int n : c.files) write(n, "t");
    EXPECT_EQ(main_tally_tunes(), c.count) << c.files.size() << " files";
    EXPECT_EQ(main_tune_count(), c.count);
  }
}

TEST_F(Music, TheRandomPickEndsWithNoneOneOrManyTunes) {
  EXPECT_EQ(main_tally_tunes(), 0);
  EXPECT_EQ(game_pick_random_tune(), -1) << "no tunes: no music";
  write(0, "t");
  main_tally_tunes();
  settings[SET_TUNE] = -1;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(game_pick_random_tune(), 0) << "one tune: always it";
    main_update_tune(0);
    EXPECT_EQ(main_current_tune(), 0);
  }
  for (int n = 1; n < 5; n++) write(n, "t");
  EXPECT_EQ(main_tally_tunes(), 5);
  settings[SET_TUNE] = 2;
  main_update_tune(0);
  ASSERT_EQ(main_current_tune(), 2);
  std::set<int> seen;
  for (int i = 0; i < 200; i++) {
    const int pick = game_pick_random_tune();
    ASSERT_NE(pick, 2) << "never the tune that plays";
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 5);
    seen.insert(pick);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 3, 4}));
  // While the choice is random, the pick is what plays.
  settings[SET_TUNE] = -1;
  main_update_tune(1);
  EXPECT_EQ(main_current_tune(), main_random_tune());
}

TEST_F(Music, ATuneIsLoadedAgainOnlyWhenItsFileTimeChanges) {
  EXPECT_STREQ(main_tune_title(), "no name");
  write(0, "$\"First\" t 4 >>", 1000);
  settings[SET_TUNE] = 0;
  main_update_tune(5);  // a new tune number loads at once, whatever the tick
  EXPECT_STREQ(main_tune_title(), "First");
  EXPECT_TRUE(playing());
  EXPECT_TRUE(sounds());

  write(0, "$\"Second\" t 5 >>", 1000);  // same time: not looked at again
  main_update_tune(16);
  EXPECT_STREQ(main_tune_title(), "First");
  write(0, "$\"Second\" t 5 >>", 2000);
  main_update_tune(17);
  EXPECT_STREQ(main_tune_title(), "First") << "looked at only every 16th tick";
  main_update_tune(32);
  EXPECT_STREQ(main_tune_title(), "Second");
  EXPECT_EQ(main_load_tune(0), 0) << "unchanged since";

  // Another tune number: the player starts afresh and loads that file now.
  write(1, "$\"Other\" $x 9 x", 1000);
  settings[SET_TUNE] = 1;
  main_update_tune(33);
  EXPECT_EQ(main_current_tune(), 1);
  EXPECT_STREQ(main_tune_title(), "Other");
  EXPECT_EQ(zarble_input(0), 9u) << "directives are carried out when the file loads";
}

TEST_F(Music, ABrokenTuneIsSilentAndSaysWhyOnce) {
  write(0, "$\"Good\" t", 1000);
  settings[SET_TUNE] = 0;
  main_update_tune(0);
  ASSERT_TRUE(playing());

  write(0, "$\"Broken\"\n t 4 >>\n frob &", 2000);
  testing::internal::CaptureStdout();
  main_update_tune(16);
  main_update_tune(32);
  main_update_tune(48);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(playing());
  EXPECT_STREQ(main_tune_title(), "Broken");
  EXPECT_NE(said.find("line 3"), std::string::npos) << said;
  EXPECT_NE(said.find("\"frob\""), std::string::npos) << said;
  EXPECT_EQ(said.find("frob"), said.rfind("frob")) << "said once: " << said;

  // Nothing left on the stack to play: silent too.
  write(0, "t DROP", 3000);
  testing::internal::CaptureStdout();
  main_update_tune(64);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("nothing on the stack"), std::string::npos);
  EXPECT_FALSE(playing());

  // Mended on disk: plays again.
  write(0, "t 3 >>", 4000);
  main_update_tune(80);
  EXPECT_TRUE(playing());
  EXPECT_TRUE(sounds());
}

TEST_F(Music, AMissingFileKeepsTheCallbackAndMusicOffLoadsNothing) {
  write(0, "t", 1000);
  settings[SET_TUNE] = 0;
  main_update_tune(0);
  ASSERT_TRUE(playing());
  settings[SET_TUNE] = 7;  // no such file
  main_update_tune(1);
  EXPECT_TRUE(playing()) << "the callback stays";
  sounds();                // takes the reset player's empty program
  EXPECT_FALSE(sounds()) << "but the new tune number plays nothing";
  EXPECT_STREQ(main_tune_title(), "no name");

  music_reset(1);
  qor_set_zarble_callback(nullptr);
  settings[SET_MUSIC] = 0;
  settings[SET_TUNE] = 0;
  main_update_tune(0);
  EXPECT_EQ(main_current_tune(), -1);
  EXPECT_FALSE(playing());
}

TEST_F(Music, OnlyTheFirst4096BytesAreRead) {
  std::string text = "$\"Long\" t 4 >>";
  text.resize(ZARBLE_SOURCE_MAX, ' ');
  text += " frob";  // past the limit: never read
  write(0, text);
  testing::internal::CaptureStdout();
  EXPECT_EQ(main_load_tune(0), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("longer than 4096"), std::string::npos);
  EXPECT_TRUE(playing());
}

TEST(MusicInputs, TheMatchFeedsRoomsLevelWinAndEndCountdown) {
  SimConfig config;
  config.arena = 0;
  config.ticks = 0;
  sim_run(config);
  const int n = mapgen_room_defs();
  ASSERT_GE(n, 2);
  struct Case {
    int slot, end_countdown;
    uint32_t x, v;
  } cases[] = {
      {n - 1, 0, 0, 0},      {n, 0, 1, 0},         {n - 2, 0, 1, 0},        {0, 0, uint32_t(n - 1), 0},
      {2 * n - 2, 0, uint32_t(n - 1), 0}, {n - 1, 600, 0, 0}, {n - 1, 300, 0, 127}, {n - 1, 1, 0, 254},
  };
  for (const Case& c : cases) {
    game.game_active_room = c.slot;
    game.end_countdown = c.end_countdown;
    game.game_level = 4242;
    game_music_inputs();
    EXPECT_EQ(zarble_input(0), c.x) << c.slot;
    EXPECT_EQ(zarble_input(1), 4242u);
    EXPECT_EQ(zarble_input(3), c.v) << c.end_countdown;
  }
  // The pool at either end of the strip wins the match; the middle does not.
  game.end_countdown = 0;
  game.game_active_room = n - 1;
  game_music_inputs();
  EXPECT_EQ(zarble_input(2), 0u);
  game.game_active_room = 0;
  game_music_inputs();
  EXPECT_EQ(zarble_input(2), 1u);
  // Every tick the screens run feeds them too.
  game.game_active_room = n;
  main_match_tick(0);
  EXPECT_EQ(zarble_input(0), 1u);
}

}  // namespace
