#include "chartview/LegendData.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "platform/com/SafeArray.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/IXChartLegend.h"

namespace kovren {

namespace {

constexpr double kOutOfRange = 1e8;

std::string Ansi(const std::u16string& s) { return util::Utf16ToAnsi(s); }

std::optional<zeza::DatasetInfo> ReadInfo(zeza::IGeoDatabase* database, const ObjectKey& key) {
  com::SafeArray record;
  if (!database || FAILED(database->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size() * record.GetElemsize()));
}

// A float or double display parameter that is not the largest double.
std::optional<double> ParameterValue(MapView* view, int id) {
  com::Variant v;
  if (view->GetDisplayParam(id, &v) != S_OK) return std::nullopt;
  if (auto f = v.As<VT_R4>()) return *f;
  if (auto d = v.As<VT_R8>(); d && *d != DBL_MAX) return *d;
  return std::nullopt;
}

double FileTimeToDate(uint64_t ft) { return ft == 0 ? 0.0 : ft / 864000000000.0 - 109205.0; }

std::string Units(std::string text) {
  if (text == "Meters") return "metres";
  return text;
}

// Properties 257 and 261 of the dataset.
void ReadStatus(zeza::IGeoDataSet* dataSet, TMapLegendData* row) {
  com::Variant v;
  if (dataSet->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &v) == S_OK)
    if (auto i = v.As<VT_I4>()) row->property261Set = *i != -1;
  if (dataSet->GetProperty(zeza::GEODS_PROP_STATUS, &v) == S_OK)
    if (auto i = v.As<VT_I4>()) row->property257Bit1 = (*i & 2) != 0;
}

com::ComPtr<zeza::IGeoInfo> FrontInfo(MapView* view) { return view->FrontSceneInfo(); }

}  // namespace

bool LegendRowIsEnc(const TMapLegendData& row) {
  return !IsVendorChartFamily(row.databaseName) && !IsWorldOrProfessionalFamily(row.databaseName);
}

std::string MagneticVariationText(double variation, int32_t year, double annualChange) {
  if (variation > kOutOfRange && annualChange > kOutOfRange && year > 100000000) return "";
  std::string v, y, c;
  if (variation == 0) v = "0.00\xB0";
  else if (variation < kOutOfRange) v = util::Format("%.2f\xB0%c", std::fabs(variation), variation > 0 ? 'E' : 'W');
  if (year > 0 && year < 100000000) y = util::Format("%d", year);
  if (annualChange == 0) c = "(0')";
  else if (annualChange < kOutOfRange)
    c = util::Format("(%.f'%c)", std::fabs(annualChange), annualChange > 0 ? 'E' : 'W');
  return util::Format("%s %s %s", v.c_str(), y.c_str(), c.c_str());
}

bool IsValidObjectArray(zeza::IGeoDatabase* database, const ObjectKey& dataSetKey) {
  auto info = ReadInfo(database, dataSetKey);
  return info && info->unofficial == 0 && info->sourceAgency != 65535 && info->sourceAgency != -1;
}

