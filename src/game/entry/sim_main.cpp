// vintrelplus-sim: runs a match without a window and prints a hash of the
// final state and the speed.
//
//   vintrelplus-sim --arena N --ticks N --seed N [--commands FILE|advance|random]
//                   [--save-replay FILE] [--wav FILE] [--until-end] [--check]
//                   [--cpu0 NAME] [--cpu1 NAME] [--rollback-check K]
//   vintrelplus-sim --replay FILE
//   vintrelplus-sim --host PORT [--bind ADDRESS] | --join HOST:PORT
//                   [--impair delay=MS,jitter=MS,loss=PCT,dup=PCT,seed=N]
//                   [--delay TICKS] [--fps N] [the match options above]
//
// --host and --join play one side each of an online match over the
// network (the host fighter 1, the guest fighter 2) with the usual options;
// the host's choose the match. PORT 0 takes a free port, printed as
// "port: N". --impair shapes what this side sends (tests only). Each side
// prints hash:, ticks:, winner:, rollbacks:, max_rollback:, stalls: and
// bytes_sent:, and --save-replay writes the match's replay.
//
// --commands plays the command streams of a replay file (its rules are not
// used: the options give them); "--commands advance" lets both fighters
// play to win; without it (or with "--commands random") both are driven by
// a generator seeded by --seed. --until-end stops when the match is over
// and reports the winner. --save-replay (or --record) writes the match as a
// replay file. --replay plays a replay file with its own rules and
// commands and says whether it ends in the state it was recorded with:
// "verified: yes" (exit 0), "verified: no" (exit 1), or why it cannot be
// read (exit 2). --wav writes every sound the
// match makes (16-bit stereo at 22050 Hz), mixed as the audio callback
// would mix it with one callback per tick. --check tests the state's
// invariants after every tick, reports what broke and exits with 3 if any
// did. --cpu0 / --cpu1 choose who plays fighter 0 / 1 instead of the
// commands: "guard" (the computer guard), "easy", "normal" or "hard" (the
// computer opponent) or "idle" (a fighter that does nothing); "human" (the
// commands) is the default. --rollback-check K plays the match straight and
// again with rewinds of up to K ticks (snapshot, play on, possibly with
// other commands, restore, play again), compares the state after every
// tick and prints "rollback: ok <n> rewinds", or the first tick and part
// that differ and exits with 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/app/controllers.h"
#include "game/entry/sim_online.h"
#include "game/net/net_packets.h"
#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/invariants.h"
#include "game/match/match_hash.h"
#include "game/match/rollback_check.h"
#include "game/match/play_identity.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_sim.h"
#include "qor/files/file.h"
#include "game/match/sim.h"
#include "qor/platform/wrapper.h"
#include "qor/audio/offline_render.h"
#include "qor/audio/wav_file.h"
#include "qor/core/qor.h"

