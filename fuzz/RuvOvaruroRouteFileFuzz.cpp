// fuzz-deps: links
// RuvOvaruro's route files come from another program: any bytes are read
// with the size and nesting limits, checked, and a document that passes
// gives a file name of letters, digits, '-' and '_' only; the standard
// values and a merge of the document with itself never throw out. A
// document that passes is then stored as a route in a user database of a
// scratch folder (in $TMPDIR, removed at exit) and read back: every speed,
// lane and turn radius comes back as the document gave it, none wrapped in
// its 16-bit field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "links/KinderManager.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "routes/UserDatabase.h"
#include "testsupport/TempFolder.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The user database in a scratch folder, closed before the folder goes.
class ScratchDatabase {
 public:
  ScratchDatabase() : folder_("ruvroutefuzz") {
    if (!folder_.ok()) {
      std::fprintf(stderr, "RuvOvaruroRouteFileFuzz: cannot make a scratch folder in the temporary folder\n");
      std::abort();
    }
    kovren::util::SetProgramFolder(folder_.str());
    if (!kovren::InitUserDatabase()) {
      std::fprintf(stderr, "RuvOvaruroRouteFileFuzz: cannot open the user database in %s\n", folder_.str().c_str());
      std::abort();
    }
  }
  ~ScratchDatabase() { kovren::CloseUserDatabase(); }

 private:
  kovren::testing::TempFolder folder_;
};

// Documents with more waypoints are stored only as far as this: each
// stored point is a write to the disk, and the fuzzer's inputs must stay
// quick. The 500-waypoint cut of a route is a unit test's.
constexpr Json::ArrayIndex kMaxStoredWaypoints = 64;

double Number(const Json::Value& v) { return v.isNumeric() && !v.isBool() ? v.asDouble() : 0.0; }
// A document's number as its field holds it: times `scale`, rounded half up.
double FieldValue(double v, double scale) { return std::floor(v * scale + 0.5); }

// The stored route read back gives each waypoint's speed, lane and (past
// the first) turn radius as the document did, where the document's value
// is not 0 (a 0 is stored as the route's standard).
void CheckStoredRoute(kovren::KinderManager& link, const Json::Value& document, uint32_t id) {
  Json::Value out;
  Check(link.ExportRoute(id, out, true));
  const Json::Value& given = document["routes"][0]["waypoints"];
  const Json::Value& stored = out["routes"][0]["waypoints"];
  Check(stored.size() == given.size());
  const auto same = [](double key, double scale, const Json::Value& v) {
    return key == 0 || std::fabs(Number(v) - key / scale) < 1e-6;
  };
  for (Json::ArrayIndex k = 0; k < given.size(); ++k) {
    const Json::Value& wp = given[k];
    Check(same(FieldValue(Number(wp["planned_speed"]), 10), 10, stored[k]["planned_speed"]));
    const double lane = std::min(Number(wp["starboard_deviation"]), Number(wp["port_deviation"]));
    Check(same(FieldValue(lane, 100), 100, stored[k]["starboard_deviation"]));
    if (k > 0) Check(same(FieldValue(Number(wp["radius_of_turn"]), 100), 100, stored[k]["radius_of_turn"]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchDatabase database;
  static kovren::KinderManager* link = new kovren::KinderManager();
  Json::Value doc;
  if (!kovren::ParseBoundedJson(std::string(reinterpret_cast<const char*>(data), size), kovren::kMaxRouteFileBytes, doc))
    return 0;
  if (!link->ValidateRouteDocument(doc)) return 0;
  std::string name;
  Check(link->GetDocumentFilePath(doc, name, false));
  Check(name.size() > 6 && name.compare(name.size() - 6, 6, ".route") == 0);
  for (size_t i = 0; i + 6 < name.size(); ++i) {
    const char c = name[i];
    Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
  }
  Json::Value copy = doc;
  link->ComputeStandardValues(copy);
  link->MergeStoredRoute(copy, doc);
  link->TakeLastError();

  // Stored as the pull stores a new file, read back, and deleted again.
  Json::Value& waypoints = copy["routes"][0]["waypoints"];
  if (waypoints.size() > kMaxStoredWaypoints) waypoints.resize(kMaxStoredWaypoints);
  const uint32_t id = kovren::AllocateUserObjectId(kovren::kObjRoute);
  Check(id != 0);
  GeoPoint a{}, b{};
  if (link->ImportRoute(copy, id, kovren::util::Now(), a, b)) CheckStoredRoute(*link, copy, id);
  kovren::DeleteUserObject(kovren::kObjRoute, id);
  link->TakeLastError();
  return 0;
}
