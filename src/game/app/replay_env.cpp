/*
 * Loads the replay file named by VINTREL_REPLAY once, then hands its recorded command bytes to the
 * match tick by tick. replay_open_from_env must run first; replay_start_match and
 * replay_give_commands use the header and bytes it filled, and replay_active says whether it
 * succeeded.
 */
#include "game/app/replay_env.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/replay/replay_file.h"

namespace {

struct Replay {
  bool active = false;
  ReplayHeader header;
  std::vector<uint8_t> commands;  // 2 bytes a tick; read once at start-up
};
Replay replay;

// The recorded byte of this match tick; nothing once the file ends.
uint8_t recorded(int fighter) {
  // Fighter bytes are interleaved, and fighter is masked to 0 or 1: tick 10, fighter 1 reads byte
  // 21.
  const std::size_t at = static_cast<std::size_t>(game.game_ticks) * 2 + (fighter & 1);
  return at < replay.commands.size() ? replay.commands[at] : 0;
}

}  // namespace

void replay_open_from_env() {
  const char* path = std::getenv("VINTREL_REPLAY");
  if (!path || !*path) return;
  const ReplayError e = replay_read_file(path, &replay.header, &replay.commands);
  if (e != ReplayError::none) {
    char sentence[1200];
    replay_error_sentence(e, path, sentence, sizeof sentence);
    std::fprintf(stderr, "vintrelplus: %s\n", sentence);
    return;
  }
  // Set only after a successful read, so any error leaves replay_active false.
  replay.active = true;
}

bool replay_active() { return replay.active; }

void replay_start_match() { game_init(replay.header.rules); }

void replay_give_commands(uint8_t given[2]) {
  given[0] = recorded(0);
  given[1] = recorded(1);
  game_set_commands(given[0], given[1]);
}
