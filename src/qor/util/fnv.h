// FNV-1a, 64 bits: a fingerprint of values fed one by one. Values are
// hashed by their bytes (floats by their bit pattern), so the same values
// give the same figure on any build of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Fnv64 {
  uint64_t h = 1469598103934665603ull;

  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; i++) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Integers, enums and pointers-free plain values (no padding).
  template <typename T>
  void add(T value) {
    bytes(&value, sizeof value);
  }
  void add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    add(bits);
  }
  // A text and its end, so "ab" + "c" and "a" + "bc" differ.
  void add_text(const char* s) {
    if (s) bytes(s, std::strlen(s));
    add(0xFFFFFFFFu);
  }
};
