#include "routes/ReceivedUserObjects.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/LineFiles.h"
#include "routes/UserDatabase.h"
#include "sensors/BearingStreamerSentences.h"

namespace kovren {

namespace {

// The ids of received temporary objects (range code 10).
constexpr uint32_t kReceivedFirst = 200000, kReceivedEnd = 210000;
// Column of the name in the prepared text.
constexpr size_t kNameColumn = 40;
constexpr int kStoreAttempts = 20;
// The globe in position units (1/600000 degree). The parser holds a value
// past the 32-bit range at the limit, so "59302000,N" (59 degrees and
// 302000 minutes) arrives as 2147483647: such a position is refused, not
// stored (nor moved north from there).
constexpr int64_t kMaxLatitude = 90 * 600000, kMaxLongitude = 180 * 600000;
// P positions carry a 5-unit bias.
constexpr int64_t kPointBias = 5;
// Colour numbers to colour codes: the line files' table, but 10 stays 10.
constexpr uint16_t kReceivedColours[14] = {6, 1, 2, 3, 4, 5, 6, 6, 2, 5, 10, 3, 6, 4};

// The open point sequence: the line whose points the $PKVRP sentences are.
struct PointSequence {
  bool open = false;
  uint32_t id = 0;
  uint16_t number = 0;
  bool critical = false;  // kind 30: points carry 9999 in cp_value
};
PointSequence Sequence;

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

std::string_view Trimmed(std::string_view raw) {
  const size_t star = raw.find('*');
  if (star != std::string_view::npos) raw = raw.substr(0, star);
  while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.remove_suffix(1);
  return raw;
}

// Removes every received object (ids 200000..209999) with its points; its
// info stays.
void RemoveReceivedObjects() {
  std::vector<std::pair<uint16_t, uint32_t>> objects;
  std::array<uint8_t, 4> from{};
  util::PutU32le(from.data(), kReceivedFirst);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyId, from), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.id >= kReceivedEnd) break;
    objects.emplace_back(r.type, r.id);
    rc = UserDb.id.NextRecord(kIdKeyId, buffer);
  }
  for (const auto& [type, id] : objects) {
    IdRecord r;
    if (ReadIdRecord(type, id, r) == isam::NoError) UserDb.id.DeleteRecord();
    std::array<uint8_t, 6> key{};
    util::PutU32le(&key[0], id);
    std::array<uint8_t, kPointRecordSize> point{};
    int prc = UserDb.point.GetGTERecord(UserDb.point.TransformKey(kPointKey, key), point);
    while (prc == isam::NoError && PointRecord::Decode(point).id == id) {
      UserDb.point.DeleteRecord();
      prc = UserDb.point.NextRecord(kPointKey, point);
    }
  }
  util::OutputDebugString(util::Format("$PKVRS 100: %zu received objects removed", objects.size()));
}

// Why a position is no place on the globe, naming the sentence's fields;
// empty when it is one. `bias` widens the limits.
std::string PositionFault(int64_t lat, int64_t lon, int64_t bias, const char* latField, const char* lonField) {
  if (lat > kMaxLatitude + bias || lat < -(kMaxLatitude + bias))
    return std::string(latField) + ": latitude outside -90..90 degrees";
  if (lon > kMaxLongitude + bias || lon < -(kMaxLongitude + bias))
    return std::string(lonField) + ": longitude outside -180..180 degrees";
  return {};
}

bool ReceivePoint(std::string_view raw) {
  if (!Sequence.open || !UserDb.point.isOpen()) return false;
  if (Sequence.number == 0xFFFF) return false;
  const LstPoint p = ParsePointLine(raw);
  if (const std::string fault = PositionFault(p.lat, p.lon, kPointBias, "field 2", "field 4"); !fault.empty()) {
    util::OutputDebugString("$PKVRP refused: " + fault + ": " + std::string(raw.substr(0, 80)));
    return false;
  }
  PointBuffer = {};
  PointBuffer.id = Sequence.id;
  PointBuffer.number = ++Sequence.number;
  PointBuffer.lat = p.lat;
  PointBuffer.lon = p.lon;
  PointBuffer.time = Now();
  if (Sequence.critical) PointBuffer.w[kPtCpValue] = 9999;
  return SavePoint() != SavePointResult::Failed;
}

