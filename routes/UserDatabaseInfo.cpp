/*
 * Stores byte blocks of varying length in one ISAM file, each under an (id, number) pair written
 * in a fixed part ahead of the data. Reads and rewrites first position on the key, then work on
 * the file's current record, so no other access to the file may come between the two steps.
 * Station records use number 0, while messages use their time in seconds as id and a sequence
 * number within that second. Both kinds share one key, and ListMessages tells them apart by the
 * size of the id alone.
 */
#include "routes/UserDatabaseInfo.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/util/ByteReader.h"

namespace kovren {

namespace {
constexpr int16_t kMessagesPerSecond = 100;
// Exclusive bound: id 1000000001 is listed as a message, 1000000000 ends the listing.
constexpr uint32_t kFirstStoredMessageId = 1000000000u;
}  // namespace

namespace {
// The key fields as the record holds them at offset 2: id, then number.
std::array<uint8_t, 6> IdAndNumber(int32_t id, int16_t number) {
  std::array<uint8_t, 6> bytes{};
  util::PutU32le(bytes.data(), static_cast<uint32_t>(id));
  util::PutU16le(bytes.data() + 4, static_cast<uint16_t>(number));
  return bytes;
}
}  // namespace

isam::IsamFileDef UserDatabaseInfo::Definition(const std::string& path) {
  using isam::SegmentMode;
  // The segments must match the bytes IdAndNumber lays down: four for the id at offset 2, two for
  // the number at offset 6. Both compare as signed, so an id above INT32_MAX sorts before 0.
  return {path, kInfoFixedPart, true, 0x46,
          {{kInfoKey, false, {{2, 4, SegmentMode::SignedInt}, {6, 2, SegmentMode::SignedInt}}}}};
}

int UserDatabaseInfo::Open(const std::string& path) {
  const isam::IsamFileDef def = Definition(path);
  int rc = file_.Open(def);
  if (rc == isam::FileNotFound) rc = file_.Create(def);
  // If the rebuild fails, rc still holds FileCorrupt and the caller gets that.
  if (rc == isam::FileCorrupt) {
    if (isam::IsamFile::Rebuild(def) == 0) rc = file_.Open(def);
  }
  return rc;
}

isam::IsamKey UserDatabaseInfo::KeyOf(int32_t id, int16_t number) const {
  return file_.TransformKey(kInfoKey, IdAndNumber(id, number));
}

std::vector<uint8_t> UserDatabaseInfo::Record(int32_t id, int16_t number, std::span<const uint8_t> data) {
  std::vector<uint8_t> record(kInfoFixedPart + data.size(), 0);
  const std::array<uint8_t, 6> key = IdAndNumber(id, number);
  std::copy(key.begin(), key.end(), record.begin() + 2);
  if (!data.empty()) std::memcpy(record.data() + kInfoFixedPart, data.data(), data.size());
  return record;
}

int UserDatabaseInfo::ReadData(int32_t id, int16_t number, std::vector<uint8_t>& data) {
  if (!file_.isOpen()) return isam::NotOpen;
  std::array<uint8_t, kInfoFixedPart> fixed{};
  int rc = file_.GetRecord(KeyOf(id, number), fixed);
  if (rc != isam::NoError) return rc;
  // The length belongs to the record GetRecord has just made current. The cap bounds the buffer
  // whatever length the file reports.
  const uint32_t length = std::min(file_.GetVLen(), kMaxInfoRecord);
  std::vector<uint8_t> whole(length);
  rc = file_.ReReadVRecord(whole);
  if (rc != isam::NoError) return rc;
  // A record shorter than the fixed part gives empty data instead of an iterator past the end. On
  // the error returns above, data is left as it was.
  data.assign(whole.begin() + std::min<size_t>(kInfoFixedPart, whole.size()), whole.end());
  return isam::NoError;
}

int UserDatabaseInfo::WriteData(int32_t id, int16_t number, std::span<const uint8_t> data) {
  if (!file_.isOpen()) return isam::NotOpen;
  // The fixed part counts towards the limit, because ReadData caps the whole record at
  // kMaxInfoRecord and would cut a longer one.
  if (data.size() > kMaxInfoRecord - kInfoFixedPart) return isam::BadLength;
  const std::vector<uint8_t> record = Record(id, number, data);
  std::array<uint8_t, kInfoFixedPart> fixed{};
  // The lookup also makes the old record current, which is the one the rewrite replaces.
  if (file_.GetRecord(KeyOf(id, number), fixed) == isam::NoError) return file_.ReWriteVRecord(record);
  return file_.AddVRecord(record);
}

int UserDatabaseInfo::AddData(int32_t id, int16_t number, std::span<const uint8_t> data) {
  if (!file_.isOpen()) return isam::NotOpen;
  if (data.size() > kMaxInfoRecord - kInfoFixedPart) return isam::BadLength;
  return file_.AddVRecord(Record(id, number, data));
}

bool UserDatabaseInfo::ReadStationRecord(uint32_t key, uint8_t* out, size_t size) {
  std::vector<uint8_t> data;
  if (ReadData(static_cast<int32_t>(key), 0, data) != isam::NoError) return false;
  // A shorter stored record still returns true and leaves the rest of out untouched, so callers
  // preset it or use ReadStationRecordBytes.
  std::memcpy(out, data.data(), std::min(size, data.size()));
  return true;
}

int UserDatabaseInfo::ReadStationRecordBytes(uint32_t key, uint8_t* out, size_t size) {
  std::vector<uint8_t> data;
  if (ReadData(static_cast<int32_t>(key), 0, data) != isam::NoError) return -1;
  // With 10 bytes stored and room for 64 the result is 10; 0 means a record without data, -1 a
  // failed read.
  const size_t n = std::min(size, data.size());
  std::memcpy(out, data.data(), n);
  return static_cast<int>(n);
}

bool UserDatabaseInfo::WriteStationRecord(uint32_t key, const uint8_t* record, size_t size) {
  return WriteData(static_cast<int32_t>(key), 0, std::span<const uint8_t>(record, size)) == isam::NoError;
}

bool UserDatabaseInfo::AddMessage(uint32_t unixTime, std::string_view text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  if (data.size() > kMaxInfoRecord - kInfoFixedPart) {
    // The readers take no more than this; the text's end is cut.
    data.resize(kMaxInfoRecord - kInfoFixedPart);
    data.back() = 0;
  }
  // Messages of one second are kept apart by their sequence number.
  for (int16_t number = 0; number < kMessagesPerSecond; ++number) {
    const int rc = AddData(static_cast<int32_t>(unixTime), number, data);
    // Only a taken number leads to another try: the third message of a second meets two duplicates
    // and gets number 2. Other errors end the loop at once, and a second with all 100 numbers
    // taken returns false.
    if (rc != isam::DuplicateKey) return rc == isam::NoError;
  }
  return false;
}

std::vector<AisInfoStore::StoredMessage> UserDatabaseInfo::ListMessages(uint32_t newestId, uint32_t deleteBefore) {
  std::vector<StoredMessage> out;
  if (!file_.isOpen()) return out;
  std::array<uint8_t, kInfoFixedPart> fixed{};
  // INT16_MAX puts the start after the last message of newestId, so the whole second is included,
  // and the list runs from newest to oldest. newestId must not exceed INT32_MAX, or it turns
  // negative and the walk starts below the messages.
  int rc = file_.GetLTERecord(KeyOf(static_cast<int32_t>(newestId), INT16_MAX), fixed);
  while (rc == isam::NoError) {
    const auto id = static_cast<uint32_t>(util::GetU32le(&fixed[2]));
    const auto number = static_cast<int16_t>(util::GetU16le(&fixed[6]));
    if (id <= kFirstStoredMessageId) break;
    if (id < deleteBefore) {
      file_.DeleteVRecord();
      // The deleted record can't serve as the base for PreviousRecord, so the walk resumes from
      // its key. The strictly lower key also keeps the loop moving if the deletion failed.
      rc = file_.GetLTRecord(KeyOf(static_cast<int32_t>(id), number), fixed);
      continue;
    }
    const uint32_t length = std::min(file_.GetVLen(), kMaxInfoRecord);
    std::vector<uint8_t> whole(length);
    if (file_.ReReadVRecord(whole) == isam::NoError && whole.size() > kInfoFixedPart) {
      const char* text = reinterpret_cast<const char*>(whole.data() + kInfoFixedPart);
      // strnlen stops at the end of the record when the stored text has no terminating zero.
      out.push_back({id, number, std::string(text, strnlen(text, whole.size() - kInfoFixedPart))});
    }
    rc = file_.PreviousRecord(kInfoKey, fixed);
  }
  return out;
}

}  // namespace kovren
