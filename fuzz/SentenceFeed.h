// Feeds a harness's bytes to the sentence input of one channel, cut into
// reads of `step` bytes (at most the 1024 of one read) as a serial port or
// a socket delivers them. `afterRead` runs after each read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sensors/SentenceInput.h"

namespace kovren::fuzz {

template <class AfterRead>
void FeedSentenceInput(int channel, const uint8_t* data, size_t size, size_t step, AfterRead&& afterRead) {
  step = std::max<size_t>(step, 1);
  for (size_t pos = 0; pos < size;) {
    const size_t n = std::min({step, size - pos, size_t{1024}});
    ParseNmeaInput(channel, std::span<const char>(reinterpret_cast<const char*>(data) + pos, n));
    pos += n;
    afterRead();
  }
}

inline void FeedSentenceInput(int channel, const uint8_t* data, size_t size, size_t step) {
  FeedSentenceInput(channel, data, size, step, [] {});
}

}  // namespace kovren::fuzz
