// PlanDemoVoyage <demo folder> <scene file>
//
// The demo voyage on the charts of a demo folder made from the user's
// charts: in the largest-scale cell of the folder's chart database
// (Charts/S57) it finds the largest stretch of water deep enough for the
// demo ship (its draught and 3 m more, [Setup] draught of the folder's
// Pelagrin.ini in decimetres), takes two
// points of it 4 to 10 NM apart with water on every side, and has the
// chart kernel's route generator plan the route between them at the ship's
// draught, where the cell has a buoyed channel along the most channel
// marks. The voyage goes out along the route on the starboard side of its
// lane, turns at the far end and comes back on the other side, round after
// round; the scene file (RadarScene.h) gets it as the radar's path at
// 6 knots, two radar targets on it, and the land near it as echo areas.
// PlayDemoVoyage --scene and RadarSource --scene play it.
//
// Exit codes: 0 planned; 1 no chart, no water deep enough or no route (the
// reason on the standard error); 2 usage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IRouteGenerator.h"
#include "platform/zeza/ZezaObjects.h"

namespace fs = std::filesystem;
using namespace kovren;

namespace {

constexpr double kSpeedKn = 6.0;
constexpr double kMaxVoyageNm = 10.0;
constexpr double kGridStepNm = 0.1;
constexpr int kMaxGridSide = 300;

int Fail(const std::string& what) {
  std::fprintf(stderr, "PlanDemoVoyage: %s\n", what.c_str());
  return 1;
}

struct Pt {
  double lat = 0, lon = 0;
};

struct Ring {
  std::vector<Pt> points;
  bool exterior = true;
  double west = 180, east = -180, south = 90, north = -90;
};

// An area object of the cell: its faces' rings, and its depth (DRVAL1) or
// land.
struct Area {
  std::vector<std::vector<Ring>> faces;
  double depth = std::numeric_limits<double>::quiet_NaN();
  bool land = false;
  double west = 180, east = -180, south = 90, north = -90;
};

bool InRing(const Ring& r, Pt p) {
  if (p.lon < r.west || p.lon > r.east || p.lat < r.south || p.lat > r.north) return false;
  bool in = false;
  const size_t n = r.points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Pt& a = r.points[i];
    const Pt& b = r.points[j];
    if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
      in = !in;
  }
  return in;
}

bool InArea(const Area& a, Pt p) {
  if (p.lon < a.west || p.lon > a.east || p.lat < a.south || p.lat > a.north) return false;
  for (const auto& face : a.faces) {
    bool in = false, hole = false;
    for (const Ring& r : face) {
      if (r.exterior) in = in || InRing(r, p);
      else hole = hole || InRing(r, p);
    }
    if (in && !hole) return true;
  }
  return false;
}

double Nm(Pt a, Pt b) {
  const double c = std::cos((a.lat + b.lat) / 2 * M_PI / 180);
  return std::hypot((b.lat - a.lat) * 60, (b.lon - a.lon) * 60 * c);
}

std::string LatLonText(Pt p) {
  char t[64];
  const double lat = std::fabs(p.lat), lon = std::fabs(p.lon);
  std::snprintf(t, sizeof t, "%02d %06.3f %c %03d %06.3f %c", int(lat), (lat - int(lat)) * 60, p.lat < 0 ? 'S' : 'N',
                int(lon), (lon - int(lon)) * 60, p.lon < 0 ? 'W' : 'E');
  return t;
}

// Every object of `classes` in a dataset, in id order, a page at a time.
util::Result<void> ForEachObject(const zeza::ChartStore& store, int64_t dataSet, std::span<const int32_t> classes,
                                 const std::function<void(const zeza::StoredObject&)>& visit) {
  int64_t after = 0;
  for (;;) {
    auto rows = store.ObjectsAfter(dataSet, after, 2000, classes);
    if (!rows) return util::MakeError(rows.error());
    if (rows->empty()) return {};
    for (const zeza::StoredObject& o : *rows) {
      after = std::max(after, o.id);
      visit(o);
    }
  }
}

