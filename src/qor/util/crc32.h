// CRC-32 (the IEEE 802.3 polynomial, as zip and PNG use): a checksum of
// stored files and of packets.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of `size` bytes; pass a previous result as `crc` to go on over
// more bytes (0 to start).
uint32_t crc32(const void* data, std::size_t size, uint32_t crc = 0);
