/*
 * Serves a stored chart object through COM and walks query results. LoadGeoObject reads a row from
 * the store and wraps it in a GeoObject, which answers most calls from that copy; the dataset, the
 * master and the related parts are read from the store when asked for, so those can fail later
 * although the object itself still works. Attributes are decoded on first use and shared from then
 * on. Fit and GetScreenMetrics join the object to a projection: one moves and scales the
 * projection to the object's bounds, the other projects and clips its geometry to pixels.
 */
#include "platform/zeza/GeoObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoAttribute.h"
#include "platform/zeza/GeoDataSet.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/Renderer_p.h"
#include "platform/zeza/TMapMetrics.h"
#include "platform/zeza/IEnumGeoObjectRelations.h"
#include "platform/zeza/ListEnumerators.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

// The parts of an object, read from the store one by one as they are asked
// for; a part no longer in the store is passed over.
class RelationEnum final : public com::ComObject<IEnumGeoObjectRelations> {
 public:
  RelationEnum(DatabaseContext context, std::string dataSetName, std::vector<LongName> parts,
               size_t position = 0)
      : context_(std::move(context)),
        dataSetName_(std::move(dataSetName)),
        parts_(std::move(parts)),
        position_(position) {}

  HRESULT Next(uint32_t count, IGeoObject** out, uint32_t* fetched) override {
    return NextFromList(count, out, fetched, position_, parts_.size(),
                        [this](size_t i) { return LoadGeoObject(context_, dataSetName_, parts_[i]); });
  }
  HRESULT Skip(uint32_t count) override { return SkipInList(position_, parts_.size(), count); }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumGeoObjectRelations** out) override {
    return GiveOut(out, com::MakeCom<RelationEnum>(context_, dataSetName_, parts_, position_).Detach());
  }

 private:
  DatabaseContext context_;
  std::string dataSetName_;
  std::vector<LongName> parts_;
  size_t position_;
};

}  // namespace

com::ComPtr<IGeoObject> LoadGeoObject(const DatabaseContext& context,
                                      const std::string& dataSetName, const LongName& longName) {
  auto row = context.store->FindObject(dataSetName, longName);
  // A store error is logged, a missing object is not; callers see null for both.
  if (!row) {
    util::OutputDebugString(detail::Cat({"GeoDatabase: ", row.error()}));
    return nullptr;
  }
  if (!row.value()) return nullptr;
  return com::ComPtr<IGeoObject>(
      com::MakeCom<GeoObject>(context, dataSetName, std::move(*row.value())));
}

// key_ is built from the members, since the parameters have been moved from by then; this needs
// key_ to be declared after row_ and dataSetName_.
GeoObject::GeoObject(DatabaseContext context, std::string dataSetName, StoredObject row)
    : context_(std::move(context)),
      dataSetName_(std::move(dataSetName)),
      row_(std::move(row)),
      key_(ObjectKeyOf(row_.longName, dataSetName_)) {}

const std::shared_ptr<const std::vector<GeoAttributeValue>>& GeoObject::attributes() const {
  std::call_once(decoded_, [this] {
    util::ByteReader r(row_.attributes);
    auto list = ReadAttributeList(r);
    if (!list) {
      util::OutputDebugString(
          detail::Cat({"GeoObject ", com::Guid::FromKey(key_).ToString(), ": ", list.error()}));
      // An unreadable list becomes an empty one, never null, so callers may dereference the result
      // without a test.
      attributes_ = std::make_shared<const std::vector<GeoAttributeValue>>();
      return;
    }
    attributes_ = std::make_shared<const std::vector<GeoAttributeValue>>(std::move(list.value()));
  });
  return attributes_;
}

HRESULT GeoObject::GetDatabase(IGeoDatabase** database) {
  if (!database) return E_POINTER;
  *database = context_.database->geoDatabase();
  (*database)->AddRef();
  return S_OK;
}

HRESULT GeoObject::GetDataSet(IGeoDataSet** dataSet) {
  if (!dataSet) return E_POINTER;
  *dataSet = nullptr;
  auto row = context_.store->FindDataSet(dataSetName_);
  if (!row || !row.value()) return E_FAIL;
  *dataSet = com::MakeCom<GeoDataSet>(context_, std::move(*row.value())).Detach();
  return S_OK;
}

