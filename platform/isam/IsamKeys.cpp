#include "platform/isam/IsamKeys_p.h"

#include <algorithm>
#include <set>

namespace kovren::isam {

uint32_t KeyDef::valueLength() const {
  uint32_t n = 0;
  for (const auto& s : segments) n += s.length;
  return n;
}

namespace detail {
namespace {

uint8_t UpperAscii(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// Transforms `n` bytes of one segment (n may be less than the segment's
// length only for text and byte segments: a prefix).
void TransformSegment(const KeySegment& seg, const uint8_t* src, uint32_t n,
                      std::vector<uint8_t>& out) {
  switch (seg.mode) {
    case SegmentMode::Bytes:
      out.insert(out.end(), src, src + n);
      break;
    case SegmentMode::UpperText: {
      // The text ends at its first zero byte; what follows in the field is
      // left-over bytes of an older value and must not change the order.
      bool ended = false;
      for (uint32_t i = 0; i < n; ++i) {
        if (src[i] == 0) ended = true;
        out.push_back(ended ? 0 : UpperAscii(src[i]));
      }
      break;
    }
    case SegmentMode::SignedInt:
      // Little-endian two's complement -> big-endian with the sign bit
      // flipped: unsigned byte order is then numeric order.
      for (uint32_t i = 0; i < n; ++i) out.push_back(src[n - 1 - i]);
      out[out.size() - n] ^= 0x80;
      break;
  }
}

char ModeLetter(SegmentMode m) {
  switch (m) {
    case SegmentMode::Bytes: return 'B';
    case SegmentMode::UpperText: return 'T';
    case SegmentMode::SignedInt: return 'I';
  }
  return '?';
}

}  // namespace

std::string CheckDefinition(const IsamFileDef& def) {
  if (def.path.empty()) return "no path";
  if (def.recordLength == 0 || def.recordLength > kMaxRecordLength)
    return "record length " + std::to_string(def.recordLength) + " outside 1.." +
           std::to_string(kMaxRecordLength);
  if (def.keys.empty()) return "no keys";
  std::set<int> numbers;
  for (const auto& k : def.keys) {
    const std::string who = "key " + std::to_string(k.keyNo);
    if (k.keyNo <= 0) return who + ": key numbers start at 1";
    if (!numbers.insert(k.keyNo).second) return who + ": defined twice";
    if (k.segments.empty()) return who + ": no segments";
    uint64_t total = 0;
    for (const auto& s : k.segments) {
      if (s.length == 0) return who + ": empty segment";
      // Written so that offset + length cannot wrap.
      if (s.offset > def.recordLength || s.length > def.recordLength - s.offset)
        return who + ": segment at " + std::to_string(s.offset) + "+" + std::to_string(s.length) +
               " beyond the record's fixed part of " + std::to_string(def.recordLength);
      if (s.mode == SegmentMode::SignedInt && s.length != 1 && s.length != 2 && s.length != 4 &&
          s.length != 8)
        return who + ": integer segment of " + std::to_string(s.length) + " bytes";
      total += s.length;
    }
    if (total > kMaxKeyValueLength) return who + ": key longer than " + std::to_string(kMaxKeyValueLength);
  }
  return {};
}

bool TransformValue(const KeyDef& key, std::span<const uint8_t> value, std::vector<uint8_t>& out,
                    bool& partial) {
  out.clear();
  partial = false;
  size_t at = 0;
  for (const auto& seg : key.segments) {
    const size_t left = value.size() - at;
    if (left == 0) {
      partial = true;
      break;
    }
    if (left < seg.length) {
      if (seg.mode == SegmentMode::SignedInt) return false;  // half an integer orders nothing
      TransformSegment(seg, value.data() + at, static_cast<uint32_t>(left), out);
      partial = true;
      break;
    }
    TransformSegment(seg, value.data() + at, seg.length, out);
    at += seg.length;
  }
  return true;
}

std::vector<uint8_t> KeyFromRecord(const KeyDef& key, std::span<const uint8_t> record) {
  std::vector<uint8_t> out;
  out.reserve(key.valueLength() + kPosSuffixLength);
  for (const auto& seg : key.segments) TransformSegment(seg, record.data() + seg.offset, seg.length, out);
  return out;
}

void AppendPosition(std::vector<uint8_t>& key, uint32_t pos) {
  for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<uint8_t>(pos >> shift));
}

std::string DescribeKeys(const IsamFileDef& def) {
  std::vector<const KeyDef*> keys;
  for (const auto& k : def.keys) keys.push_back(&k);
  std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return a->keyNo < b->keyNo; });
  std::string text;
  for (const KeyDef* k : keys) {
    text += std::to_string(k->keyNo) + (k->allowDuplicates ? "D" : "U") + ":";
    for (const auto& s : k->segments)
      text += std::string(1, ModeLetter(s.mode)) + std::to_string(s.offset) + "+" + std::to_string(s.length) + ",";
    text += ";";
  }
  return text;
}

}  // namespace detail
}  // namespace kovren::isam
