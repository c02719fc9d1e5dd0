// The geodesy library's geodetic datums: the names of the 131 datum types
// of the charts and the shifts that take a position of a datum to WGS 84.
//
// Datum types: 1 WGS 72, 2 WGS 84, then the horizontal datums of charts,
// each tied to an EPSG geographic system (the table is
// GeodeticDatumTable.cpp; docs/GeodeticDatums.md lists it with its
// sources). A few datums have no EPSG system; their shifts are 0.
//
// The shifts of types 2 to 131 come from PROJ (libproj): its best
// transformation from the datum's EPSG system to EPSG:4326 at the position,
// as proj_create_crs_to_crs chooses it. WGS 72 to WGS 84 also has the
// closed form of the standard's correction (CalcCorrections_WGS72_WGS84).
//
// Units: positions in radians (latitude, longitude of the datum), shifts
// in seconds of arc, added to the datum's latitude and longitude to give
// WGS 84.
//
// Threads: any thread; the PROJ objects are made once per type and used
// under a lock.
#pragma once

namespace kovren {

inline constexpr int kGeodeticDatumTypes = 131;
inline constexpr int kDatumWgs72 = 1;
inline constexpr int kDatumWgs84 = 2;

// The datum type's name ("WGS 84" for 2); "" for a type outside 1..131.
const char* GetGeodeticDatumTypeName(int type);

// The EPSG code of the type's geographic system, 0 when it has none or the
// type is outside 1..131.
int GeodeticDatumEpsg(int type);

// The shifts (seconds of arc) from datum `type` to WGS 84 at the datum's
// position (latRad, lonRad). Returns 0 with the shifts written; 1 with both
// shifts 0 when the type has no EPSG system or PROJ knows no way to
// WGS 84 there; -1 when the type is outside 1..131, a coordinate is not
// finite, or an output is null (outputs left unchanged). `method` is
// accepted for the callers' form and not used.
int CalcCorrections(int type, double latRad, double lonRad, double* latShiftSec, double* lonShiftSec,
                    int method = 0);

// The WGS 72 to WGS 84 shifts in closed form (the standard's formulas):
// dLat" = 4.5 cos(lat) / (a sin 1") + df sin(2 lat) / sin 1", dLon" = 0.554,
// with a = 6378135 m and df = 0.3121057e-7. Returns 0, or -1 (outputs
// unchanged) for a coordinate that is not finite or a null output.
int CalcCorrections_WGS72_WGS84(double latRad, double lonRad, double* latShiftSec, double* lonShiftSec,
                                int method = 0);

}  // namespace kovren