HRESULT GeoObject::GetKey(ObjectKey* key) {
  return GiveOut(key, key_);
}

HRESULT GeoObject::GetClassCode(int32_t* code) {
  return GiveOut(code, row_.classCode);
}

HRESULT GeoObject::GetClassAcronym(std::u16string* acronym) {
  if (!acronym) return E_POINTER;
  const GeoClassInfo* c = GeoDictionary::Shared().FindClass(row_.classCode);
  if (!c) return E_FAIL;
  *acronym = util::AnsiToUtf16(c->acronym);
  return S_OK;
}

HRESULT GeoObject::GetGeometryKind(int32_t* kind) {
  return GiveOut(kind, row_.kind);
}

HRESULT GeoObject::GetCoordinates(com::SafeArray* coordinates) {
  if (!coordinates) return E_POINTER;
  *coordinates = com::SafeArray();
  if (row_.geometry.empty()) return S_FALSE;
  auto g = ReadGeometryBlock(row_.geometry);
  if (!g) {
    util::OutputDebugString(
        detail::Cat({"GeoObject ", com::Guid::FromKey(key_).ToString(), ": ", g.error()}));
    return E_FAIL;
  }
  std::vector<GeoPoint> points = GeometryPoints(*g);
  // Two 32-bit values per point, in GeoPoint's own order: 3 points make 6 elements. The
  // static_assert guards the block copy against a GeoPoint that grows or gains padding.
  com::SafeArray arr(VT_I4, static_cast<uint32_t>(points.size() * 2));
  if (!points.empty()) {
    void* data = nullptr;
    arr.AccessData(&data);
    static_assert(sizeof(GeoPoint) == 8);
    std::memcpy(data, points.data(), points.size() * sizeof(GeoPoint));
    arr.UnaccessData();
  }
  *coordinates = std::move(arr);
  return S_OK;
}

HRESULT GeoObject::GetGeometryBlock(com::SafeArray* block) {
  if (!block) return E_POINTER;
  *block = com::SafeArray();
  if (row_.geometry.empty()) return S_FALSE;
  com::SafeArray arr(VT_UI1, static_cast<uint32_t>(row_.geometry.size()));
  void* data = nullptr;
  arr.AccessData(&data);
  std::memcpy(data, row_.geometry.data(), row_.geometry.size());
  arr.UnaccessData();
  *block = std::move(arr);
  return S_OK;
}

HRESULT GeoObject::GetBounds(GeoRect* bounds) {
  if (!bounds) return E_POINTER;
  *bounds = row_.bounds.value_or(GeoRect{});
  return row_.bounds ? S_OK : S_FALSE;
}

HRESULT GeoObject::GetAttribute(int32_t code, IGeoAttribute** attribute) {
  if (!attribute) return E_POINTER;
  *attribute = nullptr;
  for (const GeoAttributeValue& a : *attributes())
    if (a.code == code) {
      *attribute = com::MakeCom<GeoAttribute>(a).Detach();
      return S_OK;
    }
  return E_FAIL;
}

HRESULT GeoObject::GetAttributes(IEnumGeoAttributes** attributes) {
  if (!attributes) return E_POINTER;
  *attributes = nullptr;
  const auto& list = this->attributes();
  if (list->empty()) return E_NOINTERFACE;
  *attributes = com::MakeCom<GeoAttributeEnum>(list).Detach();
  return S_OK;
}

// Index 0 gives the flags and index 2 the master's key; any other index is E_INVALIDARG, as is
// index 2 on an object that is not an update or has no master.
HRESULT GeoObject::GetProperty(int32_t index, com::Variant* value) {
  if (!value) return E_POINTER;
  if (index == 2) {
    // An update object names the object it changes (its master) as GUID
    // text of that object's key.
    if (!(row_.flags & GEOSTATUS_UPDATE_OBJECT) || !row_.master) return E_INVALIDARG;
    *value = com::Variant::Text(
        com::Guid::FromKey(ObjectKeyOf(*row_.master, dataSetName_)).ToString());
    return S_OK;
  }
  if (index != 0) return E_INVALIDARG;
  *value = com::Variant::Of<VT_UI4>(row_.flags);
  return S_OK;
}