bool FillLegendRow(MapView* view, zeza::IXChartLegend2* legend, TMapLegendData* row, zeza::IGeoDataSet* dataSet,
                   const ObjectKey& dataSetKey, GeoPoint position, bool positionOnly, bool noCoverage) {
  if (!view || !legend || !row || !dataSet || !view->Ready()) return false;
  try {
    com::ComPtr<com::IUnknown> catalogue;
    view->GetInterface(MVI_CANVAS_PROJECTION, catalogue.ReleaseAndGetAddressOf());
    if (FAILED(legend->Bind(dataSet, catalogue.get(), position))) return false;
    std::u16string text;
    auto read = [&](HRESULT (zeza::IXChartLegend2::*method)(std::u16string*)) {
      text.clear();
      return SUCCEEDED((legend->*method)(&text)) ? Ansi(text) : std::string();
    };
    row->legendText1 = read(&zeza::IXChartLegend2::GetTitle);
    row->legendText2 = read(&zeza::IXChartLegend2::GetFileName);
    row->depthUnits = Units(read(&zeza::IXChartLegend2::GetDepthUnits));
    row->heightUnits = Units(read(&zeza::IXChartLegend2::GetHeightUnits));
    row->legendText4 = read(&zeza::IXChartLegend2::GetVerticalDatum);
    row->legendText5 = read(&zeza::IXChartLegend2::GetIntendedUsage);
    row->legendText6 = read(&zeza::IXChartLegend2::GetSoundingDatum);
    row->legendText7 = read(&zeza::IXChartLegend2::GetHorizontalDatum);
    legend->GetEditionDate(&row->editionDate);
    legend->GetUpdateDate(&row->updateDate);
    legend->GetEditionNumber(&row->editionNumber);
    legend->GetUpdateNumber(&row->updateNumber);
    legend->GetCompilationScale(&row->chartScale);
    row->viewScale = static_cast<int32_t>(view->GetScale());
    if (row->atPosition) {
      row->legendText3 = read(&zeza::IXChartLegend2::GetDataQuality);
      double accuracy = 0;
      if (SUCCEEDED(legend->GetAccuracy(&accuracy)) && accuracy > 0 && accuracy < kOutOfRange)
        row->accuracyText = util::Format("\xB1 %.1fm", accuracy);
      if (!positionOnly) {
        GeoPoint centre{view->centre.x, view->centre.y};
        row->locationText = position == centre ? "at centre" : "at own ship";
      }
      double variation = 0, unused = 0, change = 0;
      int32_t year = 0;
      if (SUCCEEDED(legend->GetMagneticVariation(&variation, &unused, &year, &change)))
        row->magneticVariation = MagneticVariationText(variation, year, change);
    }
    com::ComPtr<zeza::IGeoDatabase> database;
    dataSet->GetDatabase(database.ReleaseAndGetAddressOf());
    if (auto info = ReadInfo(database.get(), dataSetKey)) {
      row->datasetValueA = info->agency;
      row->datasetValueB = info->sourceAgency;
      row->datasetValueC = info->intendedUsage;
      row->usageBand = info->band;
    }
    row->coverage = GeoRect{0, 0, 0, 0};
    if (!noCoverage) {
      com::ComPtr<zeza::IGeoObjectIterator> objects;
      if (SUCCEEDED(dataSet->GetCoverageObjects(objects.ReleaseAndGetAddressOf())) && objects) {
        com::ComPtr<zeza::IGeoObject> o;
        uint32_t fetched = 0;
        while (objects->Next(1, o.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1 && o) {
          GeoRect b;
          if (o->GetBounds(&b) == S_OK) {
            row->coverage = b;
            break;
          }
        }
      }
    }
    row->depthAtPosition = -1;
    if (auto info = FrontInfo(view)) {
      com::Variant depth;
      if (SUCCEEDED(info->GetDepthAt(database.get(), &dataSetKey, position, &depth))) {
        if (auto f = depth.As<VT_R4>()) row->depthAtPosition = *f;
        else if (auto d = depth.As<VT_R8>(); d && *d != DBL_MAX) row->depthAtPosition = *d;
      }
    }
    ReadStatus(dataSet, row);
    return true;
  } catch (...) {
    return false;
  }
}

bool FillBasicLegendRow(MapView* view, TMapLegendData* row, zeza::IGeoDataSet* dataSet, GeoPoint) {
  if (!view || !row || !dataSet || !view->Ready()) return false;
  try {
    com::ComPtr<zeza::IGeoDatabase> database;
    ObjectKey key;
    if (FAILED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf())) || FAILED(dataSet->GetKey(&key)))
      return false;
    auto info = ReadInfo(database.get(), key);
    if (!info) return false;
    row->datasetValueA = info->agency;
    row->datasetValueB = info->sourceAgency;
    row->datasetValueC = info->intendedUsage;
    row->usageBand = info->band;
    row->legendText1 = info->title;
    row->editionNumber = info->edition;
    row->updateNumber = info->update;
    row->editionDate = FileTimeToDate(info->issueDate);
    row->updateDate = FileTimeToDate(info->updateDate);
    com::Variant v;
    if (dataSet->GetProperty(zeza::GEODS_PROP_UPDATE_NUMBER, &v) == S_OK)
      if (auto n = v.As<VT_UI4>()) row->updateNumber = static_cast<int32_t>(*n);
    if (dataSet->GetProperty(zeza::GEODS_PROP_UPDATE_DATE, &v) == S_OK)
      if (auto d = v.As<VT_DATE>()) row->updateDate = *d;
    ReadStatus(dataSet, row);
    return true;
  } catch (...) {
    return false;
  }
}

