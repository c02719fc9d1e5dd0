// The user database as the store of the LST reader: the duplicate rule of
// imported objects and the info texts.
#include <algorithm>
#include <array>
#include <string>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/LineFiles.h"
#include "routes/TDlgCopy.h"

namespace kovren {

bool UserDatabaseLineStore::StoreObject(IdRecord& record, int rangeCode, bool addMode) {
  // An object of the type at the same first position (key 2).
  std::array<uint8_t, 10> key{};
  util::PutU16le(&key[0], record.type);
  util::PutU32le(&key[2], static_cast<uint32_t>(record.lat1));
  util::PutU32le(&key[6], static_cast<uint32_t>(record.lon1));
  std::array<uint8_t, kIdRecordSize> buffer{};
  if (UserDb.id.GetRecord(UserDb.id.TransformKey(kIdKeyTypePos, key), buffer) == isam::NoError) {
    const IdRecord stored = IdRecord::Decode(buffer);
    if (stored.time == record.time || addMode) return false;
    if (record.time < stored.time) {
      if (replaceAnswer != 3 && replaceAnswer != 4) replaceAnswer = askReplace ? askReplace(stored, record) : DlgCopy ? DlgCopy->Ask(stored, record) : 0;
      if (replaceAnswer == 2 || replaceAnswer == 4) return false;
    }
    DeleteUserObject(stored.type, stored.id);
  }
  if (rangeCode > 0) record.id = AllocateUserObjectId(rangeCode);
  if (RouteReplicationOn && (rangeCode == 0 || rangeCode == 2)) record.kind = 27;
  IdBuffer = record;
  const int rc = UserDb.id.AddRecord(IdBuffer.Encode());
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("LST import: object type %u at %d/%d not stored (%d)", record.type,
                                         record.lat1, record.lon1, rc));
    return false;
  }
  return true;
}

void UserDatabaseLineStore::StorePoint(const PointRecord& point) {
  PointBuffer = point;
  SavePoint();
}

void UserDatabaseLineStore::AppendInfo(uint32_t id, uint16_t number, std::string_view line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '}') {
      text += "\r\n";
      ++i;
    } else {
      text += line[i];
    }
  }
  std::vector<uint8_t> old;
  const auto signedId = static_cast<int32_t>(id);
  const auto signedNumber = static_cast<int16_t>(number);
  std::string whole = text;
  if (UserDb.info.ReadData(signedId, signedNumber, old) == isam::NoError) {
    std::string previous(old.begin(), old.end());
    previous.resize(strnlen(previous.c_str(), previous.size()));
    whole = previous + "\r\n" + text;
  }
  if (whole.size() > kLstMaxInfo - 1) whole.resize(kLstMaxInfo - 1);
  std::vector<uint8_t> data(whole.begin(), whole.end());
  data.push_back(0);
  const int rc = UserDb.info.WriteData(signedId, signedNumber, data);
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("LST import: info of %u/%u not stored (%d)", id, number, rc));
}

void UserDatabaseLineStore::AddAttached(IdRecord& record) {
  record.id = AllocateUserObjectId(5);
  record.type = kObjRouteAttached;
  record.length = 0;
  IdBuffer = record;
  const int rc = UserDb.id.AddRecord(IdBuffer.Encode());
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("LST import: route-attached object of route %u not stored (%d)",
                                         record.time, rc));
}

void UserDatabaseLineStore::RouteStored(uint32_t id, const std::string&) {
  if (ActiveRoute && ActiveRoute->number == 0) ActiveRoute->number = static_cast<int32_t>(id);
}

}  // namespace kovren
