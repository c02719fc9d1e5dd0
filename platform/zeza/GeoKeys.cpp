/*
 * Builds and splits 16-byte keys: an object's long name fills bytes 0 to 7 and its dataset's name
 * bytes 8 to 15, so objects of one dataset share the second half.
 */
#include "platform/zeza/GeoKeys.h"

#include <algorithm>
#include <cstring>

namespace kovren::zeza {

ObjectKey DataSetKey(std::string_view name) {
  ObjectKey k;
  std::memcpy(k.bytes.data() + 8, name.data(), std::min<size_t>(name.size(), 8));
  return k;
}

std::string DataSetNameOf(const ObjectKey& key) {
  const uint8_t* half = key.bytes.data() + 8;
  if (std::all_of(half, half + 8, [](uint8_t b) { return b == 0; })) half = key.bytes.data();
  // The limit of 8 is needed because a full 8-character name has no zero byte after it.
  size_t n = 0;
  while (n < 8 && half[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(half), n);
}

ObjectKey ObjectKeyOf(const LongName& longName, std::string_view dataSetName) {
  ObjectKey k = DataSetKey(dataSetName);
  std::memcpy(k.bytes.data(), longName.data(), 8);
  return k;
}

LongName LongNameOf(const ObjectKey& key) {
  LongName n;
  std::memcpy(n.data(), key.bytes.data(), 8);
  return n;
}

bool SameDataSetName(const ObjectKey& a, const ObjectKey& b) {
  return std::memcmp(a.bytes.data() + 8, b.bytes.data() + 8, 8) == 0;
}

}  // namespace kovren::zeza
