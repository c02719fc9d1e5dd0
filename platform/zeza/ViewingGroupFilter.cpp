#include "platform/zeza/ViewingGroupFilter.h"

#include <memory>

#include "platform/com/SafeArray.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/Portrayal_p.h"

namespace kovren::zeza {

com::ComPtr<ViewingGroupFilter> ViewingGroupFilter::Create() {
  return com::MakeCom<ViewingGroupFilter>();
}

HRESULT ViewingGroupFilter::SetDatabase(IGeoDatabase* database) {
  std::lock_guard lk(lock_);
  database_ = com::ComPtr<IGeoDatabase>(database);
  return S_OK;
}

HRESULT ViewingGroupFilter::SetGroup(int32_t on, int32_t group, int32_t flags) {
  if (group < 10000 || group > 39999) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  if (flags & kViewingGroupWholeCategory) {
    int c = group / 10000;
    state_.category[c - 1] = on != 0;
    for (auto it = state_.groups.begin(); it != state_.groups.end();)
      it = it->first / 10000 == c ? state_.groups.erase(it) : std::next(it);
    return S_OK;
  }
  state_.groups[group] = on != 0;
  return S_OK;
}

HRESULT ViewingGroupFilter::Reset() {
  std::lock_guard lk(lock_);
  state_ = detail::ViewingGroupState{};
  return S_OK;
}

HRESULT ViewingGroupFilter::ApplyToQuery(IGeoDatabaseQuery* query) {
  auto* q = dynamic_cast<GeoDatabaseQuery*>(query);
  if (!q) return E_INVALIDARG;
  q->SetViewingGroups(std::make_shared<const detail::ViewingGroupState>(state()));
  return S_OK;
}

HRESULT ViewingGroupFilter::DetachFromQuery(IGeoDatabaseQuery* query) {
  auto* q = dynamic_cast<GeoDatabaseQuery*>(query);
  if (!q) return E_INVALIDARG;
  q->SetViewingGroups(nullptr);
  return S_OK;
}

HRESULT ViewingGroupFilter::ReceiveQuery(IGeoDatabaseQuery* query) {
  return DetachFromQuery(query);
}

HRESULT ViewingGroupFilter::GetDisplayParameters(std::vector<com::DISPID>* ids,
                                                 std::vector<com::Variant>* values) {
  if (!ids || !values) return E_POINTER;
  detail::ViewingGroupState s = state();
  std::vector<int32_t> off;
  for (int32_t g : detail::AllViewingGroups())
    if (!s.IsOn(g)) off.push_back(g);
  com::SafeArray a(VT_I4, static_cast<uint32_t>(off.size()));
  void* data = nullptr;
  if (!off.empty() && SUCCEEDED(a.AccessData(&data))) {
    std::copy(off.begin(), off.end(), static_cast<int32_t*>(data));
    a.UnaccessData();
  }
  ids->assign({GEODP_GROUPS_OFF, GEODP_DISPLAY_CATEGORY});
  values->clear();
  values->push_back(com::Variant::Array(std::move(a)));
  values->push_back(com::Variant::Of<VT_I4>(GEOCAT_ALL));
  return S_OK;
}

detail::ViewingGroupState ViewingGroupFilter::state() const {
  std::lock_guard lk(lock_);
  return state_;
}

}  // namespace kovren::zeza
