// RuvOvaruro's route files: the document's checks, reading and writing a
// file, and the display and file names that tie a file to a stored route.
#include <json/writer.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "links/KinderManager.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/win/ShellFolders.h"

namespace kovren {

namespace {

const char kKinderRouteFormat[] = "Navtor Route Format";

bool KfIsNumber(const Json::Value& v) { return v.isNumeric() && !v.isBool(); }
bool KfAbsent(const Json::Value& v) { return v.isNull(); }
bool KfNumberIn(const Json::Value& v, double lo, double hi) {
  return KfIsNumber(v) && v.asDouble() >= lo && v.asDouble() <= hi;
}

// One test of a waypoint or event mark: the key, what it must be, the
// text of its failure.
struct KfFieldCheck {
  const char* key;
  enum Kind { Latitude, Longitude, StringOrAbsent, BoolOrAbsent, NumberOrAbsent } kind;
  const char* text;
};

const KfFieldCheck kKfWaypointChecks[] = {
    {"latitude", KfFieldCheck::Latitude, "Missing or illegal waypoint latitude value"},
    {"longitude", KfFieldCheck::Longitude, "Missing or illegal waypoint longitude value"},
    {"name", KfFieldCheck::StringOrAbsent, "Illegal waypoint name value"},
    {"rhumbline", KfFieldCheck::BoolOrAbsent, "Illegal waypoint rhumbline value"},
    {"planned_speed", KfFieldCheck::NumberOrAbsent, "Illegal waypoint speed value"},
    {"radius_of_turn", KfFieldCheck::NumberOrAbsent, "Illegal waypoint turn radius value"},
    {"starboard_deviation", KfFieldCheck::NumberOrAbsent, "Illegal waypoint starboard deviation value"},
    {"port_deviation", KfFieldCheck::NumberOrAbsent, "Illegal waypoint port deviation value"},
};

const KfFieldCheck kKfEventMarkChecks[] = {
    {"latitude", KfFieldCheck::Latitude, "Missing or illegal event mark latitude value"},
    {"longitude", KfFieldCheck::Longitude, "Missing or illegal event mark longitude value"},
    {"description", KfFieldCheck::StringOrAbsent, "Illegal event mark description value"},
    {"distance", KfFieldCheck::NumberOrAbsent, "Illegal event mark distance value"},
    {"time", KfFieldCheck::NumberOrAbsent, "Illegal event mark time value"},
};

bool KfPasses(const Json::Value& v, KfFieldCheck::Kind kind) {
  switch (kind) {
    case KfFieldCheck::Latitude: return KfNumberIn(v, -90, 90);
    case KfFieldCheck::Longitude: return KfNumberIn(v, -180, 180);
    case KfFieldCheck::StringOrAbsent: return KfAbsent(v) || v.isString();
    case KfFieldCheck::BoolOrAbsent: return KfAbsent(v) || v.isBool();
    case KfFieldCheck::NumberOrAbsent: return KfAbsent(v) || KfIsNumber(v);
  }
  return false;
}

// The text of the first failing check of the object; empty when it passes.
template <size_t N>
std::string KfFirstFailure(const Json::Value& object, const KfFieldCheck (&checks)[N]) {
  for (const KfFieldCheck& c : checks)
    if (!KfPasses(object[c.key], c.kind)) return c.text;
  return {};
}

// The numbers the user database keeps in the fields of a stored route (16
// bits, positions in 1/600000 degree): the key, how the number becomes the
// field (times the scale, rounded half up, cut to a whole number, or as it
// is), the field's bounds in those units, and the text of its failure. A
// number outside is refused: stored, it would wrap.
struct KfRangeCheck {
  const char* key;
  double scale;
  enum Conversion { Rounded, Cut, AsIs } conversion;
  double lo, hi;
  const char* text;
};

// RuvOvaruro's own keys, then the program-only keys of the full form.
const KfRangeCheck kKfWaypointRanges[] = {
    {"planned_speed", 10, KfRangeCheck::Rounded, 0, 65535, "Illegal waypoint speed value"},
    {"radius_of_turn", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal waypoint turn radius value"},
    {"starboard_deviation", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal waypoint starboard deviation value"},
    {"port_deviation", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal waypoint port deviation value"},
    {"stop_duration", 1, KfRangeCheck::Cut, -32768, 32767, "Illegal waypoint stop duration value"},
    {"safety_flags", 1, KfRangeCheck::Cut, 0, 65535, "Illegal waypoint safety flags value"},
    {"wp_alarm_type", 1, KfRangeCheck::Cut, 0, 65535, "Illegal waypoint alarm type value"},
    {"wp_alarm_value", 1, KfRangeCheck::Cut, 0, 65535, "Illegal waypoint alarm value value"},
};

const KfRangeCheck kKfRouteRanges[] = {
    {"std_speed", 10, KfRangeCheck::Rounded, 0, 65535, "Illegal route standard speed value"},
    {"std_radius_of_turn", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal route standard turn radius value"},
    {"std_deviation", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal route standard deviation value"},
    {"safety_depth", 1, KfRangeCheck::Cut, -32768, 32767, "Illegal route safety depth value"},
};

const KfRangeCheck kKfIndexLineRanges[] = {
    {"start_latitude", 1, KfRangeCheck::AsIs, -90, 90, "Illegal index line start latitude value"},
    {"start_longitude", 1, KfRangeCheck::AsIs, -180, 180, "Illegal index line start longitude value"},
    {"stop_latitude", 1, KfRangeCheck::AsIs, -90, 90, "Illegal index line stop latitude value"},
    {"stop_longitude", 1, KfRangeCheck::AsIs, -180, 180, "Illegal index line stop longitude value"},
    {"bearing", 1, KfRangeCheck::Cut, 0, 65535, "Illegal index line bearing value"},
    {"distance", 100, KfRangeCheck::Rounded, 0, 65535, "Illegal index line distance value"},
};

// The failure of the first number of `object` outside its field, naming
// the key, the number, where it is and the bounds; empty when all fit.
// Keys that are absent or not numbers are left to the other checks.
template <size_t N>
std::string KfFirstOutOfRange(const Json::Value& object, const KfRangeCheck (&checks)[N], const std::string& where) {
  for (const KfRangeCheck& c : checks) {
    const Json::Value& v = object[c.key];
    if (!KfIsNumber(v)) continue;
    const double scaled = v.asDouble() * c.scale;
    const double field = c.conversion == KfRangeCheck::Rounded ? std::floor(scaled + 0.5)
                         : c.conversion == KfRangeCheck::Cut   ? std::trunc(scaled)
                                                               : scaled;
    if (field >= c.lo && field <= c.hi) continue;
    return util::Format("%s: \"%s\" %.10g of %s is outside %g to %g", c.text, c.key, v.asDouble(), where.c_str(),
                        c.lo / c.scale, c.hi / c.scale);
  }
  return {};
}

// The first number of the route, its waypoints or their index lines that
// its field cannot hold; empty when all fit.
std::string KfRangeFailure(const Json::Value& route) {
  std::string failure = KfFirstOutOfRange(route, kKfRouteRanges, "the route");
  const Json::Value& waypoints = route["waypoints"];
  for (Json::ArrayIndex k = 0; failure.empty() && k < waypoints.size(); ++k) {
    const Json::Value& wp = waypoints[k];
    const std::string where = util::Format("waypoint %u", k + 1);
    failure = KfFirstOutOfRange(wp, kKfWaypointRanges, where);
    const Json::Value& lines = wp["index_lines"];
    if (!lines.isArray()) continue;
    for (Json::ArrayIndex i = 0; failure.empty() && i < lines.size(); ++i)
      if (lines[i].isObject())
        failure = KfFirstOutOfRange(lines[i], kKfIndexLineRanges, util::Format("index line %u of %s", i + 1, where.c_str()));
  }
  return failure;
}

bool KfFolderExists(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

}  // namespace

bool KinderManager::RequirePresent() {
  if (!present_) return Fail("RuvOvaruro is not present on the system");
  return true;
}

bool KinderManager::LibraryReady() {
  if (!RequirePresent()) return false;
  if (!KfFolderExists(libraryFolder_)) return Fail("Cannot find the RuvOvaruro route library");
  return true;
}

bool KinderManager::ValidateRouteDocument(const Json::Value& document) {
  try {
    const Json::Value& name = document["format_name"];
    if (!name.isString() || name.asString() != kKinderRouteFormat) return Fail("Unknown or missing route format name");
    const Json::Value& version = document["format_version"];
    if (!KfIsNumber(version) || version.asDouble() != 1) return Fail("Unknown or missing route format version");
    const Json::Value& routes = document["routes"];
    if (!routes.isArray() || routes.empty()) return Fail("Empty or missing routes list");
    const Json::Value& route = routes[0];
    const Json::Value& routeName = route["route_name"];
    if (!routeName.isString() || routeName.asString().empty()) return Fail("Empty or missing route name");
    const Json::Value& waypoints = route["waypoints"];
    if (!waypoints.isArray() || waypoints.empty()) return Fail("Empty or missing waypoints list");
    for (const Json::Value& wp : waypoints) {
      const std::string failure = KfFirstFailure(wp, kKfWaypointChecks);
      if (!failure.empty()) return Fail(failure);
    }
    const Json::Value& marks = route["event marks"];
    if (marks.isArray())
      for (const Json::Value& mark : marks) {
        const std::string failure = KfFirstFailure(mark, kKfEventMarkChecks);
        if (!failure.empty()) return Fail(failure);
      }
    // Numbers the stored route's fields cannot hold.
    const std::string failure = KfRangeFailure(route);
    if (!failure.empty()) return Fail(failure);
    return true;
  } catch (const std::exception&) {
    // A root, route or waypoint that is not an object.
    return false;
  }
}

bool KinderManager::ReadRouteFile(const std::string& path, Json::Value& document) {
  document = Json::Value();
  try {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Fail("Ruvovaruro route file not found");
    std::string text;
    if (!util::ReadFileString(path, text)) return Fail("Failed to open Ruvovaruro route file");
    if (!ParseBoundedJson(text, kMaxRouteFileBytes, document)) return Fail("Ruvovaruro route file invalid format");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool KinderManager::WriteRouteDocument(const Json::Value& document, const std::string& path, util::TDateTime time) {
  if (!LibraryReady()) return false;
  try {
    Json::StreamWriterBuilder w;
    w["indentation"] = "   ";
    const std::string text = Json::writeString(w, document) + "\n";
    // Written under a temporary name in the library and renamed, so
    // RuvOvaruro never reads half a file.
    const util::FileResult r = util::WriteFileAtomic(path, text);
    if (!r) return Fail("Failed to write route file: " + r.message);
    if (!win::SetFileDateLocal(path, time)) return Fail("Failed to set the date of route file " + path);
    return true;
  } catch (const std::exception&) {
    return Fail("Exception occurred while writing route file");
  }
}

std::string KinderManager::FormatRouteDisplayName(const std::string& name, uint32_t id) {
  if (name.empty()) return util::Format("(%d)", static_cast<int>(id));
  return util::Format("%s (%d)", name.c_str(), static_cast<int>(id));
}

std::string KinderManager::StripRouteId(const std::string& text) {
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return text;
  const size_t open = text.rfind('(', close);
  if (open == std::string::npos) return text;
  const std::string inner = text.substr(open + 1, close - open - 1);
  // StrToIntDef(inner, -1): a whole decimal number, blanks not allowed.
  char* end = nullptr;
  errno = 0;
  const long v = inner.empty() ? -1 : std::strtol(inner.c_str(), &end, 10);
  if (inner.empty() || *end != '\0' || errno != 0 || std::isspace(static_cast<unsigned char>(inner[0])) || v == -1)
    return text;
  return util::Trim(text.substr(0, open));
}

std::string KinderManager::MakeRouteFileName(const std::string& displayName) {
  std::string out = displayName;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (u < 128 && std::isalnum(u)) || c == '-';
    if (!keep) c = '_';
  }
  return out + ".route";
}

bool KinderManager::GetRouteFilePath(uint32_t id, const std::string& name, std::string& path, bool full) {
  const std::string fileName = MakeRouteFileName(FormatRouteDisplayName(name, id));
  if (full) {
    if (!KfFolderExists(libraryFolder_)) return Fail("Cannot find the RuvOvaruro route library");
    path = libraryFolder_ + "/" + fileName;
  } else {
    path = fileName;
  }
  return true;
}

bool KinderManager::GetDocumentFilePath(const Json::Value& document, std::string& path, bool full) {
  try {
    if (full && !KfFolderExists(libraryFolder_)) return Fail("Cannot find the RuvOvaruro route library");
    const Json::Value& name = document["format_name"];
    if (!name.isString() || name.asString() != kKinderRouteFormat) return Fail("Unknown or missing route format name");
    const Json::Value& version = document["format_version"];
    if (!KfIsNumber(version) || version.asDouble() != 1) return Fail("Unknown or missing route format version");
    const Json::Value& routes = document["routes"];
    if (!routes.isArray() || routes.empty()) return Fail("Empty or missing routes list");
    const Json::Value& routeName = routes[0]["route_name"];
    if (!routeName.isString() || routeName.asString().empty()) return Fail("Empty or missing route name");
    const std::string fileName = MakeRouteFileName(routeName.asString());
    path = full ? libraryFolder_ + "/" + fileName : fileName;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kovren
