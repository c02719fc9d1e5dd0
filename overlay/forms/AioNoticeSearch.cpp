// The overlay inspector's notice search: the whole overlay database is
// walked for the first T or P notice whose name holds the search text and
// which concerns an available chart cell.
#include <algorithm>

#include "overlay/AioCommon.h"
#include "overlay/NavtorAIOManager.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

constexpr sdk::SDKResult kSearchNoMoreItems = static_cast<sdk::SDKResult>(0x80000011u);
constexpr double kIntToDegrees = 8.38190317153930664e-8;  // 180 / 2^31

// Widened character by character (the names are compared as UTF-16 units).
std::u16string Widened(const std::string& text) {
  std::u16string w;
  for (unsigned char c : text) w += char16_t(c);
  return w;
}

// The names of a cell list, narrowed character by character.
std::vector<std::string> CellNames(const std::u16string& list) {
  std::vector<std::string> names;
  for (const std::u16string& name : navtor::SplitAioList(list)) {
    std::string narrow;
    for (char16_t c : name) narrow += char(c & 0xFF);
    names.push_back(narrow);
  }
  return names;
}

bool StringAttribute(sdk::gdb::IAttributeCollection* attributes, uint32_t code, std::u16string* out,
                     bool* present) {
  *present = false;
  sdk::SDKRefPtr<sdk::gdb::IAttribute> a;
  if (attributes->GetAttributeByCode(code, a.Put()) != sdk::SDK_OK || !a) return true;
  *present = true;
  sdk::SDKAnyHandler v;
  if (a->GetValue(v.Get()) != sdk::SDK_OK || !v.IsString()) return false;
  *out = v.String();
  return true;
}

}  // namespace

void AioEnvelopeCentreDegrees(double west, double south, double east, double north, double* lon, double* lat) {
  if (west != east) {
    const double e = east < west ? east + 360 : east;
    double l = west + (e - west) * 0.5;
    while (l >= 360) l -= 360;
    *lon = l;
  } else {
    *lon = west;
  }
  *lat = south != north ? (south + north) * 0.5 : south;
}

bool cEcsAioInspectorPanel::FindNotice(const std::string& text, double* lon, double* lat,
                                       const std::vector<std::string>& available,
                                       std::vector<std::string>* noticeCells, bool t, bool p, bool ep) {
  noticeCells->clear();
  if (available.empty()) return false;
  navtor::NavtorAIOManagerSP manager = navtor::GetAIOManager();
  if (!manager) return false;
  sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider;
  if (manager->GetWorkspaceProvider(&provider) != sdk::SDK_OK || !provider) return false;
  sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
  try {
    if (provider->GetWorkspace(&ws) != sdk::SDK_OK || !ws) return false;
  } catch (...) {
    return false;
  }
  sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory> factory;
  sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactoryUtil> util;
  sdk::SDKRefPtr<sdk::gdb::IQueryParameters> params;
  if (ws->GetFactory(factory.Put()) != sdk::SDK_OK || !factory || sdk::SDKQuery(factory.Get(), util) != sdk::SDK_OK ||
      !util || util->CreateQueryParameters(params.Put()) != sdk::SDK_OK || !params)
    return false;
  sdk::SDKAnyHandler eighty;
  eighty.SetInt64(80);
  if (params->SetParameter(0, eighty.Get()) != sdk::SDK_OK) return false;
  sdk::SDKRefPtr<sdk::gdb::IEnumDataset> sets;
  const sdk::SDKResult listed = ws->GetDatasets(nullptr, params.Get(), sets.Put());
  if ((listed != sdk::SDK_OK && listed != kSearchNoMoreItems) || !sets) return false;
  sets->Reset();
  const std::u16string wanted = Widened(text);
  for (sdk::SDKRefPtr<sdk::gdb::IDataset> d; sets->Next(d.Put()) == sdk::SDK_OK && d;) {
    sdk::SDKRefPtr<sdk::gdb::IFeatureDataset> fd;
    if (sdk::SDKQuery(d.Get(), fd) != sdk::SDK_OK || !fd) return false;
    sdk::SDKRefPtr<sdk::gdb::IEnumFeature> each;
    const sdk::SDKResult got = fd->GetFeatures(nullptr, 0, 0, each.Put());
    if ((got != sdk::SDK_OK && got != kSearchNoMoreItems) || !each) continue;
    each->Reset();
    for (sdk::SDKRefPtr<sdk::gdb::IFeature> f; each->Next(f.Put()) == sdk::SDK_OK && f;) {
      uint32_t cls = 0;
      if (f->GetClassCode(&cls) != sdk::SDK_OK) continue;
      if (!((cls == navtor::kClassTemporary && t) || (cls == navtor::kClassPreliminary && (p || ep)))) continue;
      sdk::SDKRefPtr<sdk::gdb::IAttributeCollection> attributes;
      if (f->GetAttributes(attributes.Put()) != sdk::SDK_OK || !attributes) continue;
      std::u16string name;
      bool present = false;
      if (!StringAttribute(attributes.Get(), navtor::aio_info::kAttrName, &name, &present) || !present) continue;
      if (name.find(wanted) == std::u16string::npos) continue;
      if (!p && name.find(u"(P)") != std::u16string::npos) continue;
      if (!ep && name.find(u"(EP)") != std::u16string::npos) continue;
      sdk::SDKRefPtr<sdk::gdb::IAttributeCollection> again;
      if (f->GetAttributes(again.Put()) != sdk::SDK_OK || !again) return false;
      std::u16string cells;
      if (!StringAttribute(again.Get(), navtor::aio_info::kAttrCellsAffected, &cells, &present)) return false;
      bool matches = false;
      if (present)
        for (const std::string& c : CellNames(cells)) {
          noticeCells->push_back(c);
          matches = matches || std::find(available.begin(), available.end(), c) != available.end();
        }
      if (!matches) {
        noticeCells->clear();
        continue;
      }
      sdk::SDKRefPtr<sdk::geometry::IEnvelope> envelope;
      int32_t b[4] = {0, 0, 0, 0};
      if (f->GetEnvelope(envelope.Put()) != sdk::SDK_OK || !envelope ||
          envelope->GetBounds(sdk::geometry::kCoordInt, b) != sdk::SDK_OK)
        return false;
      AioEnvelopeCentreDegrees(b[0] * kIntToDegrees, b[1] * kIntToDegrees, b[2] * kIntToDegrees,
                               b[3] * kIntToDegrees, lon, lat);
      sdk::gdb::ObjectID id;
      if (f->GetObjectID(&id) != sdk::SDK_OK || id == sdk::gdb::ObjectID{}) return false;
      if (controls.showFound) controls.showFound(GeoPoint{::deg2nrm(*lon), ::deg2nrm(*lat)}, {f}, id);
      return true;
    }
  }
  return false;
}

}  // namespace kovren
