// bench-deps: routes_forms platform_isam
// Drawing stored past tracks of 100,000 points with the user-object walk
// (four tracks of 25,000: a point number is 16 bits, so one object holds at
// most 65,535):
// the batch reads of 500 points from the Point file, the conversion of each
// point to a screen pixel (a Mercator view of 1920 x 1080 pixels) and the
// polylines on a 32-bit bitmap (goal 50 ms). Anchor, side by side: sqlite3
// reading the same rows from the same file (the user database keeps its
// files in SQLite), which is the floor any batch read stands on.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"

using namespace kovren;

namespace {

constexpr int kPoints = 100000;
constexpr int kTracks = 4;
constexpr uint32_t kFirstTrackId = 1001;
constexpr int kWidth = 1920, kHeight = 1080;
// The view: 59 N 10.6 E, 0.3 degree of longitude across.
constexpr double kCentreLat = 59.0, kCentreLon = 10.6, kSpanLon = 0.3;

double MercatorY(double latDeg) { return std::log(std::tan(M_PI / 4 + latDeg * M_PI / 360)); }

bool ToScreen(GeoPoint g, POINT* p) {
  const double perRad = kWidth / (kSpanLon * M_PI / 180);
  const double x = (nrm2deg(g.x) - kCentreLon) * M_PI / 180 * perRad + kWidth / 2.0;
  const double y = kHeight / 2.0 - (MercatorY(nrm2deg(g.y)) - MercatorY(kCentreLat)) * perRad;
  p->x = static_cast<int>(std::lround(x));
  p->y = static_cast<int>(std::lround(y));
  return true;
}

// A program folder with own-ship tracks of kPoints points in all wandering
// over the view (stored length and count set, as closed tracks have them).
class TrackFolder {
 public:
  TrackFolder() {
    char tmpl[] = "/tmp/userobjectbench.XXXXXX";
    if (const char* made = mkdtemp(tmpl)) dir_ = made;
    if (dir_.empty()) return;
    util::SetProgramFolder(dir_);
    if (!InitUserDatabase()) return;
    const int perTrack = kPoints / kTracks;
    for (int k = 0; k < kTracks; ++k) {
      const uint32_t id = kFirstTrackId + static_cast<uint32_t>(k);
      IdBuffer = {};
      IdBuffer.type = kObjTrack;
      IdBuffer.id = id;
      IdBuffer.lat1 = DegreesToUnits(kCentreLat);
      IdBuffer.lon1 = DegreesToUnits(kCentreLon);
      IdBuffer.kind = 1;
      IdBuffer.count = static_cast<uint16_t>(perTrack);
      IdBuffer.length = 9999;
      IdBuffer.time = 1700000000;
      if (AddIdRecordMovingEast() != 0) return;
      for (int i = 1; i <= perTrack; ++i) {
        PointBuffer = {};
        PointBuffer.id = id;
        PointBuffer.number = static_cast<uint16_t>(i);
        const double t = (k * perTrack + i) * 0.001;
        PointBuffer.lat = DegreesToUnits(kCentreLat + 0.04 * std::sin(t * 1.3));
        PointBuffer.lon = DegreesToUnits(kCentreLon + 0.12 * std::cos(t * 0.7));
        PointBuffer.time = 1700000000 + static_cast<uint32_t>(i);
        SavePoint();
      }
    }
    ok_ = true;
  }
  ~TrackFolder() {
    CloseUserDatabase();
    util::SetProgramFolder("");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool ok() const { return ok_; }
  std::string pointFile() const { return util::ProgramPath("\\Data_A\\point"); }

 private:
  std::string dir_;
  bool ok_ = false;
};

TrackFolder* TheFolder = nullptr;
TrackFolder& Folder() {
  if (!TheFolder) TheFolder = new TrackFolder;
  return *TheFolder;
}

void BM_DrawTrack100k(benchmark::State& state) {
  if (!Folder().ok()) {
    state.SkipWithError("track not stored");
    return;
  }
  UserObjectFormsLink.toScreen = &ToScreen;
  UserObjectFormsLink.viewState = [](UserObjectView& v) {
    v.scale = 50000;
    v.scaleLevel = 8;
    v.visible = RECT{0, 0, kWidth, kHeight};
    v.bounds = GeoRect::World();
    v.trackButton = true;
  };
  auto bitmap = std::make_unique<vcl::TBitmap>();
  bitmap->PixelFormat = vcl::pf32bit;
  bitmap->SetSize(kWidth, kHeight);
  TDbObj form(nullptr);
  for (int k = 0; k < kTracks; ++k) SelectTrack(kFirstTrackId + static_cast<uint32_t>(k));
  for (auto _ : state) form.DrawObjects(bitmap->Canvas, kObjTrack);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DrawTrack100k)->Unit(benchmark::kMillisecond);

// The anchor: the same rows read with sqlite3 itself, in key order.
void BM_Sqlite3ReadTrackRows(benchmark::State& state) {
  if (!Folder().ok()) {
    state.SkipWithError("track not stored");
    return;
  }
  // The user database keeps its files locked while open.
  CloseUserDatabase();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Folder().pointFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("point file not opened");
    return;
  }
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT r.data FROM isam_key_5 AS t JOIN isam_record AS r ON r.pos = t.pos ORDER BY t.k",
                         -1, &q, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_reset(q);
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++rows;
    }
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  InitUserDatabase();
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_Sqlite3ReadTrackRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder goes while the user database's layer is still there.
  delete TheFolder;
  return 0;
}
