/*
 * Reads and writes replay files, which hold a 96-byte header, one run-length command stream per
 * fighter and a trailing CRC-32. Encoding measures both streams with runs_of and run_bytes before
 * writing anything, so the header can carry their sizes and the total can be checked against the
 * buffer first. write_stream then emits the same runs. Decoding checks the magic, format, exact
 * size and checksum before parsing any field, then checks the fields and unpacks both streams into
 * one vector with two bytes per tick, which is cleared on any failure. replay_read_file loads the
 * whole file, decodes it and then runs replay_check_build.
 */
#include "game/replay/replay_file.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/match/play_identity.h"
#include "qor/util/bytes.h"
#include "qor/util/crc32.h"

namespace {

constexpr char MAGIC[8] = {'V', 'I', 'N', 'T', 'R', 'E', 'P', 'L'};
constexpr std::size_t VERSION_BYTES = 16;
constexpr int RUN_BYTES_MAX = 3;                 // LEB128 bytes of a run's count
// Three LEB128 bytes of 7 bits each hold 21 bits, so 2,097,151 is the largest count they can
// carry.
constexpr uint32_t RUN_MAX = (1u << 21) - 1;     // the most 3 bytes hold
// A fighter that sends one command for the whole match needs a single run as long as the match,
// and 1,296,000 ticks is below 2,097,151.
static_assert(REPLAY_MAX_TICKS <= RUN_MAX, "a run of the longest match fits its count");
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;  // larger files are not replays

using Out = ByteWriter;

// --- Command streams ------------------------------------------------------

// Calls emit(count, byte) for every run of fighter f's stream.
template <typename Emit>
void runs_of(const uint8_t* commands, uint32_t ticks, int f, Emit emit) {
  uint32_t t = 0;
  while (t < ticks) {
    // Commands are interleaved, with tick t of fighter f at 2*t+f. Masking keeps bits outside the
    // command from splitting runs, and those bits are never stored. For example, 5,5,5,5,9 emits
    // (4,5) and then (1,9).
    const uint8_t v = commands[2 * t + static_cast<uint32_t>(f)] & REPLAY_COMMAND_MASK;
    uint32_t n = 1;
    while (t + n < ticks && (commands[2 * (t + n) + static_cast<uint32_t>(f)] & REPLAY_COMMAND_MASK) == v) n++;
    emit(n, v);
    t += n;
  }
}

// The top two bits of the command byte give lengths 1 to 3, and a value of 0 there means a LEB128
// length follows.
constexpr uint32_t SHORT_RUN_MAX = 3;  // runs this long fit in the command's byte

std::size_t run_bytes(uint32_t n) {
  if (n <= SHORT_RUN_MAX) return 1;
  // runs_of never emits n=0. Runs of 4 to 127 take 2 bytes and runs below 16,384 take 3. For
  // example, n=200 takes 3 bytes: the command byte plus two LEB128 bytes.
  return 1 + (n < 0x80u ? 1 : (n < 0x4000u ? 2 : 3));
}

std::size_t stream_bytes(const uint8_t* commands, uint32_t ticks, int f) {
  std::size_t bytes = 0;
  runs_of(commands, ticks, f, [&](uint32_t n, uint8_t) { bytes += run_bytes(n); });
  return bytes;
}

void write_stream(Out& out, const uint8_t* commands, uint32_t ticks, int f) {
  runs_of(commands, ticks, f, [&](uint32_t n, uint8_t v) {
    if (n <= SHORT_RUN_MAX) {
      // For example, v=9 and n=2 give 0x89.
      out.u8(static_cast<uint8_t>(v | n << 6));
      return;
    }
    // The top bits are zero here, which tells the reader that a LEB128 length follows. It is
    // written 7 bits at a time, low bits first, with 0x80 on every byte but the last: n=200 gives
    // 0xC8, 0x01. This must match run_bytes exactly, because replay_encode checks the final
    // position against the measured total.
    out.u8(v);
    while (n >= 0x80u) {
      out.u8(static_cast<uint8_t>(0x80u | (n & 0x7Fu)));
      n >>= 7;
    }
    out.u8(static_cast<uint8_t>(n));
  });
}

// Reads one stream of exactly `ticks` bytes into commands (fighter f's
// places); false when it does not add up or holds a byte out of range.
bool read_stream(const uint8_t* p, std::size_t size, uint32_t ticks, int f, std::vector<uint8_t>* commands) {
  std::size_t at = 0;
  uint32_t t = 0;
  while (at < size) {
    const uint8_t first = p[at++];
    const uint8_t v = first & REPLAY_COMMAND_MASK;
    // A length of 0 in the top two bits is not a run length; it selects the LEB128 form.
    uint32_t n = first >> 6;
    if (n == 0) {
      int shift = 0;
      for (int i = 0;; i++) {
        // A fourth byte with the continuation bit set, or a stream that ends mid-length, is
        // refused.
        if (i == RUN_BYTES_MAX || at >= size) return false;
        const uint8_t b = p[at++];
        n |= static_cast<uint32_t>(b & 0x7Fu) << shift;
        shift += 7;
        if (!(b & 0x80u)) break;
      }
      // The encoder never writes a zero-length run.
      if (n == 0) return false;
    }
    // t never exceeds ticks, so this cannot wrap. It keeps every write inside the 2*ticks vector.
    if (n > ticks - t) return false;
    if (commands) {
      for (uint32_t i = 0; i < n; i++) (*commands)[2 * (t + i) + static_cast<uint32_t>(f)] = v;
    }
    t += n;
  }
  // The runs must add up to exactly the ticks played. An empty stream is valid only for zero
  // ticks.
  return t == ticks;
}

}  // namespace