bool ReceiveObject(std::string_view raw, const std::string& prepared) {
  const LstSingleFields f = ParseSingleLine(raw);
  const char* refused = !f.ok                           ? "a number missing or no E/W in field 6"
                        : f.kind < 0 || f.kind > 199    ? "field 1: kind outside 0..199"
                        : f.colour < 0 || f.colour > 99 ? "field 2: colour outside 0..99"
                                                        : nullptr;
  if (refused) {
    util::OutputDebugString(std::string("$PKVRS refused: ") + refused + ": " + std::string(raw.substr(0, 80)));
    return false;
  }
  if (f.kind == 100) {
    RemoveReceivedObjects();
    return true;
  }
  if (const std::string fault = PositionFault(f.lat, f.lon, 0, "field 3", "field 5"); !fault.empty()) {
    util::OutputDebugString("$PKVRS refused: " + fault + ": " + std::string(raw.substr(0, 80)));
    return false;
  }
  const bool temporary = f.kind > 100;
  const int kind = static_cast<int>(temporary ? f.kind - 100 : f.kind);
  IdRecord object;
  object.kind = f.colour < 14 ? kReceivedColours[f.colour] : kLstUnlistedColourCode;
  object.lat1 = f.lat;
  object.lon1 = f.lon;
  ApplySingleKind(kind, object);
  if (kind == 30) object.kind += 10;
  object.time = Now();
  // The name is what follows column 40, when the text reaches that far.
  if (prepared.size() > kNameColumn) object.SetName(std::string_view(prepared).substr(kNameColumn));
  UserDatabaseLineStore store;
  bool stored = false;
  // Add mode: a received object never replaces a stored one at its place;
  // it moves north one unit instead, but not past the pole.
  for (int attempt = 0; attempt < kStoreAttempts && !stored; ++attempt) {
    stored = store.StoreObject(object, temporary ? 10 : 5, true);
    if (!stored && object.lat1 >= kMaxLatitude) break;
    if (!stored) object.lat1 += 1;
  }
  if (!stored) {
    util::OutputDebugString(util::Format("$PKVRS kind %d not stored after %d attempts", kind, kStoreAttempts));
    return false;
  }
  // A line's points follow; the points of a line that was not stored are
  // dropped (there is no id to store them under).
  if (kind == 20 || kind == 30) Sequence = {true, object.id, 0, kind == 30};
  return true;
}

}  // namespace

std::string PrepareUserDataSentence(std::string_view raw) {
  raw = Trimmed(raw);
  std::string out;
  out.reserve(raw.size() + 16);
  bool fieldEmpty = false;  // the field after a comma is empty so far
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == ',') {
      if (fieldEmpty) out += '0';
      out += ' ';
      fieldEmpty = true;
      continue;
    }
    fieldEmpty = false;
    out += c == ' ' ? '_' : c;
  }
  if (fieldEmpty) out += '0';
  for (size_t i = 13; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x92) out[i] = static_cast<char>(0xC6);
    if (b == 0x9D) out[i] = static_cast<char>(0xD8);
    if (b == 0x8F) out[i] = static_cast<char>(0xC5);
  }
  return out;
}

bool ReceiveUserDataSentence(std::string_view raw) {
  raw = Trimmed(raw);
  const std::string prepared = PrepareUserDataSentence(raw);
  if (raw.substr(0, 6) == "$PKVRP") return ReceivePoint(raw);
  Sequence = {};
  if (raw.substr(0, 6) != "$PKVRS") return false;
  if (!UserDb.id.isOpen()) return false;
  return ReceiveObject(raw, prepared);
}

void ResetReceivedUserObjects() { Sequence = {}; }

void InstallUserDataReception() { BearingInput.receiveUserData = &ReceiveUserDataSentence; }

}  // namespace kovren
