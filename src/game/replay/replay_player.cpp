#include "game/replay/replay_player.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game/match/game.h"
#include "game/match/match_hash.h"
#include "game/match/snapshot.h"
#include "qor/config.h"
#include "qor/core/check.h"

namespace {

struct KeyFrame {
  std::size_t offset;  // into the key store
  std::size_t bytes;   // packed against the base (key frame 0)
};

struct Player {
  ReplayStage stage = ReplayStage::closed;
  ReplayError error = ReplayError::none;
  char path[QOR_PATH_MAX] = {};
  ReplayHeader header;
  std::vector<uint8_t> commands;  // 2 bytes a tick, fighter 1 then fighter 2
  uint32_t position = 0;          // ticks played
  uint32_t interval = REPLAY_KEY_INTERVAL;
  bool verified = false;
  // Key frame k is the match at tick k * interval; frame 0 is kept whole
  // as the base the others are packed against.
  std::vector<KeyFrame> keys;
  std::vector<uint8_t> store;     // the packed key frames, one after another
  // Whole snapshots, taken when the first replay is opened (164 KB each):
  // the base, and the frame a seek unpacks.
  std::unique_ptr<MatchSnapshot> base;
  std::unique_ptr<MatchSnapshot> scratch;
  std::vector<uint8_t> pack_buffer;  // one key frame being packed
};
Player player;

uint32_t interval_for(uint32_t ticks) {
  const uint32_t spread = (ticks + REPLAY_KEY_FRAMES_MAX - 1) / REPLAY_KEY_FRAMES_MAX;
  return std::max(REPLAY_KEY_INTERVAL, spread);
}

void play_tick() {
  const std::size_t at = static_cast<std::size_t>(player.position) * 2;
  game_set_commands(player.commands[at], player.commands[at + 1]);
  game_update(1);
  player.position++;
}

void keep_key_frame() {
  match_snapshot_save(*player.scratch);
  const std::size_t n = match_snapshot_pack(*player.scratch, player.base.get(), player.pack_buffer.data(),
                                            player.pack_buffer.size());
  QOR_CHECK(n > 0);  // the buffer holds the largest packing
  player.keys.push_back({player.store.size(), n});
  player.store.insert(player.store.end(), player.pack_buffer.begin(), player.pack_buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

// Puts the match back to key frame k.
void restore_key_frame(uint32_t k) {
  if (k == 0) {
    match_snapshot_restore(*player.base);
  } else {
    const KeyFrame& key = player.keys[k];
    // Only the used parts are unpacked: all that a restore reads. The bytes
    // are the player's own packing: a frame that does not unpack is a fault.
    const bool whole =
        match_snapshot_unpack(player.store.data() + key.offset, key.bytes, player.base.get(), *player.scratch);
    QOR_CHECK(whole);
    match_snapshot_restore(*player.scratch);
  }
  player.position = k * player.interval;
}

void start_first_pass() {
  if (!player.base) player.base = std::make_unique<MatchSnapshot>();
  if (!player.scratch) player.scratch = std::make_unique<MatchSnapshot>();
  player.pack_buffer.resize(match_snapshot_pack_bound());
  player.interval = interval_for(player.header.ticks);
  player.keys.clear();
  player.store.clear();
  player.keys.reserve(player.header.ticks / player.interval + 1);
  player.position = 0;
  player.verified = false;
  // The commands come from the player, never from a source left set.
  game_set_command_source(nullptr);
  game_init(player.header.rules);
  game_start();
  match_snapshot_save(*player.base);
  player.keys.push_back({0, 0});
  player.stage = ReplayStage::reading;
}

}  // namespace

ReplayError replay_player_open(const char* path) {
  replay_player_close();
  std::snprintf(player.path, sizeof player.path, "%s", path ? path : "");
  player.error = replay_read_file(path, &player.header, &player.commands);
  if (player.error != ReplayError::none) {
    player.stage = ReplayStage::refused;
    player.commands.clear();
    return player.error;
  }
  start_first_pass();
  return ReplayError::none;
}

void replay_player_open_replay(const ReplayHeader& header, const std::vector<uint8_t>& commands) {
  replay_player_close();
  player.header = header;
  player.commands = commands;
  player.commands.resize(static_cast<std::size_t>(header.ticks) * 2, 0);
  player.error = ReplayError::none;
  start_first_pass();
}

int replay_player_read(uint32_t ticks) {
  if (player.stage != ReplayStage::reading) return player.stage == ReplayStage::ready ? 1 : 0;
  for (uint32_t i = 0; i < ticks && player.position < player.header.ticks; i++) {
    play_tick();
    if (player.position % player.interval == 0) keep_key_frame();
  }
  if (player.position < player.header.ticks) return 0;
  player.verified = game_state_hash() == player.header.final_hash;
  restore_key_frame(0);
  player.stage = ReplayStage::ready;
  return 1;
}

void replay_player_read_all() {
  while (!replay_player_read(REPLAY_MAX_TICKS)) {
  }
}

void replay_player_close() {
  player.stage = ReplayStage::closed;
  player.error = ReplayError::none;
  player.path[0] = '\0';
  player.header = ReplayHeader{};
  player.commands = {};
  player.keys = {};
  player.store = {};
  player.position = 0;
  player.verified = false;
}

ReplayStage replay_player_stage() { return player.stage; }
ReplayError replay_player_error() { return player.error; }
const char* replay_player_path() { return player.path; }
void replay_player_set_path(const char* path) {
  std::snprintf(player.path, sizeof player.path, "%s", path ? path : "");
}
const ReplayHeader& replay_player_header() { return player.header; }

float replay_player_read_progress() {
  if (player.stage == ReplayStage::ready) return 1.0f;
  if (player.stage != ReplayStage::reading || player.header.ticks == 0) return 0.0f;
  return static_cast<float>(player.position) / static_cast<float>(player.header.ticks);
}

bool replay_player_verified() { return player.stage == ReplayStage::ready && player.verified; }

uint32_t replay_player_tick() { return player.position; }
uint32_t replay_player_ticks() { return player.header.ticks; }
bool replay_player_at_end() { return player.position >= player.header.ticks; }

bool replay_player_step() {
  if (player.stage != ReplayStage::ready || replay_player_at_end()) return false;
  play_tick();
  return true;
}

uint32_t replay_player_seek(uint32_t tick) {
  if (player.stage != ReplayStage::ready) return 0;
  tick = std::min(tick, player.header.ticks);
  const uint32_t k = std::min(tick / player.interval, static_cast<uint32_t>(player.keys.size() - 1));
  // Played on from here when the match stands between the key frame and
  // the tick; else from the key frame.
  if (!(player.position <= tick && player.position >= k * player.interval)) restore_key_frame(k);
  const uint32_t played = tick - player.position;
  while (player.position < tick) play_tick();
  return played;
}

uint32_t replay_player_key_interval() { return player.interval; }
uint32_t replay_player_key_frames() { return static_cast<uint32_t>(player.keys.size()); }
std::size_t replay_player_key_bytes() { return player.store.size(); }
