// The replay file: a runner match saved and played again ends in the stored
// state in every arena, whoever plays; the file stays small; and the reader
// refuses every kind of damaged, foreign or incompatible file with its one
// sentence.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/play_identity.h"
#include "game/match/sim.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_sim.h"
#include "qor/files/file.h"
#include "qor/util/crc32.h"
#include "tests/support/scratch_dir.h"

namespace {

// A runner match and its replay bytes.
struct Saved {
  // Its ticks, final_hash, winner and flags are filled in from the match after it has run; the
  // rest comes from the rules.
  ReplayHeader header;
  std::vector<uint8_t> sent;   // the commands the match was given
  std::vector<uint8_t> bytes;  // the file
};

// Runs one headless match with recording on, then builds the header from what actually happened
// and encodes header and commands into `bytes`. The config is taken by value, so pointing `record`
// at local storage leaves the caller's copy alone.
Saved save_match(SimConfig config) {
  play_fingerprint();  // before the match: working it out sets matches up
  Saved s;
  // Two bytes a tick, one for each side, zeroed so that ticks the match never reaches stay zero.
  s.sent.assign(static_cast<std::size_t>(config.ticks) * 2, 0);
  config.record = s.sent.data();
  const uint64_t hash = sim_run(config);
  s.header = replay_header_now(sim_rules(config));
  // The ticks actually played, which can be fewer than config.ticks when the match ends first.
  // Only this many ticks are encoded, so any zeroed tail is left out.
  s.header.ticks = static_cast<uint32_t>(sim_ticks_played());
  s.header.final_hash = hash;
  s.header.winner = static_cast<int8_t>(game.stats.winner);
  // Set only when the match ended by itself. A match that simply runs out of ticks is stored
  // unfinished.
  s.header.flags = game_match_ended() ? REPLAY_FINISHED : 0;
  // The size is worked out from the commands first, and the encoder must fill exactly that many
  // bytes. A mismatch fails the test, but the bytes are still returned.
  s.bytes.resize(replay_encoded_size(s.sent.data(), s.header.ticks));
  EXPECT_EQ(replay_encode(s.header, s.sent.data(), s.header.ticks, s.bytes.data(), s.bytes.size()),
            s.bytes.size());
  return s;
}

// Five arenas times four cases gives twenty saved matches. Each must decode without error, pass
// the build check, give back the exact command bytes and replay to the stored hash.
TEST(ReplayFile, ARunnerMatchSavedPlaysAgainToItsState) {
  struct Case {
    const char* name;
    SimPlayer p0, p1;
    bool advance;
    // Goes to config.computer[1]; only the guard case sets it, to 1.
    int computer1;
  } cases[] = {
      {"generated", SimPlayer::generated, SimPlayer::generated, false, 0},
      {"advance", SimPlayer::generated, SimPlayer::generated, true, 0},
      {"hard vs normal", SimPlayer::hard, SimPlayer::normal, false, 0},
      {"generated vs the guard", SimPlayer::generated, SimPlayer::generated, false, 1},
  };
  for (int arena = 0; arena < 5; arena++) {
    for (const Case& c : cases) {
      SimConfig config;
      config.arena = arena;
      config.ticks = 1500;
      config.seed = static_cast<uint32_t>(40 + arena);
      config.players[0] = c.p0;
      config.players[1] = c.p1;
      config.advance = c.advance;
      config.computer[1] = c.computer1;
      config.view_w = 200 + 20 * arena;  // the rules' view travels with the file
      // A colour pair per side. Like view_w, it must come back unchanged from the decoded header.
      config.colour = {{{5, 6}, {7, 13}}};
      const Saved s = save_match(config);
      ReplayHeader h;
      std::vector<uint8_t> commands;
      ASSERT_EQ(replay_decode(s.bytes.data(), s.bytes.size(), &h, &commands), ReplayError::none) << c.name;
      EXPECT_EQ(replay_check_build(h), ReplayError::none);
      EXPECT_EQ(h.rules.view_w, config.view_w);
      EXPECT_EQ(h.rules.colour, config.colour);
      // The commands are compared byte for byte with what the match was given.
      EXPECT_EQ(commands, s.sent);
      EXPECT_EQ(replay_play_headless(h, commands), s.header.final_hash) << "arena " << arena << ", " << c.name;
    }
  }
}

// Ten minutes of the generator's busy fingers, the worst case for the run
// lengths, still make a small file.
TEST(ReplayFile, TenMinutesMakeASmallFile) {
  SimConfig config;
  config.arena = 0;
  // At 60 ticks a second (the rows in the record tests show 60 * 83 + 59 ticks as 1:23), 36000
  // ticks are ten minutes.
  config.ticks = 36000;
  config.seed = 4;
  const Saved s = save_match(config);
  EXPECT_LT(s.bytes.size(), 20u * 1024u);
  // The size predicted before encoding equals the file's real length.
  EXPECT_EQ(replay_encoded_size(s.sent.data(), s.header.ticks), s.bytes.size());
}

// A copy of good bytes with `patch` applied and the checksum made right
// again (so the reader has to find what is wrong inside).
std::vector<uint8_t> resealed(std::vector<uint8_t> b, void (*patch)(std::vector<uint8_t>&)) {
  // The patch comes first, so the checksum covers the patched bytes. It is taken over everything
  // but the last four bytes, where it is stored.
  patch(b);
  const uint32_t crc = crc32(b.data(), b.size() - 4);
  // Stored least significant byte first. For example, 0x11223344 is written as 44 33 22 11.
  for (int i = 0; i < 4; i++) b[b.size() - 4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  return b;
}

TEST(ReplayFile, EveryKindOfDamageIsRefusedWithItsSentence) {
  SimConfig config;
  config.arena = 2;
  config.ticks = 900;
  config.seed = 3;
  const Saved s = save_match(config);
  const std::vector<uint8_t>& good = s.bytes;
  std::vector<uint8_t> flipped = good;
  // Not resealed: one bit changed inside the command stream makes the checksum disagree, so the
  // file reads as damaged.
  flipped[REPLAY_HEADER_BYTES + 3] ^= 0x10;
  std::vector<uint8_t> longer = good;
  // One byte past the checksum is also damaged, not ignored.
  longer.push_back(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ReplayError error;
    // Null where only the error kind is checked; the sentence is compared only for the first case
    // of each kind.
    const char* sentence;
  } cases[] = {
      {"empty", {}, ReplayError::not_a_replay, "x.vrp is not a replay."},
      {"a picture", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0}, ReplayError::not_a_replay, nullptr},
      {"the header cut", std::vector<uint8_t>(good.begin(), good.begin() + 40), ReplayError::truncated,
       "x.vrp is cut short."},
      {"a stream cut", std::vector<uint8_t>(good.begin(), good.end() - 9), ReplayError::truncated, nullptr},
      {"a byte flipped", flipped, ReplayError::damaged, "x.vrp is damaged."},
      {"bytes after the end", longer, ReplayError::damaged, nullptr},
      {"a newer format", resealed(good, [](std::vector<uint8_t>& b) { b[8] = 2; }), ReplayError::newer_format,
       "x.vrp is a replay of a newer format than this game reads."},
      {"format 0", resealed(good, [](std::vector<uint8_t>& b) { b[8] = 0; }), ReplayError::damaged, nullptr},
      {"an unknown flag", resealed(good, [](std::vector<uint8_t>& b) { b[44] |= 0x80; }), ReplayError::damaged,
       nullptr},
      {"arena 9", resealed(good, [](std::vector<uint8_t>& b) { b[56] = 9; }), ReplayError::damaged, nullptr},
      {"a side beyond HARD", resealed(good, [](std::vector<uint8_t>& b) { b[65] = 9; }), ReplayError::damaged,
       nullptr},
      {"colour 14", resealed(good, [](std::vector<uint8_t>& b) { b[66] = 14; }), ReplayError::damaged, nullptr},
      {"a view of 0", resealed(good, [](std::vector<uint8_t>& b) { b[70] = b[71] = 0; }), ReplayError::damaged,
       nullptr},
      {"winner 2", resealed(good, [](std::vector<uint8_t>& b) { b[75] = 2; }), ReplayError::damaged, nullptr},
      {"one tick more than the streams", resealed(good, [](std::vector<uint8_t>& b) { b[76]++; }),
       ReplayError::damaged, nullptr},
      {"a run of no ticks",
       resealed(good, [](std::vector<uint8_t>& b) { b[REPLAY_HEADER_BYTES] = b[REPLAY_HEADER_BYTES + 1] = 0; }),
       ReplayError::damaged, nullptr},
  };
  for (const Case& c : cases) {
    // Null outputs make this a check only; nothing is handed back.
    const ReplayError e = replay_decode(c.bytes.data(), c.bytes.size(), nullptr, nullptr);
    EXPECT_EQ(e, c.error) << c.name;
    if (c.sentence) {
      char sentence[256];
      replay_error_sentence(e, "x.vrp", sentence, sizeof sentence);
      EXPECT_STREQ(sentence, c.sentence) << c.name;
    }
  }
}

// A replay from a build that plays differently, or computes differently,
// is refused before it is played; through the file, with the file's name.
TEST(ReplayFile, ABuildThatPlaysOrComputesDifferentlyIsRefused) {
  ScratchDir dir;
  SimConfig config;
  config.arena = 1;
  config.ticks = 600;
  config.seed = 2;
  const Saved s = save_match(config);
  // Every case is written to this one path and read through the file reader, so the sentence
  // carries the file's full name.
  const std::string path = dir.root() + "/old.vrp";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ReplayError error;
    // The end of the expected sentence. The test puts the scratch folder and a '/' in front of it,
    // because the path is given whole.
    const char* what;
  } cases[] = {
      {"as made", s.bytes, ReplayError::none, nullptr},
      {"another fingerprint", resealed(s.bytes, [](std::vector<uint8_t>& b) { b[28] ^= 1; }),
       ReplayError::plays_differently, "old.vrp was recorded by a version that plays differently."},
      {"another probe, another version",
       resealed(s.bytes, [](std::vector<uint8_t>& b) { b[36] ^= 1; b[12] = '9'; }), ReplayError::plays_differently,
       nullptr},
      {"another probe, this version", resealed(s.bytes, [](std::vector<uint8_t>& b) { b[36] ^= 1; }),
       ReplayError::computes_differently, "old.vrp was recorded by a build that computes differently."},
  };
  // By the case names, a changed fingerprint means another way of playing. A changed probe means
  // another way of computing, unless the version byte differs as well; then it is reported as
  // playing differently.
  for (const Case& c : cases) {
    // Written atomically over the previous case's file, so each read sees only this case's bytes.
    ASSERT_EQ(file_write_atomic(path.c_str(), c.bytes.data(), c.bytes.size()), 1);
    ReplayHeader h;
    // Commands are not asked for; the build is judged from the header.
    const ReplayError e = replay_read_file(path.c_str(), &h, nullptr);
    EXPECT_EQ(e, c.error) << c.name;
    if (c.what) {
      char sentence[512];
      replay_error_sentence(e, path.c_str(), sentence, sizeof sentence);
      EXPECT_EQ(std::string(sentence), dir.root() + "/" + c.what) << c.name;
    }
  }
  // A file that does not exist and a folder given as a file both read as unreadable, not as
  // damaged or not a replay.
  EXPECT_EQ(replay_read_file((dir.root() + "/missing.vrp").c_str(), nullptr, nullptr), ReplayError::unreadable);
  EXPECT_EQ(replay_read_file(dir.root().c_str(), nullptr, nullptr), ReplayError::unreadable) << "a folder";
}

}  // namespace
