/*
 * Gathers the legend of one dataset at one position and hands it out value by value. Bind decodes
 * the dataset's description record, then queries the meta objects and magnetic variation around
 * the position and stores what it finds in one state struct. The getters read only that state, so
 * they cost no database access and show the position given to the last Bind. They answer
 * E_UNEXPECTED until a Bind has run to its end.
 */
#include "platform/zeza/ChartLegend.h"

#include <cmath>
#include <cstring>

#include "platform/util/Text.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/Portrayal_p.h"

namespace kovren::zeza {

namespace {

// Codes outside 1 to 6 give an empty text, so an unknown usage still makes a successful call in
// GetIntendedUsage.
const char* UsageName(int32_t u) {
  switch (u) {
    case 1: return "Overview";
    case 2: return "General";
    case 3: return "Coastal";
    case 4: return "Approach";
    case 5: return "Harbour";
    case 6: return "Berthing";
    default: return "";
  }
}

// Gives an empty text when the object lacks the attribute, when the dictionary lacks its acronym
// (code -1) or when the value has no name there.
std::string ValueName(int32_t attribute, std::optional<int32_t> value) {
  if (!value || attribute < 0) return {};
  const std::string* n = GeoDictionary::Shared().FindValueName(attribute, *value);
  return n ? *n : std::string();
}

}  // namespace

com::ComPtr<ChartLegend> ChartLegend::Create() { return com::MakeCom<ChartLegend>(); }

HRESULT ChartLegend::Bind(IGeoDataSet* dataSet, com::IUnknown* catalogue, const GeoPoint& position) {
  // Tested before the reset, so a null dataset leaves an earlier binding as it was. A failure
  // further down leaves the legend unbound.
  if (!dataSet) return E_POINTER;
  s_ = State{};
  catalogue_ = com::ComPtr<com::IUnknown>(catalogue);
  com::Variant record;
  if (FAILED(dataSet->GetDescription(&record)) || !record.array()) return E_FAIL;
  const com::SafeArray* bytes = record.array();
  auto info = DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (!info) return E_FAIL;
  s_.info = *info;

  // The dataset's meta objects and magnetic variation around the position.
  com::ComPtr<IGeoDatabase> db;
  if (FAILED(dataSet->GetDatabase(db.ReleaseAndGetAddressOf())) || !db) return E_FAIL;
  com::ComPtr<IGeoDatabaseQuery> q;
  if (FAILED(db->CreateQuery(q.ReleaseAndGetAddressOf())) || !q) return E_FAIL;
  std::u16string name;
  dataSet->GetName(&name);
  com::Variant only = com::Variant::Bstr(name);
  q->RestrictDataSets(std::span<const com::Variant>(&only, 1));
  constexpr int32_t kQuarterDegree = 0x00B60B61;
  // Longitudes wrap round the circle (near 180 degrees the area crosses it).
  auto lon = [&](int32_t offset) {
    // The sum is made unsigned because signed overflow is undefined. From x = 0x7FFFFFFF, the
    // eastern offset 0x00B60B61 gives 0x80B60B60, a negative longitude just past the 180 degree
    // line, so the area's left edge can be greater than its right edge.
    return static_cast<int32_t>(static_cast<uint32_t>(position.x) + static_cast<uint32_t>(offset));
  };
  // Latitude does not wrap, so it is cut off at 0x40000000 units either side of the equator, a
  // quarter of the 2^32 units in a circle. The offset of 11,930,465 units is a 360th of that
  // circle, so the area reaches about one degree each way.
  GeoRect area{lon(-kQuarterDegree), std::max(position.y - kQuarterDegree, -0x40000000),
               lon(kQuarterDegree), std::min(position.y + kQuarterDegree, 0x40000000)};
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &area);
  q->SetArea(&cover, 0, 0, 0xFFFFFFFF);
  const detail::S57Codes& c = detail::S57Codes::Get();
  int32_t mQual = c.Class("M_QUAL"), mAccy = c.Class("M_ACCY"), mSdat = c.Class("M_SDAT"),
          mVdat = c.Class("M_VDAT"), mUnit = c.Class("M_UNIT"), magvar = c.Class("MAGVAR");
  // Only the meta classes are read (the store skips every other object of
  // the area).
  if (auto* concrete = dynamic_cast<GeoDatabaseQuery*>(q.get()))
    concrete->RestrictClasses({mQual, mAccy, mSdat, mVdat, mUnit, magvar});
  int32_t catzoc = c.Attr("CATZOC"), posacc = c.Attr("POSACC"), verdat = c.Attr("VERDAT"),
          duni = c.Attr("DUNI"), huni = c.Attr("HUNI"), valmag = c.Attr("VALMAG"),
          ryrmgv = c.Attr("RYRMGV"), valacm = c.Attr("VALACM");
  // Larger than the 1e200 given to objects of unknown distance, so that even one of those is taken
  // when nothing better turns up.
  double nearest = 1e300;
  HRESULT hr = ForEachGeoObject(*q, [&](com::ComPtr<IGeoObject>&, GeoObject& go) {
    int32_t cls = go.row().classCode;
    // Repeats the class filter, because the restriction above is set only when the query is a
    // GeoDatabaseQuery.
    if (cls != mQual && cls != mAccy && cls != mSdat && cls != mVdat && cls != mUnit &&
        cls != magvar)
      return;
    auto f = detail::DecodeFeature(go.row(), "");
    // Only an area can contain the position. Apart from MAGVAR, objects of other kinds are
    // therefore dropped below.
    bool here = f->kind == 3 ? detail::AreaContains(*f, position) : false;
    if (cls == magvar) {
      // The variation of the area the position lies in, else of the
      // nearest point.
      double dist = here ? 0 : 1e200;
      // The squared distance is enough for comparing: a point 3 units east and 4 north scores 25
      // and beats one scoring 100. A line, or an area the position lies outside, keeps 1e200 and
      // loses to any point that has a value.
      if (!here && f->kind == 1) {
        double dx = static_cast<double>(f->point.x) - position.x;
        double dy = static_cast<double>(f->point.y) - position.y;
        dist = dx * dx + dy * dy;
      }
      // The comparison is strict, so the first of several equally near objects stays.
      if (dist < nearest) {
        // The distance is recorded only together with a value, so a near object without VALMAG
        // does not shut out a farther one that has it.
        if (auto v = f->Number(valmag)) {
          nearest = dist;
          s_.haveVariation = true;
          s_.variation = *v;
          s_.variationYear = static_cast<int32_t>(std::atoi(f->Text(ryrmgv).c_str()));
          // 1e9 marks an unknown annual change, the same marker GetMagneticVariation uses when
          // there is no variation at all. A missing year becomes 0, since atoi turns an empty text
          // into 0.
          s_.annualChange = f->Number(valacm).value_or(1e9);
        }
      }
      return;
    }
    if (!here) return;
    // Where areas overlap, the object visited last decides. One without CATZOC clears the quality,
    // while one without POSACC leaves the accuracy already found, which M_QUAL and M_ACCY both
    // write.
    if (cls == mQual) {
      s_.quality = ValueName(catzoc, f->Integer(catzoc));
      if (auto a = f->Number(posacc)) s_.accuracy = *a;
    } else if (cls == mAccy) {
      if (auto a = f->Number(posacc)) s_.accuracy = *a;
    } else if (cls == mSdat) {
      // VERDAT serves both datums; the class of the object tells whether it describes soundings or
      // heights.
      s_.soundingDatum = ValueName(verdat, f->Integer(verdat));
    } else if (cls == mVdat) {
      s_.verticalDatum = ValueName(verdat, f->Integer(verdat));
    } else if (cls == mUnit) {
      auto d = f->Integer(duni);
      // An object without the attribute leaves the units as they were, "Meters" by default. A
      // value other than 1, 2 or 3 reads as "Fathoms".
      if (d) s_.depthUnits = *d == 1 ? "Meters" : *d == 3 ? "Feet" : *d == 2 ? "Fathoms and feet" : "Fathoms";
      auto h = f->Integer(huni);
      if (h) s_.heightUnits = *h == 1 ? "Meters" : "Feet";
    }
  });
  if (FAILED(hr)) return E_FAIL;
  // Set last, so values gathered before a failed query are not handed out.
  s_.bound = true;
  return S_OK;
}

