// Automation dispatch and connection points: the outgoing (event)
// interfaces of the chart kernel's controls. A control keeps one
// connection point per event interface; a client advises its sink (an
// IDispatch) there and gets a cookie, and the control calls every advised
// sink's Invoke with the event's dispatch id and its arguments (the last
// argument first, as DISPPARAMS holds them).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/com/IUnknown.h"

namespace kovren::com {

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

using LCID = uint32_t;
inline constexpr uint16_t DISPATCH_METHOD = 1;

struct EXCEPINFO;
class ITypeInfo;

class IDispatch : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{00020400-0000-0000-C000-000000000046}");
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(const IID& riid, const char16_t** names, uint32_t count, LCID lcid,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, const IID& riid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                         Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

class IConnectionPoint : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetConnectionInterface(IID* out) = 0;
  // S_OK with a cookie (never 0); CONNECT_E_CANNOTCONNECT when the sink
  // does not answer the event interface or IDispatch; E_POINTER.
  virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie that is not advised (0 included).
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  // CONNECT_E_NOCONNECTION for an interface the object raises no events
  // of.
  virtual HRESULT FindConnectionPoint(const IID& riid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// The sinks advised at one event interface of an object, and the firing of
// its events. The owner embeds one and answers FindConnectionPoint with
// it. Advise and Unadvise may come from any thread; Fire calls each sink
// on the calling thread (the object's thread) without holding the lock.
class ConnectionPoint : public IConnectionPoint {
 public:
  explicit ConnectionPoint(const IID& eventIid) : iid_(eventIid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  virtual ~ConnectionPoint() = default;

  // The point lives inside its object: counting is the object's business
  // (the object outlives every reference it hands out).
  HRESULT QueryInterface(const IID& riid, void** out) override;
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }

  HRESULT GetConnectionInterface(IID* out) override;
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

  // Calls Invoke(id, DISPATCH_METHOD, args) on every advised sink; `args`
  // in DISPPARAMS order (last argument first). The first failure of a sink
  // is returned; S_OK without sinks.
  HRESULT Fire(DISPID id, std::vector<Variant>& args);
  size_t SinkCount() const;

 private:
  IID iid_;
  mutable std::mutex lock_;
  uint32_t nextCookie_ = 1;
  std::vector<std::pair<uint32_t, ComPtr<IDispatch>>> sinks_;
};

}  // namespace kovren::com
