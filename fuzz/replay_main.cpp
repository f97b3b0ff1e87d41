// A plain main for the fuzz targets, for compilers without libFuzzer and
// for the test suite: replays every file named (folders: their files, in
// name order), then `--random N` inputs made by a fixed-seed generator.
//
//   fuzz-zarble-replay [--random N] [FILE|FOLDER]...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Pieces a tune source is made of, so generated inputs reach the compiler's
// inner paths and not only its first error. The first VALID_PIECES compile.
constexpr const char* PIECES[] = {
    "t", "#", "DROP", "*", "/", "+", "-", "%", "DEPTH", "<<", ">>", "&", "|", "^", "~", "DUP",
    "PICK", "SWAP", "<", ">", "=", "@", "!", "x", "y", "u", "v", ",", "i", "NOP", "dup", "Swap",
    "0", "1", "-1", "255", "0xFF", "0x1FFFFFFFF", "4294967296", "-2147483649", "$0", "$a",
    "$a 50", "$r", "$r 11025", "$r -5", "$x 3", "$v", "$\"title\"", "(comment)", "\n", "\t",
    // Pieces that break a compile or a tune text.
    "0x", "(", ")", "$\"", "$q", "compiled!", ".", "://", "aa8kl", "FFFFFFFFF", "$",
};
constexpr int PIECE_COUNT = static_cast<int>(sizeof PIECES / sizeof PIECES[0]);
constexpr int VALID_PIECES = PIECE_COUNT - 11;

uint32_t next(uint32_t* state) {
  *state ^= *state << 13;
  *state ^= *state >> 17;
  *state ^= *state << 5;
  return *state;
}

// Kind 0: raw bytes. Kind 1: valid pieces with blanks (compiles). Kind 2:
// any pieces, sometimes run together.
std::string generated_input(uint32_t* state) {
  std::string s;
  const int kind = static_cast<int>(next(state) % 3);
  const int length = static_cast<int>(next(state) % 400);
  for (int i = 0; i < length; i++) {
    if (kind == 0) {
      s += static_cast<char>(next(state) & 0xFF);
    } else if (kind == 1) {
      s += PIECES[next(state) % VALID_PIECES];
      s += ' ';
    } else {
      s += PIECES[next(state) % PIECE_COUNT];
      if (next(state) & 1) s += ' ';
    }
  }
  return s;
}

int run_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz-replay: cannot read %s\n", path.c_str());
    return 0;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long random = 0;
  int files = 0;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
      random = std::strtol(argv[++i], nullptr, 10);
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
    } else {
      files += run_file(path);
    }
  }
  uint32_t state = 0x9E3779B9u;
  for (long i = 0; i < random; i++) {
    const std::string input = generated_input(&state);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("fuzz-replay: %d files and %ld generated inputs ran clean\n", files, random);
  return 0;
}
