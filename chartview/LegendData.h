// Chart legend data: one row per dataset the main view's last frame drew
// (or only the dataset at a position): title and file name, units, datums,
// editions and updates, scales, accuracy and data quality, magnetic
// variation, the view's safety values and the depth at the position. The
// legend window shows the rows; the 100 ms tick collects them for the own
// ship or the view centre.
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

class MapView;
namespace zeza {
class IGeoDatabase;
class IGeoDataSet;
class IXChartLegend2;
}  // namespace zeza

struct TMapLegendData {
  std::string databaseName;
  std::string legendText1;  // title
  std::string legendText2;  // data set file name
  std::string legendText3;  // data quality (row at the position only)
  std::string accuracyText;  // "± %.1fm" (row at the position only)
  bool validInformation = false;
  int32_t chartScale = 0;
  int32_t viewScale = 0;
  std::string depthUnits, heightUnits;
  std::string legendText4;  // vertical datum
  std::string magneticVariation;
  std::string legendText5;  // intended usage
  std::string legendText6;  // sounding datum
  std::string legendText7;  // horizontal datum
  double editionDate = 0;
  int32_t editionNumber = 0;
  double updateDate = 0;
  int32_t updateNumber = 0;
  double safetyContour = -1, safetyDepth = -1;
  // The safety contour the display uses (the shallowest charted contour at
  // or deeper than the mariner's); -1 unknown.
  double displayedSafetyContour = -1;
  double depthAtPosition = -1;
  int32_t datasetValueA = 0, datasetValueB = 0;  // producing agency, source agency
  bool atPosition = false;
  int32_t datasetValueC = 0;  // intended usage
  int32_t usageBand = 0;      // the dataset's usage band (0 Global .. 7 Plan), as the scale bands count
  bool property261Set = false;   // not up to date
  bool property257Bit1 = false;  // a newer edition exists
  std::string locationText;      // "at centre", "at own ship" or empty
  int32_t reserved1 = -1, reserved2 = -1;
  GeoRect coverage{0, 0, 0, 0};
  // The cell's dataset (its area is highlighted on the chart).
  ObjectKey dataSetKey;
};

// Collects the rows: the row at the position first, the others in drawing
// order. A missing position means the view centre. With positionOnly only
// the dataset at the position gives a row. False without a view, output or
// frame, or when a row cannot be filled (the rows so far stay).
bool CollectLegendData(MapView* view, std::vector<TMapLegendData>* rows, const GeoPoint* position,
                       bool withLegend, bool positionOnly);
bool FillLegendRow(MapView* view, zeza::IXChartLegend2* legend, TMapLegendData* row,
                   zeza::IGeoDataSet* dataSet, const ObjectKey& dataSetKey, GeoPoint position,
                   bool positionOnly, bool noCoverage);
bool FillBasicLegendRow(MapView* view, TMapLegendData* row, zeza::IGeoDataSet* dataSet, GeoPoint position);
// The dataset's information record reads, is official (offset 44 is 0) and
// names a source agency (offset 52 neither 65535 nor -1).
bool IsValidObjectArray(zeza::IGeoDatabase* database, const ObjectKey& dataSetKey);
// A row's ENC flag: the cell comes from an ENC database, neither a vendor
// chart family nor the world or professional charts.
bool LegendRowIsEnc(const TMapLegendData& row);
// "2.50°W 2015 (7'E)": variation (degrees, east positive), year, annual
// change (minutes); parts out of range are left empty, all out: "".
std::string MagneticVariationText(double variation, int32_t year, double annualChange);

}  // namespace kovren
