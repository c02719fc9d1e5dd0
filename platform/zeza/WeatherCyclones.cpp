#include "platform/zeza/WeatherCyclones.h"

#include <cpl_error.h>
#include <cpl_minixml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"

namespace kovren::zeza::weather {

namespace {

struct XmlFree {
  void operator()(CPLXMLNode* n) const { CPLDestroyXMLNode(n); }
};

CycloneReadResult CycloneFail(HRESULT hr, std::string error) {
  CycloneReadResult r;
  r.hr = hr;
  r.error = std::move(error);
  return r;
}

const char* Attr(const CPLXMLNode* node, const char* name) {
  for (const CPLXMLNode* c = node->psChild; c != nullptr; c = c->psNext)
    if (c->eType == CXT_Attribute && std::strcmp(c->pszValue, name) == 0)
      return c->psChild != nullptr && c->psChild->eType == CXT_Text ? c->psChild->pszValue : "";
  return nullptr;
}

bool Number(const char* text, double& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  out = std::strtod(text, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  return end != nullptr && *end == '\0' && std::isfinite(out);
}

bool IsoTime(const char* text, double& date) {
  if (text == nullptr) return false;
  std::tm tm{};
  char z = 0;
  int n = 0;
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &z, &n) != 7 ||
      z != 'Z' || text[n] != '\0')
    return false;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 60 || tm.tm_year < 1900 || tm.tm_year > 9999)
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  date = util::kUnixDateDelta + static_cast<double>(timegm(&tm)) / 86400.0;
  return true;
}

// One numeric attribute of a fix: range-checked; the error names it.
struct FixField {
  const char* name;
  double CycloneFix::*member;
  double min, max;
};

constexpr FixField kFixFields[] = {
    {"lat", &CycloneFix::lat, -90, 90},
    {"lon", &CycloneFix::lon, -180, 360},
    {"course", &CycloneFix::course, 0, 360},
    {"speed", &CycloneFix::speed, 0, 200},
    {"maxWind", &CycloneFix::maxWind, 0, 200},
    {"maxGust", &CycloneFix::maxGust, 0, 250},
};

CycloneReadResult ReadFix(const CPLXMLNode* node, const std::string& where, CycloneFix& fix) {
  if (!IsoTime(Attr(node, "time"), fix.time))
    return CycloneFail(kWxCyclonePoints, where + " attribute time: not YYYY-MM-DDTHH:MM:SSZ");
  for (const FixField& f : kFixFields) {
    const char* text = Attr(node, f.name);
    double v = 0;
    if (!Number(text, v))
      return CycloneFail(kWxCyclonePoints, where + " attribute " + f.name + ": not a number");
    if (v < f.min || v > f.max)
      return CycloneFail(kWxCyclonePoints, where + " attribute " + f.name + ": " + text + " out of range");
    fix.*f.member = v;
  }
  if (fix.lon > 180) fix.lon -= 360;
  double status = kCycloneObserved;
  if (const char* s = Attr(node, "status"); s != nullptr && !Number(s, status))
    return CycloneFail(kWxCyclonePoints, where + " attribute status: not a number");
  if (status < 0 || status > 99 || status != std::floor(status))
    return CycloneFail(kWxCyclonePoints, where + " attribute status: out of range");
  fix.status = static_cast<int16_t>(status);
  return {};
}

CycloneReadResult ReadCyclone(const CPLXMLNode* node, size_t index, const WeatherLimits& limits,
                              Cyclone& c) {
  const std::string where = "Cyclone " + std::to_string(index + 1);
  const char* name = Attr(node, "name");
  if (name == nullptr) return CycloneFail(kWxCycloneFormat, where + ": attribute name missing");
  c.name = name;
  if (const char* wmo = Attr(node, "wmo")) c.wmoHeader = wmo;
  double category = 0;
  if (const char* cat = Attr(node, "category"); cat != nullptr && (!Number(cat, category) ||
                                                                   category < 0 || category > 99))
    return CycloneFail(kWxCycloneFormat, where + " attribute category: not a code 0-99");
  c.category = static_cast<int16_t>(category);
  for (const CPLXMLNode* f = node->psChild; f != nullptr; f = f->psNext) {
    if (f->eType != CXT_Element) continue;
    if (std::strcmp(f->pszValue, "Fix") != 0)
      return CycloneFail(kWxCycloneFormat, where + ": unknown element " + f->pszValue);
    if (c.fixes.size() >= limits.maxFixesPerCyclone)
      return CycloneFail(kWxCycloneFormat, where + ": more than " +
                                        std::to_string(limits.maxFixesPerCyclone) + " fixes");
    CycloneFix fix;
    const std::string fixWhere = where + " Fix " + std::to_string(c.fixes.size() + 1);
    CycloneReadResult r = ReadFix(f, fixWhere, fix);
    if (r.hr != S_OK) return r;
    if (!c.fixes.empty() && fix.time <= c.fixes.back().time)
      return CycloneFail(kWxCyclonePoints, fixWhere + " attribute time: not after the fix before it");
    c.fixes.push_back(fix);
  }
  if (c.fixes.empty()) return CycloneFail(kWxCycloneFormat, where + ": no Fix");
  return {};
}

}  // namespace

