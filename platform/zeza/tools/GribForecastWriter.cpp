#include "platform/zeza/tools/GribForecastWriter.h"

#include <cpl_string.h>
#include <gdal_frmts.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/zeza/WeatherGrids.h"

namespace kovren::zeza::weather {

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string IsoTime(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Surface written for a table row without a fixed surface.
int SurfaceFor(const GribParameter& p) {
  if (p.surfaceType >= 0) return p.surfaceType;
  return 1;  // ground or water surface
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

bool ParseLine(const std::string& line, ForecastSpec& spec, std::string& why) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "grid") {
    if (!(in >> spec.west >> spec.south >> spec.east >> spec.north >> spec.step) || spec.step <= 0 ||
        spec.east < spec.west || spec.north < spec.south) {
      why = "grid needs WEST SOUTH EAST NORTH STEP with STEP > 0";
      return false;
    }
    return true;
  }
  if (word == "times") {
    std::string iso;
    if (!(in >> iso >> spec.stepHours >> spec.timeCount) || !ParseIsoTime(iso, spec.firstTimeUnix) ||
        spec.timeCount < 1 || spec.stepHours < 0) {
      why = "times needs YYYY-MM-DDTHH:MM:SSZ STEP_HOURS COUNT";
      return false;
    }
    return true;
  }
  if (word == "packing") {
    in >> spec.packing;
    return true;
  }
  if (word == "field") {
    ForecastFieldSpec f;
    std::string rest;
    in >> f.element;
    std::getline(in, rest);
    if (FindGribParameter(-1, -1, -1, -1, -1, f.element) == nullptr) {
      why = "field " + f.element + " is not in the parameter table";
      return false;
    }
    if (!ParseLinearExpression(rest, f.value)) {
      why = "field " + f.element + ": expression \"" + Trim(rest) + "\" is not linear";
      return false;
    }
    spec.fields.push_back(f);
    return true;
  }
  if (word == "storm") {
    CycloneSpec c;
    if (!(in >> c.name >> c.wmoHeader >> c.category)) {
      why = "storm needs NAME WMO_HEADER CATEGORY";
      return false;
    }
    std::replace(c.wmoHeader.begin(), c.wmoHeader.end(), '_', ' ');
    spec.cyclones.push_back(c);
    spec.cycloneFile = true;
    return true;
  }
  if (word == "fix") {
    CycloneFixSpec x;
    int64_t unused = 0;
    if (spec.cyclones.empty() ||
        !(in >> x.time >> x.lat >> x.lon >> x.course >> x.speed >> x.maxWind >> x.maxGust >> x.status) ||
        !ParseIsoTime(x.time, unused)) {
      why = "fix needs a storm before it and TIME LAT LON COURSE SPEED MAXWIND MAXGUST STATUS";
      return false;
    }
    spec.cyclones.back().fixes.push_back(x);
    return true;
  }
  if (word == "nocyclones") {
    spec.cycloneFile = true;
    return true;
  }
  why = "unknown keyword \"" + word + "\"";
  return false;
}

void RegisterDrivers() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (GDALGetDriverByName("GRIB") == nullptr) GDALRegister_GRIB();
    if (GDALGetDriverByName("MEM") == nullptr) GDALRegister_MEM();
  });
}

}  // namespace

bool ParseIsoTime(const std::string& text, int64_t& unixSeconds) {
  std::tm tm{};
  char z = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &z) != 7 || z != 'Z')
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  unixSeconds = static_cast<int64_t>(timegm(&tm));
  return true;
}

bool ParseLinearExpression(const std::string& text, LinearExpression& out) {
  out = {};
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r') s += c;
  if (s.empty()) return false;
  size_t i = 0;
  while (i < s.size()) {
    double sign = 1;
    if (s[i] == '+' || s[i] == '-') {
      sign = s[i] == '-' ? -1 : 1;
      ++i;
    } else if (i != 0) {
      return false;
    }
    size_t j = i;
    while (j < s.size() && s[j] != '+' && s[j] != '-') {
      if ((s[j] == 'e' || s[j] == 'E') && j + 1 < s.size() && (s[j + 1] == '+' || s[j + 1] == '-'))
        ++j;  // exponent sign
      ++j;
    }
    std::string term = s.substr(i, j - i);
    i = j;
    double coef = 1;
    std::string var;
    const size_t star = term.find('*');
    if (star != std::string::npos) {
      if (!ToDouble(term.substr(0, star), coef)) return false;
      var = term.substr(star + 1);
    } else if (term == "lon" || term == "lat" || term == "h") {
      var = term;
    } else if (!ToDouble(term, coef)) {
      return false;
    }
    coef *= sign;
    if (var.empty()) out.constant += coef;
    else if (var == "lon") out.perLon += coef;
    else if (var == "lat") out.perLat += coef;
    else if (var == "h") out.perHour += coef;
    else return false;
  }
  return true;
}

