// The info file of the user database ("\Data_A\info" under the program
// folder): variable-length records of free texts and data kept per object.
//
// Record (little-endian): 0, 2 bytes reserved; 2, 4 bytes id (an object id,
// an AIS station key, or for received AIS messages the time of storing in
// seconds since 1970); 6, 2 bytes number (0 for an object's own record);
// then the data: a text and its terminating zero, or a station's 50-byte
// record. Key 7 is id + number (signed integers), unique. Readers take at
// most kMaxInfoRecord bytes.
//
// The AIS input keeps here the records of meteorological and hydrological
// stations (key: station key, number 0; 58 bytes in all) and the received
// safety messages (key: time of storing, number 0; "first line\ntext").
//
// Threads: main thread only (one current record per file).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/IsamFile.h"
#include "targets/table/TargetInputHooks.h"

namespace kovren {

inline constexpr uint32_t kInfoFixedPart = 8;
inline constexpr uint32_t kMaxInfoRecord = 4808;
inline constexpr int kInfoKey = 7;

class UserDatabaseInfo : public AisInfoStore {
 public:
  static isam::IsamFileDef Definition(const std::string& path);

  // Opens the file at `path`, creating it when missing; an ISAM error
  // number (0 success).
  int Open(const std::string& path);
  void Close() { file_.Close(); }
  bool isOpen() const { return file_.isOpen(); }
  isam::IsamFile& File() { return file_; }

  // The data behind the fixed part of the record (id, number), at most
  // kMaxInfoRecord - 8 bytes of it; NotFound when there is none.
  int ReadData(int32_t id, int16_t number, std::vector<uint8_t>& data);
  // Replaces the data of record (id, number), or adds the record.
  int WriteData(int32_t id, int16_t number, std::span<const uint8_t> data);
  // Adds record (id, number); DuplicateKey when it exists.
  int AddData(int32_t id, int16_t number, std::span<const uint8_t> data);

  bool ReadStationRecord(uint32_t key, uint8_t* out, size_t size) override;
  int ReadStationRecordBytes(uint32_t key, uint8_t* out, size_t size) override;
  bool WriteStationRecord(uint32_t key, const uint8_t* record, size_t size) override;
  // Stores the text with its terminating zero.
  bool AddMessage(uint32_t unixTime, std::string_view text) override;
  std::vector<StoredMessage> ListMessages(uint32_t newestId, uint32_t deleteBefore) override;

 private:
  isam::IsamKey KeyOf(int32_t id, int16_t number) const;
  static std::vector<uint8_t> Record(int32_t id, int16_t number, std::span<const uint8_t> data);
  isam::IsamFile file_;
};

}  // namespace kovren
