// The NAVTOR SDK's component model: result codes, 48-byte interface
// identifiers, reference-counted components asked for their interfaces by
// name, and the SDKRefPtr smart pointer.
//
// A component's first three operations are AddRef, Release and
// QueryInterface. Release deletes the component when the count reaches 0.
// QueryInterface takes the 48-byte identifier of an interface (its ASCII
// name padded with zero bytes) and stores an added reference in *out.
//
// Threads: reference counts are atomic; each component states what else it
// guards.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace sdk {

// 32-bit result: 0 success, top bit set failure, other positive values are
// successes with a meaning of their own.
using SDKResult = int32_t;

constexpr SDKResult SDK_OK = 0;
constexpr SDKResult SDK_TRUE = 1;
constexpr SDKResult SDK_FALSE = 2;
constexpr SDKResult SDK_EOF = 3;
constexpr SDKResult SDK_EMPTY = 4;
constexpr SDKResult SDK_EXISTS = 5;
constexpr SDKResult SDK_STOPPED = 6;
constexpr SDKResult SDK_E_UNEXPECTED = static_cast<SDKResult>(0x80000001u);
constexpr SDKResult SDK_E_UNKNOWN = static_cast<SDKResult>(0x80000002u);
constexpr SDKResult SDK_E_INTERNAL = static_cast<SDKResult>(0x80000003u);
constexpr SDKResult SDK_E_ARGUMENT = static_cast<SDKResult>(0x80000004u);
constexpr SDKResult SDK_E_POINTER = static_cast<SDKResult>(0x80000005u);
constexpr SDKResult SDK_E_MEMORY = static_cast<SDKResult>(0x80000006u);
constexpr SDKResult SDK_E_NOT_INITIALIZED = static_cast<SDKResult>(0x80000007u);
constexpr SDKResult SDK_E_NOT_SUPPORTED = static_cast<SDKResult>(0x80000008u);
constexpr SDKResult SDK_E_NOT_IMPLEMENTED = static_cast<SDKResult>(0x80000009u);
constexpr SDKResult SDK_E_CANNOT = static_cast<SDKResult>(0x80000010u);
constexpr SDKResult SDK_E_NOT_FOUND = static_cast<SDKResult>(0x80000011u);
constexpr SDKResult SDK_E_NOT_EXIST = static_cast<SDKResult>(0x80000012u);
constexpr SDKResult SDK_E_NOT_OPENED = static_cast<SDKResult>(0x80000014u);
constexpr SDKResult SDK_E_READ_ONLY = static_cast<SDKResult>(0x80000016u);
constexpr SDKResult SDK_E_NOT_REGISTERED = static_cast<SDKResult>(0x80000017u);
constexpr SDKResult SDK_E_FORMAT = static_cast<SDKResult>(0x80000018u);
constexpr SDKResult SDK_E_TYPE = static_cast<SDKResult>(0x80000019u);
constexpr SDKResult SDK_E_LOAD = static_cast<SDKResult>(0x80000024u);
constexpr SDKResult SDK_E_BUFFER = static_cast<SDKResult>(0x80000025u);
constexpr SDKResult SDK_E_ACCESS = static_cast<SDKResult>(0x80000028u);

constexpr bool SDKFailed(SDKResult r) { return r < 0; }
constexpr bool SDKSucceeded(SDKResult r) { return r >= 0; }

// An interface identifier: the name's ASCII bytes, then zero bytes up to 48.
// Names of 48 characters or more are cut to 47 so one zero always ends them.
struct SDKInterfaceId {
  std::array<uint8_t, 48> bytes{};
  friend bool operator==(const SDKInterfaceId&, const SDKInterfaceId&) = default;
};

constexpr SDKInterfaceId SDKMakeInterfaceId(std::string_view name) {
  SDKInterfaceId id;
  for (size_t i = 0; i < name.size() && i < id.bytes.size() - 1; ++i)
    id.bytes[i] = static_cast<uint8_t>(name[i]);
  return id;
}

class ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKComponent";
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  // out must not be null (0x80000004). On success *out holds an added
  // reference; 0x80000009 when the interface is not answered (*out null).
  virtual SDKResult QueryInterface(const SDKInterfaceId& id, ISDKComponent** out) = 0;

 protected:
  virtual ~ISDKComponent() = default;
};