bool CycloneSet::TimeRange(double& first, double& last) const {
  bool any = false;
  for (const Cyclone& c : cyclones) {
    if (c.fixes.empty()) continue;
    first = any ? std::min(first, c.fixes.front().time) : c.fixes.front().time;
    last = any ? std::max(last, c.fixes.back().time) : c.fixes.back().time;
    any = true;
  }
  return any;
}

CycloneReadResult ParseCycloneXml(std::string_view text, const WeatherLimits& limits) {
  if (text.size() > limits.maxCycloneFileBytes)
    return CycloneFail(kWxCycloneFormat, "file of " + std::to_string(text.size()) +
                                      " bytes is over the limit of " +
                                      std::to_string(limits.maxCycloneFileBytes));
  const std::string copy(text);
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::unique_ptr<CPLXMLNode, XmlFree> doc(CPLParseXMLString(copy.c_str()));
  CPLPopErrorHandler();
  if (!doc) return CycloneFail(kWxCycloneFormat, "not well-formed XML");
  const CPLXMLNode* root = CPLGetXMLNode(doc.get(), "=Cyclones");
  if (root == nullptr) return CycloneFail(kWxCycloneFormat, "root element Cyclones missing");
  auto set = std::make_shared<CycloneSet>();
  for (const CPLXMLNode* n = root->psChild; n != nullptr; n = n->psNext) {
    if (n->eType != CXT_Element) continue;
    if (std::strcmp(n->pszValue, "Cyclone") != 0)
      return CycloneFail(kWxCycloneFormat, std::string("Cyclones: unknown element ") + n->pszValue);
    if (set->cyclones.size() >= limits.maxCyclones)
      return CycloneFail(kWxCycloneFormat, "more than " + std::to_string(limits.maxCyclones) + " cyclones");
    Cyclone c;
    CycloneReadResult r = ReadCyclone(n, set->cyclones.size(), limits, c);
    if (r.hr != S_OK) return r;
    set->cyclones.push_back(std::move(c));
  }
  CycloneReadResult ok;
  ok.hr = set->cyclones.empty() ? kWxNoCyclonesInEffect : S_OK;
  ok.cyclones = std::move(set);
  return ok;
}

CycloneReadResult ReadCycloneFile(const std::string& path, const WeatherLimits& limits) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  CycloneReadResult r;
  if (!fs::exists(st)) {
    r = CycloneFail(kWxFileNotFound, "file not found");
  } else if (!fs::is_regular_file(st)) {
    r = CycloneFail(kWxCannotAccess, "not a file");
  } else if (fs::file_size(path, ec) > limits.maxCycloneFileBytes) {
    r = CycloneFail(kWxCycloneFormat, "file is over the limit of " +
                                   std::to_string(limits.maxCycloneFileBytes) + " bytes");
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      r = CycloneFail(kWxCannotAccess, std::string("cannot be opened (") + std::strerror(errno) + ")");
    } else {
      std::stringstream text;
      text << in.rdbuf();
      r = ParseCycloneXml(text.str(), limits);
    }
  }
  if (r.hr < 0) util::OutputDebugString("<Weather::ReadCycloneFile> " + path + ": " + r.error);
  return r;
}

std::optional<CycloneFix> CyclonePositionAt(const Cyclone& c, double time) {
  constexpr double kTimeEps = 1e-7;
  if (c.fixes.empty() || time < c.fixes.front().time - kTimeEps ||
      time > c.fixes.back().time + kTimeEps)
    return std::nullopt;
  for (size_t i = 0; i < c.fixes.size(); ++i) {
    if (std::fabs(c.fixes[i].time - time) <= kTimeEps) return c.fixes[i];
    if (i + 1 < c.fixes.size() && time < c.fixes[i + 1].time) {
      const CycloneFix& a = c.fixes[i];
      const CycloneFix& b = c.fixes[i + 1];
      const double f = (time - a.time) / (b.time - a.time);
      auto lerp = [f](double x, double y) { return x + (y - x) * f; };
      CycloneFix out;
      out.time = time;
      out.lat = lerp(a.lat, b.lat);
      double dlon = b.lon - a.lon;  // the short way across 180
      if (dlon > 180) dlon -= 360;
      if (dlon < -180) dlon += 360;
      out.lon = a.lon + dlon * f;
      if (out.lon > 180) out.lon -= 360;
      if (out.lon < -180) out.lon += 360;
      double dc = b.course - a.course;
      if (dc > 180) dc -= 360;
      if (dc < -180) dc += 360;
      out.course = std::fmod(a.course + dc * f + 360.0, 360.0);
      out.speed = lerp(a.speed, b.speed);
      out.maxWind = lerp(a.maxWind, b.maxWind);
      out.maxGust = lerp(a.maxGust, b.maxGust);
      out.status = kCycloneInterpolated;
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace kovren::zeza::weather
