// Key forms of the ISAM layer: turning key segments of a record (or a key
// value in record form) into index form, whose byte-wise order is the key
// order, and checking file definitions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/isam/IsamFile.h"

namespace kovren::isam::detail {

// Length of the position suffix of keys that allow duplicates.
inline constexpr uint32_t kPosSuffixLength = 4;

// Longest key value accepted (sum of segment lengths).
inline constexpr uint32_t kMaxKeyValueLength = 1024;

// Largest fixed record or fixed part.
inline constexpr uint32_t kMaxRecordLength = 65536;

// Empty when `def` is usable, else why not.
std::string CheckDefinition(const IsamFileDef& def);

// Index form of a key value given in record form (the segments one after
// the other). Takes as many segments as `value` holds; a value that ends
// inside an integer segment fails. `partial` tells whether fewer bytes than
// the value length were given. Bytes beyond the value length are ignored.
bool TransformValue(const KeyDef& key, std::span<const uint8_t> value, std::vector<uint8_t>& out,
                    bool& partial);

// Index form of the key of a record (without the duplicate suffix). The
// record must cover every segment (CheckDefinition guarantees it for
// records of at least the record length).
std::vector<uint8_t> KeyFromRecord(const KeyDef& key, std::span<const uint8_t> record);

// Appends the position suffix: 4 bytes, big-endian, so duplicates order by
// position.
void AppendPosition(std::vector<uint8_t>& key, uint32_t pos);

// Canonical text of the key definitions, stored in the file so that an
// index built for other keys is recognised.
std::string DescribeKeys(const IsamFileDef& def);

}  // namespace kovren::isam::detail
