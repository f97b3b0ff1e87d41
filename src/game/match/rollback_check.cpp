#include "game/match/rollback_check.h"

#include <memory>
#include <vector>

#include "game/match/game.h"
#include "game/match/snapshot.h"
#include "qor/util/rnd.h"

namespace {

constexpr int REWIND_ONE_IN = 4;  // a rewind starts at about one tick in this many

bool ended(const SimConfig& c) { return c.until_end && game_match_ended(); }

// The first part in which two sets of hashes differ, or -1.
int differing_part(const StateHashes& a, const StateHashes& b) {
  for (int i = 0; i < HASH_PART_COUNT; i++) {
    if (a.part[i] != b.part[i]) return i;
  }
  return -1;
}

}  // namespace

RollbackReport sim_rollback_check(const SimConfig& config, int max_rewind, uint32_t seed) {
  SimConfig c = config;
  c.after_tick = nullptr;
  c.record = nullptr;
  RollbackReport report;
  if (max_rewind < 1) max_rewind = 1;

  // The straight run: the state after every tick.
  std::vector<StateHashes> straight;
  straight.reserve(static_cast<std::size_t>(c.ticks));
  sim_start(c);
  for (int t = 0; t < c.ticks; t++) {
    sim_step();
    straight.push_back(game_state_hashes());
    if (ended(c)) break;
  }
  sim_finish();
  report.ticks = static_cast<int>(straight.size());

  // The same match with rewinds. A snapshot is taken before tick `t`; the
  // ticks up to `t + k` are played (the real ones, or a branch), the
  // snapshot is put back and play goes on from `t` as if nothing happened.
  auto saved = std::make_unique<MatchSnapshot>();
  uint32_t draw = seed * 2654435761u + 1u;
  sim_start(c);
  int t = 0;
  while (t < report.ticks) {
    if (onein_ex(&draw, REWIND_ONE_IN)) {
      const int k = rnd_ex(&draw, 1, max_rewind);
      const bool branch = rnd5050_ex(&draw) != 0;
      match_snapshot_save(*saved);
      if (branch) sim_branch(true, static_cast<uint32_t>(mrand_ex(&draw)) * 40503u + 7u);
      for (int i = 0; i < k && t + i < report.ticks; i++) sim_step();
      sim_branch(false, 0);
      match_snapshot_restore(*saved);
      report.rewinds++;
      if (branch) report.branches++;
    }
    sim_step();
    const int part = differing_part(game_state_hashes(), straight[static_cast<std::size_t>(t)]);
    if (part >= 0) {
      report.ok = false;
      report.first_tick = t;
      report.part = static_cast<HashPart>(part);
      break;
    }
    t++;
  }
  sim_finish();
  return report;
}
