// Implementation helper for COM-style objects: reference counting and
// QueryInterface over the interfaces an object implements.
#pragma once

#include <atomic>
#include <cassert>
#include <tuple>
#include <type_traits>

#include "platform/com/IUnknown.h"

namespace kovren::com {

// Base of a class that implements interfaces I1, I2, ...:
//   class Chart : public ComObject<IGeoDatabase, IGeoProperties> { ... };
// It provides AddRef/Release (atomic count, `delete this` when it reaches 0)
// and QueryInterface answering IUnknown (through I1, so the identity is
// stable), every listed interface and every interface those extend through
// their `Base` declarations (list only the newest version of an interface,
// its older versions come with it). A new object starts with count 0: hand
// it to a ComPtr at once (see MakeCom) so that the first reference owns it.
// Objects must be created with new. A derived class may override
// QueryInterface to answer further identifiers and call this one for the rest.
template <class... Interfaces>
class ComObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "a COM object implements at least one interface");
  static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...),
                "every interface derives from IUnknown");

 public:
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == IUnknown::iid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (Find<Interfaces>(riid, out) || ...);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

  uint32_t Release() override {
    uint32_t before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "Release without a matching AddRef");
    if (before == 1) delete this;
    return before - 1;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  // Looks for riid in interface I and, through I::Base, in what I extends.
  template <class I, class Via = I>
  bool Find(const IID& riid, void** out) {
    if (riid == I::iid) {
      *out = static_cast<I*>(static_cast<Via*>(this));
      return true;
    }
    if constexpr (requires { typename I::Base; }) {
      if constexpr (!std::is_same_v<typename I::Base, IUnknown>)
        return Find<typename I::Base, Via>(riid, out);
    }
    return false;
  }

  std::atomic<uint32_t> refs_{0};
};

}  // namespace kovren::com
