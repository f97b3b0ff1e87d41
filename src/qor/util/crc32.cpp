/*
 * Computes CRC-32 byte by byte through a 256-entry table built at compile time. Inverting on entry
 * and exit lets a returned value be passed back as crc to continue over further bytes.
 */
#include "qor/util/crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int k = 0; k < 8; k++) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> TABLE = make_table();
static_assert(TABLE[1] == 0x77073096u, "the reflected IEEE polynomial");

}  // namespace

uint32_t crc32(const void* data, std::size_t size, uint32_t crc) {
  const auto* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; i++) crc = TABLE[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}
