// The companion object of a chart database (IGeoDatabaseCompanion.h).
#pragma once

#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDatabaseCompanion.h"

namespace kovren::zeza {

class GeoDatabaseCompanion final : public com::ComObject<IGeoDatabaseCompanion> {
 public:
  static com::ComPtr<GeoDatabaseCompanion> Create();

  HRESULT Bind(IGeoDatabase* database) override;
  HRESULT GetDatabase(IGeoDatabase** database) override;
  HRESULT ImportCell(const char16_t* path, uint32_t* objectCount) override;

 private:
  std::mutex lock_;
  com::ComPtr<GeoDatabase> database_;
  com::ComPtr<IGeoDatabase> bound_;  // the pointer Bind was given
};

}  // namespace kovren::zeza
