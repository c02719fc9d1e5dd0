// The update history of a database's chart objects, for the update
// review: the records that changed an object (the last import of its
// dataset, then the kept manual corrections in commit order) and the
// object as it stood before each of them. A database object answers it
// (QueryInterface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoObject;

// What one record did to one chart object.
struct UpdateRecordElement {
  ObjectKey object;         // the chart object (its long name, then its dataset's name)
  int32_t classCode = -1;   // of the object, or of its state before for a deleted one
  std::string acronym;      // the class acronym
  bool changed = true;      // the record changed the object
  uint32_t status = 0;      // GEOSTATUS_ADDED, _DELETED, _MOVED or _MODIFIED (property 0 of an object)
  uint32_t supersedes = 0;  // a record of the same object this one takes back; 0 none
};

struct UpdateRecord {
  uint32_t number = 0;  // 1 upward along the object's history
  double date = 0;      // OLE date: the dataset's update date for an import, the commit date of a correction
  std::vector<UpdateRecordElement> elements;
};

class IUpdateHistory : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{7E3A61C2-5B08-4F1D-9C27-4D0B8E2A6F31}");

  // The records that changed the object of `object` (bytes 0 to 7 its long
  // name, 8 to 15 its dataset's name, or zero: the first dataset in which
  // updates changed an object of that long name), oldest first; each
  // element names the object with its dataset. S_FALSE and none when no
  // update changed it; E_FAIL when the store cannot be read.
  virtual HRESULT GetUpdateRecords(const ObjectKey& object, std::vector<UpdateRecord>* records) = 0;
  // The object as it stood before record `number` of its history, one
  // reference; E_INVALIDARG when it had no state then (an added object)
  // or there is no such record.
  virtual HRESULT GetObjectBefore(const ObjectKey& object, uint32_t number, IGeoObject** state) = 0;

 protected:
  ~IUpdateHistory() = default;
};

}  // namespace kovren::zeza
