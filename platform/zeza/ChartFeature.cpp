#include "platform/zeza/ChartFeature_p.h"

#include <algorithm>
#include <cmath>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza::detail {

S57Codes::S57Codes() {
  const GeoDictionary& d = GeoDictionary::Shared();
  for (int32_t code : d.ClassCodes())
    if (const GeoClassInfo* c = d.FindClass(code)) classes_[c->acronym] = code;
  for (int32_t code : d.AttributeCodes())
    if (const GeoAttributeInfo* a = d.FindAttribute(code)) attributes_[a->acronym] = code;
}

const S57Codes& S57Codes::Get() {
  static const S57Codes codes;
  return codes;
}

int32_t S57Codes::Class(std::string_view acronym) const {
  auto it = classes_.find(std::string(acronym));
  return it == classes_.end() ? -1 : it->second;
}

int32_t S57Codes::Attr(std::string_view acronym) const {
  auto it = attributes_.find(std::string(acronym));
  return it == attributes_.end() ? -1 : it->second;
}

const com::Variant* ChartFeature::Attr(int32_t code) const {
  if (code < 0) return nullptr;
  for (const GeoAttributeValue& a : attributes)
    if (a.code == code) return a.value.isEmpty() ? nullptr : &a.value;
  return nullptr;
}

std::optional<double> ChartFeature::Number(int32_t code) const {
  const com::Variant* v = Attr(code);
  if (!v) return std::nullopt;
  auto d = v->As<VT_R8>();
  if (d && std::isfinite(*d)) return d;
  return std::nullopt;
}

std::optional<int32_t> ChartFeature::Integer(int32_t code) const {
  const com::Variant* v = Attr(code);
  if (!v) return std::nullopt;
  if (const com::SafeArray* a = v->array()) {
    if (a->size() == 0) return std::nullopt;
    auto list = List(code);
    if (list.empty()) return std::nullopt;
    return list.front();
  }
  return v->As<VT_I4>();
}

std::vector<int32_t> ChartFeature::List(int32_t code) const {
  std::vector<int32_t> out;
  const com::Variant* v = Attr(code);
  if (!v) return out;
  if (const com::SafeArray* a = v->array()) {
    int32_t lb = 0;
    a->GetLBound(0, lb);
    for (size_t i = 0; i < a->size(); ++i) {
      int32_t idx = lb + static_cast<int32_t>(i);
      std::span<const int32_t> at(&idx, 1);
      switch (a->vt()) {
        case VT_UI2: {
          uint16_t x = 0;
          if (SUCCEEDED(a->GetElement(at, &x))) out.push_back(x);
          break;
        }
        case VT_UI1: {
          uint8_t x = 0;
          if (SUCCEEDED(a->GetElement(at, &x))) out.push_back(x);
          break;
        }
        case VT_I2: {
          int16_t x = 0;
          if (SUCCEEDED(a->GetElement(at, &x))) out.push_back(x);
          break;
        }
        case VT_I4:
        case VT_UI4:
        case VT_INT: {
          int32_t x = 0;
          if (SUCCEEDED(a->GetElement(at, &x))) out.push_back(x);
          break;
        }
        default:
          break;
      }
    }
    return out;
  }
  if (auto text = v->text()) {
    // A list given as text ("1,3").
    size_t pos = 0;
    while (pos < text->size()) {
      size_t end = text->find(',', pos);
      if (end == std::string::npos) end = text->size();
      try {
        out.push_back(std::stoi(text->substr(pos, end - pos)));
      } catch (...) {
      }
      pos = end + 1;
    }
    return out;
  }
  if (auto i = v->As<VT_I4>()) out.push_back(*i);
  return out;
}

std::string ChartFeature::Text(int32_t code) const {
  const com::Variant* v = Attr(code);
  if (!v) return {};
  if (auto t = v->text()) return *t;
  return v->AsText().value_or("");
}

