// The listeners of a kernel object's events (Advise / Unadvise): sinks
// answering the events interface Events, each under its cookie.
//
// Threads: any thread, several at once (its own lock; the sinks are called
// by the owner outside it, from a copy of the list).
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IUnknown.h"

namespace kovren::zeza {

template <class Events>
class EventSinks {
 public:
  // Keeps `sink` as Events (E_NOINTERFACE when it does not answer it) and
  // gives its cookie. E_POINTER for a null sink or cookie.
  HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) {
    if (!sink || !cookie) return E_POINTER;
    void* raw = nullptr;
    if (FAILED(sink->QueryInterface(Events::iid, &raw))) return E_NOINTERFACE;
    com::ComPtr<Events> events;
    events.Attach(static_cast<Events*>(raw));
    std::lock_guard lk(lock_);
    *cookie = nextCookie_++;
    sinks_.emplace_back(*cookie, std::move(events));
    return S_OK;
  }
  // Drops the sink of a cookie; E_INVALIDARG for a cookie not given out
  // or dropped already.
  HRESULT Unadvise(uint32_t cookie) {
    std::lock_guard lk(lock_);
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](auto& s) { return s.first == cookie; });
    if (it == sinks_.end()) return E_INVALIDARG;
    sinks_.erase(it);
    return S_OK;
  }
  // The sinks, in the order they came.
  std::vector<com::ComPtr<Events>> List() const {
    std::lock_guard lk(lock_);
    std::vector<com::ComPtr<Events>> out;
    for (auto& s : sinks_) out.push_back(s.second);
    return out;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<uint32_t, com::ComPtr<Events>>> sinks_;
  uint32_t nextCookie_ = 1;
};

}  // namespace kovren::zeza