// The area objects (depth areas, dredged areas, land) of a dataset.
util::Result<std::vector<Area>> ReadAreas(const zeza::ChartStore& store, int64_t dataSet) {
  const auto& dict = zeza::GeoDictionary::Shared();
  const auto* depare = dict.FindClass("DEPARE");
  const auto* drgare = dict.FindClass("DRGARE");
  const auto* lndare = dict.FindClass("LNDARE");
  const auto* drval1 = dict.FindAttribute("DRVAL1");
  if (!depare || !drgare || !lndare || !drval1) return util::MakeError("the object catalogue lacks DEPARE, DRGARE, LNDARE or DRVAL1");
  const int32_t classes[] = {depare->code, drgare->code, lndare->code};
  std::vector<Area> out;
  auto walked = ForEachObject(store, dataSet, classes, [&](const zeza::StoredObject& o) {
    if (o.kind != 3 || o.geometry.empty()) return;
    auto g = zeza::ReadGeometryBlock(o.geometry);
    if (!g) return;
    Area a;
    a.land = o.classCode == lndare->code;
    util::ByteReader reader(o.attributes.data(), o.attributes.size());
    if (auto attrs = zeza::ReadAttributeList(reader); attrs)
      for (const auto& v : *attrs)
        if (v.code == drval1->code)
          if (auto d = v.value.As<VT_R8>()) a.depth = *d;
    for (const zeza::GeoFace& f : g->faces) {
      std::vector<Ring> face;
      for (const zeza::GeoRing& gr : f.rings) {
        Ring r;
        r.exterior = gr.flags != 2;
        for (const zeza::GeoEdge& e : gr.edges)
          for (const GeoPoint& p : e.points) {
            const Pt q{nrm2deg(p.y), nrm2deg(p.x)};
            r.points.push_back(q);
            r.west = std::min(r.west, q.lon), r.east = std::max(r.east, q.lon);
            r.south = std::min(r.south, q.lat), r.north = std::max(r.north, q.lat);
          }
        if (r.points.size() < 3) continue;
        a.west = std::min(a.west, r.west), a.east = std::max(a.east, r.east);
        a.south = std::min(a.south, r.south), a.north = std::max(a.north, r.north);
        face.push_back(std::move(r));
      }
      if (!face.empty()) a.faces.push_back(std::move(face));
    }
    if (!a.faces.empty() && (a.land || !std::isnan(a.depth))) out.push_back(std::move(a));
  });
  if (!walked) return util::MakeError(walked.error());
  return out;
}

// The positions of the cell's channel marks: lateral, cardinal and safe
// water buoys and beacons.
util::Result<std::vector<Pt>> ReadMarks(const zeza::ChartStore& store, int64_t dataSet) {
  const auto& dict = zeza::GeoDictionary::Shared();
  std::vector<int32_t> classes;
  for (const char* acronym : {"BOYLAT", "BOYCAR", "BOYSAW", "BCNLAT", "BCNCAR"})
    if (const auto* c = dict.FindClass(acronym)) classes.push_back(c->code);
  std::vector<Pt> out;
  auto walked = ForEachObject(store, dataSet, classes, [&](const zeza::StoredObject& o) {
    if (o.kind != 1 || o.geometry.empty()) return;
    if (auto g = zeza::ReadGeometryBlock(o.geometry)) out.push_back({nrm2deg(g->point.y), nrm2deg(g->point.x)});
  });
  if (!walked) return util::MakeError(walked.error());
  return out;
}

// The water depth charted at a position: the shallowest depth area there;
// -1 on land, NaN where the cell has neither.
double DepthAt(const std::vector<Area>& areas, Pt p) {
  double depth = std::numeric_limits<double>::quiet_NaN();
  for (const Area& a : areas) {
    if (!InArea(a, p)) continue;
    if (a.land) return -1;
    if (std::isnan(depth) || a.depth < depth) depth = a.depth;
  }
  return depth;
}