// Asks only for a master in the row, not for the update flag that GetProperty tests. E_FAIL covers
// both no master and one that the store cannot give.
HRESULT GeoObject::GetMaster(IGeoObject** master) {
  if (!master) return E_POINTER;
  *master = nullptr;
  if (!row_.master) return E_FAIL;
  auto m = LoadGeoObject(context_, dataSetName_, *row_.master);
  if (!m) return E_FAIL;
  *master = m.Detach();
  return S_OK;
}

HRESULT GeoObject::GetRelations(IEnumGeoObjectRelations** relations) {
  return GiveOut(relations, com::MakeCom<RelationEnum>(context_, dataSetName_, row_.parts).Detach());
}

// Centres the projection on the object's bounds and picks the scale at which they fit the logical
// rectangle. Without bounds the projection is left alone and the result is S_FALSE.
HRESULT GeoObject::Fit(const RECT* logical, IGeoProjection* projection) {
  if (!logical || !projection) return E_POINTER;
  if (logical->right <= logical->left || logical->bottom <= logical->top) return E_INVALIDARG;
  auto init = ProjectionState(projection);
  if (!init) return E_INVALIDARG;
  if (!row_.bounds) return S_FALSE;
  const GeoRect& b = *row_.bounds;
  // Unsigned subtraction carries the span across the wrap of the 32-bit range: west 2147483600 and
  // east -2147483600 give a width of 96, and the centre, 48 further east, wraps to -2147483648.
  uint32_t width = static_cast<uint32_t>(b.east) - static_cast<uint32_t>(b.west);
  // South and north are added in 64 bits because their sum can leave the 32-bit range.
  TGeoProjectionInit next = *init;
  next.centre = GeoPoint{static_cast<int32_t>(static_cast<uint32_t>(b.west) + width / 2),
                         static_cast<int32_t>((static_cast<int64_t>(b.south) + b.north) / 2)};
  // Bounds of a single point have no size to scale to, so only the centre moves.
  if (width != 0 || b.south != b.north) {
    // The bounds' size in pixels at the present scale, around the new centre.
    detail::Mercator m(next);
    double w = width * m.fx();
    double h = m.Y(b.north) - m.Y(b.south);
    // The tighter direction decides, so both fit. At scale 10000, bounds of 800 by 300 pixels in a
    // 400 by 300 rectangle give ratios 2 and 1, hence scale 20000. The rectangle was checked to be
    // non-empty, so neither division is by zero.
    double ratio = std::max(w / (logical->right - logical->left), h / (logical->bottom - logical->top));
    double scale = std::ceil(static_cast<double>(next.scale) * ratio);
    // The scale, rounded up so that the bounds are not cut, is held to a range that fits uint32_t.
    next.scale = static_cast<uint32_t>(std::clamp(scale, 1.0, 500000000.0));
  }
  return projection->SetInit(&next);
}