namespace {

constexpr int MAX_TICKS = 100000000;
constexpr int WAV_RATE = 22050;
constexpr unsigned LOGIC_RATE = 60;

// The sound of the match, rendered tick by tick into a WAV file.
struct WavOut {
  AudioRender render;
  WavWriter writer;
  int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
};

void render_tick(WavOut* out) {
  const int frames = audio_render_mix(&out->render, out->buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  if (frames > 0) wav_writer_write(&out->writer, out->buffer, frames);
}

// What runs after every match update: the sound, the invariant checks.
struct AfterTick {
  WavOut* wav = nullptr;           // null: no sound written
  bool check = false;              // --check
  long long broken = 0;            // invariants found broken, summed over ticks
  int broken_ticks = 0;            // ticks with any broken
  int first_tick = -1;             // first tick with a broken invariant
  char first_report[1024] = {};    // its report
};

void after_tick(int tick, void* user) {
  auto* a = static_cast<AfterTick*>(user);
  if (a->wav) {
    match_sounds_after_tick();
    render_tick(a->wav);
  }
  if (!a->check) return;
  char report[1024];
  const int n = match_check_invariants(report, sizeof report);
  if (n == 0) return;
  a->broken += n;
  a->broken_ticks++;
  if (a->first_tick < 0) {
    a->first_tick = tick;
    std::snprintf(a->first_report, sizeof a->first_report, "%s", report);
  }
}

// Opens the sound of a match: the synthesizer, its effect slots and the file.
bool start_sound(WavOut* out, const char* path, uint32_t seed) {
  if (qor_init_audio_stream(WAV_RATE, 0) <= 0) return false;
  sound_init();
  sound_seed(seed);
  if (qor_enable_synth(1) <= 0) return false;
  if (audio_render_begin(&out->render, WAV_RATE, LOGIC_RATE) < 0) return false;
  return wav_writer_open(&out->writer, path, WAV_RATE, 2) > 0;
}

// Who plays a side instead of the command source: a controller by its
// name (human, the default, guard, easy, normal, hard), or "idle", a
// fighter that sends nothing at all.
bool parse_side(const char* text, int fighter, SimConfig* config) {
  if (!text) return false;
  if (std::strcmp(text, "idle") == 0) {
    config->computer[fighter] = CONTROLLER_HUMAN;
    config->idle[fighter] = true;
    return true;
  }
  const int32_t value = controller_of_name(text);
  if (value < 0) return false;
  config->computer[fighter] = value;
  config->idle[fighter] = false;
  return true;
}

bool parse_int(const char* text, long long lo, long long hi, long long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The commands of a replay file, for --commands: its streams, whatever
// build recorded it. Says why on stderr when it cannot.
bool read_commands(const char* path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path, "rb");
  ReplayError e = ReplayError::unreadable;
  if (f) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    e = failed ? ReplayError::unreadable : replay_decode(bytes.data(), bytes.size(), nullptr, out);
  }
  if (e == ReplayError::none) return true;
  char sentence[512];
  replay_error_sentence(e, path, sentence, sizeof sentence);
  std::fprintf(stderr, "vintrelplus-sim: %s\n", sentence);
  return false;
}

// The replay of the match just played: its rules, the commands sent, how it
// ended. 1 on success.
bool save_replay(const char* path, const SimConfig& config, const std::vector<uint8_t>& sent, int ticks,
                 uint64_t hash) {
  ReplayHeader h = replay_header_now(sim_rules(config));
  h.ticks = static_cast<uint32_t>(ticks);
  h.final_hash = hash;
  h.winner = static_cast<int8_t>(game_match_ended() ? game.stats.winner : -1);
  h.flags = game_match_ended() ? REPLAY_FINISHED : 0;
  std::vector<uint8_t> bytes(replay_encoded_size(sent.data(), h.ticks));
  const std::size_t n = replay_encode(h, sent.data(), h.ticks, bytes.data(), bytes.size());
  return n > 0 && file_write_atomic(path, bytes.data(), n) == 1;
}

// --replay: the file's match, played from its own rules and commands.
int verify_replay(const char* path) {
  ReplayHeader h;
  std::vector<uint8_t> commands;
  const ReplayError e = replay_read_file(path, &h, &commands);
  if (e != ReplayError::none) {
    char sentence[512];
    replay_error_sentence(e, path, sentence, sizeof sentence);
    std::fprintf(stderr, "vintrelplus-sim: %s\n", sentence);
    return 2;
  }
  const uint64_t hash = replay_play_headless(h, commands);
  const bool verified = hash == h.final_hash;
  std::printf("hash: %016llx\n", static_cast<unsigned long long>(hash));
  if (game_match_ended() && game.stats.winner >= 0) {
    std::printf("winner: %d\n", game.stats.winner);
  } else {
    std::printf("winner: none\n");
  }
  std::printf("ticks: %d\n", sim_ticks_played());
  std::printf("verified: %s\n", verified ? "yes" : "no");
  return verified ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: vintrelplus-sim --arena N --ticks N --seed N [--commands FILE|advance|random]"
               " [--save-replay FILE] [--wav FILE] [--until-end] [--check] [--cpu0 NAME] [--cpu1 NAME]"
               " [--rollback-check K]\n"
               "       vintrelplus-sim --replay FILE\n"
               "       vintrelplus-sim (--host PORT [--bind ADDRESS] | --join HOST:PORT) [--impair SHAPE]"
               " [--delay TICKS] [--fps N] [--desync-at TICK] [--leave-at TICK] [match options]\n"
               "NAME: human, idle, guard, easy, normal or hard\n"
               "SHAPE: delay=MS,jitter=MS,loss=PCT,dup=PCT,seed=N (what this side sends, for tests)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SimConfig config;
  static AfterTick hooks;
  const char* commands_path = nullptr;
  const char* record_path = nullptr;
  const char* replay_path = nullptr;
  const char* wav_path = nullptr;
  int rollback = 0;
  SimOnline online;
  bool is_online = false;
  for (int i = 1; i < argc; i++) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long v = 0;
    if (std::strcmp(argv[i], "--until-end") == 0) {
      config.until_end = true;
      continue;
    }
    if (std::strcmp(argv[i], "--check") == 0) {
      hooks.check = true;
      continue;
    }
    if (std::strcmp(argv[i], "--arena") == 0 && parse_int(value, -1000000, 1000000, &v)) {
      config.arena = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--ticks") == 0 && parse_int(value, 0, MAX_TICKS, &v)) {
      config.ticks = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--seed") == 0 && parse_int(value, 0, 0xFFFFFFFFll, &v)) {
      config.seed = static_cast<uint32_t>(v);
    } else if (std::strcmp(argv[i], "--commands") == 0 && value) {
      commands_path = value;
    } else if ((std::strcmp(argv[i], "--record") == 0 || std::strcmp(argv[i], "--save-replay") == 0) && value) {
      record_path = value;
    } else if (std::strcmp(argv[i], "--host") == 0 && parse_int(value, 0, 65535, &v)) {
      online.host = true;
      online.port = static_cast<uint16_t>(v);
      is_online = true;
    } else if (std::strcmp(argv[i], "--bind") == 0 && value) {
      online.address = value;
    } else if (std::strcmp(argv[i], "--join") == 0 && value) {
      online.host = false;
      online.address = value;
      is_online = true;
    } else if (std::strcmp(argv[i], "--impair") == 0 && value) {
      online.impair = value;
    } else if (std::strcmp(argv[i], "--delay") == 0 && parse_int(value, 0, 4, &v)) {
      online.delay = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--fps") == 0 && parse_int(value, 10, 1000, &v)) {
      online.fps = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--test-version") == 0 && value) {
      net_identity_pretend_version(value);
    } else if (std::strcmp(argv[i], "--desync-at") == 0 && parse_int(value, 1, 100000000, &v)) {
      online.desync_at = static_cast<uint32_t>(v);
    } else if (std::strcmp(argv[i], "--leave-at") == 0 && parse_int(value, 1, 100000000, &v)) {
      online.leave_at = static_cast<uint32_t>(v);
    } else if (std::strcmp(argv[i], "--replay") == 0 && value) {
      replay_path = value;
    } else if (std::strcmp(argv[i], "--cpu0") == 0 && parse_side(value, 0, &config)) {
    } else if (std::strcmp(argv[i], "--cpu1") == 0 && parse_side(value, 1, &config)) {
    } else if (std::strcmp(argv[i], "--rollback-check") == 0 && parse_int(value, 1, 600, &v)) {
      rollback = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--wav") == 0 && value) {
      wav_path = value;
    } else {
      return usage();
    }
    i++;
  }
  std::vector<uint8_t> commands;
  if (commands_path && std::strcmp(commands_path, "advance") == 0) {
    config.advance = true;
  } else if (commands_path && std::strcmp(commands_path, "random") == 0) {
    // the generator, as without --commands
  } else if (commands_path) {
    if (!read_commands(commands_path, &commands)) return 2;
    config.commands = commands.data();
    config.command_bytes = commands.size();
  }
  std::vector<uint8_t> record;
  if (record_path) {
    record.assign(static_cast<std::size_t>(config.ticks) * 2, 0);
    config.record = record.data();
  }
  // The art (fighters' hit boxes) is read from data/ beside the program.
  wrapper_file_program_dir_from_system();
  if (!sim_prepare_art()) return 1;
  if (replay_path) return verify_replay(replay_path);
  if (is_online) {
    // What this build plays like, worked out before the match (both sides
    // must agree on it).
    play_fingerprint();
    online.save_replay = record_path;
    return sim_online(config, online);
  }
  // What this build plays like, worked out before the match is set up.
  if (record_path) play_fingerprint();
  static WavOut wav;
  if (wav_path) {
    if (!start_sound(&wav, wav_path, config.seed)) {
      std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", wav_path);
      return 1;
    }
    hooks.wav = &wav;
  }
  if (hooks.wav || hooks.check) {
    config.after_tick = after_tick;
    config.user = &hooks;
  }
  if (rollback > 0) {
    const RollbackReport r = sim_rollback_check(config, rollback, config.seed);
    if (!r.ok) {
      std::printf("rollback: differs at tick %d in %s after %d rewinds\n", r.first_tick,
                  hash_part_name(r.part), r.rewinds);
      return 1;
    }
    std::printf("rollback: ok %d rewinds (%d after other commands) in %d ticks\n", r.rewinds, r.branches,
                r.ticks);
    return 0;
  }
  match_invariants_reset();
  const auto start = std::chrono::steady_clock::now();
  const uint64_t hash = sim_run(config);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (record_path && !save_replay(record_path, config, record, sim_ticks_played(), hash)) {
    std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", record_path);
    return 1;
  }
  if (wav_path && wav_writer_close(&wav.writer) < 0) {
    std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", wav_path);
    return 1;
  }
  std::printf("hash: %016llx\n", static_cast<unsigned long long>(hash));
  std::printf("ticks_per_second: %.0f\n", seconds > 0 ? config.ticks / seconds : 0.0);
  std::printf("deaths: %d %d\n", game.stats.deaths[0], game.stats.deaths[1]);
  std::printf("kills: %d %d\n", game.stats.kills[0], game.stats.kills[1]);
  if (config.until_end) {
    const bool over = game_match_ended();
    if (over && game.stats.winner >= 0) {
      std::printf("winner: %d\n", game.stats.winner);
    } else {
      std::printf("winner: none\n");
    }
    std::printf("ticks: %d\n", sim_ticks_played());
  }
  if (hooks.check) {
    std::printf("invariants: %lld broken in %d of %d ticks\n", hooks.broken, hooks.broken_ticks,
                sim_ticks_played());
    if (hooks.first_tick >= 0) {
      std::printf("first broken at tick %d:\n%s", hooks.first_tick, hooks.first_report);
      return 3;
    }
  }
  return 0;
}