struct Grid {
  double west = 0, south = 0, dLat = 0, dLon = 0;
  int cols = 0, rows = 0;
  std::vector<double> depth;
  Pt At(int c, int r) const { return {south + (r + 0.5) * dLat, west + (c + 0.5) * dLon}; }
  double Depth(int c, int r) const {
    if (c < 0 || r < 0 || c >= cols || r >= rows) return -1;
    return depth[size_t(r) * size_t(cols) + size_t(c)];
  }
};

// The route generator's answer: points and their clearance in metres.
struct RoutePoint {
  Pt at;
  double laneM = 0;
};

HRESULT PlanRoute(zeza::GeoDatabase& db, double draughtM, Pt from, Pt to, std::vector<RoutePoint>* out) {
  com::ComPtr<zeza::IRouteGenerator> gen;
  HRESULT hr = zeza::CreateZezaObject(zeza::CLSID_RouteGenerator, zeza::IRouteGenerator::iid,
                                      reinterpret_cast<void**>(gen.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return hr;
  if (FAILED(hr = gen->Initialize(db.geoDatabase()))) return hr;
  if (FAILED(hr = gen->SetParameter(0, com::Variant::Of<VT_R8>(draughtM)))) return hr;
  gen->SetParameter(5, com::Variant::Of<VT_I4>(1));
  com::Variant v;
  if (FAILED(hr = gen->CalculateRoute(from.lat, from.lon, to.lat, to.lon, &v))) return hr;
  const com::SafeArray* a = v.array();
  if (!a) return E_FAIL;
  const auto* bytes = static_cast<const uint8_t*>(a->data());
  out->clear();
  for (size_t k = 0; k < a->size() / 16; ++k) {
    int32_t x, y, lane;
    std::memcpy(&x, bytes + k * 16, 4);
    std::memcpy(&y, bytes + k * 16 + 4, 4);
    std::memcpy(&lane, bytes + k * 16 + 8, 4);
    out->push_back({{nrm2deg(y), nrm2deg(x)}, double(lane)});
  }
  return out->size() >= 2 ? S_OK : E_FAIL;
}

// Flat NM coordinates around an origin.
struct Xy {
  double x = 0, y = 0;
};
Xy ToXy(Pt o, Pt p) { return {(p.lon - o.lon) * 60 * std::cos(o.lat * M_PI / 180), (p.lat - o.lat) * 60}; }
Pt FromXy(Pt o, Xy q) { return {o.lat + q.y / 60, o.lon + q.x / (60 * std::cos(o.lat * M_PI / 180))}; }

// The voyage's corners: the route on the starboard side of its lane out,
// then back on the other side; each point moved a third of its clearance
// (at most 120 m) off the route's line, so that both lanes keep to the
// water the route generator cleared.
std::vector<Pt> LaneLoop(const std::vector<RoutePoint>& route) {
  const Pt o = route.front().at;
  const size_t n = route.size();
  std::vector<Xy> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = ToXy(o, route[i].at);
  // The starboard normal at each point (the mean of its legs' normals).
  std::vector<Xy> right(n);
  for (size_t i = 0; i < n; ++i) {
    Xy sum;
    for (size_t k : {i == 0 ? size_t(0) : i - 1, i}) {
      if (k + 1 >= n) continue;
      const double dx = p[k + 1].x - p[k].x, dy = p[k + 1].y - p[k].y, len = std::hypot(dx, dy);
      if (len <= 0) continue;
      sum.x += dy / len, sum.y += -dx / len;  // the leg's direction turned 90 degrees to starboard
    }
    const double len = std::hypot(sum.x, sum.y);
    const double offsetNm = std::clamp(route[i].laneM / 3, 0.0, 120.0) / 1852.0;
    // On a bend the point goes out along the bisector, farther by the
    // half angle's secant (at most twice), so both legs keep the offset.
    double scale = 1;
    if (i > 0 && i + 1 < n && len > 0) scale = std::min(2.0, 2.0 / len);
    right[i] = len > 0 ? Xy{sum.x / len * offsetNm * scale, sum.y / len * offsetNm * scale} : Xy{};
  }
  std::vector<Pt> loop;
  for (size_t i = 0; i < n; ++i) loop.push_back(FromXy(o, {p[i].x + right[i].x, p[i].y + right[i].y}));
  for (size_t i = n; i-- > 0;) loop.push_back(FromXy(o, {p[i].x - right[i].x, p[i].y - right[i].y}));
  return loop;
}

// Douglas-Peucker in degrees, at most `tolerance` off.
void Simplify(const std::vector<Pt>& in, size_t a, size_t b, double tolerance, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  double worst = -1;
  size_t at = a;
  for (size_t i = a + 1; i < b; ++i) {
    const double dx = in[b].lon - in[a].lon, dy = in[b].lat - in[a].lat;
    const double len = std::hypot(dx, dy);
    const double d = len > 0 ? std::fabs(dx * (in[a].lat - in[i].lat) - dy * (in[a].lon - in[i].lon)) / len
                             : std::hypot(in[i].lon - in[a].lon, in[i].lat - in[a].lat);
    if (d > worst) worst = d, at = i;
  }
  if (worst <= tolerance) return;
  keep[at] = true;
  Simplify(in, a, at, tolerance, keep);
  Simplify(in, at, b, tolerance, keep);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <demo folder> <scene file>\n", argv[0]);
    return 2;
  }
  const fs::path demo = argv[1];
  const std::string sceneFile = argv[2];
  const fs::path charts = demo / "Charts" / "S57";

  util::TIniFile ini((demo / "Pelagrin.ini").string());
  const double draughtM = std::max(1, ini.ReadInteger("Setup", "draught", 65)) / 10.0;

  auto db = zeza::GeoDatabase::Create();
  std::string error;
  if (db->OpenFolder(charts.string(), "(S57)", false, &error) != S_OK)
    return Fail("cannot open the chart database " + charts.string() + ": " + error);
  const auto store = db->store();
  auto sets = store->DataSets();
  if (!sets) return Fail(sets.error());

  // The largest-scale cell with depth areas.
  const zeza::StoredDataSet* best = nullptr;
  std::vector<Area> areas;
  std::vector<const zeza::StoredDataSet*> order;
  for (const auto& s : **sets)
    if (s.info.scale > 0) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->info.scale < b->info.scale; });
  for (const zeza::StoredDataSet* s : order) {
    auto read = ReadAreas(*store, s->id);
    if (!read) return Fail(s->name + ": " + read.error());
    if (std::any_of(read->begin(), read->end(), [](const Area& a) { return !a.land; })) {
      best = s;
      areas = std::move(*read);
      break;
    }
  }
  if (!best) return Fail("no cell with depth areas in " + charts.string());

  // The depth on a grid over the cell's depth areas.
  Grid g;
  double west = 180, east = -180, south = 90, north = -90;
  for (const Area& a : areas)
    if (!a.land) west = std::min(west, a.west), east = std::max(east, a.east), south = std::min(south, a.south),
                 north = std::max(north, a.north);
  const double midLat = (south + north) / 2, cosLat = std::cos(midLat * M_PI / 180);
  const double widthNm = (east - west) * 60 * cosLat, heightNm = (north - south) * 60;
  const double step = std::max(kGridStepNm, std::max(widthNm, heightNm) / kMaxGridSide);
  g.cols = std::max(1, int(widthNm / step)), g.rows = std::max(1, int(heightNm / step));
  g.west = west, g.south = south, g.dLon = (east - west) / g.cols, g.dLat = (north - south) / g.rows;
  g.depth.resize(size_t(g.cols) * size_t(g.rows));
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c) {
      const double d = DepthAt(areas, g.At(c, r));
      g.depth[size_t(r) * size_t(g.cols) + size_t(c)] = std::isnan(d) ? -1 : d;
    }
  std::fprintf(stderr, "PlanDemoVoyage: cell %s (1:%u), %zu areas, depth grid %d x %d of %.2f NM\n",
               best->name.c_str(), best->info.scale, areas.size(), g.cols, g.rows, step);

  // Water deep enough: cells charted at the draught and 3 m more
  // whose neighbours two cells round are as deep; the largest connected
  // stretch of them.
  const double want = draughtM + 3;
  std::vector<int> clear(g.depth.size(), 0);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c) {
      bool ok = true;
      for (int dr = -2; dr <= 2 && ok; ++dr)
        for (int dc = -2; dc <= 2 && ok; ++dc) ok = g.Depth(c + dc, r + dr) >= want;
      clear[size_t(r) * size_t(g.cols) + size_t(c)] = ok;
    }
  std::vector<int> label(clear.size(), 0);
  int bestLabel = 0, labels = 0;
  size_t bestSize = 0;
  for (size_t start = 0; start < clear.size(); ++start) {
    if (!clear[start] || label[start]) continue;
    ++labels;
    std::vector<size_t> stack{start};
    label[start] = labels;
    size_t size = 0;
    while (!stack.empty()) {
      const size_t k = stack.back();
      stack.pop_back();
      ++size;
      const int c = int(k % size_t(g.cols)), r = int(k / size_t(g.cols));
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int cc = c + dc, rr = r + dr;
          if (cc < 0 || rr < 0 || cc >= g.cols || rr >= g.rows) continue;
          const size_t kk = size_t(rr) * size_t(g.cols) + size_t(cc);
          if (clear[kk] && !label[kk]) label[kk] = labels, stack.push_back(kk);
        }
    }
    if (size > bestSize) bestSize = size, bestLabel = labels;
  }
  if (!bestLabel) {
    char t[160];
    std::snprintf(t, sizeof t, "cell %s has no water of %.1f m or more (the draught of %.1f m and 3 m more)", best->name.c_str(),
                  want, draughtM);
    return Fail(t);
  }
  std::vector<Pt> water;
  for (size_t k = 0; k < label.size(); ++k)
    if (label[k] == bestLabel) water.push_back(g.At(int(k % size_t(g.cols)), int(k / size_t(g.cols))));
  Pt centre;
  for (Pt p : water) centre.lat += p.lat / double(water.size()), centre.lon += p.lon / double(water.size());
  // The voyage keeps to the buoyed channel where the cell has one: one end
  // is the deep water with the most channel marks within a mile (the
  // stretch's water farthest from its middle when there are none), the
  // other the water 4 to 10 NM from it with the most marks near it (the
  // farthest when none).
  auto marks = ReadMarks(*store, best->id);
  if (!marks) return Fail(best->name + ": " + marks.error());
  std::vector<int> density(water.size(), 0);
  for (size_t i = 0; i < water.size(); ++i)
    for (Pt m : *marks) density[i] += Nm(water[i], m) <= 1.0;
  auto choose = [&](Pt from, double minNm, double maxNm) {
    Pt out = from;
    double bestScore = -1;
    for (size_t i = 0; i < water.size(); ++i) {
      const double nm = Nm(from, water[i]);
      if (nm < minNm || nm > maxNm) continue;
      // Marks first; among equals the farther one.
      const double score = density[i] * 1000.0 + nm;
      if (score > bestScore) bestScore = score, out = water[i];
    }
    return out;
  };
  const Pt a = choose(centre, 0, 1e9);
  Pt b = choose(a, 4, kMaxVoyageNm);
  if (Nm(a, b) < 0.5) b = choose(a, 0, kMaxVoyageNm);
  std::fprintf(stderr, "PlanDemoVoyage: %zu channel marks in the cell\n", marks->size());
  std::vector<RoutePoint> route;
  HRESULT hr = PlanRoute(*db, draughtM, a, b, &route);
  if (FAILED(hr)) {
    char t[200];
    std::snprintf(t, sizeof t, "the route generator found no route from %s to %s (error 0x%08X)", LatLonText(a).c_str(),
                  LatLonText(b).c_str(), unsigned(hr));
    return Fail(t);
  }
  double length = 0;
  for (size_t i = 1; i < route.size(); ++i) length += Nm(route[i - 1].at, route[i].at);
  const std::vector<Pt> loop = LaneLoop(route);

  // The scene: the path, two vessels on it, the land near it.
  std::string scene = "# The demo voyage planned by PlanDemoVoyage in cell " + best->name + ": " +
                      std::to_string(route.size()) + " route points, " + LatLonText(a) + " to " + LatLonText(b) + "\n";
  char line[160];
  std::snprintf(line, sizeof line, "radar %.6f %.6f 0 %.1f\n", loop.front().lat, loop.front().lon, kSpeedKn);
  scene += line;
  scene += "path 0.3";
  for (Pt p : loop) {
    std::snprintf(line, sizeof line, " %.6f %.6f", p.lat, p.lon);
    scene += line;
  }
  scene += "\n";
  const double roundSeconds = 2 * length / kSpeedKn * 3600;
  std::snprintf(line, sizeof line, "pathtarget 1 %.0f TUG\npathtarget 2 %.0f FERRY\n", roundSeconds * 0.7, roundSeconds * 0.15);
  scene += line;
  // Land within 6 NM of the route, simplified to some 20 m, the largest
  // rings first, at most 4000 corners in all.
  struct Coast {
    std::vector<Pt> corners;
  };
  std::vector<Coast> coasts;
  for (const Area& land : areas) {
    if (!land.land) continue;
    bool near = false;
    for (const RoutePoint& p : route)
      near = near || (p.at.lat > land.south - 0.1 && p.at.lat < land.north + 0.1 && p.at.lon > land.west - 0.13 &&
                      p.at.lon < land.east + 0.13);
    if (!near) continue;
    for (const auto& face : land.faces)
      for (const Ring& r : face) {
        if (!r.exterior) continue;
        std::vector<bool> keep(r.points.size(), false);
        keep.front() = keep.back() = true;
        Simplify(r.points, 0, r.points.size() - 1, 20.0 / 1852 / 60, keep);
        Coast c;
        for (size_t i = 0; i + 1 < r.points.size(); ++i)
          if (keep[i]) c.corners.push_back(r.points[i]);
        if (c.corners.size() >= 3) coasts.push_back(std::move(c));
      }
  }
  std::sort(coasts.begin(), coasts.end(), [](const Coast& x, const Coast& y) { return x.corners.size() > y.corners.size(); });
  size_t corners = 0;
  for (const Coast& c : coasts) {
    if (corners + c.corners.size() > 4000) continue;
    corners += c.corners.size();
    scene += "area 230";
    for (Pt p : c.corners) {
      std::snprintf(line, sizeof line, " %.6f %.6f", p.lat, p.lon);
      scene += line;
    }
    scene += "\n";
  }
  if (!util::WriteFileAtomic(sceneFile, scene)) return Fail("cannot write " + sceneFile);
  std::printf("demo voyage in cell %s (1:%u): %.1f NM from %s to %s and back at %.0f knots, draught %.1f m, water of "
              "%.1f m or more at its ends\n",
              best->name.c_str(), best->info.scale, length, LatLonText(a).c_str(), LatLonText(b).c_str(), kSpeedKn,
              draughtM, want);
  return 0;
}
