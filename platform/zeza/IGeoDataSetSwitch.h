// The data-set switch of a chart database: the types of its data sets that
// are not charts (tide information, GEODS_TYPE_TIDE in ICMCLTides.h), with
// a title and a description each, switched on and off for drawing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

// Flags of a data-set type (GetFlags).
enum GeoDataSetTypeFlags : uint32_t {
  GEODS_TYPE_SHOWN = 1u << 0,  // drawn: QueryDrawExt passes over data sets of a type not shown
};

// Answered by every database object (GeoDatabase). The switch states live
// in the database object (every type starts shown) and are shared by all
// threads drawing it; any thread may call it.
class IGeoDataSetSwitch : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F135B-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The non-chart data-set types of the database, ascending, at most
  // `capacity` into types; *count receives how many were written. S_FALSE
  // when more types exist than fit. E_POINTER for null outputs,
  // E_UNEXPECTED for a database not opened, E_FAIL when the store cannot
  // be read.
  virtual HRESULT ListTypes(uint32_t capacity, int32_t* types, uint32_t* count) = 0;
  // The number of types ListTypes would give.
  virtual HRESULT GetTypeCount(uint32_t* count) = 0;
  // The title and the description of a type ("Tide information", ...).
  // E_INVALIDARG for a type the database does not have.
  virtual HRESULT GetTitle(int32_t type, std::u16string* title) = 0;
  virtual HRESULT GetDescription(int32_t type, std::u16string* description) = 0;
  // Shows (on) or hides a type; `scope` is 1 (this database object).
  // E_INVALIDARG for a type the database does not have or another scope.
  virtual HRESULT Switch(int32_t type, bool on, int32_t scope) = 0;
  // GeoDataSetTypeFlags of a type. E_INVALIDARG for a type the database
  // does not have.
  virtual HRESULT GetFlags(int32_t type, uint32_t* flags) = 0;

 protected:
  ~IGeoDataSetSwitch() = default;
};

}  // namespace kovren::zeza
