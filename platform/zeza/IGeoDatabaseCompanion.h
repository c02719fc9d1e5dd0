// The companion object of a chart database: bound to one open database, it
// is what the chart updates panel works through (it applies S-57 cells and
// their update files to that database).
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

class IGeoDatabase;

inline constexpr com::CLSID CLSID_GeoDatabaseCompanion =
    com::Guid::Literal("{C828876E-C1C2-11D2-8D7B-008048C219D3}");

// One thread at a time.
class IGeoDatabaseCompanion : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{C828876D-C1C2-11D2-8D7B-008048C219D3}");

  // Binds the object to an opened database of this kernel (keeps one
  // reference; a second Bind replaces the first). E_POINTER for null,
  // E_INVALIDARG for a database of another kernel or one not opened.
  virtual HRESULT Bind(IGeoDatabase* database) = 0;
  // The bound database, one reference; E_UNEXPECTED before Bind.
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // Imports an S-57 base cell (the path of its .000 file) with the update
  // files beside it into the bound database, replacing the dataset of the
  // same name; *objectCount (may be null) receives the objects written.
  // S_FALSE when the cell was imported without all its updates (an update
  // file refused, S57Import.h; the file and why in the debug output).
  // E_UNEXPECTED before Bind, E_POINTER for a null path, E_FAIL when the
  // cell cannot be read or written (the cause in the debug output; the
  // database keeps what it had).
  virtual HRESULT ImportCell(const char16_t* path, uint32_t* objectCount) = 0;

 protected:
  ~IGeoDatabaseCompanion() = default;
};

}  // namespace kovren::zeza