// Common path of the text getters: converts to UTF-16 and leaves the pointer and binding checks to
// Value.
HRESULT ChartLegend::Text(const std::string& value, std::u16string* out) const {
  return Value(util::AnsiToUtf16(value), out);
}

HRESULT ChartLegend::GetDepthUnits(std::u16string* t) { return Text(s_.depthUnits, t); }
HRESULT ChartLegend::GetHeightUnits(std::u16string* t) { return Text(s_.heightUnits, t); }
HRESULT ChartLegend::GetVerticalDatum(std::u16string* t) { return Text(s_.verticalDatum, t); }
HRESULT ChartLegend::GetSoundingDatum(std::u16string* t) { return Text(s_.soundingDatum, t); }
// The text is fixed, yet it still needs a bound legend because it goes through Text.
HRESULT ChartLegend::GetHorizontalDatum(std::u16string* t) { return Text("WGS 84", t); }
HRESULT ChartLegend::GetTitle(std::u16string* t) { return Text(s_.info.title, t); }
HRESULT ChartLegend::GetDataQuality(std::u16string* t) { return Text(s_.quality, t); }
HRESULT ChartLegend::GetIntendedUsage(std::u16string* t) {
  return Text(UsageName(s_.info.intendedUsage), t);
}
// The producer is given as the agency's number in decimal digits, not as a name.
HRESULT ChartLegend::GetProducer(std::u16string* t) { return Text(std::to_string(s_.info.agency), t); }
HRESULT ChartLegend::GetFileName(std::u16string* t) { return Text(s_.info.fileName, t); }

HRESULT ChartLegend::GetEditionDate(double* date) { return Value(FileTimeToOleDate(s_.info.issueDate), date); }

HRESULT ChartLegend::GetUpdateDate(double* date) { return Value(FileTimeToOleDate(s_.info.updateDate), date); }

HRESULT ChartLegend::GetEditionNumber(int32_t* n) { return Value(s_.info.edition, n); }

HRESULT ChartLegend::GetUpdateNumber(int32_t* n) { return Value(s_.info.update, n); }

HRESULT ChartLegend::GetAccuracy(double* metres) { return Value(s_.accuracy, metres); }

HRESULT ChartLegend::GetCompilationScale(int32_t* scale) { return Value(static_cast<int32_t>(s_.info.scale), scale); }

HRESULT ChartLegend::GetMagneticVariation(double* variation, double* unused, int32_t* year,
                                          double* annualChange) {
  if (!variation || !unused || !year || !annualChange) return E_POINTER;
  if (!s_.bound) return E_UNEXPECTED;
  *unused = 0;
  // An unknown variation is no error: callers must test for these markers, not for the return
  // code.
  if (!s_.haveVariation) {
    *variation = 1e9;
    *year = 100000001;
    *annualChange = 1e9;
    return S_OK;
  }
  *variation = s_.variation;
  *year = s_.variationYear;
  *annualChange = s_.annualChange;
  return S_OK;
}

}  // namespace kovren::zeza
