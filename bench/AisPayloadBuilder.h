// Six-bit armoured AIS payloads built field by field, most significant bit
// first, for the benchmark programs that generate AIS traffic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovren::bench {

class AisPayloadBuilder {
 public:
  // An unsigned field of n bits.
  AisPayloadBuilder& U(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b_.push_back(static_cast<uint8_t>((v >> i) & 1));
    return *this;
  }
  // A signed field of n bits (two's complement).
  AisPayloadBuilder& S(int64_t v, int n) { return U(static_cast<uint64_t>(v) & ((uint64_t{1} << n) - 1), n); }
  // Six-bit text of n characters, padded with '@'.
  AisPayloadBuilder& T(const std::string& t, int n) {
    for (int i = 0; i < n; ++i)
      U(static_cast<uint8_t>(i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : '@') & 0x3F, 6);
    return *this;
  }
  // The armoured characters; the last one padded with zero (fill) bits.
  std::string Armoured() const {
    std::string out;
    for (size_t i = 0; i < b_.size(); i += 6) {
      int v = 0;
      for (size_t k = 0; k < 6; ++k) v = (v << 1) | (i + k < b_.size() ? b_[i + k] : 0);
      out.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
    }
    return out;
  }
  int FillBits() const { return static_cast<int>((6 - b_.size() % 6) % 6); }

 private:
  std::vector<uint8_t> b_;
};

}  // namespace kovren::bench
