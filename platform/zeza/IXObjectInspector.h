// The object inspector: the attribute texts of chart objects and data sets,
// and producing agency names. CLSID_XObjectInspector makes the component
// without a window (SetInfo answers E_NOTIMPL there); the inspector control
// (platform/zeza/controls) shows the objects it is given.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {

class IGeoDatabase;

inline constexpr com::CLSID CLSID_XObjectInspector =
    com::Guid::Literal("{19262067-66A7-11D3-B1F7-0080ADB76CD2}");

// Properties of the inspector control (IGeoProperties).
enum XObjectInspectorProperty : int32_t {
  XOI_PROP_SINGLE = 0,        // VT_I4: 1 shows the object of property 1 alone
  XOI_PROP_OBJECT = 1,        // VT_UNKNOWN: an IGeoObject
  XOI_PROP_SCROLL = 6,        // VT_I4: the first row shown (0: the top)
  XOI_PROP_VALUE_FORMAT = 12  // VT_BSTR: how value descriptions follow values,
                              // one "%s" and no other '%' (" (%s)"); empty: none
};

class IXObjectInspector : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{19262066-66A7-11D3-B1F7-0080ADB76CD2}");

  // Shows the objects of a VT_ARRAY | VT_UI1 of 20-byte object entries
  // (ObjectEntry.h); an empty VARIANT empties the display. Entries whose
  // database or object is gone are passed over.
  virtual HRESULT SetInfo(const com::Variant& objects) = 0;
  // The name and the two-letter token of a producing agency code (S-62).
  // E_INVALIDARG for an unknown code.
  virtual HRESULT HOCode2Name(int32_t code, std::u16string* name, std::u16string* abbreviation) = 0;
  // The fields of an object or a data set of `database` (its key as GUID
  // text) as "name\rvalue\r" pairs: an object's class, then its attributes
  // with value descriptions; a data set's record. E_INVALIDARG for a key
  // that is neither.
  virtual HRESULT FormatAttributes(IGeoDatabase* database, const std::u16string& key,
                                   std::u16string* text) = 0;

 protected:
  ~IXObjectInspector() = default;
};

// The inspector control's extended feed: the objects and one extra object
// (an IGeoObject, shown first).
class IXObjectInspector2 : public IXObjectInspector {
 public:
  using Base = IXObjectInspector;
  static constexpr com::IID iid = com::Guid::Literal("{4DF23617-30E5-41F8-8609-50A2937DAA68}");
  virtual HRESULT SetInfoWithExtra(const com::Variant& objects, com::IUnknown* extra) = 0;

 protected:
  ~IXObjectInspector2() = default;
};

}  // namespace kovren::zeza
