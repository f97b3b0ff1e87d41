// Fuzz target: the replay file reader. Any bytes are read as a replay file
// as they are, and again "resealed": given the magic and format, stream
// lengths that add up to the file and a right checksum, so inputs reach
// the header's fields and the run-length streams behind the checksum. A
// file the reader takes must be whole: two command bytes a tick within the
// command bits, rules in range, and its encoding read again gives the same
// header and commands. Its match is then set up from its rules and played
// a few ticks from its commands (the headless replay), the state checked
// after every tick.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "game/match/colours.h"
#include "game/match/invariants.h"
#include "game/match/play_identity.h"
#include "game/match/sim.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_sim.h"
#include "game/world/mapgen.h"
#include "qor/platform/wrapper.h"
#include "qor/util/crc32.h"

namespace {

constexpr int MAX_INPUT = 4096;
constexpr uint32_t PLAYED_TICKS = 32;  // ticks of a taken replay's match played

void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void check_tick(int, void*) {
  char report[256];
  fuzz_require(match_check_invariants(report, sizeof report) == 0);
}

bool same_header(const ReplayHeader& a, const ReplayHeader& b) {
  return a.format == b.format && std::strcmp(a.game_version, b.game_version) == 0 &&
         a.fingerprint == b.fingerprint && a.probe == b.probe && a.flags == b.flags &&
         a.recorded_at == b.recorded_at && a.rules.arena == b.rules.arena && a.rules.seed == b.rules.seed &&
         a.rules.side == b.rules.side && a.rules.colour == b.rules.colour && a.rules.view_w == b.rules.view_w &&
         a.rules.view_h == b.rules.view_h && a.rules.skip_countdown == b.rules.skip_countdown &&
         a.winner == b.winner && a.ticks == b.ticks && a.final_hash == b.final_hash;
}

// Reads the bytes; a replay taken is checked whole and played a little.
void read_one(const uint8_t* data, std::size_t size) {
  ReplayHeader h;
  std::vector<uint8_t> commands;
  const ReplayError e = replay_decode(data, size, &h, &commands);
  char sentence[512];
  replay_error_sentence(e, "fuzz.vrp", sentence, sizeof sentence);
  fuzz_require((e == ReplayError::none) == (sentence[0] == 0));
  if (e != ReplayError::none) {
    fuzz_require(commands.empty());
    return;
  }
  fuzz_require(commands.size() == static_cast<std::size_t>(h.ticks) * 2);
  for (uint8_t c : commands) fuzz_require((c & ~REPLAY_COMMAND_MASK) == 0);
  fuzz_require(h.rules.arena >= 0 && h.rules.arena < MAPGEN_ARENA_COUNT);
  fuzz_require(h.winner >= -1 && h.winner <= 1);
  // Encoded again, it reads back the same.
  std::vector<uint8_t> again(replay_encoded_size(commands.data(), h.ticks));
  fuzz_require(replay_encode(h, commands.data(), h.ticks, again.data(), again.size()) == again.size());
  ReplayHeader h2;
  std::vector<uint8_t> commands2;
  fuzz_require(replay_decode(again.data(), again.size(), &h2, &commands2) == ReplayError::none);
  fuzz_require(same_header(h, h2) && commands == commands2);
  // The match its rules set up plays from its commands.
  ReplayHeader played = h;
  played.ticks = h.ticks < PLAYED_TICKS ? h.ticks : PLAYED_TICKS;
  SimConfig config = replay_sim_config(played, commands);
  config.after_tick = check_tick;
  match_invariants_reset();
  sim_run(config);
  fuzz_require(sim_ticks_played() == static_cast<int>(played.ticks));
}

// The input as a match: rules from its first bytes, the rest as the two
// fighters' command bytes. Encoded, it must read back as it was; with one
// byte of its streams changed (and the checksum made right) it is read
// again, refused or taken whole.
void encode_commands(const uint8_t* data, std::size_t size) {
  FuzzBytes in{data, size};
  MatchRules rules;
  rules.arena = in.range(0, MAPGEN_ARENA_COUNT - 1);
  rules.seed = in.u32();
  rules.side = {static_cast<SideControl>(in.range(0, SIDE_CONTROL_COUNT - 1)),
                static_cast<SideControl>(in.range(0, SIDE_CONTROL_COUNT - 1))};
  rules.skip_countdown = static_cast<uint8_t>(in.byte() & 1);
  const std::size_t flip = in.u16();
  const uint8_t flip_bits = static_cast<uint8_t>(in.byte() | 1);
  const uint32_t ticks = static_cast<uint32_t>(in.left() / 2);
  std::vector<uint8_t> commands(in.rest(), in.rest() + 2 * static_cast<std::size_t>(ticks));
  ReplayHeader h = replay_header_now(rules);
  h.ticks = ticks;
  std::vector<uint8_t> file(replay_encoded_size(commands.data(), ticks));
  fuzz_require(replay_encode(h, commands.data(), ticks, file.data(), file.size()) == file.size());
  std::vector<uint8_t> back;
  fuzz_require(replay_decode(file.data(), file.size(), nullptr, &back) == ReplayError::none);
  for (std::size_t i = 0; i < commands.size(); i++) fuzz_require(back[i] == (commands[i] & REPLAY_COMMAND_MASK));
  read_one(file.data(), file.size());
  const std::size_t streams = file.size() - REPLAY_MIN_BYTES;
  if (streams == 0) return;
  file[REPLAY_HEADER_BYTES + flip % streams] ^= flip_bits;
  put_u32(file.data() + file.size() - 4, crc32(file.data(), file.size() - 4));
  read_one(file.data(), file.size());
}

}  // namespace

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, MAX_INPUT};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    wrapper_file_program_dir_from_system();
    fuzz_require(sim_prepare_art() == 1);
    play_fingerprint();  // before any match is set up
    ready = true;
  }
  if (size > static_cast<std::size_t>(MAX_INPUT)) size = MAX_INPUT;
  read_one(data, size);
  encode_commands(data, size);
  if (size < REPLAY_MIN_BYTES) return 0;
  // Resealed: a replay's frame around the same bytes.
  std::vector<uint8_t> sealed(data, data + size);
  std::memcpy(sealed.data(), "VINTREPL", 8);
  sealed[8] = static_cast<uint8_t>(REPLAY_FORMAT);
  sealed[9] = 0;
  // The header's fields brought into their ranges (the reserved bytes 0,
  // known flags, rules in range, a winner, at most 4095 ticks), so the run
  // streams are read more often than random fields would let them be.
  uint8_t* b = sealed.data();
  b[10] = b[11] = 0;
  b[44] &= static_cast<uint8_t>(REPLAY_KNOWN_FLAGS);
  b[45] = b[46] = b[47] = 0;
  b[56] = static_cast<uint8_t>(b[56] % MAPGEN_ARENA_COUNT);
  b[57] = b[58] = b[59] = 0;
  for (int i = 64; i < 66; i++) b[i] = static_cast<uint8_t>(b[i] % SIDE_CONTROL_COUNT);
  for (int i = 66; i < 70; i++) b[i] = static_cast<uint8_t>(b[i] % PLAYER_COLOUR_COUNT);
  const uint32_t view_w = MATCH_VIEW_MIN_W + b[70] % (MATCH_VIEW_MAX_W - MATCH_VIEW_MIN_W + 1);
  const uint32_t view_h = MATCH_VIEW_MIN_H + b[72] % (MATCH_VIEW_MAX_H - MATCH_VIEW_MIN_H + 1);
  b[70] = static_cast<uint8_t>(view_w);
  b[71] = static_cast<uint8_t>(view_w >> 8);
  b[72] = static_cast<uint8_t>(view_h);
  b[73] = static_cast<uint8_t>(view_h >> 8);
  b[74] &= 1;
  b[75] = static_cast<uint8_t>(b[75] % 3 - 1);
  put_u32(b + 76, get_u32(b + 76) % 4096);
  const uint32_t streams = static_cast<uint32_t>(size - REPLAY_MIN_BYTES);
  const uint32_t n1 = get_u32(sealed.data() + 88) % (streams + 1);
  put_u32(sealed.data() + 88, n1);
  put_u32(sealed.data() + 92, streams - n1);
  put_u32(sealed.data() + size - 4, crc32(sealed.data(), size - 4));
  read_one(sealed.data(), sealed.size());
  return 0;
}