ReplayError replay_decode(const uint8_t* data, std::size_t size, ReplayHeader* header,
                          std::vector<uint8_t>* commands) {
  // The magic is checked first, so any other file, however short, is reported as not_a_replay
  // rather than truncated.
  if (!data || size < sizeof MAGIC || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
    return ReplayError::not_a_replay;
  }
  if (size < 10) return ReplayError::truncated;
  const uint16_t format = le_u16(data + 8);
  // The format is checked before the size and checksum, so a file of a newer layout is reported as
  // newer rather than damaged.
  if (format > REPLAY_FORMAT) return ReplayError::newer_format;
  if (format == 0) return ReplayError::damaged;
  if (size < REPLAY_MIN_BYTES) return ReplayError::truncated;
  const uint32_t n1 = le_u32(data + 88);
  const uint32_t n2 = le_u32(data + 92);
  // The sum is taken in 64 bits so that two large stream sizes cannot wrap. The size must then
  // match exactly: too short is truncated, too long is damaged.
  const uint64_t expected = REPLAY_MIN_BYTES + static_cast<uint64_t>(n1) + n2;
  if (size < expected) return ReplayError::truncated;
  if (size > expected) return ReplayError::damaged;
  // The CRC covers every byte except its own last four.
  if (crc32(data, size - 4) != le_u32(data + size - 4)) return ReplayError::damaged;

  ReplayHeader h;
  h.format = format;
  std::memcpy(h.game_version, data + 12, VERSION_BYTES);
  // The file holds 16 bytes, which may all be text. The 17th byte terminates the string.
  h.game_version[VERSION_BYTES] = 0;
  h.fingerprint = le_u64(data + 28);
  h.probe = le_u64(data + 36);
  h.flags = le_u32(data + 44);
  h.recorded_at = static_cast<int64_t>(le_u64(data + 48));
  h.rules.arena = static_cast<int32_t>(le_u32(data + 56));
  h.rules.seed = le_u32(data + 60);
  h.rules.side = {static_cast<SideControl>(data[64]), static_cast<SideControl>(data[65])};
  h.rules.colour = {{{data[66], data[67]}, {data[68], data[69]}}};
  h.rules.view_w = static_cast<int16_t>(le_u16(data + 70));
  h.rules.view_h = static_cast<int16_t>(le_u16(data + 72));
  h.rules.skip_countdown = data[74];
  h.winner = static_cast<int8_t>(data[75]);
  h.ticks = le_u32(data + 76);
  h.final_hash = le_u64(data + 80);
  // The reserved bytes at 10..11 must be zero, flags must be known, the rules must be valid, the
  // winner must be -1, 0 or 1, and ticks must be no more than six hours.
  if (le_u16(data + 10) != 0 || (h.flags & ~REPLAY_KNOWN_FLAGS) || !match_rules_valid(h.rules) ||
      h.winner < -1 || h.winner > 1 || h.ticks > REPLAY_MAX_TICKS) {
    return ReplayError::damaged;
  }
  // The vector is zero-filled at two bytes per tick, and read_stream writes each fighter's places
  // in it. A null commands pointer only validates the streams.
  if (commands) commands->assign(static_cast<std::size_t>(h.ticks) * 2, 0);
  const uint8_t* streams = data + REPLAY_HEADER_BYTES;
  // Fighter 2's stream begins right after fighter 1's n1 bytes.
  if (!read_stream(streams, n1, h.ticks, 0, commands) || !read_stream(streams + n1, n2, h.ticks, 1, commands)) {
    // The vector is cleared so that a refused file leaves no partial commands.
    if (commands) commands->clear();
    return ReplayError::damaged;
  }
  // The header is written only on success.
  if (header) *header = h;
  return ReplayError::none;
}

ReplayError replay_check_build(const ReplayHeader& header) {
  // Both values matching means the replay plays the same here. A different fingerprint means the
  // rules of play differ, whatever the probe says.
  if (header.fingerprint == play_fingerprint() && header.probe == play_probe_hash()) return ReplayError::none;
  if (header.fingerprint != play_fingerprint()) return ReplayError::plays_differently;
  // The same rules played to another state: another version changed play
  // somewhere the fingerprint does not see; the same version computes
  // differently.
  return std::strcmp(header.game_version, game_version()) != 0 ? ReplayError::plays_differently
                                                                 : ReplayError::computes_differently;
}

