// CRC-32 of the IEEE 802.3 polynomial in its reflected form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kovren::util {

// The standard reflected table of polynomial 0xEDB88320.
const uint32_t* Crc32Table();

// One byte step: (crc >> 8) ^ table[(crc ^ byte) & 0xFF]. The caller chooses
// the start value and whether to invert the result, as the settings block
// file does (start 0xC49, no final inversion).
inline uint32_t Crc32Update(uint8_t byte, uint32_t crc) {
  return (crc >> 8) ^ Crc32Table()[(crc ^ byte) & 0xFFu];
}

// Runs Crc32Update over a buffer from the given start value, no inversion.
uint32_t Crc32Raw(std::span<const uint8_t> data, uint32_t start);

// The standard form (zlib's crc32): start all ones, final inversion.
// Chain calls by passing the previous result as `crc`.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);

}  // namespace kovren::util
