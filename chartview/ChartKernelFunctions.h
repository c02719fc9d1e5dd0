// Free functions over the chart kernel shared by the views, the chart
// manager and the dialogs: a database from any kernel object, the readers
// of a dataset's information record, the official-database test and the
// danger-check class test; and two small helpers of the drawing and the
// docking display (FillRectColour, ComputeTransverseSpeeds).
#pragma once

#include <cstdint>

#include "platform/com/ComPtr.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace zeza {
class IGeoDatabase;
class IGeoDataSet;
class IGeoObject;
}  // namespace zeza

// The database of a kernel object: for a manual-update object the database
// it is attached to, else the object's IGeoDatabase. E_INVALIDARG when an
// argument is missing.
HRESULT QueryGeoDatabase(com::IUnknown* object, zeza::IGeoDatabase** out);

// The query flag of official data: 16 when the first dataset covering the
// rectangle (any scale) whose record reads is not marked unofficial, else 0.
inline constexpr uint32_t kOfficialFirstDatasetFlag = 16;
uint32_t GetFirstDatasetOfficialFlag(zeza::IGeoDatabase* db, const GeoRect& area);

// The information record of a dataset: outputs optional; E_INVALIDARG when
// the database is missing or the record does not read, else S_OK.
HRESULT GetDatasetScaleBand(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                            int32_t* band);
HRESULT GetDatasetInfo(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                       int32_t* band, int32_t* unofficial);
HRESULT GetDatasetInfoEx(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                         int32_t* band, int32_t* unofficial, int32_t* sourceAgency);
// The same from a dataset object (its database and key).
HRESULT GetDatasetScales(zeza::IGeoDataSet* dataset, uint32_t* scale, int32_t* band, int32_t* unofficial);
HRESULT GetDatasetScaleAndBand(zeza::IGeoDataSet* dataset, uint32_t* scale, int32_t* band);

// Whether the first chart dataset (type 0) whose record reads is official:
// not marked unofficial and its source agency none of 3000, 3001, 3005,
// 3008, 3011, 65535, 4294967295.
bool IsOfficialDatabase(zeza::IGeoDatabase* db);

// The danger checks' class sets.
bool IsHazardClass(int32_t classCode);
bool IsAreaClass(int32_t classCode);
// The object's class is in the hazard or the area set; false when the class
// does not read.
bool IsHazardOrAreaClass(zeza::IGeoObject* object);

// Fills the rectangle with the colour (background colour and an opaque,
// empty text output); nothing without a device context.
void FillRectColour(HDC dc, int left, int top, int width, int height, COLORREF colour);

// The transverse speeds at bow and stern and the longitudinal speed, knots,
// from course and speed over ground, heading, the heading a moment later
// (its change in radians per hour times the distance in nautical miles is
// the turning part) and the distance between the two points in metres.
struct TransverseSpeeds {
  double bow = 0, stern = 0, longitudinal = 0;
};
TransverseSpeeds ComputeTransverseSpeeds(double cogDeg, double sogKn, double headingDeg,
                                         double secondHeadingDeg, double distanceM);

}  // namespace kovren
