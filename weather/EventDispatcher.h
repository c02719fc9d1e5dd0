// A reusable sink for a COM control's dispatch events: the control sees the
// embedded TDispatchDelegate (an IDispatch), whose Invoke turns each call
// into one virtual InvokeEvent with the dispatch id and the arguments in
// declaration order. The sink's owner creates and deletes it; reference
// counting never frees it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/Dispatch.h"

namespace kovren {

// An empty base for sinks that need no other base.
struct TFakeComponentBase {};

// The IDispatch face of dispatcher D: counts on D's count, forwards Invoke
// to D.
template <class D>
class TDispatchDelegate final : public com::IDispatch {
 public:
  explicit TDispatchDelegate(D* dispatcher) : dispatcher_(dispatcher) {}

  HRESULT QueryInterface(const com::IID& riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid != com::IUnknown::iid && riid != com::IDispatch::iid && riid != D::EventIid()) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    dispatcher_->Count(+1);
    *out = static_cast<com::IDispatch*>(this);
    return S_OK;
  }
  uint32_t AddRef() override { return dispatcher_->Count(+1); }
  uint32_t Release() override { return dispatcher_->Count(-1); }  // frees nothing
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const com::IID&, const char16_t**, uint32_t, com::LCID, com::DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t, com::DISPPARAMS* params,
                 com::Variant* result, com::EXCEPINFO*, uint32_t*) override {
    return dispatcher_->Dispatch(id, params, result);
  }

 private:
  D* dispatcher_;
};

// Sink T of the event interface *DIID over Base: the reference count, the
// advise cookie and the delegate the control calls.
template <class T, const com::IID* DIID, class Base>
class TKovrenEventDispatcher : public Base {
 public:
  TKovrenEventDispatcher() : delegate_(this) {}
  TKovrenEventDispatcher(const TKovrenEventDispatcher&) = delete;
  TKovrenEventDispatcher& operator=(const TKovrenEventDispatcher&) = delete;

  // One event: args[0] is the first declared argument; null without any.
  virtual HRESULT InvokeEvent(com::DISPID id, com::Variant* args, uint32_t count) = 0;

  // What the control is given and calls.
  com::IDispatch* Delegate() { return &delegate_; }
  uint32_t refs() const { return refs_; }
  uint32_t cookie() const { return cookie_; }

  static const com::IID& EventIid() { return *DIID; }
  uint32_t Count(int step) { return refs_ += static_cast<uint32_t>(step); }

  // The arguments arrive last first: copied (by-reference ones keep
  // pointing at the caller's storage) into declaration order. A result
  // variant gets the outcome as VT_I4 for S_OK and three DISP_E_ answers.
  HRESULT Dispatch(com::DISPID id, com::DISPPARAMS* params, com::Variant* result) {
    const uint32_t n = params && params->rgvarg ? params->cArgs : 0;
    std::vector<com::Variant> args(n);
    for (uint32_t i = 0; i < n; ++i) args[i].Copy(params->rgvarg[n - 1 - i]);
    const HRESULT hr = InvokeEvent(id, n ? args.data() : nullptr, n);
    if (result && (hr == S_OK || hr == com::DISP_E_MEMBERNOTFOUND || hr == com::DISP_E_PARAMNOTFOUND ||
                   hr == DISP_E_TYPEMISMATCH))
      *result = com::Variant::Of<VT_I4>(hr);
    return hr;
  }

 protected:
  ~TKovrenEventDispatcher() = default;

  uint32_t refs_ = 0;
  uint32_t cookie_ = 0;

 private:
  TDispatchDelegate<TKovrenEventDispatcher> delegate_;
};

}  // namespace kovren
