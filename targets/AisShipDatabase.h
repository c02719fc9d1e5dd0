// The AIS ship database ("\Replay\aisinfo" under the program folder): the
// static data of every AIS station seen, one fixed 84-byte record per MMSI,
// written by the target table update and searched by the AIS ship database
// window.
//
// Record (little-endian):
//   0   2   reserved
//   2  78   the station's static block as the target table holds it: MMSI
//           at 2, IMO number at 6, call sign at 10 (8 bytes), name at 18
//           (21 bytes), ..., database status at 73 (99), time of writing
//           at 74 (seconds since 1970)
//  80   1   class code
//  81   1   spare
//  82   2   IMO field of the target record (low 16 bits)
// Keys: 11 the first 12 bytes of the name (case-folded text, duplicates),
// 12 the MMSI (signed, unique), 13 the IMO number (signed, duplicates),
// 14 the call sign (case-folded text, duplicates).
//
// Threads: main thread only (the file's one current record is shared by
// its readers and writers).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam/IsamFile.h"
#include "routes/UserDatabase.h"
#include "targets/table/TargetInputHooks.h"

namespace kovren {

inline constexpr uint32_t kAisRecordSize = 84;
using AisRecord = std::array<uint8_t, kAisRecordSize>;

// Key numbers of the file.
inline constexpr int kAisKeyName = 11;
inline constexpr int kAisKeyMmsi = 12;
inline constexpr int kAisKeyImo = 13;
inline constexpr int kAisKeyCallSign = 14;

class AisShipDatabase : public AisShipStore {
 public:
  static isam::IsamFileDef Definition(const std::string& path);
  static void Encode(const AisShipEntry& entry, AisRecord& record);
  static AisShipEntry Decode(const AisRecord& record);

  // Opens the file at `path`, creating it when missing; an ISAM error
  // number (0 success).
  int Open(const std::string& path);
  void Close() { file_.Close(); }
  bool isOpen() const { return file_.isOpen(); }
  isam::IsamFile& File() { return file_; }

  bool Find(int32_t mmsi, AisShipEntry& out) override;
  bool Store(const AisShipEntry& entry) override;

  // The search of the ship database window, in the order of `key` (11
  // name, 12 MMSI, 13 IMO, 14 call sign) from the value typed for it (the
  // name's first 12 and the call sign's first 8 characters; the MMSI and
  // IMO number as leading decimal digits, 0 without any): `up` gives the
  // first vessel at or after the value, else the last at or before it.
  // False when there is none (`out` is left as it was).
  bool SearchFrom(int key, const std::string& typed, bool up, AisShipEntry& out);
  // A step from the vessel with `mmsi` to the next (`up`) or previous one
  // in the order of `key`. A vessel that is not in the file is replaced by
  // the first at or after its MMSI. False when there is none.
  bool Step(int key, int32_t mmsi, bool up, AisShipEntry& out);

 private:
  isam::IsamFile file_;
  AisRecord buffer_{};  // the file's record buffer
};

// The search value of `key` for a typed text, as SearchFrom uses it.
std::vector<uint8_t> AisSearchValue(int key, const std::string& typed);

// The program's AIS ship database, opened with the user database at
// start-up: InitUserDatabase(AisShipFile()) opens it in the user
// database's open/rebuild/create sequence and, once it is open, makes it the
// target input's ship store. Never destroyed (closed by the shutdown's
// CloseIsam), as the user database's files.
extern AisShipDatabase& AisShips;
ExtraUserFile AisShipFile();

}  // namespace kovren
