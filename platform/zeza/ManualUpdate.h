// The manual-update object (IManualUpdate.h).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"

namespace kovren::zeza {

class ManualUpdate final : public com::ComObject<IManualUpdate> {
 public:
  static com::ComPtr<ManualUpdate> Create();

  // Also answers IGeoDatabase (and IGeoDatabase2) with the attached
  // database: the database that shows the corrections.
  HRESULT QueryInterface(const com::IID& riid, void** out) override;

  HRESULT GetDatabase(IGeoDatabase** database, void* reserved) override;
  HRESULT Attach(IGeoDatabase* database, uint32_t reserved) override;
  HRESULT GetDatabaseName(std::u16string* name) override;
  HRESULT EnumDataSets(IEnumObjectKeys** keys) override;
  HRESULT EnumUpdates(const ObjectKey* dataSet, IEnumGeoObjects** updates) override;
  HRESULT EnumRemoved(const ObjectKey* dataSet, IEnumGeoObjects** objects) override;
  HRESULT Update(const ObjectKey* dataSet, const ObjectKey* object, int32_t operation,
                 int32_t classCode, uint32_t attributeCount, const int32_t* codes,
                 const com::Variant* values, int32_t primitive, const com::Variant* geometry,
                 ObjectKey* newKey) override;
  HRESULT AddRelation(const ObjectKey* dataSet, const ObjectKey* object, const ObjectKey* part,
                      int32_t reserved1, int32_t reserved2) override;
  HRESULT Commit(const ObjectKey* dataSet) override;
  HRESULT Reject(int32_t mode, const ObjectKey* dataSet, const ObjectKey* object) override;
  HRESULT GetOptions(uint32_t* flags) override;
  HRESULT SetOptions(uint32_t flags) override;

 private:
  // What a dataset has staged since its last commit.
  struct Staged {
    std::vector<Correction> corrections;
  };

  // The dataset an update goes to; empty with the reason in *why.
  std::string DataSetFor(const ObjectKey* dataSet, const ObjectKey* object, int32_t operation,
                         const std::vector<uint8_t>& geometry, std::string* why) const;
  // The chart object a key stands for (an update object: the object it
  // changes); nullopt when neither the store nor the staging has it.
  std::optional<LongName> TargetOf(const std::string& dataSet, const LongName& name) const;
  // Drops a dataset's staging after a failure and says why.
  HRESULT Refuse(const std::string& dataSet, const std::string& why, HRESULT hr);
  HRESULT WriteCorrections(const std::string& dataSet, std::span<const Correction> add,
                           std::span<const int64_t> remove);
  // The objects `pick` takes (a null one: none) of the stored corrections of
  // a dataset, for the enumerations of call `call`.
  using ObjectPicker = std::function<com::ComPtr<IGeoObject>(const Correction&, const std::string& dataSet)>;
  HRESULT EnumCorrected(const char* call, const ObjectKey* dataSet, IEnumGeoObjects** out, const ObjectPicker& pick);
  // The store's corrections of a dataset ("" all of them); nullopt when the
  // store cannot be read, named with the call in the debug output.
  std::optional<std::vector<Correction>> StoredCorrections(const char* call, const std::string& dataSet) const;

  mutable std::mutex lock_;
  com::ComPtr<GeoDatabase> database_;
  com::ComPtr<IGeoDatabase> attached_;  // the pointer Attach was given
  std::map<std::string, Staged> staged_;
  uint32_t options_ = 0;
};

}  // namespace kovren::zeza
