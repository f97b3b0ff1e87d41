// vintrelplus-tune: plays a tune over a headless match and writes what the
// player produced as a WAV file, so a tune can be listened to and inspected
// without the game.
//
//   vintrelplus-tune --tune N --ticks T --wav out.wav [--arena A --seed S]
//
// The match runs exactly as in vintrelplus-sim (commands from the seeded
// generator); every tick feeds the tune its inputs, then 1/60 s of sound is
// rendered. The WAV is 16-bit stereo at 22050 Hz. The tune and the art are
// read from data/ beside the program, else ./data/.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/audio/music.h"
#include "game/match/sim.h"
#include "qor/audio/zarble.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int OUTPUT_RATE = 22050;   // frames per second
constexpr int TICK_RATE = 60;        // logic ticks per second
constexpr int CHANNELS = 2;
constexpr int MAX_TICKS = 60 * 60 * 60;  // an hour of sound

struct Options {
  int tune = -1;
  int ticks = -1;
  const char* wav = nullptr;
  int arena = 0;
  uint32_t seed = 1;
};

// What the rendering keeps between ticks.
struct Render {
  std::vector<int16_t> samples;  // interleaved stereo
  uint32_t input_max[4] = {};    // largest x, y, u, v seen
};
Render render;

bool parse_int(const char* text, long long lo, long long hi, long long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: vintrelplus-tune --tune N --ticks T --wav out.wav [--arena A --seed S]\n");
  return 2;
}

bool parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; i += 2) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long v = 0;
    if (std::strcmp(argv[i], "--tune") == 0 && parse_int(value, 0, ZARBLE_TUNE_FILES_MAX - 1, &v)) {
      o->tune = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--ticks") == 0 && parse_int(value, 1, MAX_TICKS, &v)) {
      o->ticks = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--wav") == 0 && value) {
      o->wav = value;
    } else if (std::strcmp(argv[i], "--arena") == 0 && parse_int(value, -1000000, 1000000, &v)) {
      o->arena = static_cast<int>(v);
    } else if (std::strcmp(argv[i], "--seed") == 0 && parse_int(value, 0, 0xFFFFFFFFll, &v)) {
      o->seed = static_cast<uint32_t>(v);
    } else {
      return false;
    }
  }
  return o->tune >= 0 && o->ticks > 0 && o->wav;
}

void put16(std::FILE* f, uint32_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, uint32_t v) {
  put16(f, v & 0xFFFFu);
  put16(f, v >> 16);
}

// A canonical 44-byte-header PCM WAV, little-endian samples.
bool write_wav(const char* path, const std::vector<int16_t>& samples) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  put32(f, 36 + data_bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);                          // format chunk size
  put16(f, 1);                           // PCM
  put16(f, CHANNELS);
  put32(f, OUTPUT_RATE);
  put32(f, OUTPUT_RATE * CHANNELS * 2);  // bytes per second
  put16(f, CHANNELS * 2);                // bytes per frame
  put16(f, 16);                          // bits per sample
  std::fwrite("data", 1, 4, f);
  put32(f, data_bytes);
  for (int16_t s : samples) put16(f, static_cast<uint16_t>(s));
  const bool ok = !std::ferror(f);
  return std::fclose(f) == 0 && ok;
}

// After every match update: the tune's share of sound for that tick.
void render_tick(int tick, void*) {
  for (int s = 0; s < 4; s++) {
    if (zarble_input(s) > render.input_max[s]) render.input_max[s] = zarble_input(s);
  }
  const int64_t from = static_cast<int64_t>(tick) * OUTPUT_RATE / TICK_RATE;
  const int64_t to = static_cast<int64_t>(tick + 1) * OUTPUT_RATE / TICK_RATE;
  const std::size_t at = render.samples.size();
  render.samples.resize(at + static_cast<std::size_t>(to - from) * CHANNELS, 0);
  zarbleplayer_callback(render.samples.data() + at, static_cast<int>(to - from), OUTPUT_RATE);
}

void use_program_folder(const char* argv0) {
  std::string dir = argv0 ? argv0 : "";
  const std::size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);
  wrapper_file_set_program_dir(dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, &o)) return usage();
  use_program_folder(argc > 0 ? argv[0] : nullptr);
  qor_set_app_name("vintrelplus-tune");

  music_reset(o.seed);
  zarble_reset();
  if (main_load_tune(o.tune) != 1) {
    std::fprintf(stderr, "vintrelplus-tune: tune %d cannot be played (missing or broken)\n", o.tune);
    return 1;
  }
  std::printf("tune %d: %s\n", o.tune, main_tune_title());

  render.samples.reserve(static_cast<std::size_t>(o.ticks) * (OUTPUT_RATE / TICK_RATE + 1) * CHANNELS);
  SimConfig config;
  config.arena = o.arena;
  config.ticks = o.ticks;
  config.seed = o.seed;
  config.after_tick = render_tick;
  const auto started = std::chrono::steady_clock::now();
  sim_run(config);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (!write_wav(o.wav, render.samples)) {
    std::fprintf(stderr, "vintrelplus-tune: cannot write %s\n", o.wav);
    return 1;
  }
  const double audio_seconds = static_cast<double>(render.samples.size() / CHANNELS) / OUTPUT_RATE;
  const uint32_t* m = render.input_max;
  std::printf("%d ticks, %.1f s of sound; input maxima x %u y %u u %u v %u\n", o.ticks, audio_seconds,
              m[0], m[1], m[2], m[3]);
  std::printf("rendered in %.3f s (match and tune together)\n", seconds);
  return 0;
}
