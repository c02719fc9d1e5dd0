// A bounds-checked reading cursor over outside bytes (files, datagrams, IPC
// blocks). The first short read sets a sticky error: every later read
// returns zero or empty and the offset stays where the error happened.
// Check ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kovren::util {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  ByteReader(const void* p, size_t n) : data_(static_cast<const uint8_t*>(p), n) {}

  bool ok() const { return ok_; }
  size_t offset() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return data_.size() - pos_; }
  // Offset of the failed read, when !ok().
  size_t errorOffset() const { return errorAt_; }

  // True when n more bytes are held; written so pos + n cannot wrap.
  bool has(size_t n) const { return ok_ && n <= data_.size() - pos_; }

  bool seek(size_t offset) {
    if (!ok_) return false;
    if (offset > data_.size()) return fail();
    pos_ = offset;
    return true;
  }
  bool skip(size_t n) {
    if (!has(n)) return fail();
    pos_ += n;
    return true;
  }

  // Offset of the next byte equal to `b` from the cursor on, size() when
  // none follows (or after an error). The cursor does not move.
  size_t find(uint8_t b) const {
    if (!ok_ || pos_ >= data_.size()) return data_.size();
    const void* hit = std::memchr(data_.data() + pos_, b, data_.size() - pos_);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - data_.data()) : data_.size();
  }

  uint8_t u8() { return read<uint8_t, 1>(false); }
  uint16_t u16le() { return read<uint16_t, 2>(false); }
  uint32_t u32le() { return read<uint32_t, 4>(false); }
  uint64_t u64le() { return read<uint64_t, 8>(false); }
  uint16_t u16be() { return read<uint16_t, 2>(true); }
  uint32_t u32be() { return read<uint32_t, 4>(true); }
  uint64_t u64be() { return read<uint64_t, 8>(true); }
  int8_t i8() { return static_cast<int8_t>(u8()); }
  int16_t i16le() { return static_cast<int16_t>(u16le()); }
  int32_t i32le() { return static_cast<int32_t>(u32le()); }
  int64_t i64le() { return static_cast<int64_t>(u64le()); }
  float f32le() {
    uint32_t u = u32le();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double f64le() {
    uint64_t u = u64le();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }

  // The next n bytes; empty after an error. Valid while the data lives.
  std::span<const uint8_t> bytes(size_t n) {
    if (!has(n)) {
      fail();
      return {};
    }
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // A fixed field of n bytes holding zero-terminated text; the text ends at
  // the first zero byte or at the field's end.
  std::string fixedString(size_t n) {
    auto b = bytes(n);
    size_t len = 0;
    while (len < b.size() && b[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(b.data()), len);
  }

 private:
  bool fail() {
    if (ok_) errorAt_ = pos_;
    ok_ = false;
    return false;
  }
  template <class T, size_t N>
  T read(bool bigEndian) {
    if (!has(N)) {
      fail();
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) {
      uint64_t b = data_[pos_ + i];
      v |= bigEndian ? b << (8 * (N - 1 - i)) : b << (8 * i);
    }
    pos_ += N;
    return static_cast<T>(v);
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  size_t errorAt_ = 0;
  bool ok_ = true;
};

// Little-endian writers for fixed record layouts.
inline void PutU16le(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32le(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU64le(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetU16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32le(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace kovren::util
