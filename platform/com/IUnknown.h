// The base of every reference-counted interface of the chart kernel and the
// SDK, and the way an interface names its identifier.
#pragma once

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace kovren::com {

// Every interface is an abstract class deriving from IUnknown (or from an
// older version of itself) that declares its identifier as
//   static constexpr IID iid = Guid::Literal("{...}");
// An interface that extends another one declares `using Base = IOlder;` so
// that the implementation helper (ComObject) answers for both.
//
// Objects are reference counted: AddRef and Release return the new count and
// the object deletes itself when Release brings it to 0. Pointers handed out
// (QueryInterface, out-parameters) carry one reference the receiver must
// release; ComPtr does that. Counting is thread safe; the methods of a
// particular interface state their own thread rules.
class IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{00000000-0000-0000-C000-000000000046}");

  // Gives in *out the object's interface with identifier `riid`, with one
  // reference taken: S_OK; E_NOINTERFACE and *out = nullptr when the object
  // does not have it; E_POINTER when out is null. The IUnknown of an object
  // is always the same pointer, whichever interface it is asked through.
  virtual HRESULT QueryInterface(const IID& riid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  // Objects are deleted by their own Release, never through an interface.
  ~IUnknown() = default;
};

}  // namespace kovren::com
