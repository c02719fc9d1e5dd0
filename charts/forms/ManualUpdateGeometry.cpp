// Geometry editing of the manual update manager: the Modify Metrics command
// fills the window's point list from a chart object, and a commit turns the
// list back into the kernel's geometry block.
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/TComboBox.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

using catalogue::CEdgeEntry;
using catalogue::CFaceEntry;
using catalogue::CFeatureEntry;
using catalogue::CMetricsEntry;
using catalogue::CRingEntry;

namespace {

constexpr const char* kNoGeometryText = "Sorry, but it's impossible to save object without coordinates";
constexpr const char* kShortLineText = "Sorry, but it's impossible to save line object with less than two coordinates";
constexpr const char* kShortAreaText =
    "Sorry, but it's impossible to save area object with less than three coordinates";
// Capacity argument of the edges made here.
constexpr uint32_t kNewEdgeReserve = 512;
// A ring with this flag gives no positions.
constexpr uint32_t kRingSkipped = 0x2;

bool GeometryDatabasesOpen() {
  MapManager* m = MapManagerInstance;
  return m && m->initialised() && m->detachMode() == 0;
}

// The ring's points in ring order: an edge with the reversed flag from its
// last point to its first.
std::vector<GeoPoint> RingSequence(const CRingEntry& ring) {
  std::vector<GeoPoint> sequence;
  for (const CEdgeEntry* e = ring.edges.first; e; e = e->TGDLink<CEdgeEntry>::next) {
    if (!e->points) continue;
    if (e->flags & catalogue::kEdgeReversed)
      for (uint32_t i = e->pointCount; i-- > 0;) sequence.push_back(e->points[i]);
    else
      sequence.insert(sequence.end(), e->points, e->points + e->pointCount);
  }
  return sequence;
}

}  // namespace

bool ManualUpdateManager::BeginGeometryEdit(const ObjectKey& key, std::vector<GeoPoint>* points) {
  if (!points) {
    ShowPanelMessage("Could not find geo info for the object.");
    return false;
  }
  if (IsNullKey(&key)) {
    ShowPanelMessage("There is no selected object! \n\rTo select an object please select an update object on the history tree.");
    return false;
  }
  if (!GeometryDatabasesOpen()) return false;
  const std::string databaseName = m_cbDatabase ? m_cbDatabase->Text.get() : std::string();
  com::ComPtr<zeza::IManualUpdate> update;
  if (FAILED(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), databaseName)) || !update)
    return false;
  com::ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr)) || !database) return false;
  com::ComPtr<zeza::IGeoObject> object;
  if (FAILED(database->GetObject(key, object.ReleaseAndGetAddressOf())) || !object) return false;
  com::ComPtr<zeza::IGeoDatabaseDictionary> dictionary;
  if (FAILED(database.As(dictionary)) || !dictionary) return false;

  if (!MayEdit(GetEditState(key, database.get()))) return false;

  m_workFeature.Reset();
  m_workFeature.children.Clear();
  // An object whose own geometry cannot be read is not edited.
  if (FAILED(LoadWithRelations(m_workFeature, object.get()))) return false;
  std::string variant;
  if (!MUCatalogue || !MUCatalogue->ChooseVariant(&variant, m_workFeature, dictionary.get())) {
    ShowPanelMessage("Couldn't edit the object");
    return false;
  }
  points->clear();
  LoadPositions(object.get(), points);
  m_editMode = static_cast<int32_t>(UpdateOperation::ModifyGeometry);
  return true;
}

