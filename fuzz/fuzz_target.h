// What every fuzz target shares: the libFuzzer entry point, the pieces its
// replay generator builds inputs from, and a reader that takes small
// numbers off the front of an input.
//
// A target is one .cpp with LLVMFuzzerTestOneInput and one FuzzPieces
// record. Built with clang's libFuzzer it is fuzz-<name>; linked with
// replay_main.cpp it is fuzz-<name>-replay, which replays corpus files and
// seeded generated inputs with any compiler (the test suite runs that one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// How the replay generator makes inputs for a target. With pieces, an input
// is a run of them (the first `valid` ones make well-formed input, the rest
// break it); without, it is plain random bytes.
struct FuzzPieces {
  const char* const* pieces;  // null: random bytes only
  int count;                  // pieces in the table
  int valid;                  // pieces[0 .. valid-1] make well-formed input
  int max_length;             // bytes (random) or pieces (text) per generated input
};
extern const FuzzPieces fuzz_pieces;

// A target's own assertion: a broken invariant is a finding, so it aborts
// (libFuzzer and the replay both report an abort).
inline void fuzz_require(bool ok) {
  if (!ok) std::abort();
}

// Takes bytes off the front of an input; past its end every read gives 0.
struct FuzzBytes {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint32_t u16() { return static_cast<uint32_t>(byte()) | static_cast<uint32_t>(byte()) << 8; }
  uint32_t u32() { return u16() | u16() << 16; }
  // lo..hi inclusive, from one byte (hi - lo < 256) or two.
  int range(int lo, int hi) {
    const uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
    const uint32_t raw = span <= 256 ? byte() : u16();
    return lo + static_cast<int>(raw % span);
  }
  std::size_t left() const { return at < size ? size - at : 0; }
  const uint8_t* rest() const { return data + (at < size ? at : size); }
};
