#include "game/app/replay_env.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/match/game.h"
#include "game/match/game_state.h"

namespace {

constexpr long MAX_REPLAY_TICKS = 1000000;

struct Replay {
  bool active = false;
  uint32_t seed = 1;
  int arena = 0;
  std::vector<uint8_t> commands;  // 2 bytes a tick; read once at start-up
};
Replay replay;

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return *end == 0 ? n : fallback;
}

// The recorded byte of this match tick; nothing once the file ends.
uint8_t recorded(int fighter) {
  const std::size_t at = static_cast<std::size_t>(game.game_ticks) * 2 + (fighter & 1);
  return at < replay.commands.size() ? replay.commands[at] : 0;
}

}  // namespace

void replay_open_from_env() {
  const char* path = std::getenv("VINTREL_REPLAY");
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::fprintf(stderr, "cannot read the replay %s\n", path);
    return;
  }
  uint8_t buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 &&
         replay.commands.size() < static_cast<std::size_t>(2 * MAX_REPLAY_TICKS)) {
    replay.commands.insert(replay.commands.end(), buffer, buffer + n);
  }
  std::fclose(f);
  replay.seed = static_cast<uint32_t>(env_number("VINTREL_REPLAY_SEED", 1));
  replay.arena = static_cast<int>(env_number("VINTREL_REPLAY_ARENA", 0));
  replay.active = true;
}

bool replay_active() { return replay.active; }

void replay_start_match() {
  MatchRules rules;
  rules.arena = replay.arena;
  rules.seed = replay.seed;
  game_init(rules);
}

void replay_give_commands() { game_set_commands(recorded(0), recorded(1)); }
