// A plain main for the fuzz targets, for compilers without libFuzzer and
// for the test suite: replays every file named (folders: their files, in
// name order), then `--random N` inputs made by a fixed-seed generator from
// the target's pieces (or random bytes for a target without pieces).
//
//   fuzz-<name>-replay [--random N] [--seed S] [FILE|FOLDER]...
//
// A finding aborts, as it does under libFuzzer; before each generated input
// the seed that makes it is kept, so an abort names the input to replay
// (`--random 1 --seed S`).
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

struct Replay {
  const char* current_file = nullptr;  // the file being replayed, or null
  uint32_t current_seed = 0;           // generator state that made the current input
  bool generating = false;
};
Replay replay;

uint32_t next(uint32_t* state) {
  *state ^= *state << 13;
  *state ^= *state >> 17;
  *state ^= *state << 5;
  return *state;
}

// Text targets. Kind 0: raw bytes. Kind 1: valid pieces with blanks. Kind
// 2: any pieces, sometimes run together.
std::string generated_text(uint32_t* state) {
  const FuzzPieces& p = fuzz_pieces;
  std::string s;
  const int kind = static_cast<int>(next(state) % 3);
  const int length = static_cast<int>(next(state) % static_cast<uint32_t>(p.max_length + 1));
  for (int i = 0; i < length; i++) {
    if (kind == 0) {
      s += static_cast<char>(next(state) & 0xFF);
    } else if (kind == 1) {
      s += p.pieces[next(state) % static_cast<uint32_t>(p.valid)];
      s += ' ';
    } else {
      s += p.pieces[next(state) % static_cast<uint32_t>(p.count)];
      if (next(state) & 1) s += ' ';
    }
  }
  return s;
}

// Binary targets: random bytes, now and then with long runs of one value
// (empty pixels, repeated commands), which plain noise rarely makes.
std::string generated_bytes(uint32_t* state) {
  std::string s;
  const uint32_t most = static_cast<uint32_t>(fuzz_pieces.max_length + 1);
  const int length = static_cast<int>(next(state) % most);
  const bool runs = next(state) & 1;
  while (static_cast<int>(s.size()) < length) {
    const char c = static_cast<char>(next(state) & 0xFF);
    const int repeat = runs ? 1 + static_cast<int>(next(state) % 16) : 1;
    for (int i = 0; i < repeat && static_cast<int>(s.size()) < length; i++) s += c;
  }
  return s;
}

std::string generated_input(uint32_t* state) {
  return fuzz_pieces.pieces && fuzz_pieces.count > 0 && fuzz_pieces.valid > 0
             ? generated_text(state)
             : generated_bytes(state);
}

void on_abort(int) {
  if (replay.generating) {
    std::fprintf(stderr, "fuzz-replay: finding in generated input (replay: --random 1 --seed %u)\n",
                 replay.current_seed);
  } else if (replay.current_file) {
    std::fprintf(stderr, "fuzz-replay: finding in %s\n", replay.current_file);
  }
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

int run_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz-replay: cannot read %s\n", path.c_str());
    return 0;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string name = path.string();
  replay.current_file = name.c_str();
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  replay.current_file = nullptr;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGABRT, on_abort);
  long random = 0;
  uint32_t seed = 0x9E3779B9u;
  int files = 0;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
      random = std::strtol(argv[++i], nullptr, 10);
      continue;
    }
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      if (seed == 0) seed = 1;  // the generator's one fixed point
      continue;
    }
    const fs::path path(argv[i]);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> entries;
      for (const auto& e : fs::directory_iterator(path, ec)) {
        if (e.is_regular_file(ec)) entries.push_back(e.path());
      }
      std::sort(entries.begin(), entries.end());
      for (const auto& e : entries) files += run_file(e);
    } else if (fs::exists(path, ec)) {
      files += run_file(path);
    } else {
      std::fprintf(stderr, "fuzz-replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  uint32_t state = seed;
  replay.generating = true;
  for (long i = 0; i < random; i++) {
    replay.current_seed = state;
    const std::string input = generated_input(&state);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  replay.generating = false;
  std::printf("fuzz-replay: %d files and %ld generated inputs ran clean\n", files, random);
  return 0;
}
