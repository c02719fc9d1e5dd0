// Owning smart pointer for reference-counted interfaces.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/com/IUnknown.h"

namespace kovren::com {

// Holds one reference on an interface pointer, or null. Copying takes a
// reference (AddRef), destruction and Reset give it back (Release), moving
// hands it over. One ComPtr must not be changed by two threads at once;
// different ComPtrs to one object may live on different threads.
template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes a new reference on p (p's own reference stays with the caller).
  explicit ComPtr(T* p) noexcept : p_(p) { AddRefIf(); }
  ComPtr(const ComPtr& o) noexcept : p_(o.p_) { AddRefIf(); }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& o) noexcept : p_(o.get()) { AddRefIf(); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(ComPtr<U>&& o) noexcept : p_(o.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& o) noexcept {
    ComPtr(o).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& o) noexcept {
    ComPtr(std::move(o)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // Releases the reference held, if any, and becomes null.
  void Reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes over a reference the caller owns (no AddRef), releasing the old one.
  void Attach(T* p) noexcept {
    Reset();
    p_ = p;
  }
  // Gives the held reference to the caller (no Release) and becomes null.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(p_, nullptr); }

  // For out-parameters: releases what is held and gives the address of the
  // (now null) pointer for the callee to fill with an owned reference.
  T** ReleaseAndGetAddressOf() noexcept {
    Reset();
    return &p_;
  }

  // QueryInterface for U: S_OK with `out` holding U, or the failure with
  // `out` null (E_POINTER when this is null).
  template <class U>
  HRESULT As(ComPtr<U>& out) const {
    out.Reset();
    if (!p_) return E_POINTER;
    void* raw = nullptr;
    HRESULT hr = p_->QueryInterface(U::iid, &raw);
    if (SUCCEEDED(hr)) out.Attach(static_cast<U*>(raw));
    return hr;
  }
  // The same, null on any failure.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> out;
    As(out);
    return out;
  }

  void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  void AddRefIf() noexcept {
    if (p_) p_->AddRef();
  }

  T* p_ = nullptr;
};

// Creates a COM object of class C (a ComObject) and holds its first
// reference; the result may be converted to any of C's interfaces.
template <class C, class... Args>
ComPtr<C> MakeCom(Args&&... args) {
  return ComPtr<C>(new C(std::forward<Args>(args)...));
}

}  // namespace kovren::com
