// Cost of the computer players.
//
// BM_AiOpponentTick: a match between two computer players of one level is
// recorded once, then replayed while both players decide beside it as they
// did when they played (the same seed gives them the same memories); the
// counter ns_per_side_tick is the mean time of one player's command for
// one tick, over a whole match in that arena (room moves worked out on
// entering a room included).
//
// BM_AiRoomMoves: working out the moves of one room (flying every jump and
// climb through it), the cost paid once when the fight enters a room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/ai/nav.h"
#include "game/ai/opponent.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int TICKS = 36000;  // ten minutes, or to the end of the match
constexpr uint32_t SEED = 3;

void use_game_art() {
  static const bool ready = [] {
    wrapper_file_program_dir_from_system();
    return sim_prepare_art() == 1;
  }();
  (void)ready;
}

struct Timing {
  AiLevel level;
  double ns = 0;
  long calls = 0;
};

// Both players decide for the next tick (their commands are not used: the
// recording plays).
void time_players(int, void* user) {
  auto* t = static_cast<Timing*>(user);
  for (int fighter = 0; fighter < 2; fighter++) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ai_opponent_command(fighter, t->level));
    const auto end = std::chrono::steady_clock::now();
    t->ns += std::chrono::duration<double, std::nano>(end - start).count();
    t->calls++;
  }
}

SimPlayer player_of(AiLevel level) {
  switch (level) {
    case AiLevel::easy: return SimPlayer::easy;
    case AiLevel::normal: return SimPlayer::normal;
    case AiLevel::hard: return SimPlayer::hard;
  }
  return SimPlayer::hard;
}

void BM_AiOpponentTick(benchmark::State& state) {
  use_game_art();
  const auto level = static_cast<AiLevel>(state.range(1));
  SimConfig config;
  config.arena = static_cast<int>(state.range(0));
  config.ticks = TICKS;
  config.seed = SEED;
  config.until_end = true;
  config.players[0] = config.players[1] = player_of(level);
  std::vector<uint8_t> commands(2 * TICKS);
  config.record = commands.data();
  sim_run(config);
  commands.resize(2 * static_cast<std::size_t>(sim_ticks_played()));
  config.record = nullptr;
  config.commands = commands.data();
  config.command_bytes = commands.size();
  config.ticks = sim_ticks_played();
  Timing timing{level};
  config.after_tick = time_players;
  config.user = &timing;
  for (auto _ : state) benchmark::DoNotOptimize(sim_run(config));
  state.counters["ns_per_side_tick"] = timing.calls ? timing.ns / static_cast<double>(timing.calls) : 0.0;
  state.counters["match_ticks"] = config.ticks;
}
BENCHMARK(BM_AiOpponentTick)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {static_cast<int>(AiLevel::easy), static_cast<int>(AiLevel::hard)}})
    ->Unit(benchmark::kMillisecond);

void BM_AiRoomMoves(benchmark::State& state) {
  use_game_art();
  SimConfig config;
  config.arena = static_cast<int>(state.range(0));
  config.ticks = 1;
  sim_run(config);  // the arena's map
  const Thing* f = game.player[0];
  const int rooms = map_tiles_w() / MAPGEN_ROOM_W;
  int room = 0;
  for (auto _ : state) {
    game.game_active_room = room;
    nav_forget();
    benchmark::DoNotOptimize(nav_plan(f, room * MAPGEN_ROOM_W, -1));
    room = (room + 1) % rooms;
  }
}
BENCHMARK(BM_AiRoomMoves)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
