// The replay file: a match kept as its rules and the two fighters' command
// streams, with what it takes to tell whether this build plays it the same.
//
// Layout (little-endian, offsets in bytes):
//    0  8  magic "VINTREPL"
//    8  2  format version (REPLAY_FORMAT)
//   10  2  0
//   12 16  game version, text padded with zero bytes
//   28  8  play fingerprint of the recording build (match/play_identity.h)
//   36  8  its probe hash
//   44  4  flags: REPLAY_FINISHED, REPLAY_ONLINE
//   48  8  when it was recorded: seconds since 1970 (UTC), signed
//   56  4  rules: arena (signed)
//   60  4  rules: seed
//   64  2  rules: who plays fighter 1 and 2 (SideControl values)
//   66  4  rules: colour indices, fighter 1 main and second, fighter 2 main and second
//   70  4  rules: the view, width and height (signed 16-bit world pixels)
//   74  1  rules: 1 when play starts without a countdown
//   75  1  the winner: 0, 1, or -1 for none (signed)
//   76  4  ticks played
//   80  8  the state hash after the last tick
//   88  4  bytes of fighter 1's command stream (n1)
//   92  4  bytes of fighter 2's command stream (n2)
//   96 n1  fighter 1's stream, then n2 bytes of fighter 2's
//  end  4  CRC-32 of every byte before it
//
// A command stream is the fighter's command byte (0..63, CMD_* bits) for
// every tick, as runs of a byte held for some ticks. A run is one byte: the
// command in its low 6 bits and, in its top 2, the run's length when it is
// 1 to 3 ticks; with 0 there the length follows as unsigned LEB128 (at most
// 3 bytes, 1 or more). The runs of a stream add up to the ticks played. A
// fighter the computer plays sends nothing (one run of zeros).
//
// Reading is strict: a file that is cut short, damaged, of another kind,
// of a newer format or from a build that plays differently is refused with
// one sentence saying which file and what is wrong, never half read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/match/rules.h"

constexpr uint16_t REPLAY_FORMAT = 1;
constexpr std::size_t REPLAY_HEADER_BYTES = 96;
constexpr std::size_t REPLAY_MIN_BYTES = REPLAY_HEADER_BYTES + 4;
// Six hours of play: longer matches are not kept.
constexpr uint32_t REPLAY_MAX_TICKS = 60u * 60u * 60u * 6u;
constexpr uint8_t REPLAY_COMMAND_MASK = 0x3F;  // the command bits a match plays

constexpr uint32_t REPLAY_FINISHED = 0x01;  // the match ran to its end (else it was left)
constexpr uint32_t REPLAY_ONLINE = 0x02;    // played by two machines
constexpr uint32_t REPLAY_KNOWN_FLAGS = REPLAY_FINISHED | REPLAY_ONLINE;

struct ReplayHeader {
  uint16_t format = REPLAY_FORMAT;
  char game_version[17] = {};  // 16 bytes in the file, always terminated here
  uint64_t fingerprint = 0;
  uint64_t probe = 0;
  uint32_t flags = 0;
  int64_t recorded_at = 0;
  MatchRules rules;
  int8_t winner = -1;
  uint32_t ticks = 0;
  uint64_t final_hash = 0;
};

enum class ReplayError : uint8_t {
  none,
  unreadable,            // the file could not be opened or read
  not_a_replay,          // another kind of file
  newer_format,          // a format this build does not know
  truncated,             // cut short
  damaged,               // the checksum or the contents are wrong
  plays_differently,     // recorded by a version whose play differs
  computes_differently,  // recorded by a build that computes differently
};

// Reads a replay from bytes: the header, and the commands as two bytes a
// tick (fighter 1, fighter 2) into `commands` (may be null). It does not
// look at the recording build (see replay_check_build).
ReplayError replay_decode(const uint8_t* data, std::size_t size, ReplayHeader* header,
                          std::vector<uint8_t>* commands);
// Whether this build plays the replay the same: none, plays_differently
// or computes_differently.
ReplayError replay_check_build(const ReplayHeader& header);
// Reads a replay file and checks the build: both steps above.
ReplayError replay_read_file(const char* path, ReplayHeader* header, std::vector<uint8_t>* commands);

// Bytes the replay of `ticks` ticks of these commands takes.
std::size_t replay_encoded_size(const uint8_t* commands, uint32_t ticks);
// Writes the replay into out (cap bytes). Returns the bytes written, or 0
// when it does not fit or the header's ticks differ from `ticks`.
std::size_t replay_encode(const ReplayHeader& header, const uint8_t* commands, uint32_t ticks, uint8_t* out,
                          std::size_t cap);
// A header for a replay made by this build: its version, fingerprint and
// probe, the time now, and the rules.
ReplayHeader replay_header_now(const MatchRules& rules);

// "<file>: <what is wrong>." for an error; "" for none.
void replay_error_sentence(ReplayError e, const char* file, char* out, std::size_t size);
