#include "weather/WeatherForecastFiles.h"

#include <exception>
#include <filesystem>

#include "weather/WeatherDownloadHelpers.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/WeatherxmlAcceptor_.h"

namespace kovren {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>";

// Program time to OLE date through the calendar (whole seconds); 0.0 when
// it does not convert.
double ToOleDate(util::TDateTime t) {
  util::SYSTEMTIME st;
  util::DateTimeToSystemTime(t, st);
  double ole = 0.0;
  if (!util::SystemTimeToVariantTime(st, ole)) return 0.0;
  return ole;
}

// OLE date back to program time; false when it does not convert.
bool FromOleDate(double ole, util::TDateTime& out) {
  util::SYSTEMTIME st;
  if (!util::VariantTimeToSystemTime(ole, st)) return false;
  return util::TrySystemTimeToDateTime(st, out);
}

bool TwoDigits(std::string_view s, size_t at, int& out) {
  if (at + 2 > s.size()) return false;
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  out = (a - '0') * 10 + (b - '0');
  return true;
}

}  // namespace

bool WeatherFileInfo::BuildXml(std::string& out) const {
  try {
    const WeatherxmlFactory& factory = WeatherxmlAcceptor_::Instance().factory();
    auto root = factory.NewWeather_File_Info();
    if (!root) return false;
    root->SetHeader(std::string(kDeclaration));
    root->SetFileName(weatherdoc::Escape(FileName));
    root->SetName(weatherdoc::Escape(Name));
    root->SetDescription(weatherdoc::Escape(Description));
    root->Period = Period;
    root->TimeStep = TimeStep;
    root->StartDate = ToOleDate(StartDate);
    root->SendTime = ToOleDate(SendTime);
    auto coverage = factory.NewWeather_Req_Coverage();
    if (!coverage) return false;
    coverage->North = North;
    coverage->South = South;
    coverage->West = West;
    coverage->East = East;
    xmlBBase* cov = coverage.get();
    root->SetCoverage(std::move(coverage));
    xmlBBase::Adopt(root.get(), cov);
    for (const WeatherSub_Object& o : Objects) {
      auto object = factory.NewWeather_Sub_Object();
      if (!object) continue;
      object->SetName(weatherdoc::Escape(o.Name));
      object->SetDescription(weatherdoc::Escape(o.Description));
      object->HeaderWeight = o.HeaderWeight;
      object->Weight = o.Weight;
      object->id = o.Id;
      root->AddObject(std::move(object));
    }
    xmlBStringBuffer buffer;
    root->Print(buffer, nullptr, nullptr, 0);
    out = weatherdoc::TagsPerLine(buffer.View());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WeatherFileInfo::ParseXml(std::string_view text) {
  Valid = false;
  if (text.empty()) return false;
  try {
    xmlBStringContext context;
    context.AppendInput(text);
    auto root = WeatherxmlAcceptor_::Instance().AcceptWeatherFileInfo(context);
    if (!root || !root->coverage) return false;
    auto textOf = [](const xmlBText& t) { return t ? weatherdoc::Unescape(*t) : std::string(); };
    FileName = textOf(root->FileName);
    Name = textOf(root->Name);
    Description = textOf(root->Description);
    Period = root->Period;
    TimeStep = root->TimeStep;
    FromOleDate(root->SendTime, SendTime);
    FromOleDate(root->StartDate, StartDate);
    North = root->coverage->North;
    South = root->coverage->South;
    West = root->coverage->West;
    East = root->coverage->East;
    for (size_t i = 0; i < root->ObjectCount(); ++i) {
      const Weather_Sub_Object* o = root->GetObject(i);
      if (!o) continue;
      Objects.push_back(WeatherSub_Object{textOf(o->Name), textOf(o->Description), o->Weight,
                                          o->HeaderWeight, o->id});
    }
    Valid = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WeatherFileInfo::LoadXmlFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  Valid = false;
  try {
    std::string text;
    if (!LoadTextFileAnyEncoding(path, text)) return false;
    return ParseXml(text);
  } catch (const std::exception&) {
    return false;
  }
}

bool WeatherFileInfo::SaveXmlFile(const std::string& path) const {
  try {
    std::string text;
    return BuildXml(text) && SaveTextFileUtf16(path, text);
  } catch (const std::exception&) {
    return false;
  }
}

std::string DeliveryBaseName(std::string_view fileName) {
  std::string name(fileName);
  for (std::string_view suffix : {kGribSuffix, kCycloneSuffix}) {
    for (size_t at; (at = name.find(suffix)) != std::string::npos;) name.erase(at, suffix.size());
  }
  return name;
}

bool IsDeliveryName(std::string_view fileName) {
  return fileName.find(kGribSuffix) != std::string_view::npos ||
         fileName.find(kCycloneSuffix) != std::string_view::npos;
}

bool ParseDeliveryName(std::string_view baseName, std::string& model, util::TDateTime& stamp) {
  if (baseName.size() < 22) return false;
  model = std::string(baseName.substr(20));
  int year1, year2, month, day, hour, minute, second;
  if (!TwoDigits(baseName, 0, year1) || !TwoDigits(baseName, 2, year2) ||
      !TwoDigits(baseName, 5, month) || !TwoDigits(baseName, 8, day) ||
      !TwoDigits(baseName, 11, hour) || !TwoDigits(baseName, 14, minute) ||
      !TwoDigits(baseName, 17, second))
    return false;
  util::TDateTime date, time;
  if (!util::TryEncodeDate(year1 * 100 + year2, month, day, date)) return false;
  if (!util::TryEncodeTime(hour, minute, second, 0, time)) return false;
  stamp = util::ComposeDateTime(date, time);
  return true;
}

}  // namespace kovren
