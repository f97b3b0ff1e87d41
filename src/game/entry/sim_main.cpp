// vintrelplus-sim: runs a match without a window and prints a hash of the
// final state and the speed.
//
//   vintrelplus-sim --arena N --ticks N --seed N [--commands FILE|advance]
//                   [--record FILE] [--wav FILE] [--until-end]
//                   [--cpu0 NAME] [--cpu1 NAME]
//
// --commands replays a recorded stream (2 bytes a tick: fighter 0, fighter
// 1); "--commands advance" lets both fighters play to win; without it both
// are driven by a generator seeded by --seed. --until-end stops when the
// match is over and reports the winner. --record writes the stream that was sent. --wav writes every sound the
// match makes (16-bit stereo at 22050 Hz), mixed as the audio callback
// would mix it with one callback per tick. --cpu0 / --cpu1 choose who plays
// fighter 0 / 1 instead of the commands: "guard" (the computer guard) or
// "idle" (a fighter that does nothing); "player" is the default.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "qor/platform/wrapper.h"
#include "game/audio/sounds.h"
#include "game/match/sim.h"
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

void render_tick(int, void* user) {
  auto* out = static_cast<WavOut*>(user);
  const int frames = audio_render_mix(&out->render, out->buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  if (frames > 0) wav_writer_write(&out->writer, out->buffer, frames);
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

// Who can play a side besides the command source.
struct SideKind {
  const char* name;
  int computer;  // the fighter's computer-control setting
  bool idle;     // sends no commands at all
};
constexpr SideKind SIDE_KINDS[] = {
    {"player", 0, false},
    {"idle", 0, true},
    {"guard", 1, false},
};

bool parse_side(const char* text, int fighter, SimConfig* config) {
  if (!text) return false;
  for (const SideKind& k : SIDE_KINDS) {
    if (std::strcmp(text, k.name) != 0) continue;
    config->computer[fighter] = k.computer;
    config->idle[fighter] = k.idle;
    return true;
  }
  return false;
}

bool parse_int(const char* text, long long lo, long long hi, long long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool read_file(const char* path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int usage() {
  std::fprintf(stderr,
               "usage: vintrelplus-sim --arena N --ticks N --seed N [--commands FILE|advance]"
               " [--record FILE] [--wav FILE] [--until-end] [--cpu0 NAME] [--cpu1 NAME]\n"
               "NAME: player, idle or guard\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SimConfig config;
  const char* commands_path = nullptr;
  const char* record_path = nullptr;
  const char* wav_path = nullptr;
  for (int i = 1; i < argc; i++) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long v = 0;
    if (std::strcmp(argv[i], "--until-end") == 0) {
      config.until_end = true;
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
    } else if (std::strcmp(argv[i], "--record") == 0 && value) {
      record_path = value;
    } else if (std::strcmp(argv[i], "--cpu0") == 0 && parse_side(value, 0, &config)) {
    } else if (std::strcmp(argv[i], "--cpu1") == 0 && parse_side(value, 1, &config)) {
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
  } else if (commands_path) {
    if (!read_file(commands_path, &commands)) {
      std::fprintf(stderr, "vintrelplus-sim: cannot read %s\n", commands_path);
      return 1;
    }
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
  static WavOut wav;
  if (wav_path) {
    if (!start_sound(&wav, wav_path, config.seed)) {
      std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", wav_path);
      return 1;
    }
    config.after_tick = render_tick;
    config.user = &wav;
  }
  const auto start = std::chrono::steady_clock::now();
  const uint64_t hash = sim_run(config);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (record_path) {
    FILE* f = std::fopen(record_path, "wb");
    if (!f || std::fwrite(record.data(), 1, record.size(), f) != record.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "vintrelplus-sim: cannot write %s\n", record_path);
      return 1;
    }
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
  return 0;
}
