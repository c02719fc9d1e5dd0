/*
 * Keeps ship entries in an indexed file and finds them again by MMSI or in the order of one of
 * four keys. Encode and Decode translate between an entry and the raw record; Store and Find go by
 * MMSI, SearchFrom starts from a typed value and Step moves on from a known vessel. The lookups
 * and Store share buffer_ and the file's current record, so each call overwrites what the last one
 * read. They return false while the file is not open.
 */
#include "targets/AisShipDatabase.h"

#include <cstdlib>

#include <cstring>

#include "platform/util/ByteReader.h"

namespace kovren {

namespace {

constexpr size_t kStaticAt = 2;
constexpr size_t kClassAt = 80;
constexpr size_t kImoAt = 82;

std::array<uint8_t, 4> Le32(int32_t v) {
  std::array<uint8_t, 4> b{};
  util::PutU32le(b.data(), static_cast<uint32_t>(v));
  return b;
}

}  // namespace

isam::IsamFileDef AisShipDatabase::Definition(const std::string& path) {
  using isam::SegmentMode;
  // The segments are {offset, length, mode} in the record, so each offset is the field's place in
  // the static block plus kStaticAt: the name, at 16 in the block, is at 18 here. A change to the
  // block's layout has to be made here too.
  return {path, kAisRecordSize, false, 0x42,
          {{kAisKeyName, true, {{18, 12, SegmentMode::UpperText}}},
           {kAisKeyMmsi, false, {{2, 4, SegmentMode::SignedInt}}},
           {kAisKeyImo, true, {{6, 4, SegmentMode::SignedInt}}},
           {kAisKeyCallSign, true, {{10, 8, SegmentMode::UpperText}}}}};
}

void AisShipDatabase::Encode(const AisShipEntry& entry, AisRecord& record) {
  // The static block's memory layout is the record's (little-endian hosts).
  std::memcpy(record.data() + kStaticAt, &entry.block, kAisStaticBlockSize);
  record[kClassAt] = entry.classCode;
  record[kClassAt + 1] = 0;
  // Values above 65535 do not survive: 70000 would read back as 4464.
  util::PutU16le(record.data() + kImoAt, static_cast<uint16_t>(entry.imoField));
}

AisShipEntry AisShipDatabase::Decode(const AisRecord& record) {
  AisShipEntry entry;
  std::memcpy(static_cast<void*>(&entry.block), record.data() + kStaticAt, kAisStaticBlockSize);
  // Texts read from the file end inside their fields.
  entry.block.callSign[sizeof entry.block.callSign - 1] = 0;
  entry.block.name[sizeof entry.block.name - 1] = 0;
  entry.block.destination[sizeof entry.block.destination - 1] = 0;
  entry.classCode = record[kClassAt];
  entry.imoField = util::GetU16le(record.data() + kImoAt);
  return entry;
}

int AisShipDatabase::Open(const std::string& path) {
  const isam::IsamFileDef def = Definition(path);
  int rc = file_.Open(def);
  if (rc == isam::FileNotFound) rc = file_.Create(def);
  if (rc == isam::FileCorrupt) {
    // Opening is tried once more after a successful rebuild; when the rebuild fails, the caller
    // gets FileCorrupt.
    if (isam::IsamFile::Rebuild(def) == 0) rc = file_.Open(def);
  }
  return rc;
}

bool AisShipDatabase::Find(int32_t mmsi, AisShipEntry& out) {
  if (!file_.isOpen()) return false;
  const auto value = Le32(mmsi);
  const isam::IsamKey key = file_.TransformKey(kAisKeyMmsi, value);
  if (file_.GetRecord(key, buffer_) != isam::NoError) return false;
  out = Decode(buffer_);
  return true;
}

bool AisShipDatabase::Store(const AisShipEntry& entry) {
  if (!file_.isOpen()) return false;
  const auto value = Le32(entry.block.staticMmsi);
  const isam::IsamKey key = file_.TransformKey(kAisKeyMmsi, value);
  // This read does more than test for the MMSI: it makes the ship's record the current one, which
  // ReWriteRecord then replaces.
  if (file_.GetRecord(key, buffer_) == isam::NoError) {
    // The two leading bytes stay as the file holds them.
    Encode(entry, buffer_);
    return file_.ReWriteRecord(buffer_) == isam::NoError;
  }
  // The buffer may still hold another ship's record, and Encode does not write the two leading
  // bytes.
  buffer_.fill(0);
  Encode(entry, buffer_);
  return file_.AddRecord(buffer_) == isam::NoError;
}

std::vector<uint8_t> AisSearchValue(int key, const std::string& typed) {
  auto text = [&](size_t width) {
    std::vector<uint8_t> v(width, 0);
    // Zeros fill the rest of the key, so "AB" sorts before every longer name that begins with it,
    // and a search upwards reaches the first of those names.
    for (size_t i = 0; i < width && i < typed.size(); ++i) v[i] = static_cast<uint8_t>(typed[i]);
    return v;
  };
  auto number = [&] {
    const int32_t n = static_cast<int32_t>(std::strtol(typed.c_str(), nullptr, 10));
    const auto bytes = Le32(n);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  switch (key) {
    case kAisKeyName: return text(12);
    case kAisKeyCallSign: return text(8);
    default: return number();
  }
}

bool AisShipDatabase::SearchFrom(int key, const std::string& typed, bool up, AisShipEntry& out) {
  if (!file_.isOpen() || key < kAisKeyName || key > kAisKeyCallSign) return false;
  const isam::IsamKey k = file_.TransformKey(key, AisSearchValue(key, typed));
  const int rc = up ? file_.GetGTERecord(k, buffer_) : file_.GetLTERecord(k, buffer_);
  if (rc != isam::NoError) return false;
  out = Decode(buffer_);
  return true;
}

bool AisShipDatabase::Step(int key, int32_t mmsi, bool up, AisShipEntry& out) {
  if (!file_.isOpen() || key < kAisKeyName || key > kAisKeyCallSign) return false;
  const auto value = Le32(mmsi);
  const isam::IsamKey k = file_.TransformKey(kAisKeyMmsi, value);
  // Reading by MMSI sets the position from which the next or previous record in the order of `key`
  // is taken. When the vessel is missing there is no such position, so the fallback goes by MMSI
  // whatever `key` and `up` are.
  int rc = file_.GetRecord(k, buffer_);
  if (rc == isam::NoError)
    rc = up ? file_.NextRecord(key, buffer_) : file_.PreviousRecord(key, buffer_);
  else
    rc = file_.GetGTERecord(k, buffer_);
  if (rc != isam::NoError) return false;
  out = Decode(buffer_);
  return true;
}

AisShipDatabase& AisShips = *new AisShipDatabase;

ExtraUserFile AisShipFile() {
  ExtraUserFile file;
  // The user database opens this object's own file, so Find and Store work afterwards without a
  // call to Open.
  file.file = &AisShips.File();
  file.definition = AisShipDatabase::Definition;
  file.onOpened = [] { TargetHooks.aisShips = &AisShips; };
  return file;
}

}  // namespace kovren