// Holds one reference to a component (any class with AddRef and Release):
// adds one on copy, releases it on reset or destruction.
template <class T>
class SDKRefPtr {
 public:
  SDKRefPtr() = default;
  SDKRefPtr(std::nullptr_t) {}
  // Takes a new reference to p (AddRef).
  explicit SDKRefPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  SDKRefPtr(const SDKRefPtr& o) : SDKRefPtr(o.p_) {}
  SDKRefPtr(SDKRefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SDKRefPtr(const SDKRefPtr<U>& o) : SDKRefPtr(static_cast<T*>(o.Get())) {}
  ~SDKRefPtr() { Reset(); }
  SDKRefPtr& operator=(const SDKRefPtr& o) {
    if (o.p_ != p_) SDKRefPtr(o).Swap(*this);
    return *this;
  }
  SDKRefPtr& operator=(SDKRefPtr&& o) noexcept {
    if (&o != this) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes over a reference the caller already owns (no AddRef).
  void Attach(T* p) {
    Reset();
    p_ = p;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  // Releases what is held and gives the slot for an out argument.
  T** Put() {
    Reset();
    return &p_;
  }
  void Swap(SDKRefPtr& o) noexcept { std::swap(p_, o.p_); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const SDKRefPtr& a, const SDKRefPtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// Makes a new object and its first reference.
template <class T, class... Args>
SDKRefPtr<T> SDKMakeRef(Args&&... args) {
  return SDKRefPtr<T>(new T(std::forward<Args>(args)...));
}

// Asks `from` for interface I by its name; `out` gets the interface or is
// emptied. Returns QueryInterface's result (0x80000005 for a null `from`).
template <class I>
SDKResult SDKQuery(ISDKComponent* from, SDKRefPtr<I>& out) {
  out.Reset();
  if (!from) return SDK_E_POINTER;
  ISDKComponent* raw = nullptr;
  SDKResult r = from->QueryInterface(SDKMakeInterfaceId(I::kName), &raw);
  if (SDKSucceeded(r) && raw) out.Attach(static_cast<I*>(raw));
  return r;
}

namespace detail {
// Whether interface I or one of its parents (I::Parent chain) is named id.
template <class I>
bool Answers(const SDKInterfaceId& id) {
  if (id == SDKMakeInterfaceId(I::kName)) return true;
  if constexpr (requires { typename I::Parent; }) return Answers<typename I::Parent>(id);
  return false;
}
}  // namespace detail

// The implementation of AddRef, Release and QueryInterface for a component
// class implementing the interfaces Is... (each derived from ISDKComponent,
// a derived interface naming its base as `Parent`). "ISDKComponent" is
// answered with the first interface. The count starts at 0: SDKMakeRef or
// the first SDKRefPtr adds the first reference.
template <class... Is>
class SDKObject : public Is... {
 public:
  int32_t AddRef() override { return refs_.fetch_add(1) + 1; }
  int32_t Release() override {
    int32_t n = refs_.fetch_sub(1) - 1;
    if (n == 0) delete this;
    return n;
  }
  SDKResult QueryInterface(const SDKInterfaceId& id, ISDKComponent** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (id == SDKMakeInterfaceId(ISDKComponent::kName))
      *out = static_cast<ISDKComponent*>(static_cast<First*>(this));
    else
      (void)((detail::Answers<Is>(id) &&
              (*out = static_cast<ISDKComponent*>(static_cast<Is*>(this)), true)) ||
             ...);
    if (!*out) return QueryMore(id, out);
    AddRef();
    return SDK_OK;
  }
  int32_t RefCount() const { return refs_.load(); }

 protected:
  // Further interfaces a class answers by other means (aggregated objects).
  virtual SDKResult QueryMore(const SDKInterfaceId&, ISDKComponent**) {
    return SDK_E_NOT_IMPLEMENTED;
  }

 private:
  using First = std::tuple_element_t<0, std::tuple<Is...>>;
  std::atomic<int32_t> refs_{0};
};

}  // namespace sdk
