// The viewing-group filter: which S-52 viewing groups a view shows, handed
// to the view's queries and to its drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/DispParams.h"
#include "platform/com/IUnknown.h"

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDatabaseQuery;

inline constexpr com::CLSID CLSID_ViewingGroupFilter =
    com::Guid::Literal("{7490F5CB-81C1-4A75-89B1-6A652941A142}");

// Flag of SetGroup: the number names a display category (10000, 20000,
// 30000): every viewing group of that category takes the state.
inline constexpr int32_t kViewingGroupWholeCategory = 4;

// Viewing groups are the S-52 numbers 10000 to 39999; the first digit is
// the display category (1 display base, 2 standard display, 3 other).
// After Reset the groups of the display base are on and all others off. A
// query the filter is applied to takes a snapshot of the states: its
// objects (and what QueryDrawExt draws of them) are only those of groups
// that are on. Any thread may call it; the views use it from their drawing
// thread and their main thread under their own lock.
class IViewingGroupFilter : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{58789AB6-85C0-4040-ABE9-E51D8F11F545}");

  // The database the filter is for (kept, not used further).
  virtual HRESULT SetDatabase(IGeoDatabase* database) = 0;
  // Switches group `group` on (on != 0) or off; with
  // kViewingGroupWholeCategory in `flags` the whole category of `group`.
  // E_INVALIDARG for a number outside 10000..39999.
  virtual HRESULT SetGroup(int32_t on, int32_t group, int32_t flags) = 0;
  // The display base on, everything else off.
  virtual HRESULT Reset() = 0;
  // Gives the query the current states (replacing earlier ones).
  virtual HRESULT ApplyToQuery(IGeoDatabaseQuery* query) = 0;
  // Takes the states off the query again.
  virtual HRESULT DetachFromQuery(IGeoDatabaseQuery* query) = 0;
  // The display parameters that carry the states to drawing calls that
  // see no query: parameter 201 (the groups switched off, VT_ARRAY |
  // VT_I4) and 200 (display category 2).
  virtual HRESULT GetDisplayParameters(std::vector<com::DISPID>* ids,
                                       std::vector<com::Variant>* values) = 0;
  // A query handed back after a frame: the filter detaches from it.
  virtual HRESULT ReceiveQuery(IGeoDatabaseQuery* query) = 0;

 protected:
  ~IViewingGroupFilter() = default;
};

}  // namespace kovren::zeza
