/*
 * Reads a line-based catalogue of weather models and answers download requests from it with
 * generated data. ParseCatalogue fills the catalogue; AnswerRequest parses a request, looks up the
 * ordered products and lays out the whole course of the answer at once, as a list of status
 * documents with rising percentage. The last of them carries the files: GRIB forecasts written
 * through a temporary folder, cyclone documents and the subscription list, depending on the kernel
 * version. The reply options passed down to the helpers set that version, the grid step, the first
 * forecast time and the number of steps.
 */
#include "weather/tools/centre/WeatherCentre.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "chartview/KernelAccess.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "weather/WeatherDownloadHelpers.h"
#include "weather/WeatherRequest.h"

namespace kovren::weathercentre {

namespace fs = std::filesystem;

// The pointer refers into the models vector and holds only until that vector changes. Of models
// with the same id the first is found.
const CatalogueModel* Catalogue::Model(int32_t id) const {
  for (const auto& m : models)
    if (m.id == id) return &m;
  return nullptr;
}

namespace {

std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t first = rest.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : rest.substr(first);
}

// Keys other than "model" fill the model added last, so the order of lines matters and such a key
// before the first model is an error. The comma in the return statements sets why and then yields
// false. Blank lines and "#" lines are accepted without effect.
bool ParseLine(const std::string& line, Catalogue& out, std::string& why) {
  std::istringstream in(line);
  std::string key;
  if (!(in >> key) || key[0] == '#') return true;
  if (key == "model") {
    CatalogueModel m;
    if (!(in >> m.id >> m.name)) return why = "model ID NAME DESCRIPTION expected", false;
    m.description = Rest(in);
    out.models.push_back(std::move(m));
    return true;
  }
  if (out.models.empty()) return why = "\"" + key + "\" before the first model", false;
  CatalogueModel& m = out.models.back();
  if (key == "area") {
    if (!(in >> m.west >> m.south >> m.east >> m.north >> m.area)) return why = "area W S E N AREA expected", false;
  } else if (key == "steps" || key == "periods") {
    auto& list = key == "steps" ? m.steps : m.periods;
    // Reading stops at the first word that is no number. A further line with the same key adds to
    // the list.
    for (int32_t v; in >> v;) list.push_back(v);
    if (list.empty()) return why = key + " needs values", false;
  } else if (key == "history") {
    if (!(in >> m.historyDays)) return why = "history DAYS expected", false;
  } else if (key == "param") {
    CatalogueParam p;
    if (!(in >> p.id >> p.weight >> p.headerWeight >> p.element >> p.name))
      return why = "param ID WEIGHT HEADER_WEIGHT ELEMENT NAME DESCRIPTION expected", false;
    p.description = Rest(in);
    m.params.push_back(std::move(p));
  } else if (key == "cyclone") {
    CatalogueCyclone c;
    if (!(in >> c.name >> c.category >> c.lat >> c.lon >> c.course >> c.speed >> c.maxWind))
      return why = "cyclone NAME CATEGORY LAT LON COURSE SPEED MAX_WIND expected", false;
    m.cyclones.push_back(std::move(c));
  } else if (key == "value") {
    zeza::weather::ForecastFieldSpec f;
    if (!(in >> f.element)) return why = "value ELEMENT EXPRESSION expected", false;
    if (!zeza::weather::ParseLinearExpression(Rest(in), f.value)) return why = "value: not a linear expression", false;
    m.values.push_back(std::move(f));
  } else {
    return why = "unknown line \"" + key + "\"", false;
  }
  return true;
}

std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + weatherdoc::Escape(value) + "\"";
}
// Seventeen significant digits let a double be read back exactly, at the price of texts such as
// 0.10000000000000001 for 0.1.
std::string Num(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// "yyyy-mm-ddThh-nn-ss_" of a time: the 20-character stamp of delivered names.
std::string Stamp(util::TDateTime t) {
  // The colons become dashes and the final Z becomes the separator before the model name:
  // "T06:30:00Z" turns into "T06-30-00_".
  std::string text = RequestTimeText(t);  // yyyy-mm-ddThh:nn:ssZ
  std::replace(text.begin(), text.end(), ':', '-');
  text.back() = '_';
  return text;
}

// Zero counts as not set and gives the start of the current hour: 7265 seconds would become 7200.
int64_t FirstTime(const ReplyOptions& o) {
  return o.firstTimeUnix ? o.firstTimeUnix : (std::time(nullptr) / 3600) * 3600;
}

bool OrdersCyclones(const CatalogueModel& model, const WeatherRequestProduct& p) {
  for (int32_t id : p.Objects)
    for (const auto& param : model.params)
      if (param.id == id && param.element == kCycloneElement) return true;
  return false;
}

// The model's cyclone file: each storm observed at the first forecast time
// and forecast 24 h on along its course.
std::string CycloneDocument(const CatalogueModel& model, const ReplyOptions& o) {
  const double first = util::UnixToDateTime(FirstTime(o));
  std::string doc = "<Cyclones version=\"1\">";
  for (const auto& c : model.cyclones) {
    const double km = c.speed * 86.4;  // m/s over 24 h
    const double rad = c.course * M_PI / 180;
    // At 10 m/s a storm covers 864 km in a day. The course counts clockwise from north, so the
    // cosine moves the latitude: due north that is 864 / 111.2, about 7.8 degrees.
    const double lat = c.lat + km * std::cos(rad) / 111.2;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees, 864 km due
    // east are about 15.5 degrees. The lower bound of 0.1 keeps the divisor away from zero near
    // the poles.
    const double lon = c.lon + km * std::sin(rad) / (111.2 * std::max(0.1, std::cos(c.lat * M_PI / 180)));
    auto fix = [&](double t, double la, double lo, int status) {
      return "<Fix time=\"" + RequestTimeText(t) + "\" lat=\"" + Num(la) + "\" lon=\"" + Num(lo) + "\" course=\"" +
             Num(c.course) + "\" speed=\"" + Num(c.speed) + "\" maxWind=\"" + Num(c.maxWind) + "\" maxGust=\"" +
             Num(c.maxWind * 1.3) + "\" status=\"" + std::to_string(status) + "\"/>";
    };
    doc += "<Cyclone" + Attr("name", c.name) + " wmo=\"WTXX00 KOVR\" category=\"" + std::to_string(c.category) +
           "\">" + fix(first, c.lat, c.lon, 3) + fix(first + 1, lat, lon, 2) + "</Cyclone>";
  }
  return doc + "</Cyclones>";
}

// One product's GRIB file as bytes; empty when only cyclones are ordered.
bool Grib(const CatalogueModel& model, const WeatherRequestProduct& p, const ReplyOptions& o, std::string& bytes,
          std::string& error) {
  zeza::weather::ForecastSpec spec;
  spec.west = p.West;
  spec.south = p.South;
  spec.east = p.East;
  spec.north = p.North;
  spec.step = o.gridStep;
  spec.firstTimeUnix = FirstTime(o);
  spec.stepHours = std::max(1, p.TimeStep);
  // Counts both ends: two days in steps of 6 h give 48 / 6 + 1 = 9 times. The step is raised to at
  // least one first, since a TimeStep of zero would divide by zero here.
  spec.timeCount = std::max(1, p.Period * 24 / spec.stepHours + 1);
  for (int32_t id : p.Objects) {
    auto param = std::find_if(model.params.begin(), model.params.end(), [&](const auto& c) { return c.id == id; });
    if (param == model.params.end()) return error = "parameter " + std::to_string(id) + " is not offered", false;
    if (param->element == kCycloneElement) continue;
    zeza::weather::ForecastFieldSpec field{param->element, {}};
    for (const auto& v : model.values)
      if (v.element == param->element) field.value = v.value;
    spec.fields.push_back(field);
  }
  bytes.clear();
  // Success without bytes tells AnswerRequest to add no GRIB file for this product.
  if (spec.fields.empty()) return true;
  // mkdtemp writes the chosen name over the X characters, so the path must be a writable array.
  // The folder is removed again whether or not writing worked.
  char dir[] = "/tmp/weathercentre-XXXXXX";
  if (!::mkdtemp(dir)) return error = "no temporary folder", false;
  const std::string path = std::string(dir) + "/f.grb";
  const bool ok = zeza::weather::WriteGribForecast(spec, path, error) && util::ReadFileString(path, bytes).ok();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok;
}

}  // namespace

