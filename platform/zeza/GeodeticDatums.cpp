#include "platform/zeza/GeodeticDatums.h"

#include <proj.h>

#include <array>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/zeza/GeodeticDatums_p.h"

namespace kovren {

namespace {

constexpr double kDatumPi = 3.14159265358979323846;
constexpr double kArcSecondRad = kDatumPi / (180.0 * 3600.0);

// One PROJ context and, per datum type, the transformation to WGS 84
// (made on first use; a type PROJ cannot transform stays marked failed).
struct DatumTransforms {
  std::mutex lock;
  PJ_CONTEXT* ctx = nullptr;
  std::array<PJ*, kGeodeticDatumTypes> to84{};
  std::array<bool, kGeodeticDatumTypes> tried{};
  DatumTransforms() {
    ctx = proj_context_create();
    // PROJ's messages go to the debug output rather than stderr.
    proj_log_level(ctx, PJ_LOG_ERROR);
    proj_log_func(ctx, nullptr, [](void*, int, const char* text) {
      util::OutputDebugString(std::string("<GeodeticDatums> PROJ: ") + (text ? text : ""));
    });
  }
  ~DatumTransforms() {
    for (PJ* p : to84)
      if (p) proj_destroy(p);
    proj_context_destroy(ctx);
  }
  // The transformation of `type` (1..131), or null.
  PJ* For(int type) {
    const size_t i = static_cast<size_t>(type - 1);
    if (tried[i]) return to84[i];
    tried[i] = true;
    const int epsg = kGeodeticDatumTable[i].epsg;
    if (epsg == 0) return nullptr;
    const std::string source = "EPSG:" + std::to_string(epsg);
    PJ* raw = proj_create_crs_to_crs(ctx, source.c_str(), "EPSG:4326", nullptr);
    if (!raw) {
      util::OutputDebugString("<GeodeticDatums> no transformation from " + source + " to WGS 84");
      return nullptr;
    }
    // Longitude first, degrees, whatever axis order the EPSG systems have.
    PJ* norm = proj_normalize_for_visualization(ctx, raw);
    proj_destroy(raw);
    to84[i] = norm;
    return norm;
  }
};

DatumTransforms& Transforms() {
  static DatumTransforms t;
  return t;
}

}  // namespace

const char* GetGeodeticDatumTypeName(int type) {
  if (type < 1 || type > kGeodeticDatumTypes) return "";
  return kGeodeticDatumTable[type - 1].name;
}

int GeodeticDatumEpsg(int type) {
  if (type < 1 || type > kGeodeticDatumTypes) return 0;
  return kGeodeticDatumTable[type - 1].epsg;
}

int CalcCorrections(int type, double latRad, double lonRad, double* latShiftSec, double* lonShiftSec, int) {
  if (type < 1 || type > kGeodeticDatumTypes || !std::isfinite(latRad) || !std::isfinite(lonRad) ||
      !latShiftSec || !lonShiftSec)
    return -1;
  *latShiftSec = *lonShiftSec = 0;
  if (type == kDatumWgs84) return 0;
  DatumTransforms& t = Transforms();
  std::lock_guard<std::mutex> hold(t.lock);
  PJ* op = t.For(type);
  if (!op) return 1;
  const double latDeg = latRad * 180.0 / kDatumPi, lonDeg = lonRad * 180.0 / kDatumPi;
  PJ_COORD in = proj_coord(lonDeg, latDeg, 0, HUGE_VAL);
  PJ_COORD out = proj_trans(op, PJ_FWD, in);
  if (!std::isfinite(out.lp.lam) || !std::isfinite(out.lp.phi) || out.lp.lam == HUGE_VAL) return 1;
  double dLon = out.lp.lam - lonDeg;
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  *latShiftSec = (out.lp.phi - latDeg) * 3600.0;
  *lonShiftSec = dLon * 3600.0;
  return 0;
}

int CalcCorrections_WGS72_WGS84(double latRad, double lonRad, double* latShiftSec, double* lonShiftSec, int) {
  if (!std::isfinite(latRad) || !std::isfinite(lonRad) || !latShiftSec || !lonShiftSec) return -1;
  constexpr double a = 6378135.0, df = 0.3121057e-7;
  *latShiftSec = 4.5 * std::cos(latRad) / (a * kArcSecondRad) + df * std::sin(2 * latRad) / kArcSecondRad;
  *lonShiftSec = 0.554;
  return 0;
}

}  // namespace kovren