bool ParseForecastSpec(const std::string& text, ForecastSpec& spec, std::string& error) {
  spec = {};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    std::string why;
    if (!ParseLine(line, spec, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

bool WriteGribForecast(const ForecastSpec& spec, const std::string& path, std::string& error) {
  RegisterDrivers();
  const int width = static_cast<int>(std::lround((spec.east - spec.west) / spec.step)) + 1;
  const int height = static_cast<int>(std::lround((spec.north - spec.south) / spec.step)) + 1;
  const int bands = static_cast<int>(spec.fields.size()) * spec.timeCount;
  if (bands == 0) {
    error = "no field to write";
    return false;
  }
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
  std::unique_ptr<GDALDataset> src(mem->Create("", width, height, bands, GDT_Float32, nullptr));
  double gt[6] = {spec.west - spec.step / 2, spec.step, 0, spec.north + spec.step / 2, 0, -spec.step};
  src->SetGeoTransform(gt);
  OGRSpatialReference wgs84;
  wgs84.importFromEPSG(4326);
  src->SetSpatialRef(&wgs84);

  CPLStringList options;
  const std::string packing = spec.packing == "simple"     ? "SIMPLE_PACKING"
                              : spec.packing == "complex"  ? "COMPLEX_PACKING"
                              : spec.packing == "png"      ? "PNG"
                              : spec.packing == "jpeg2000" ? "JPEG2000"
                                                           : "IEEE_FLOATING_POINT";
  options.SetNameValue("DATA_ENCODING", packing.c_str());
  options.SetNameValue("IDS_REF_TIME", IsoTime(spec.firstTimeUnix).c_str());
  std::vector<float> grid(static_cast<size_t>(width) * height);
  int band = 0;
  for (int t = 0; t < spec.timeCount; ++t) {
    const double hours = static_cast<double>(t) * spec.stepHours;
    for (const ForecastFieldSpec& f : spec.fields) {
      ++band;
      const GribParameter* p = FindGribParameter(-1, -1, -1, -1, -1, f.element);
      for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
          grid[static_cast<size_t>(r) * width + c] =
              static_cast<float>(f.value.At(spec.west + c * spec.step, spec.north - r * spec.step, hours));
      if (src->GetRasterBand(band)->RasterIO(GF_Write, 0, 0, width, height, grid.data(), width, height,
                                             GDT_Float32, 0, 0) != CE_None) {
        error = "grid cannot be written";
        return false;
      }
      const std::string prefix = "BAND_" + std::to_string(band) + "_";
      const int level = p->level >= 0 ? static_cast<int>(p->level) : 0;
      char pds[160];
      std::snprintf(pds, sizeof pds, "%d %d 2 0 96 0 0 1 %d %d 0 %d 255 0 0", p->category, p->number,
                    static_cast<int>(hours), SurfaceFor(*p), level);
      options.SetNameValue((prefix + "DISCIPLINE").c_str(), std::to_string(p->discipline).c_str());
      options.SetNameValue((prefix + "PDS_PDTN").c_str(), "0");
      options.SetNameValue((prefix + "INPUT_UNIT").c_str(), "K");
      options.SetNameValue((prefix + "PDS_TEMPLATE_ASSEMBLED_VALUES").c_str(), pds);
    }
  }
  GDALDriver* grib = GetGDALDriverManager()->GetDriverByName("GRIB");
  CPLErrorReset();
  std::unique_ptr<GDALDataset> out(grib->CreateCopy(path.c_str(), src.get(), FALSE, options.List(), nullptr, nullptr));
  if (!out) {
    error = std::string("GRIB writer failed: ") + CPLGetLastErrorMsg();
    return false;
  }
  return true;
}

std::string CycloneXml(const ForecastSpec& spec) {
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cyclones version=\"1\">\n";
  for (const CycloneSpec& c : spec.cyclones) {
    x << "  <Cyclone name=\"" << XmlEscape(c.name) << "\" wmo=\"" << XmlEscape(c.wmoHeader)
      << "\" category=\"" << c.category << "\">\n";
    for (const CycloneFixSpec& f : c.fixes)
      x << "    <Fix time=\"" << f.time << "\" lat=\"" << f.lat << "\" lon=\"" << f.lon << "\" course=\""
        << f.course << "\" speed=\"" << f.speed << "\" maxWind=\"" << f.maxWind << "\" maxGust=\""
        << f.maxGust << "\" status=\"" << f.status << "\"/>\n";
    x << "  </Cyclone>\n";
  }
  x << "</Cyclones>\n";
  return x.str();
}

bool WriteCycloneFile(const ForecastSpec& spec, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CycloneXml(spec);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kovren::zeza::weather
