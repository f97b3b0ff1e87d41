// Watching a replay: the file read and checked, its match set up from its
// own rules, then a first pass that plays the whole match through without
// a sound, keeping a key frame (a packed snapshot, match/snapshot.h) every
// key interval and telling at the end whether the match reaches the state
// it was recorded with. After it the match stands at tick 0, ready to be
// watched: played a tick at a time from its commands, or moved to any tick.
// A seek restores the nearest key frame at or before the tick and plays at
// most one key interval of ticks to it (or plays on from where it stands,
// when that is nearer), never the match from its start.
//
// The player drives the match only. The screen that shows it (app/) plays
// each shown tick's sounds (and none while seeking), draws the scene and
// asks for the first pass a slice at a time, so the game stays responsive
// while a long replay is read. Key frames are kept in memory taken when the
// replay is opened; watching and seeking allocate nothing.
//
// Positions count the ticks played: 0 is the match as set up and started,
// replay_player_ticks() the match at its last recorded tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/replay/replay_file.h"

constexpr uint32_t REPLAY_KEY_INTERVAL = 180;     // ticks between key frames (3 s), at least
constexpr uint32_t REPLAY_KEY_FRAMES_MAX = 2048;  // a longer match spaces them wider

enum class ReplayStage : uint8_t {
  closed,   // nothing open
  refused,  // the file could not be watched (replay_player_error says why)
  reading,  // the first pass runs (replay_player_read)
  ready,    // watched: step and seek
};

// Reads the replay file, sets its match up and starts the first pass.
// Returns why the file is refused, or none (the stage is reading).
ReplayError replay_player_open(const char* path);
// The same for a replay already in memory (tests, tools).
void replay_player_open_replay(const ReplayHeader& header, const std::vector<uint8_t>& commands);
// Plays up to `ticks` more ticks of the first pass. Returns 1 once it is
// done (the match is then back at tick 0 and the stage is ready).
int replay_player_read(uint32_t ticks);
// The whole first pass at once.
void replay_player_read_all();
// Forgets the replay and its key frames (the match stays as it is).
void replay_player_close();

ReplayStage replay_player_stage();
ReplayError replay_player_error();
// The file being watched ("" for a replay opened from memory).
const char* replay_player_path();
// After the file was renamed (starred).
void replay_player_set_path(const char* path);
const ReplayHeader& replay_player_header();
// 0..1 of the first pass done.
float replay_player_read_progress();
// Once ready: whether the last tick's state is the one recorded.
bool replay_player_verified();

uint32_t replay_player_tick();
uint32_t replay_player_ticks();
bool replay_player_at_end();
// Plays the next tick; false (nothing played) at the end.
bool replay_player_step();
// Moves the match to `tick` (clamped to the replay); returns the ticks it
// had to play to get there.
uint32_t replay_player_seek(uint32_t tick);

// The key frames: their spacing, count and packed bytes.
uint32_t replay_player_key_interval();
uint32_t replay_player_key_frames();
std::size_t replay_player_key_bytes();