// Parses into a local catalogue and moves it over at the end, so out stays as it was on failure.
// Line numbers in errors start at 1 and include blank and comment lines.
bool ParseCatalogue(const std::string& text, Catalogue& out, std::string& error) {
  Catalogue c;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string why;
    if (!ParseLine(line, c, why)) {
      error = "line " + std::to_string(n) + ": " + why;
      return false;
    }
  }
  out = std::move(c);
  return true;
}

std::string SubscriptionDocument(const Catalogue& catalogue, double validUntil) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?><Saved_Weather_Download_Subscription>"
      "<Weather_Subscription>";
  for (const auto& m : catalogue.models) {
    doc += "<Product" + Attr("Description", m.description) + Attr("Name", m.name) + " Scheduled=\"1\"" +
           Attr("Valid", Num(validUntil)) + Attr("id", std::to_string(m.id)) +
           Attr("history_days", std::to_string(m.historyDays)) + ">";
    doc += "<Coverage" + Attr("Area", Num(m.area)) + Attr("Name", m.name) + Attr("East", Num(m.east)) +
           Attr("North", Num(m.north)) + Attr("South", Num(m.south)) + Attr("West", Num(m.west)) + "/>";
    for (const auto& p : m.params)
      doc += "<Object" + Attr("Description", p.description) + Attr("HeaderWeight", Num(p.headerWeight)) +
             Attr("Name", p.name) + Attr("Weight", Num(p.weight)) + Attr("id", std::to_string(p.id)) + "/>";
    for (int32_t s : m.steps) doc += "<TimeStep Value=\"" + std::to_string(s) + "\"/>";
    for (int32_t d : m.periods) doc += "<Period Value=\"" + std::to_string(d) + "\"/>";
    doc += "</Product>";
  }
  return doc + "</Weather_Subscription></Saved_Weather_Download_Subscription>";
}

