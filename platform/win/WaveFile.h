// Wave files ("new_alarm.wav") read for playing: the RIFF/WAVE container
// with a PCM (8, 16, 24 or 32 bits) or 32-bit float "fmt " chunk, plain or
// in the extensible form, and its "data" chunk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::win {

struct WaveSound {
  static constexpr uint16_t kPcm = 1;
  static constexpr uint16_t kFloat = 3;

  uint16_t format = kPcm;  // kPcm or kFloat (an extensible file gives its subformat)
  uint16_t channels = 0;   // 1..8
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;       // bytes per frame
  std::vector<uint8_t> samples;  // whole frames, interleaved, little-endian

  size_t FrameCount() const { return blockAlign ? samples.size() / blockAlign : 0; }
};

// Largest wave file read (bytes): alarm sounds are short.
inline constexpr size_t kMaxWaveFileBytes = 32u << 20;

// Parses a whole file image. A "data" chunk whose declared size runs past
// the end (a file cut short, or written as a stream with no final size) is
// taken up to the end; an odd partial frame at the end is dropped. Errors
// name the chunk and the rule broken.
util::Result<WaveSound> ParseWave(std::span<const uint8_t> bytes);

// Reads and parses a file (a program path, see util::ProgramPath).
util::Result<WaveSound> LoadWaveFile(const std::string& path);

// A sine tone of `frequencyHz` for `durationMs` as 16-bit mono samples at
// `samplesPerSecond`, faded in and out over 2 ms so that it does not click.
WaveSound MakeTone(uint32_t frequencyHz, uint32_t durationMs, uint32_t samplesPerSecond = 22050);

}  // namespace kovren::win
