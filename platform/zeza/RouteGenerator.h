// The route generator (IRouteGenerator.h) and its data files.
//
// Data files in the bound database's folder, Windows-1252 text, one record
// a line, fields separated by ";", blank lines and lines starting with "#"
// skipped; a line that cannot be read is left out and named in the debug
// output ("zovidiz-ports.txt line 4: latitude "x" is not a number"):
//
//   zovidiz-ports.txt     name;country;latitude;longitude;max depth;size;flags;web;email
//                         degrees and metres with "." as decimal point;
//                         size 0 unknown, 1 very small, 2 small, 4 medium,
//                         8 large; flags bit 0 listed, bits 1 to 6 fixed,
//                         mobile and floating cranes, pilotage compulsory,
//                         assist tugs, oil terminal; the last fields may be
//                         left out
//   zovidiz-passages.txt  name;closed;lat,lon lat,lon lat,lon ...
//                         closed 0 or 1; the outline's corners in degrees,
//                         at least three
//
// At most 100,000 records a file and 10,000 corners an outline; lines are
// cut at 4096 characters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IRouteGenerator.h"

namespace kovren::zeza {

inline constexpr const char* kRoutePortsFile = "zovidiz-ports.txt";
inline constexpr const char* kRoutePassagesFile = "zovidiz-passages.txt";

namespace detail {
struct RouteTableData;
}

// The records a ports or passages file's text holds, read as Initialize
// reads them: the number kept; `errors` (when given) gets a line per line
// left out ("line 4: latitude "x" is not a number").
size_t ReadRoutePortsText(std::string_view text, std::vector<std::string>* errors);
size_t ReadRoutePassagesText(std::string_view text, std::vector<std::string>* errors);

// Threads: one thread at a time per generator (the program's main thread).
class RouteGenerator final : public com::ComObject<IRouteGenerator> {
 public:
  static com::ComPtr<RouteGenerator> Create();

  HRESULT CalculateRoute(double fromLat, double fromLon, double toLat, double toLon,
                         com::Variant* route) override;
  HRESULT GetParameter(int32_t id, com::Variant* value) override;
  HRESULT SetParameter(int32_t id, com::Variant value) override;
  HRESULT GetPassageTable(IRouteTable** table) override;
  HRESULT GetPortTable(IRouteTable** table) override;
  HRESULT GetRestrictionTable(IRouteTable** table) override;
  HRESULT Initialize(IGeoDatabase* database) override;

 private:
  RouteGenerator() = default;
  HRESULT HandOut(const std::shared_ptr<detail::RouteTableData>& data, IRouteTable** table);
  std::vector<std::vector<GeoPoint>> BlockedRings() const;

  struct Bound;
  std::shared_ptr<Bound> bound_;
  double draughtM_ = 0;
  int32_t inshore_ = 1, reserved_ = 0, rivers_ = 0, deepWater_ = 0;
};

}  // namespace kovren::zeza