// Tries the text as a data request first; if it does not parse or names no product, it is tried as
// a subscription request. The replies are in the order of progress and should be used only when
// this returns true.
bool AnswerRequest(const Catalogue& catalogue, const std::string& requestText, const ReplyOptions& o,
                   std::vector<zeza::DataCentreReply>& replies, std::string& error) {
  SetChartKernelVersionOverride(o.kernelVersion);
  replies.clear();
  // At least one step, because the percentage divides by it and the last step carries the files.
  const int steps = std::max(1, o.steps);
  const double valid = util::Now() + 365;
  WeatherRequest data;
  if (data.ParseXml(requestText) && !data.Products.empty()) {
    zeza::DataCentreReply last;
    const util::TDateTime stamp = data.SendTime > 0 ? data.SendTime : util::Now();
    for (size_t i = 0; i < data.Products.size(); ++i) {
      const WeatherRequestProduct& p = data.Products[i];
      const CatalogueModel* model = catalogue.Model(p.Id);
      if (!model) return error = "model " + std::to_string(p.Id) + " is not offered", false;
      std::string bytes;
      if (!Grib(*model, p, o, bytes, error)) return false;
      if (o.kernelVersion >= 500) {
        // From 500 on only the first product's GRIB file is handed over, under a fixed name.
        // Further products are still looked up and generated, so one that is not offered fails the
        // whole request.
        if (i == 0 && !bytes.empty()) last.files.emplace_back("weather.grb", std::move(bytes));
      } else {
        if (!bytes.empty()) last.files.emplace_back(Stamp(stamp) + model->name + ".prognosis.grb", std::move(bytes));
        if (OrdersCyclones(*model, p))
          last.files.emplace_back(Stamp(stamp) + model->name + ".cyclones.xml", CycloneDocument(*model, o));
      }
    }
    // The subscription comes with the data: in the database folder from
    // 500 on, and before 405 for the program's second fetch.
    if (o.kernelVersion >= 500 || o.kernelVersion < 405)
      last.files.emplace_back("Subscription.xml", SubscriptionDocument(catalogue, valid));
    for (int s = o.startingReply ? 0 : 1; s <= steps; ++s) {
      WeatherRequest status = data;
      // Integer division: three steps give 33, 66 and 100, with a 0 before them when startingReply
      // is set.
      status.Percentage = s * 100 / steps;
      status.State = s == steps ? 2 : s == 0 ? 0 : 1;
      status.StartDate = std::floor(util::Now());
      // The files are moved out of last, which works because s equals steps in just one round, the
      // final one. Earlier replies have a status and no files.
      zeza::DataCentreReply r = s == steps ? std::move(last) : zeza::DataCentreReply{};
      if (!status.BuildXml(r.status)) return error = "the status document cannot be made", false;
      replies.push_back(std::move(r));
    }
    return true;
  }
  WeatherSubRequest sub;
  if (!sub.ParseXml(requestText)) return error = "the text is no request of the weather download", false;
  for (int s = o.startingReply ? 0 : 1; s <= steps; ++s) {
    WeatherSubRequest status = sub;
    status.Percentage = s * 100 / steps;
    status.State = s == steps ? 2 : s == 0 ? 0 : 1;
    zeza::DataCentreReply r;
    if (!status.BuildXml(r.status)) return error = "the status document cannot be made", false;
    // A subscription request gets the same course of progress, but its one file is the
    // subscription list, for any kernel version.
    if (s == steps) r.files.emplace_back("Subscription.xml", SubscriptionDocument(catalogue, valid));
    replies.push_back(std::move(r));
  }
  return true;
}

}  // namespace kovren::weathercentre