bool CollectLegendData(MapView* view, std::vector<TMapLegendData>* rows, const GeoPoint* position,
                       bool withLegend, bool positionOnly) {
  if (!view || !rows || !view->Ready()) return false;
  rows->clear();
  double safetyContour = -1, safetyDepth = -1;
  if (withLegend) {
    if (auto v = ParameterValue(view, 7)) safetyContour = *v;
    if (auto v = ParameterValue(view, 1)) safetyDepth = *v;
  }
  com::ComPtr<zeza::IGeoInfo> info = FrontInfo(view);
  if (!info) return false;
  uint32_t count = 0;
  if (FAILED(info->GetDatabaseCount(&count)) || count == 0) return false;
  std::vector<zeza::IGeoDatabase*> databases(count, nullptr);
  info->GetDatabases(count, databases.data());
  const GeoPoint at = position ? *position : GeoPoint{view->centre.x, view->centre.y};
  com::ComPtr<zeza::IGeoDatabase> atDatabase;
  ObjectKey atKey;
  view->GetChartAt(nrm2deg(at.x), nrm2deg(at.y), atDatabase.ReleaseAndGetAddressOf(), &atKey);
  com::ComPtr<zeza::IXChartLegend2> legend;
  if (withLegend) CreateKernelObject(zeza::CLSID_XChartLegend, legend);
  bool ok = true;
  for (zeza::IGeoDatabase* database : databases) {
    if (!ok || !database) continue;
    std::u16string name16;
    database->GetName(&name16);
    uint32_t sets = 0;
    if (FAILED(info->GetDataSetCount(database, &sets)) || sets == 0) continue;
    std::vector<ObjectKey> keys(sets);
    info->GetDataSets(database, sets, keys.data());
    for (const ObjectKey& key : keys) {
      const bool here = atDatabase.get() == database && key == atKey && !atKey.isNone();
      if (positionOnly && !here) continue;
      auto record = ReadInfo(database, key);
      if (!record || (record->type != 0 && record->type != 189)) continue;
      com::ComPtr<zeza::IGeoDataSet> dataSet;
      if (FAILED(database->OpenDataSet(key, dataSet.ReleaseAndGetAddressOf())) || !dataSet) continue;
      TMapLegendData row;
      row.databaseName = Ansi(name16);
      row.atPosition = here;
      row.dataSetKey = key;
      if (auto frame = zeza::GeoInfo::From(info.get()))
        row.displayedSafetyContour = frame->DrawnSafetyContour(database, key).value_or(-1);
      row.validInformation = IsValidObjectArray(database, key);
      bool filled;
      if (legend) {
        row.safetyContour = safetyContour;
        row.safetyDepth = safetyDepth;
        filled = FillLegendRow(view, legend.get(), &row, dataSet.get(), key, at, positionOnly,
                               sets == 1 || positionOnly);
        if (filled && here) {
          GeoPoint p = at;
          if (uint32_t scale = view->GetChartScaleAt(&p)) row.chartScale = static_cast<int32_t>(scale);
        }
      } else {
        filled = FillBasicLegendRow(view, &row, dataSet.get(), at);
      }
      if (!filled) {
        ok = false;
        break;
      }
      if (here) rows->insert(rows->begin(), std::move(row));
      else rows->push_back(std::move(row));
    }
  }
  for (zeza::IGeoDatabase* database : databases)
    if (database) database->Release();
  return ok;
}

}  // namespace kovren
