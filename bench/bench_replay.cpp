// Replays of ten-minute matches: how long watching one takes to open (the
// first pass that verifies it and keeps its key frames), how long a seek
// takes from anywhere to anywhere (and at worst: far back, to the tick
// before a key frame), and how many bytes the file of a ten-minute match
// takes with each kind of player.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/match/play_identity.h"
#include "game/match/sim.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_player.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"

namespace {

constexpr int TEN_MINUTES = 36000;  // ticks
constexpr int HEAVIEST_ARENA = 4;   // ROVEV EVORAZ: the crowd and the most room life

// Who plays the ten minutes.
enum class Players { generated, advance, computers };

struct Recorded {
  ReplayHeader header;
  std::vector<uint8_t> commands;
};

Recorded record(Players who, int arena) {
  static const bool ready = [] {
    wrapper_file_program_dir_from_system();
    const bool art = sim_prepare_art() == 1;
    play_fingerprint();  // before any match is set up
    return art;
  }();
  (void)ready;
  SimConfig config;
  config.arena = arena;
  config.ticks = TEN_MINUTES;
  config.seed = 7;
  config.advance = who == Players::advance;
  if (who == Players::computers) config.players[0] = config.players[1] = SimPlayer::hard;
  Recorded r;
  r.commands.assign(2 * TEN_MINUTES, 0);
  config.record = r.commands.data();
  const uint64_t hash = sim_run(config);
  r.header = replay_header_now(sim_rules(config));
  r.header.ticks = TEN_MINUTES;
  r.header.final_hash = hash;
  return r;
}

// The generated fight in the heaviest arena, opened and read once.
const Recorded& opened() {
  static const Recorded r = record(Players::generated, HEAVIEST_ARENA);
  if (replay_player_stage() != ReplayStage::ready) {
    replay_player_open_replay(r.header, r.commands);
    replay_player_read_all();
  }
  return r;
}

void BM_ReplayOpen(benchmark::State& state) {
  const Recorded r = record(Players::generated, HEAVIEST_ARENA);
  for (auto _ : state) {
    replay_player_open_replay(r.header, r.commands);
    replay_player_read_all();
  }
  state.counters["verified"] = replay_player_verified() ? 1 : 0;
  state.counters["key_frames"] = replay_player_key_frames();
  state.counters["key_bytes"] = static_cast<double>(replay_player_key_bytes());
  replay_player_close();
}
BENCHMARK(BM_ReplayOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seeks to ticks spread at random over the whole match, each from where
// the last left it.
void BM_ReplaySeekAnywhere(benchmark::State& state) {
  opened();
  uint32_t draw = 12345;
  uint64_t played = 0;
  for (auto _ : state) {
    const uint32_t to = static_cast<uint32_t>(mrand_ex(&draw)) % (TEN_MINUTES + 1);
    played += replay_player_seek(to);
  }
  state.counters["ticks_played_per_seek"] = static_cast<double>(played) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReplaySeekAnywhere)->Unit(benchmark::kMillisecond);

// The slowest seeks: back across the match to the tick before a key frame,
// a restore and a whole key interval of ticks less one.
void BM_ReplaySeekWorst(benchmark::State& state) {
  opened();
  const uint32_t key = replay_player_key_interval();
  uint32_t k = 1;
  for (auto _ : state) {
    state.PauseTiming();
    replay_player_seek(TEN_MINUTES);
    state.ResumeTiming();
    replay_player_seek(k * key - 1);
    k = k % (TEN_MINUTES / key) + 1;
  }
}
BENCHMARK(BM_ReplaySeekWorst)->Unit(benchmark::kMillisecond);

// The file of a ten-minute match in PIRATES: the generator's busy fingers
// (a new choice every 12 ticks, taps inside), the play-to-win generator,
// and the computer opponent on both sides (its commands are not stored).
void BM_ReplayFileBytes(benchmark::State& state) {
  const Players who = static_cast<Players>(state.range(0));
  const Recorded r = record(who, 0);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = replay_encoded_size(r.commands.data(), r.header.ticks);
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetLabel(who == Players::generated ? "generated" : who == Players::advance ? "advance" : "hard vs hard");
}
BENCHMARK(BM_ReplayFileBytes)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
