#include "platform/win/WaveFile.h"

#include <sys/stat.h>

#include <cmath>
#include <optional>

#include "platform/util/ByteReader.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

namespace kovren::win {

using util::MakeError;

namespace {

bool IsTag(std::span<const uint8_t> b, const char* tag) {
  return b.size() == 4 && b[0] == tag[0] && b[1] == tag[1] && b[2] == tag[2] && b[3] == tag[3];
}

std::string TagText(std::span<const uint8_t> b) {
  std::string s;
  for (uint8_t c : b) s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return s;
}

util::Result<WaveSound> ParseFormat(std::span<const uint8_t> chunk) {
  util::ByteReader r(chunk);
  WaveSound w;
  uint16_t tag = r.u16le();
  w.channels = r.u16le();
  w.samplesPerSecond = r.u32le();
  r.u32le();  // bytes per second: derived, not trusted
  w.blockAlign = r.u16le();
  w.bitsPerSample = r.u16le();
  if (!r.ok()) return MakeError("wave \"fmt \" chunk: " + std::to_string(chunk.size()) + " bytes, needs 16");
  if (tag == 0xFFFE) {
    // WAVE_FORMAT_EXTENSIBLE: cbSize, valid bits, channel mask, subformat
    // GUID whose first two bytes are the plain format tag.
    uint16_t cbSize = r.u16le();
    r.u16le();
    r.u32le();
    uint16_t sub = r.u16le();
    if (!r.ok() || cbSize < 22) return MakeError("wave \"fmt \" chunk: extensible form without its subformat");
    tag = sub;
  }
  if (tag != WaveSound::kPcm && tag != WaveSound::kFloat)
    return MakeError("wave format " + std::to_string(tag) + " is not PCM or float");
  w.format = tag;
  if (w.channels < 1 || w.channels > 8) return MakeError("wave with " + std::to_string(w.channels) + " channels");
  if (w.samplesPerSecond < 1000 || w.samplesPerSecond > 384000)
    return MakeError("wave rate " + std::to_string(w.samplesPerSecond) + " outside 1000..384000");
  bool bitsOk = tag == WaveSound::kFloat ? w.bitsPerSample == 32
                                         : (w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 24 ||
                                            w.bitsPerSample == 32);
  if (!bitsOk) return MakeError("wave with " + std::to_string(w.bitsPerSample) + " bits per sample");
  if (w.blockAlign != w.channels * w.bitsPerSample / 8)
    return MakeError("wave block align " + std::to_string(w.blockAlign) + " does not match " +
                     std::to_string(w.channels) + " channels of " + std::to_string(w.bitsPerSample) + " bits");
  return w;
}

}  // namespace

util::Result<WaveSound> ParseWave(std::span<const uint8_t> bytes) {
  util::ByteReader r(bytes);
  auto riff = r.bytes(4);
  uint32_t riffSize = r.u32le();
  auto wave = r.bytes(4);
  if (!r.ok() || !IsTag(riff, "RIFF") || !IsTag(wave, "WAVE")) return MakeError("not a RIFF/WAVE file");
  // The container ends at its declared size or at the end of the bytes.
  size_t end = std::min<uint64_t>(bytes.size(), uint64_t{riffSize} + 8);
  std::optional<WaveSound> format;
  while (r.offset() + 8 <= end) {
    auto id = r.bytes(4);
    uint32_t size = r.u32le();
    size_t left = end - r.offset();
    if (IsTag(id, "data")) {
      if (!format) return MakeError("wave \"data\" chunk before its \"fmt \" chunk");
      size_t n = std::min<size_t>(size, left);
      n -= n % format->blockAlign;
      if (n == 0) return MakeError("wave \"data\" chunk holds no whole frame");
      auto data = r.bytes(n);
      format->samples.assign(data.begin(), data.end());
      return std::move(*format);
    }
    if (size > left)
      return MakeError("wave chunk \"" + TagText(id) + "\" of " + std::to_string(size) + " bytes runs past the end (" +
                       std::to_string(left) + " left)");
    auto body = r.bytes(size);
    if (IsTag(id, "fmt ")) {
      auto f = ParseFormat(body);
      if (!f) return MakeError(f.error());
      format = std::move(*f);
    }
    if (size % 2 == 1 && r.offset() < end) r.skip(1);  // chunks are padded to even sizes
  }
  return MakeError(format ? "wave without a \"data\" chunk" : "wave without a \"fmt \" chunk");
}

util::Result<WaveSound> LoadWaveFile(const std::string& name) {
  const std::string path = util::ProgramPath(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return MakeError("cannot open " + path);
  if (static_cast<uint64_t>(st.st_size) > kMaxWaveFileBytes)
    return MakeError(path + " is " + std::to_string(st.st_size) + " bytes, over the limit of " +
                     std::to_string(kMaxWaveFileBytes));
  std::vector<uint8_t> bytes;
  if (auto r = util::ReadFileBytes(path, bytes); !r) return MakeError(r.message);
  if (bytes.size() > kMaxWaveFileBytes) return MakeError(path + " grew over the size limit while read");
  auto w = ParseWave(bytes);
  if (!w) return MakeError(path + ": " + w.error());
  return w;
}

WaveSound MakeTone(uint32_t frequencyHz, uint32_t durationMs, uint32_t samplesPerSecond) {
  WaveSound w;
  w.format = WaveSound::kPcm;
  w.channels = 1;
  w.samplesPerSecond = samplesPerSecond;
  w.bitsPerSample = 16;
  w.blockAlign = 2;
  const size_t n = static_cast<size_t>(uint64_t{samplesPerSecond} * durationMs / 1000);
  const size_t fade = std::min<size_t>(samplesPerSecond / 500, n / 2);
  w.samples.resize(n * 2);
  const double step = 2.0 * M_PI * frequencyHz / samplesPerSecond;
  for (size_t i = 0; i < n; ++i) {
    double gain = 0.5;
    if (fade > 0 && i < fade) gain *= static_cast<double>(i) / fade;
    if (fade > 0 && n - 1 - i < fade) gain *= static_cast<double>(n - 1 - i) / fade;
    auto v = static_cast<int16_t>(std::lround(32767.0 * gain * std::sin(step * static_cast<double>(i))));
    util::PutU16le(&w.samples[i * 2], static_cast<uint16_t>(v));
  }
  return w;
}

}  // namespace kovren::win