HRESULT GeoObject::GetScreenMetrics(IGeoProjection* projection, const RECT* clip,
                                    TMapMetrics* out) {
  if (!projection || !clip || !out) return E_POINTER;
  // Clearing comes before the work below, so an S_FALSE result leaves no old metrics behind.
  TMapMetrics__clear(out);
  auto init = ProjectionState(projection);
  if (!init) return E_INVALIDARG;
  if (row_.geometry.empty()) return S_FALSE;
  auto f = detail::DecodeFeature(row_, dataSetName_);
  detail::FrameTransform t(*init, 0, *clip);
  // The edges are put in order because the inside test would fail for every point if left exceeded
  // right. That test takes in the right and bottom edges too.
  RECT r = *clip;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  auto inside = [&](const POINT& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
  };
  std::vector<POINT> pts;
  std::vector<int> counts;
  switch (f->kind) {
    case GEOKIND_POINT: {
      POINT p = t.ProjectRounded(f->point);
      if (!inside(p)) return S_FALSE;
      out->primitive = PMM_POINT;
      out->point = TMapPoint{p.x, p.y};
      TMapMetrics__calcCover(out);
      return S_OK;
    }
    case GEOKIND_MULTIPOINT: {
      std::vector<TMap3DPoint> records;
      for (const GeoSounding& s : f->soundings) {
        POINT p = t.ProjectRounded(s.position);
        if (!inside(p)) continue;
        TMap3DPoint rec;
        rec.x = p.x;
        rec.y = p.y;
        std::memcpy(rec.value, &s.depthM, 8);
        records.push_back(rec);
      }
      if (records.empty()) return S_FALSE;
      out->primitive = PMM_3DPOINTS;
      if (!new_PMM_3DPoints(out, static_cast<uint32_t>(records.size()))) return E_OUTOFMEMORY;
      std::copy(records.begin(), records.end(), out->points3D.begin());
      TMapMetrics__calcCover(out);
      return S_OK;
    }
    case GEOKIND_LINE:
      for (const auto& part : f->lines) {
        std::vector<POINT> projected;
        for (const GeoPoint& g : part) projected.push_back(t.ProjectRounded(g));
        // Each part is clipped separately but into the same pts and counts, so no line joins the
        // end of one part to the start of the next.
        detail::ClipPolyline(projected.data(), projected.size(), r, pts, counts);
      }
      break;
    case GEOKIND_AREA:
      for (const auto& ring : f->rings) {
        std::vector<POINT> projected, clipped;
        for (const GeoPoint& g : ring.points) projected.push_back(t.ProjectRounded(g));
        // The closing point is taken off for the clipper and put back below. A square stored as 5
        // points is clipped as 4 and, when wholly inside, is counted as 5 again.
        if (projected.size() > 1 && projected.front() == projected.back()) projected.pop_back();
        detail::ClipPolygon(projected.data(), projected.size(), r, clipped);
        if (clipped.size() < 3) continue;
        clipped.push_back(clipped.front());
        pts.insert(pts.end(), clipped.begin(), clipped.end());
        counts.push_back(static_cast<int>(clipped.size()));
      }
      break;
    default:
      return S_FALSE;
  }
  if (counts.empty()) return S_FALSE;
  out->primitive = f->kind == GEOKIND_LINE ? PMM_LINE : PMM_AREA;
  if (!new_PMM_PolyPoints(out, static_cast<uint32_t>(counts.size())) ||
      !new_PMM_Points(out, static_cast<uint32_t>(pts.size())) ||
      !new_PMM_PolyChains(out, static_cast<uint32_t>(counts.size())))
    return E_OUTOFMEMORY;
  // Each piece gets a polygon and a chain of its own, with the same index: counts of 5 and 4 give
  // polygons {1, 0} and {1, 1}, with 9 points in all.
  for (size_t i = 0; i < counts.size(); ++i) {
    out->polyPoints[i] = static_cast<uint32_t>(counts[i]);
    out->polygons[i] = TMapPolygon{1, static_cast<uint32_t>(i)};
    out->chains[i].pointCount = static_cast<uint32_t>(counts[i]);
    out->chains[i].flags = 0x10;
  }
  for (size_t i = 0; i < pts.size(); ++i) out->points[i] = TMapPoint{pts[i].x, pts[i].y};
  TMapMetrics__calcCover(out);
  return S_OK;
}

HRESULT ForEachGeoObject(IGeoDatabaseQuery& query,
                         const std::function<void(com::ComPtr<IGeoObject>&, GeoObject&)>& each) {
  IGeoObject* batch[64];
  uint32_t fetched = 0;
  HRESULT hr;
  // The loop goes on only while Next returns S_OK, yet a last batch that comes with S_FALSE is
  // still handled first: 100 objects can come as 64 and then 36.
  do {
    hr = query.Next(64, batch, &fetched);
    if (FAILED(hr)) return hr;
    for (uint32_t i = 0; i < fetched; ++i) {
      com::ComPtr<IGeoObject> object;
      // Attach takes over the reference Next gave, so an object that is skipped or not kept by the
      // callback is released at the end of the pass.
      object.Attach(batch[i]);
      if (auto* go = dynamic_cast<GeoObject*>(object.get())) each(object, *go);
    }
  } while (hr == S_OK);
  return S_OK;
}

}  // namespace kovren::zeza
