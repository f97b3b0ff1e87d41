// Fuzz target: the command files of the headless runner. A command file is
// any bytes, two a tick (fighter 0, fighter 1), every bit pattern allowed
// (opposite directions together, the unused high bit). An input is an
// arena byte, two seed bytes and such a file; the runner plays the file
// through the real match update in that arena and the state must stay
// sound every tick (positions finite, the thing pool and the danger list in
// order).
#include "fuzz/fuzz_target.h"
#include "game/match/game_state.h"
#include "game/match/invariants.h"
#include "game/match/sim.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int MAX_TICKS = 128;
constexpr int MAX_INPUT = 3 + 2 * MAX_TICKS;

void check_tick(int, void*) {
  char report[256];
  fuzz_require(match_check_invariants(report, sizeof report) == 0);
}

}  // namespace

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, MAX_INPUT};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    wrapper_file_program_dir_from_system();
    fuzz_require(sim_prepare_art() == 1);
    ready = true;
  }
  FuzzBytes in{data, size};
  SimConfig config;
  config.arena = in.byte();
  config.seed = in.u16();
  const std::size_t bytes = in.left() < 2 * MAX_TICKS ? in.left() : 2 * MAX_TICKS;
  config.commands = in.rest();
  config.command_bytes = bytes;
  config.ticks = static_cast<int>((bytes + 1) / 2);
  config.skip_countdown = true;
  config.after_tick = check_tick;
  match_invariants_reset();
  sim_run(config);
  fuzz_require(sim_ticks_played() == config.ticks);
  return 0;
}
