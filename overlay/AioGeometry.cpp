// The feature layer's geometry: cracking SDK geometries into points and
// parts, the screen paths of features and of their datasets' coverage, the
// ENC cells a notice affects (ENCAFF) and the clipping path built from the
// visible cells and the drawing rectangle.
#include <algorithm>
#include <cstring>

#include "overlay/NavtorAIOLayerRenderer.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"

namespace navtor {

using sdk::SDKRefPtr;
using sdk::SDKResult;
namespace geo = sdk::geometry;

// --- cracking -----------------------------------------------------------------------

SDKResult NavtorAIOLayerRenderer::CrackGeometry(geo::IGeometry* geometry, int32_t type,
                                                std::vector<sdk::GeoIntPoint>* points,
                                                std::vector<uint32_t>* parts) {
  // On success the two lists agree: each entry of parts counts a run of consecutive points, and
  // the runs add up to points->size(). Five points in parts {3, 2} are points 0 to 2 and 3 to 4.
  // On failure the lists may hold what was read before the failing step, so callers must drop
  // them. Both are cleared before the geometry is checked, so a null geometry still empties lists
  // that are being reused.
  if (!points || !parts) return sdk::SDK_E_POINTER;
  points->clear();
  parts->clear();
  if (!geometry) return sdk::SDK_E_POINTER;
  switch (type) {
    // Success with both lists empty. GetFeatureGeometryPath takes that as nothing to draw, while
    // GetDatasetGeometryPath treats it as a failure.
    case geo::kGeomEmpty: return sdk::SDK_OK;
    case geo::kGeomPoint: {
      SDKRefPtr<geo::IPoint> point;
      if (sdk::SDKFailed(sdk::SDKQuery(geometry, point)) || !point) return sdk::SDK_E_INTERNAL;
      int32_t xy[2] = {0, 0};
      if (sdk::SDKFailed(point->GetCoords(geo::kCoordInt, xy))) return sdk::SDK_E_INTERNAL;
      points->push_back({xy[0], xy[1]});
      parts->push_back(1);
      return sdk::SDK_OK;
    }
    case geo::kGeomMultiPoint: {
      SDKRefPtr<geo::IPointCollection> collection;
      if (sdk::SDKFailed(geometry->GetPointCollection(0, collection.Put())) || !collection)
        return sdk::SDK_E_INTERNAL;
      uint32_t count = 0;
      if (sdk::SDKFailed(collection->GetCount(&count)) || count == 0) return sdk::SDK_E_INTERNAL;
      // GetPoints fills raw memory in the format asked for, so the element type here and
      // kPointFormat3D must change together. Only x and y are carried over.
      std::vector<sdk::GeoIntPoint3D> read(count);
      if (sdk::SDKFailed(collection->GetPoints(0, count, geo::kPointFormat3D, read.data())))
        return sdk::SDK_E_INTERNAL;
      for (const auto& p : read) points->push_back({p.x, p.y});
      parts->push_back(count);
      return sdk::SDK_OK;
    }
    case geo::kGeomPolyline:
    case geo::kGeomPolygon:
    case geo::kGeomPath:
    case geo::kGeomRing:
    case geo::kGeomMultiPointZ:
      return sdk::SDKFailed(CrackGeometryCollection(geometry, points, parts)) ? sdk::SDK_E_INTERNAL
                                                                              : sdk::SDK_OK;
    // One level deeper than the cases above: each member is itself cracked as a collection, and
    // the results are appended in member order. Two members, the first with rings of 5 and 4
    // points and the second with one ring of 5, give parts {5, 4, 5} and 14 points. Which polygon
    // a ring came from is not kept. A collection with no members succeeds with empty lists.
    case geo::kGeomMultiPolygon: {
      SDKRefPtr<geo::IGeometryCollection> collection;
      if (sdk::SDKFailed(sdk::SDKQuery(geometry, collection)) || !collection)
        return sdk::SDK_E_INTERNAL;
      uint32_t count = 0;
      if (sdk::SDKFailed(collection->GetCount(&count))) return sdk::SDK_E_INTERNAL;
      for (uint32_t i = 0; i < count; ++i) {
        SDKRefPtr<geo::IGeometry> member;
        if (sdk::SDKFailed(collection->GetGeometry(i, member.Put())) || !member)
          return sdk::SDK_E_INTERNAL;
        if (sdk::SDKFailed(CrackGeometryCollection(member.Get(), points, parts)))
          return sdk::SDK_E_INTERNAL;
      }
      return sdk::SDK_OK;
    }
    default: return sdk::SDK_E_NOT_IMPLEMENTED;  // "Unknown geometry type for AIO feature"
  }
}

// Appends to the lists and never clears them; the multipolygon case relies on this to gather
// several members into one result.
SDKResult NavtorAIOLayerRenderer::CrackGeometryCollection(geo::IGeometry* geometry,
                                                          std::vector<sdk::GeoIntPoint>* points,
                                                          std::vector<uint32_t>* parts) {
  if (!geometry) return sdk::SDK_E_POINTER;
  SDKRefPtr<geo::IGeometryCollection> collection;
  // The result is ignored on purpose: a geometry that is no collection leaves the pointer null,
  // and its points are then read directly as a single part.
  sdk::SDKQuery(geometry, collection);
  if (!collection) return CrackPointCollection(geometry, points, parts);
  uint32_t count = 0;
  if (sdk::SDKFailed(collection->GetCount(&count))) return sdk::SDK_E_INTERNAL;
  for (uint32_t i = 0; i < count; ++i) {
    SDKRefPtr<geo::IGeometry> member;
    if (sdk::SDKFailed(collection->GetGeometry(i, member.Put())) || !member)
      return sdk::SDK_E_INTERNAL;
    if (sdk::SDKFailed(CrackPointCollection(member.Get(), points, parts))) return sdk::SDK_E_INTERNAL;
  }
  return sdk::SDK_OK;
}

// Appends exactly one part. A part without points counts as a failure, so no zero ever enters
// parts from here.
SDKResult NavtorAIOLayerRenderer::CrackPointCollection(geo::IGeometry* geometry,
                                                       std::vector<sdk::GeoIntPoint>* points,
                                                       std::vector<uint32_t>* parts) {
  if (!geometry) return sdk::SDK_E_POINTER;
  SDKRefPtr<geo::IPointCollection> collection;
  if (sdk::SDKFailed(geometry->GetPointCollection(0, collection.Put())) || !collection)
    return sdk::SDK_E_INTERNAL;
  uint32_t count = 0;
  if (sdk::SDKFailed(collection->GetCount(&count)) || count == 0) return sdk::SDK_E_INTERNAL;
  parts->push_back(count);
  const size_t start = points->size();
  // The resize may move the buffer, so the write address is taken from data() only afterwards.
  // With 5 points already present and a count of 4, the list grows to 9 and the new points land at
  // indexes 5 to 8.
  points->resize(start + count);
  if (sdk::SDKFailed(collection->GetPoints(0, count, geo::kPointFormat2D, points->data() + start)))
    return sdk::SDK_E_INTERNAL;
  return sdk::SDK_OK;
}

// --- paths from figures ---------------------------------------------------------------

namespace {

// A new path of the figures (closed when `closed`); false on a failed step.
bool BuildPath(geo::I2DGeometryPathFactory* factory, const std::vector<sdk::PointF>& points,
               const std::vector<uint32_t>& parts, bool closed,
               SDKRefPtr<geo::I2DGeometryPath>* out) {
  // The caller's pointer is set only at the very end, so a false return leaves it null and not
  // holding a half-built path.
  out->Reset();
  SDKRefPtr<geo::I2DGeometryPath> path;
  if (sdk::SDKFailed(factory->CreatePath(path.Put())) || !path) return false;
  {
    // The block ends the life of the editor before the path is handed to the caller.
    BeginFinishGeometryPathEdit edit(path.Get());
    if (!edit.editor()) return false;
    size_t start = 0;
    for (uint32_t n : parts) {
      if (n == 0) continue;
      // Keeps a part from reading past the points. With 7 points, parts {4, 3} give figures
      // starting at indexes 0 and 4, whereas {4, 4} fails at the second part because 4 + 4 exceeds
      // 7.
      if (start + n > points.size()) return false;
      if (sdk::SDKFailed(edit.editor()->BeginFigure(&points[start], 0))) return false;
      // BeginFigure has already used the part's first point, so a part of n points adds n - 1
      // lines. A one-point part becomes a figure without lines, and the address of the following
      // point, which may not exist, is never formed.
      if (n > 1) {
        const uint32_t lines = n - 1;
        if (sdk::SDKFailed(edit.editor()->AddLines(&points[start + 1], &lines))) return false;
      }
      const uint32_t flag = closed ? 1 : 0;
      if (sdk::SDKFailed(edit.editor()->EndFigure(&flag))) return false;
      start += n;
    }
  }
  *out = path;
  return true;
}

// Geographic points to the view's window points as path points.
bool Project(const std::vector<sdk::GeoIntPoint>& in, kovren::zeza::IGeoProjection* projection,
             kovren::zeza::IMapViewport* viewport, std::vector<sdk::PointF>* out, int* failedStep) {
  // Runs in two steps, geographic to map and then map to window. The step that failed is reported
  // as 1 or 2, and the output is resized and written only after both have succeeded.
  std::vector<GeoPoint> geo(in.size());
  for (size_t i = 0; i < in.size(); ++i) geo[i] = GeoPoint{in[i].x, in[i].y};
  std::vector<POINT> map(in.size()), win(in.size());
  const auto n = static_cast<uint32_t>(in.size());
  if (FAILED(projection->GeoToMap(n, geo.data(), map.data()))) return *failedStep = 1, false;
  if (FAILED(viewport->MapToWinPoints(n, map.data(), win.data()))) return *failedStep = 2, false;
  out->resize(in.size());
  for (size_t i = 0; i < in.size(); ++i)
    (*out)[i] = sdk::PointF{static_cast<float>(win[i].x), static_cast<float>(win[i].y)};
  return true;
}

// Decides whether BuildPath closes its figures. Just these two types do; every other type, a lone
// ring included, gets open figures.
bool ClosedType(int32_t type) { return type == geo::kGeomPolygon || type == geo::kGeomMultiPolygon; }

}  // namespace

// Yields the feature's path in window points, cut to the coverage of its dataset. SDK_OK with a
// null path is a normal outcome: the feature has no geometry, has no points, or lies wholly
// outside the coverage. Callers must therefore test the pointer as well as the result.
SDKResult NavtorAIOLayerRenderer::GetFeatureGeometryPath(sdk::gdb::IFeature* feature,
                                                         geo::I2DGeometryPathFactory* factory,
                                                         kovren::zeza::IGeoProjection* projection,
                                                         kovren::zeza::IMapViewport* viewport,
                                                         SDKRefPtr<geo::I2DGeometryPath>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  out->Reset();
  if (!feature || !factory || !projection || !viewport) return sdk::SDK_E_POINTER;
  SDKRefPtr<geo::IGeometry> geometry;
  // The result is not looked at; a null geometry alone decides that there is nothing to draw.
  feature->GetGeometry(geometry.Put());
  if (!geometry) return sdk::SDK_OK;
  int32_t type = 0;
  if (sdk::SDKFailed(geometry->GetType(&type))) return sdk::SDK_E_INTERNAL;
  std::vector<sdk::GeoIntPoint> points;
  std::vector<uint32_t> parts;
  if (sdk::SDKFailed(CrackGeometry(geometry.Get(), type, &points, &parts))) return sdk::SDK_E_INTERNAL;
  if (points.empty()) return sdk::SDK_OK;
  std::vector<sdk::PointF> window;
  int step = 0;
  if (!Project(points, projection, viewport, &window, &step)) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<geo::I2DGeometryPath> path;
  if (!BuildPath(factory, window, parts, ClosedType(type), &path)) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<geo::I2DGeometryPath> coverage;
  // Unlike the feature's own path, a missing coverage path is an error, because without it the
  // feature could not be cut.
  if (sdk::SDKFailed(GetDatasetGeometryPath(feature, factory, projection, viewport, &coverage)) ||
      !coverage)
    return sdk::SDK_E_INTERNAL;  // "Failed to obtain AIO dataset geometry path"
  SDKRefPtr<geo::I2DGeometryPathTransform> transform;
  if (sdk::SDKFailed(sdk::SDKQuery(path.Get(), transform)) || !transform) return sdk::SDK_E_INTERNAL;
  if (sdk::SDKFailed(transform->Combine(coverage.Get(), kIdentityMatrix,
                                        geo::kCombineIntersection, out->Put())) ||
      !*out)
    return sdk::SDK_E_INTERNAL;  // "Failed to transform geometry path"
  SDKRefPtr<geo::I2DGeometryPathUtils> utils;
  // Combine hands back a path object even where the two shapes do not overlap. Turning an empty
  // one into null leaves callers a single test for nothing to draw.
  if (sdk::SDKFailed(sdk::SDKQuery(out->Get(), utils)) || !utils) return sdk::SDK_E_INTERNAL;
  bool empty = false;
  if (sdk::SDKFailed(utils->IsEmpty(&empty))) return sdk::SDK_E_INTERNAL;
  if (empty) out->Reset();
  return sdk::SDK_OK;
}

// Builds a dataset's coverage path once and then shares it among all features of that dataset
// through datasetPaths_.
SDKResult NavtorAIOLayerRenderer::GetDatasetGeometryPath(sdk::gdb::IFeature* feature,
                                                         geo::I2DGeometryPathFactory* factory,
                                                         kovren::zeza::IGeoProjection* projection,
                                                         kovren::zeza::IMapViewport* viewport,
                                                         SDKRefPtr<geo::I2DGeometryPath>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  out->Reset();
  if (!feature || !factory || !projection || !viewport) return sdk::SDK_E_POINTER;
  SDKRefPtr<sdk::gdb::IFeatureDataset> dataset;
  if (sdk::SDKFailed(feature->GetDataset(dataset.Put())) || !dataset) return sdk::SDK_E_INTERNAL;
  uint32_t id = 0xFFFFFFFF;
  if (sdk::SDKFailed(dataset->GetId(&id))) return sdk::SDK_E_INTERNAL;
  // The cached path is in window points and the key is the dataset id alone, so an entry holds
  // only for the projection and viewport it was built with.
  if (auto it = datasetPaths_.find(id); it != datasetPaths_.end()) {
    *out = it->second;
    return sdk::SDK_OK;
  }
  SDKRefPtr<geo::IEnvelope> envelope;
  if (sdk::SDKFailed(dataset->GetEnvelope(envelope.Put())) || !envelope) return sdk::SDK_E_INTERNAL;
  int32_t b[4] = {0, 0, 0, 0};  // west, south, east, north
  if (sdk::SDKFailed(envelope->GetBounds(geo::kCoordInt, b))) return sdk::SDK_E_INTERNAL;
  // The spans are taken in unsigned arithmetic because a signed subtraction could overflow: from
  // -2147483648 to 2147483647 is 0xFFFFFFFF, which does not fit an int32_t.
  const auto west = static_cast<uint32_t>(b[0]), south = static_cast<uint32_t>(b[1]),
             east = static_cast<uint32_t>(b[2]), north = static_cast<uint32_t>(b[3]);
  // A west bound greater than the east one means the envelope wraps around. Adding 0xFFFFFFFF in
  // 32 bits is the same as subtracting 1, so west 10 and east 9 give 0xFFFFFFFE, just short of the
  // full width tested below. Only the widest unwrapped envelope reaches 0xFFFFFFFF.
  const uint32_t width = b[0] <= b[2] ? east - west : east - west + 0xFFFFFFFFu;
  const uint32_t height = b[1] <= b[3] ? north - south : north - south + 0x7FFFFFFFu;
  // Coverage of the full extent both ways needs no outline: an infinite path leaves a feature
  // whole when intersected with it, and the dataset's geometry is neither cracked nor projected.
  if (width >= 0xFFFFFFFFu && height >= 0x7FFFFFFFu) {
    if (sdk::SDKFailed(factory->CreateInfinitePath(out->Put())) || !*out) return sdk::SDK_E_INTERNAL;
  } else {
    SDKRefPtr<geo::IGeometry> geometry;
    if (sdk::SDKFailed(dataset->GetGeometry(geometry.Put())) || !geometry) return sdk::SDK_E_INTERNAL;
    int32_t type = 0;
    if (sdk::SDKFailed(geometry->GetType(&type))) return sdk::SDK_E_INTERNAL;
    std::vector<sdk::GeoIntPoint> points;
    std::vector<uint32_t> parts;
    if (sdk::SDKFailed(CrackGeometry(geometry.Get(), type, &points, &parts)) || points.empty())
      return sdk::SDK_E_INTERNAL;  // "Failed to crack AIO dataset geometry"
    std::vector<sdk::PointF> window;
    int step = 0;
    if (!Project(points, projection, viewport, &window, &step)) return sdk::SDK_E_INTERNAL;
    if (!BuildPath(factory, window, parts, ClosedType(type), out)) return sdk::SDK_E_INTERNAL;
    // Counts only paths made from a dataset's geometry; infinite paths and cache hits leave it
    // unchanged.
    ++coveragePathsBuilt_;
  }
  // Reached only on success, so a dataset that failed is tried afresh at the next call.
  datasetPaths_[id] = *out;
  return sdk::SDK_OK;
}

// --- ENCAFF and clipping --------------------------------------------------------------

SDKResult NavtorAIOLayerRenderer::FindAffectedEncDatasets(sdk::gdb::IFeature* feature,
                                                          bool* hasValue,
                                                          std::set<std::u16string>* names) {
  // Two separate answers are given. hasValue tells whether the attribute holds any text, and names
  // holds those listed cells that are currently visible. A list naming only cells outside
  // visibleAvcs_ gives true with an empty set, which callers must not confuse with a feature that
  // has no list.
  if (!hasValue || !names) return sdk::SDK_E_POINTER;
  names->clear();
  *hasValue = false;
  if (!feature) return sdk::SDK_E_POINTER;
  SDKRefPtr<sdk::gdb::IAttributeCollection> attributes;
  if (sdk::SDKFailed(feature->GetAttributes(attributes.Put())) || !attributes)
    return sdk::SDK_E_INTERNAL;  // "Failed to obtain attributes from feature"
  SDKRefPtr<sdk::gdb::IAttribute> attribute;
  // Any result other than SDK_OK is read as the attribute being absent, which is a success with
  // hasValue false. Once the attribute is found, an unreadable or non-string value is an error.
  if (attributes->GetAttributeByCode(kAttrEncAffected, attribute.Put()) != sdk::SDK_OK || !attribute)
    return sdk::SDK_OK;
  sdk::SDKAnyHandler value;
  if (sdk::SDKFailed(attribute->GetValue(value.Get()))) return sdk::SDK_E_INTERNAL;
  if (value.Type() != sdk::SDK_ANY_STRING) return sdk::SDK_E_INTERNAL;  // "Invalid attribute value ..."
  const std::u16string list = value.String();
  *hasValue = !list.empty();
  // Only names of exactly 8 characters that are keys of visibleAvcs_ pass.
  // GetAvcsDatasetBoundingPath depends on this, since it fails for a name that is not in that map.
  // Duplicates in the list collapse in the set.
  for (std::u16string& token : SplitAioList(list))
    if (token.size() == 8 && visibleAvcs_.count(token)) names->insert(std::move(token));
  return sdk::SDK_OK;
}

// The result is the union of the named cells' areas, intersected with the drawing rectangle. Every
// name must be a key of visibleAvcs_, because one unknown name fails the whole call.
SDKResult NavtorAIOLayerRenderer::GetClippingPath(const std::set<std::u16string>& names,
                                                  const kovren::zeza::GeoCanvas* canvas,
                                                  const RECT* window,
                                                  geo::I2DGeometryPathFactory* factory,
                                                  SDKRefPtr<geo::I2DGeometryPath>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  out->Reset();
  if (!canvas || !canvas->dc || !factory) return sdk::SDK_E_POINTER;
  // The key is the whole set of names, so features affecting the same cells share one path
  // whatever order their lists were in. The window is not part of the key: a cached path keeps the
  // rectangle it was cut with.
  if (auto it = clipPaths_.find(names); it != clipPaths_.end()) {
    *out = it->second;
    return sdk::SDK_OK;
  }
  for (const std::u16string& name : names) {
    SDKRefPtr<geo::I2DGeometryPath> bounds;
    if (sdk::SDKFailed(GetAvcsDatasetBoundingPath(name, canvas, factory, &bounds)))
      return sdk::SDK_E_INTERNAL;
    // The first cell that has an area is taken as it is, and later ones are joined to it. With
    // areas A, none and B, the result goes from A, through the skip below, to A joined with B.
    if (!*out) {
      *out = bounds;
      continue;
    }
    if (!bounds) continue;
    SDKRefPtr<geo::I2DGeometryPathTransform> transform;
    if (sdk::SDKFailed(sdk::SDKQuery(out->Get(), transform)) || !transform) return sdk::SDK_E_INTERNAL;
    SDKRefPtr<geo::I2DGeometryPath> joined;
    if (sdk::SDKFailed(transform->Combine(bounds.Get(), kIdentityMatrix, geo::kCombineUnion,
                                          joined.Put())) ||
        !joined)
      return sdk::SDK_E_INTERNAL;
    *out = joined;
  }
  SDKRefPtr<geo::I2DGeometryPath> rectangle;
  if (sdk::SDKFailed(GetClippingRectanglePath(window, factory, &rectangle)) || !rectangle)
    return sdk::SDK_E_INTERNAL;
  // Still null when names is empty or no named cell has any rectangles; the rectangle alone is
  // then the clipping path.
  if (!*out) {
    *out = rectangle;
  } else {
    SDKRefPtr<geo::I2DGeometryPathTransform> transform;
    if (sdk::SDKFailed(sdk::SDKQuery(out->Get(), transform)) || !transform) return sdk::SDK_E_INTERNAL;
    SDKRefPtr<geo::I2DGeometryPath> clipped;
    if (sdk::SDKFailed(transform->Combine(rectangle.Get(), kIdentityMatrix,
                                          geo::kCombineIntersection, clipped.Put())) ||
        !clipped)
      return sdk::SDK_E_INTERNAL;
    *out = clipped;
  }
  clipPaths_[names] = *out;
  return sdk::SDK_OK;
}

// Turns a visible cell's region data into a path and keeps it in the cell's entry. SDK_OK with a
// null path means the cell has no rectangles, and GetClippingPath skips such cells.
SDKResult NavtorAIOLayerRenderer::GetAvcsDatasetBoundingPath(const std::u16string& name,
                                                             const kovren::zeza::GeoCanvas* canvas,
                                                             geo::I2DGeometryPathFactory* factory,
                                                             SDKRefPtr<geo::I2DGeometryPath>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  out->Reset();
  if (name.empty()) return sdk::SDK_E_ARGUMENT;  // "Passed AVCS dataset name is empty"
  if (!canvas || !canvas->dc || !factory) return sdk::SDK_E_POINTER;
  auto it = visibleAvcs_.find(name);
  if (it == visibleAvcs_.end()) return sdk::SDK_E_INTERNAL;
  // Must stay a reference: the boundary created below is stored through it into the map, and a
  // copy would lose it and rebuild the path at each call.
  AVCSDatasetInfo& entry = it->second;
  if (entry.boundary) {
    *out = entry.boundary;
    return sdk::SDK_OK;
  }
  if (!entry.info) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<geo::I2DGeometryPathFactoryWin> win;
  // Region data can be turned into a path only through this Windows interface, so a factory
  // without it fails here.
  if (sdk::SDKFailed(sdk::SDKQuery(factory, win)) || !win) return sdk::SDK_E_INTERNAL;
  kovren::com::SafeArray bounds;
  if (FAILED(entry.info->GetDataSetBounds(entry.database.get(), &entry.key, 0, &bounds)) ||
      !bounds.data())
    return sdk::SDK_E_INTERNAL;  // "Failed to obtain dataset bounds from GeoInfo"
  const size_t bytes = size_t(bounds.GetElemsize()) * bounds.size();
  constexpr size_t kHead = 4 + sizeof(RGNDATAHEADER);  // the leading word and the region header
  if (bytes < kHead) return sdk::SDK_E_INTERNAL;       // "Dataset bounds structure has invalid size"
  // Works on a copy, because the conversion below overwrites the rectangles and must leave the
  // array from GetDataSetBounds as it was.
  std::vector<uint8_t> data(static_cast<const uint8_t*>(bounds.data()),
                            static_cast<const uint8_t*>(bounds.data()) + bytes);
  RGNDATAHEADER header;
  std::memcpy(&header, data.data() + 4, sizeof header);
  // No boundary is stored in this case, so a cell without rectangles has its bounds fetched again
  // on each call.
  if (header.nCount == 0) return sdk::SDK_OK;
  // The rectangles are converted in place only when the array holds all of
  // them: a count beyond the bytes would have DPtoLP write past the array.
  if (header.nCount > (bytes - kHead) / sizeof(RECT)) return sdk::SDK_E_INTERNAL;
  auto* rects = reinterpret_cast<RECT*>(data.data() + kHead);
  // A RECT is laid out as two POINTs, left-top and right-bottom, hence twice the count. An array
  // of 68 bytes has 68 - 36 = 32 left for rectangles, which is room for two, or four points.
  if (!DPtoLP(canvas->dc, reinterpret_cast<POINT*>(rects), static_cast<int>(header.nCount * 2)))
    return sdk::SDK_E_INTERNAL;  // "Failed to convert dataset bounds coordinates"
  for (uint32_t i = 0; i < header.nCount; ++i) {
    // The view's logical space has y up: a device rectangle's top edge is
    // now its greater y.
    if (rects[i].top > rects[i].bottom) std::swap(rects[i].top, rects[i].bottom);
    // The same ordering for x, in case the mapping mirrors that axis too; the rectangles then go
    // on with left not greater than right.
    if (rects[i].left > rects[i].right) std::swap(rects[i].left, rects[i].right);
  }
  // The pointer and the length both leave out the leading 4-byte word, so the data starts at the
  // region header. For 68 bytes, 64 are passed: a 32-byte header and two 16-byte rectangles.
  if (sdk::SDKFailed(win->CreatePathFromRegionData(data.data() + 4,
                                                   static_cast<uint32_t>(bytes - 4),
                                                   entry.boundary.Put())) ||
      !entry.boundary)
    return sdk::SDK_E_INTERNAL;  // "Failed to create new geometry path from region data"
  *out = entry.boundary;
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::GetClippingRectanglePath(const RECT* window,
                                                           geo::I2DGeometryPathFactory* factory,
                                                           SDKRefPtr<geo::I2DGeometryPath>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  // Once the path exists, it is returned whatever window is passed, even a null one; the window
  // matters only for the call that builds it.
  if (clippingRectanglePath_) {
    *out = clippingRectanglePath_;
    return sdk::SDK_OK;
  }
  if (!factory || !window) return sdk::SDK_E_POINTER;
  if (sdk::SDKFailed(factory->CreatePath(clippingRectanglePath_.Put())) || !clippingRectanglePath_)
    return sdk::SDK_E_INTERNAL;
  {
    BeginFinishGeometryPathEdit edit(clippingRectanglePath_.Get());
    if (!edit.editor()) return sdk::SDK_E_INTERNAL;  // "Failed to start geometry path editing"
    const auto l = static_cast<float>(window->left), r = static_cast<float>(window->right),
               t = static_cast<float>(window->top), b = static_cast<float>(window->bottom);
    // Goes round from the bottom left corner, and the closed flag supplies the fourth edge. A
    // window of left 0, top 0, right 100, bottom 50 gives (0, 50), (100, 50), (100, 0), (0, 0).
    const sdk::PointF start{l, b};
    const sdk::PointF lines[3] = {{r, b}, {r, t}, {l, t}};
    const uint32_t count = 3, closed = 1;
    if (sdk::SDKFailed(edit.editor()->BeginFigure(&start, 0)) ||
        sdk::SDKFailed(edit.editor()->AddLines(lines, &count)) ||
        sdk::SDKFailed(edit.editor()->EndFigure(&closed)))
      return sdk::SDK_E_INTERNAL;
  }
  *out = clippingRectanglePath_;
  return sdk::SDK_OK;
}

}  // namespace navtor