namespace {

// Douglas-Peucker on one part; `closed` keeps a ring a ring.
std::vector<GeoPoint> Simplify(const std::vector<GeoPoint>& in, double tolerance, double xScale,
                               bool closed) {
  size_t n = in.size();
  if (n <= 2) return in;
  std::vector<char> keep(n, 0);
  keep[0] = keep[n - 1] = 1;
  std::vector<std::pair<size_t, size_t>> stack;
  auto dist2 = [&](size_t i, size_t a, size_t b) {
    double ax = in[a].x * xScale, ay = in[a].y, bx = in[b].x * xScale, by = in[b].y;
    double px = in[i].x * xScale, py = in[i].y;
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    if (len2 == 0) return (px - ax) * (px - ax) + (py - ay) * (py - ay);
    double cross = (px - ax) * dy - (py - ay) * dx;
    return cross * cross / len2;
  };
  if (closed) {
    // A ring starts and ends at the same point: split it at the point
    // farthest from the start.
    size_t far = 1;
    double best = -1;
    for (size_t i = 1; i + 1 < n; ++i) {
      double d = dist2(i, 0, 0);
      if (d > best) best = d, far = i;
    }
    keep[far] = 1;
    stack.emplace_back(0, far);
    stack.emplace_back(far, n - 1);
  } else {
    stack.emplace_back(0, n - 1);
  }
  double tol2 = tolerance * tolerance;
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    if (b <= a + 1) continue;
    size_t far = a;
    double best = -1;
    for (size_t i = a + 1; i < b; ++i) {
      double d = dist2(i, a, b);
      if (d > best) best = d, far = i;
    }
    if (best > tol2) {
      keep[far] = 1;
      stack.emplace_back(a, far);
      stack.emplace_back(far, b);
    }
  }
  std::vector<GeoPoint> out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(in[i]);
  return out;
}

void AppendEdge(std::vector<GeoPoint>& out, const GeoEdge& e) {
  bool reversed = (e.flags & 1u) != 0;
  size_t n = e.points.size();
  for (size_t i = 0; i < n; ++i) {
    const GeoPoint& p = e.points[reversed ? n - 1 - i : i];
    if (!out.empty() && out.back() == p) continue;
    out.push_back(p);
  }
}

}  // namespace

std::shared_ptr<const FeatureParts> ChartFeature::Simplified(int level) const {
  std::lock_guard lk(simplifyLock_);
  for (const auto& [l, parts] : simplified_)
    if (l == level) return parts;
  auto parts = std::make_shared<FeatureParts>();
  double tolerance = level <= 0 ? 0 : std::ldexp(1.0, level);
  double lat = (static_cast<double>(bounds.south) + bounds.north) / 2 * (3.14159265358979 / 2147483648.0);
  double xScale = std::cos(lat);
  if (kind == 3) {
    for (const FeatureRing& r : rings) {
      if (tolerance == 0) {
        parts->push_back(r.points);
        continue;
      }
      std::vector<GeoPoint> s = Simplify(r.points, tolerance, xScale, true);
      if (s.size() >= 4) parts->push_back(std::move(s));
    }
  } else if (kind == 2) {
    for (const auto& l : lines)
      parts->push_back(tolerance == 0 ? l : Simplify(l, tolerance, xScale, false));
  }
  std::shared_ptr<const FeatureParts> out = std::move(parts);
  simplified_.emplace_back(level, out);
  return out;
}

std::optional<double> ChartFeature::Memo(const std::function<std::optional<double>()>& compute) const {
  {
    std::lock_guard lk(simplifyLock_);
    if (memoSet_) return memo_;
  }
  std::optional<double> v = compute();
  std::lock_guard lk(simplifyLock_);
  memo_ = v;
  memoSet_ = true;
  return v;
}

std::shared_ptr<const ChartFeature> DecodeFeature(StoredObject row,
                                                  const std::string& dataSetName) {
  auto f = std::make_shared<ChartFeature>();
  f->classCode = row.classCode;
  f->kind = row.kind;
  f->key = ObjectKeyOf(row.longName, dataSetName);
  if (const GeoClassInfo* c = GeoDictionary::Shared().FindClass(row.classCode))
    f->acronym = c->acronym;
  {
    util::ByteReader reader{std::span<const uint8_t>(row.attributes)};
    auto attrs = ReadAttributeList(reader);
    if (attrs)
      f->attributes = std::move(attrs.value());
    else
      util::OutputDebugString("presentation: object attributes: " + attrs.error());
  }
  if (!row.geometry.empty()) {
    auto g = ReadGeometryBlock(row.geometry);
    if (!g) {
      util::OutputDebugString("presentation: object geometry: " + g.error());
    } else {
      f->kind = g->kind;
      switch (g->kind) {
        case 1:
          f->point = g->point;
          f->pointCount = 1;
          break;
        case 2:
          for (const GeoEdge& e : g->edges) {
            std::vector<GeoPoint> part;
            AppendEdge(part, e);
            if (part.size() >= 2) {
              f->pointCount += part.size();
              f->lines.push_back(std::move(part));
            }
          }
          break;
        case 3:
          for (const GeoFace& face : g->faces)
            for (const GeoRing& ring : face.rings) {
              FeatureRing r;
              r.exterior = (ring.flags & 2u) == 0;
              for (const GeoEdge& e : ring.edges) AppendEdge(r.points, e);
              if (r.points.size() >= 3) {
                if (!(r.points.front() == r.points.back())) r.points.push_back(r.points.front());
                f->pointCount += r.points.size();
                f->rings.push_back(std::move(r));
              }
            }
          break;
        case 6:
          f->soundings = std::move(g->soundings);
          f->pointCount = f->soundings.size();
          break;
        default:
          break;
      }
    }
  }
  f->bounds = row.bounds.value_or(GeoRect{});
  f->row = std::move(row);
  return f;
}

