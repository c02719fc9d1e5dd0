// Attribute lists in the byte form of the object geometry block: how the
// chart database stores an object's attributes and how the block carries the
// attributes of nodes and edges.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/util/ByteReader.h"
#include "platform/util/Result.h"

namespace kovren::zeza {

struct GeoAttributeValue {
  int32_t code = 0;
  com::Variant value;
};

// List: count (uint32), then per attribute: code (int32), VARTYPE (uint16)
// and the value, all little-endian:
//   VT_EMPTY                               nothing
//   VT_I1, VT_UI1                          1 byte
//   VT_I2, VT_UI2, VT_BOOL                 2 bytes
//   VT_I4, VT_UI4, VT_INT, VT_R4           4 bytes
//   VT_R8, VT_DATE                         8 bytes
//   VT_BSTR                                count c > 0 (uint32), c UTF-16 units
//   VT_ARRAY | one of the scalar types     count c > 0 (uint32), c elements
//                above except VT_DATE
// A value with nothing to write (an empty string, an empty array, an array
// of another element type, any other type) is written as VT_EMPTY.

// Appends the list to `out`.
void WriteAttributeList(std::span<const GeoAttributeValue> attributes, std::vector<uint8_t>& out);

// Reads a list at the reader's position and moves past it. An error names
// the record and what is wrong ("attribute 3 (code 75): VT_ARRAY|VT_UI2
// count 9 needs 18 bytes, 4 left"); the reader's position is then
// unspecified. At most `maxCount` records are accepted.
util::Result<std::vector<GeoAttributeValue>> ReadAttributeList(util::ByteReader& reader,
                                                               uint32_t maxCount = 65535);

}  // namespace kovren::zeza