ReplayError replay_read_file(const char* path, ReplayHeader* header, std::vector<uint8_t>* commands) {
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return ReplayError::unreadable;
  std::vector<uint8_t> bytes;
  uint8_t buffer[8192];
  std::size_t n;
  bool too_big = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes.size() + n > MAX_FILE_BYTES) {
      too_big = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // The error state is read before fclose, which would discard the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return ReplayError::unreadable;
  // A file over 64 MiB is never decoded. It counts as damaged when it starts with the magic, and
  // otherwise as not a replay.
  if (too_big) return bytes.size() >= sizeof MAGIC && std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) == 0
                          ? ReplayError::damaged
                          : ReplayError::not_a_replay;
  ReplayHeader h;
  const ReplayError e = replay_decode(bytes.data(), bytes.size(), &h, commands);
  if (e != ReplayError::none) return e;
  // The header is filled even when the build check fails, so a replay from another build can still
  // be described.
  if (header) *header = h;
  return replay_check_build(h);
}

std::size_t replay_encoded_size(const uint8_t* commands, uint32_t ticks) {
  return REPLAY_MIN_BYTES + stream_bytes(commands, ticks, 0) + stream_bytes(commands, ticks, 1);
}

std::size_t replay_encode(const ReplayHeader& h, const uint8_t* commands, uint32_t ticks, uint8_t* out,
                          std::size_t cap) {
  // The header's ticks must agree with the commands, and commands may be null only for zero ticks.
  if (h.ticks != ticks || ticks > REPLAY_MAX_TICKS || (ticks > 0 && !commands)) return 0;
  const std::size_t total = replay_encoded_size(commands, ticks);
  // Nothing is written when the replay does not fit.
  if (total > cap) return 0;
  Out o{out, cap};
  for (char c : MAGIC) o.u8(static_cast<uint8_t>(c));
  // The current format is always written, whatever h.format holds.
  o.u16(REPLAY_FORMAT);
  o.u16(0);
  // All 16 bytes are copied, including the zero padding after the text.
  for (std::size_t i = 0; i < VERSION_BYTES; i++) o.u8(static_cast<uint8_t>(h.game_version[i]));
  o.u64(h.fingerprint);
  o.u64(h.probe);
  o.u32(h.flags);
  o.u64(static_cast<uint64_t>(h.recorded_at));
  o.u32(static_cast<uint32_t>(h.rules.arena));
  o.u32(h.rules.seed);
  o.u8(static_cast<uint8_t>(h.rules.side[0]));
  o.u8(static_cast<uint8_t>(h.rules.side[1]));
  for (const auto& fighter : h.rules.colour) {
    for (uint8_t c : fighter) o.u8(c);
  }
  o.u16(static_cast<uint16_t>(h.rules.view_w));
  o.u16(static_cast<uint16_t>(h.rules.view_h));
  o.u8(h.rules.skip_countdown);
  o.u8(static_cast<uint8_t>(h.winner));
  o.u32(ticks);
  o.u64(h.final_hash);
  o.u32(static_cast<uint32_t>(stream_bytes(commands, ticks, 0)));
  o.u32(static_cast<uint32_t>(stream_bytes(commands, ticks, 1)));
  write_stream(o, commands, ticks, 0);
  write_stream(o, commands, ticks, 1);
  // After the streams, the writer must stand exactly four bytes short of the total, where the CRC
  // goes.
  if (!o.ok || o.at != total - 4) return 0;
  o.u32(crc32(out, o.at));
  return o.ok ? o.at : 0;
}

ReplayHeader replay_header_now(const MatchRules& rules) {
  ReplayHeader h;
  // snprintf cuts a longer version to the 16 bytes the file holds.
  std::snprintf(h.game_version, sizeof h.game_version, "%s", game_version());
  h.fingerprint = play_fingerprint();
  h.probe = play_probe_hash();
  h.recorded_at = static_cast<int64_t>(std::time(nullptr));
  // flags, winner, ticks and final_hash keep their defaults for the caller to fill.
  h.rules = match_rules_sanitized(rules);
  return h;
}

void replay_error_sentence(ReplayError e, const char* file, char* out, std::size_t size) {
  const char* what = "";
  switch (e) {
    // none maps to null, which gives an empty sentence below.
    case ReplayError::none: what = nullptr; break;
    case ReplayError::unreadable: what = "cannot be read"; break;
    case ReplayError::not_a_replay: what = "is not a replay"; break;
    case ReplayError::newer_format: what = "is a replay of a newer format than this game reads"; break;
    case ReplayError::truncated: what = "is cut short"; break;
    case ReplayError::damaged: what = "is damaged"; break;
    case ReplayError::plays_differently: what = "was recorded by a version that plays differently"; break;
    case ReplayError::computes_differently:
      what = "was recorded by a build that computes differently";
      break;
  }
  if (size == 0) return;
  if (!what) {
    out[0] = 0;
    return;
  }
  // A null or empty file name becomes "the replay", giving for example "the replay is damaged.".
  std::snprintf(out, size, "%s %s.", file && *file ? file : "the replay", what);
}