std::shared_ptr<FeatureCache> FeatureCache::Of(const ChartStore& store) {
  return std::static_pointer_cast<FeatureCache>(
      store.Companion([] { return std::static_pointer_cast<void>(std::make_shared<FeatureCache>()); }));
}

util::Result<std::vector<std::shared_ptr<const ChartFeature>>> FeatureCache::ObjectsInArea(
    const ChartStore& store, std::span<const GeoRect> rects, int64_t dataSet,
    const std::string& dataSetName) {
  // The same area again in the same generation: nothing to read.
  {
    auto generation = store.Generation();
    if (!generation) return util::MakeError(generation.error());
    std::lock_guard lk(lock_);
    const auto areas = recent_.find(dataSet);
    if (*generation == generation_ && areas != recent_.end()) {
      for (const RecentArea& r : areas->second) {
        if (r.rects.size() != rects.size() || !std::equal(rects.begin(), rects.end(), r.rects.begin())) continue;
        std::vector<std::shared_ptr<const ChartFeature>> out;
        out.reserve(r.ids.size());
        bool all = true;
        for (int64_t id : r.ids) {
          auto it = objects_.find(id);
          if (it == objects_.end()) {
            all = false;
            break;
          }
          out.push_back(it->second);
        }
        if (all) return out;
      }
    }
  }
  // Which ids are held is decided under the lock, in the store's read
  // transaction; the rows read are decoded outside the lock.
  ++storeReads_;
  auto read = store.ReadAreaObjects(rects, dataSet, [this](int64_t generation, int64_t id) {
    std::lock_guard lk(lock_);
    if (generation != generation_) {
      objects_.clear();
      recent_.clear();
      points_ = 0;
      generation_ = generation;
    }
    return objects_.find(id) == objects_.end();
  });
  if (!read) return util::MakeError(read.error());
  std::vector<std::shared_ptr<const ChartFeature>> decoded;
  decoded.reserve(read->rows.size());
  for (StoredObject& row : read->rows) decoded.push_back(DecodeFeature(std::move(row), dataSetName));

  std::vector<std::shared_ptr<const ChartFeature>> out;
  out.reserve(read->ids.size());
  std::lock_guard lk(lock_);
  if (read->generation != generation_) {
    objects_.clear();
    recent_.clear();
    points_ = 0;
    generation_ = read->generation;
  }
  size_t added = 0;
  for (const auto& f : decoded) added += f->pointCount;
  if (points_ + added > kMaxPoints) {
    // Keep only what this call needs.
    std::unordered_map<int64_t, std::shared_ptr<const ChartFeature>> keep;
    size_t kept = 0;
    for (int64_t id : read->ids) {
      auto it = objects_.find(id);
      if (it != objects_.end()) {
        kept += it->second->pointCount;
        keep.emplace(id, it->second);
      }
    }
    objects_ = std::move(keep);
    points_ = kept;
  }
  for (auto& f : decoded) {
    points_ += f->pointCount;
    objects_[f->row.id] = f;
  }
  for (int64_t id : read->ids) {
    auto it = objects_.find(id);
    if (it != objects_.end()) out.push_back(it->second);
  }
  std::vector<RecentArea>& areas = recent_[dataSet];
  if (areas.size() >= kRecentAreasPerDataSet) areas.erase(areas.begin());
  areas.push_back(RecentArea{std::vector<GeoRect>(rects.begin(), rects.end()), read->ids});
  return out;
}

}  // namespace kovren::zeza::detail