bool ManualUpdateManager::LoadPositions(zeza::IGeoObject* object, std::vector<GeoPoint>* points) {
  if (!FormMU || !object || !points) return false;
  int32_t primitive = 0;
  if (FAILED(object->GetGeometryKind(&primitive))) return false;
  FormMU->m_geometryKind = primitive == zeza::GEOKIND_AREA ? 2 : primitive == zeza::GEOKIND_LINE ? 1 : 0;
  points->clear();
  if (primitive != zeza::GEOKIND_POINT && primitive != zeza::GEOKIND_LINE && primitive != zeza::GEOKIND_AREA)
    return true;

  CFeatureEntry read;
  if (FAILED(read.LoadGeometry(object))) return false;
  const CMetricsEntry& metrics = read.metrics;
  switch (primitive) {
    case zeza::GEOKIND_POINT:
      if (metrics.Primitive() != catalogue::kPrimitivePoint || !metrics.Node()) return false;
      points->push_back(metrics.Node()->position);
      break;
    case zeza::GEOKIND_LINE:
      if (!metrics.Edges()) break;
      for (const CEdgeEntry* e = metrics.Edges()->first; e; e = e->TGDLink<CEdgeEntry>::next)
        if (e->points && e->pointCount > 0) points->insert(points->end(), e->points, e->points + e->pointCount);
      break;
    default: {
      const CFaceEntry* face = metrics.Faces() ? metrics.Faces()->first : nullptr;
      if (!face) break;
      for (const CRingEntry* r = face->rings.first; r; r = r->TGDLink<CRingEntry>::next) {
        if (r->flags & kRingSkipped) continue;
        const std::vector<GeoPoint> sequence = RingSequence(*r);
        // The last point repeats the first.
        if (!sequence.empty()) points->insert(points->end(), sequence.begin(), sequence.end() - 1);
      }
      break;
    }
  }
  return true;
}

bool ManualUpdateManager::BuildGeometry(const std::vector<GeoPoint>* points, com::Variant* geometry,
                                        int32_t* primitive) {
  if (!points) return false;
  std::vector<GeoPoint> copy(*points);
  return BuildGeometry(&copy, geometry, primitive);
}

bool ManualUpdateManager::BuildGeometry(std::vector<GeoPoint>* points, com::Variant* geometry, int32_t* primitive) {
  if (!points || !geometry || !primitive || !FormMU) return false;
  const size_t n = points->size();
  if (n == 0) {
    ShowPanelMessage(kNoGeometryText);
    return false;
  }
  const int32_t kind = FormMU->m_geometryKind;
  *primitive = kind == 2 ? catalogue::kPrimitiveArea : kind == 1 ? catalogue::kPrimitiveLine : catalogue::kPrimitivePoint;

  CFeatureEntry temporary;
  temporary.metrics.Reset(*primitive);
  CMetricsEntry& metrics = temporary.metrics;
  switch (*primitive) {
    case catalogue::kPrimitivePoint:
      metrics.Node()->position = points->front();
      break;
    case catalogue::kPrimitiveLine: {
      if (n < 2) {
        ShowPanelMessage(kShortLineText);
        return false;
      }
      auto* edge = new CEdgeEntry(catalogue::kLineEdgeFlags, static_cast<uint32_t>(n), points->data(), nullptr,
                                  nullptr, kNewEdgeReserve);
      metrics.Edges()->Append(edge);
      break;
    }
    default: {
      // A list the operator already closed counts its corners without the
      // closing point: A, B, A is no area.
      const size_t corners = n > 1 && points->back() == points->front() ? n - 1 : n;
      if (corners < 3) {
        ShowPanelMessage(kShortAreaText);
        return false;
      }
      auto* face = new CFaceEntry;
      metrics.Faces()->Append(face);
      if (!(points->back() == points->front())) points->push_back(points->front());
      std::vector<GeoPoint> ring(*points);
      // Rings are stored clockwise; the window keeps the operator's order.
      if (catalogue::RingOrientation(ring.data(), static_cast<uint32_t>(ring.size())) == 0)
        ring.assign(points->rbegin(), points->rend());
      auto* r = new CRingEntry;
      face->rings.Append(r);
      r->edges.Append(new CEdgeEntry(catalogue::kAreaEdgeFlags, static_cast<uint32_t>(ring.size()), ring.data(),
                                     nullptr, nullptr, kNewEdgeReserve));
      r->ComputeBounds();
      break;
    }
  }
  com::SafeArray block;
  if (FAILED(temporary.GetGeometryBlock(&block)) || block.isNone()) return false;
  *geometry = com::Variant::Array(std::move(block));
  return true;
}

}  // namespace kovren
