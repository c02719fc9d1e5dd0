// The viewing-group filter (class CLSID_ViewingGroupFilter).
#pragma once

#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IViewingGroupFilter.h"
#include "platform/zeza/ViewingGroups_p.h"

namespace kovren::zeza {

// Any thread may call it (IViewingGroupFilter.h).
class ViewingGroupFilter final : public com::ComObject<IViewingGroupFilter> {
 public:
  static com::ComPtr<ViewingGroupFilter> Create();

  HRESULT SetDatabase(IGeoDatabase* database) override;
  HRESULT SetGroup(int32_t on, int32_t group, int32_t flags) override;
  HRESULT Reset() override;
  HRESULT ApplyToQuery(IGeoDatabaseQuery* query) override;
  HRESULT DetachFromQuery(IGeoDatabaseQuery* query) override;
  HRESULT GetDisplayParameters(std::vector<com::DISPID>* ids,
                               std::vector<com::Variant>* values) override;
  HRESULT ReceiveQuery(IGeoDatabaseQuery* query) override;

  detail::ViewingGroupState state() const;

 private:
  mutable std::mutex lock_;
  com::ComPtr<IGeoDatabase> database_;
  detail::ViewingGroupState state_;
};

}  // namespace kovren::zeza
