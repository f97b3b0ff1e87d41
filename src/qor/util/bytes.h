// Little-endian numbers in byte buffers: the writer and the reader of the
// game's file and packet formats. Neither ever touches a byte outside its
// buffer: a writer that runs out of room and a reader that runs past the
// end say so (ok = false) and go on harmlessly.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteWriter {
  uint8_t* p;
  std::size_t cap;
  std::size_t at = 0;  // bytes written (or that would have been)
  bool ok = true;      // false once a byte did not fit

  void u8(uint8_t v) {
    if (at < cap) {
      p[at] = v;
    } else {
      ok = false;
    }
    at++;
  }
  void u16(uint16_t v) {
    for (int i = 0; i < 2; i++) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; i++) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; i++) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
};

struct ByteReader {
  const uint8_t* p;
  std::size_t size;
  std::size_t at = 0;  // bytes read
  bool ok = true;      // false once a read went past the end (it gave 0)

  uint8_t u8() {
    if (at >= size) {
      ok = false;
      return 0;
    }
    return p[at++];
  }
  uint16_t u16() {
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | u8() << 8);
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  uint64_t u64() {
    const uint64_t lo = u32();
    return lo | static_cast<uint64_t>(u32()) << 32;
  }
  // Everything was read, and nothing more than there was.
  bool done() const { return ok && at == size; }
};

// Numbers at fixed places of a buffer the caller has checked is long enough.
inline uint16_t le_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t le_u64(const uint8_t* p) { return le_u32(p) | static_cast<uint64_t>(le_u32(p + 4)) << 32; }
