#include "game/replay/replay_record.h"

#include <array>
#include <cstdio>

#include "game/match/match_hash.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_library.h"

namespace {

// The longest file a recording makes: every tick a run of its own in both
// streams (a run of one tick takes one byte), and the header and checksum.
constexpr std::size_t FILE_BYTES_MAX = REPLAY_MIN_BYTES + 2u * REPLAY_MAX_TICKS;

struct Recorder {
  bool active = false;
  ReplayHeader header;             // rules, identity and time; ticks and end filled at the end
  uint32_t ticks = 0;              // recorded, 0..REPLAY_MAX_TICKS
  bool full = false;               // the buffer filled: later ticks are not kept
  uint64_t full_hash = 0;          // the state hash when it filled
  std::array<uint8_t, 2u * REPLAY_MAX_TICKS> commands{};  // 2 a tick: fighter 1, fighter 2
  std::array<uint8_t, FILE_BYTES_MAX> file{};             // the encoded replay
  char last_name[REPLAY_NAME_MAX] = {};
};
Recorder rec;

}  // namespace

void replay_record_begin(const MatchRules& rules, uint32_t flags) {
  rec.active = true;
  rec.header = replay_header_now(rules);
  rec.header.flags = flags & REPLAY_ONLINE;
  rec.ticks = 0;
  rec.full = false;
  rec.full_hash = 0;
}

void replay_record_set_time(int64_t recorded_at) {
  if (rec.active) rec.header.recorded_at = recorded_at;
}

void replay_record_tick(uint8_t fighter0, uint8_t fighter1) {
  if (!rec.active || rec.full) return;
  rec.commands[2u * rec.ticks] = fighter0 & REPLAY_COMMAND_MASK;
  rec.commands[2u * rec.ticks + 1] = fighter1 & REPLAY_COMMAND_MASK;
  if (++rec.ticks == REPLAY_MAX_TICKS) {
    // The match goes on unrecorded: the replay ends here, left unfinished.
    rec.full = true;
    rec.full_hash = game_state_hash();
  }
}

int replay_record_end(bool finished, int winner) {
  return replay_record_end_hash(finished, winner, rec.active ? game_state_hash() : 0);
}

int replay_record_end_hash(bool finished, int winner, uint64_t final_hash) {
  rec.last_name[0] = '\0';
  if (!rec.active) return 0;
  rec.active = false;
  ReplayHeader& h = rec.header;
  h.ticks = rec.ticks;
  h.final_hash = rec.full ? rec.full_hash : final_hash;
  const bool ended = finished && !rec.full;
  if (ended) h.flags |= REPLAY_FINISHED;
  h.winner = static_cast<int8_t>(ended && (winner == 0 || winner == 1) ? winner : -1);
  const std::size_t n = replay_encode(h, rec.commands.data(), h.ticks, rec.file.data(), rec.file.size());
  if (n == 0 || replay_library_store(rec.file.data(), n, h.recorded_at, rec.last_name, sizeof rec.last_name) != 1) {
    rec.last_name[0] = '\0';
    const char* folder = replay_library_folder();
    std::fprintf(stderr, "vintrelplus: the replay of this match could not be saved in %s\n",
                 folder[0] ? folder : "a save folder (there is none)");
    return -1;
  }
  replay_library_prune(REPLAY_KEEP);
  return 1;
}

void replay_record_cut(uint32_t ticks) {
  if (!rec.active || ticks >= rec.ticks) return;
  rec.ticks = ticks;
  rec.full = false;  // the end given is the one kept
}

void replay_record_abandon() { rec.active = false; }

bool replay_record_active() { return rec.active; }

uint32_t replay_record_ticks() { return rec.ticks; }

const char* replay_record_last_name() { return rec.last_name; }
