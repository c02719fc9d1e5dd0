#include "platform/com/Dispatch.h"

namespace kovren::com {

HRESULT ConnectionPoint::QueryInterface(const IID& riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IUnknown::iid && riid != IConnectionPoint::iid) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
  if (!out) return E_POINTER;
  *out = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  void* raw = nullptr;
  if (FAILED(sink->QueryInterface(iid_, &raw)) || !raw) {
    if (FAILED(sink->QueryInterface(IDispatch::iid, &raw)) || !raw) return CONNECT_E_CANNOTCONNECT;
  }
  ComPtr<IDispatch> dispatch;
  dispatch.Attach(static_cast<IDispatch*>(raw));
  std::lock_guard<std::mutex> guard(lock_);
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
  ComPtr<IDispatch> released;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != cookie) continue;
      released = std::move(it->second);
      sinks_.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::Fire(DISPID id, std::vector<Variant>& args) {
  std::vector<ComPtr<IDispatch>> targets;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& s : sinks_) targets.push_back(s.second);
  }
  HRESULT first = S_OK;
  for (const auto& sink : targets) {
    DISPPARAMS params;
    params.rgvarg = args.empty() ? nullptr : args.data();
    params.cArgs = static_cast<uint32_t>(args.size());
    const HRESULT hr = sink->Invoke(id, IID{}, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

size_t ConnectionPoint::SinkCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sinks_.size();
}

}  // namespace kovren::com
