#include "platform/zeza/GeoDictionary.h"

#include <cpl_conv.h>

#include <algorithm>
#include <charconv>

#include "platform/util/FileIo.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

// Classes the program and its overlays use beside the S-57 catalogue. The
// acronyms are lower-case, as S-57 spells classes outside the IHO catalogue.
struct ProgramClass {
  int32_t code;
  const char* acronym;
  const char* name;
};
constexpr ProgramClass kProgramClasses[] = {
    {8193, "clrlin", "Clearing line"},
    {8194, "cursor", "Cursor"},
    {8195, "dnghlt", "Danger highlight"},
    {8197, "events", "Event"},
    {8200, "marnot", "Mariners notice"},
    {8201, "mannot", "Manufacturers note"},
    {8205, "posnav", "Position"},
    {8207, "currfp", "Cursor reference point"},
    {8209, "curvec", "Tidal stream or current vector"},
    {8212, "waypnt", "Waypoint"},
    {21384, "aionin", "AIO no information"},
    {21385, "aiotmp", "AIO temporary notice"},
    {21386, "aioprl", "AIO preliminary notice"},
    {27270, "chkfai", "Check failure"},
    {27271, "chknod", "No danger found"},
    {27274, "chkmax", "Check failure (too many objects)"},
    {27275, "chkmny", "Too many danger check results"},
    {53351, "region", "Region"},
    {53352, "watfea", "Water feature"},
    {53353, "poiint", "Point of interest"},
    {53354, "textob", "Text"},
    {53355, "seamls", "Seamless coverage"},
    {53357, "rivcur", "River current"},
    {53358, "rivadm", "River administration"},
    {53360, "tsharm", "Tidal stream station (harmonic)"},
    {53361, "tsnhrm", "Tidal stream station (non-harmonic)"},
    {53362, "tidsta", "Tide station"},
    {53363, "tstser", "Tidal stream station (time series)"},
    {56000, "safcnt", "Safety contour"},
    {56001, "chtcat", "Chart catalog"},
    {58600, "pirinc", "Piracy incident"},
    {58601, "pirinf", "Piracy information"},
};

struct ProgramAttribute {
  int32_t code;
  const char* acronym;
  const char* name;
  char format;
  VARTYPE type;
};
constexpr ProgramAttribute kProgramAttributes[] = {
    {45001, "upddat", "Date", 'A', VT_DATE},
    {45002, "updinf", "Information", 'S', VT_BSTR},
    {45003, "updsrc", "Source (updates source)", 'S', VT_BSTR},
    {45004, "updusr", "User code", 'S', VT_BSTR},
    {45005, "updtyp", "Type of update(0 - local, 1 - official)", 'I', VT_I4},
    {45006, "updrev", "Date of review", 'A', VT_DATE},
    {54017, "timzon", "Time zone (hours)", 'F', VT_R8},
    {58600, "pirtx1", "Incident text 1", 'S', VT_BSTR},
    {58601, "pirtx2", "Incident text 2", 'S', VT_BSTR},
    {58602, "pirtx4", "Incident text 4", 'S', VT_BSTR},
    {58603, "pirtyp", "Incident type", 'E', VT_UI2},
};

// The S-57 attributes whose text values are dates (CCYYMMDD and its partial
// forms).
constexpr std::string_view kDateAttributes[] = {"CPDATE", "DATEND", "DATSTA", "NMDATE", "PEREND",
                                                "PERSTA", "RECDAT", "SORDAT", "SUREND", "SURSTA"};

VARTYPE TypeOfFormat(char format, std::string_view acronym) {
  if (std::find(std::begin(kDateAttributes), std::end(kDateAttributes), acronym) !=
      std::end(kDateAttributes))
    return VT_DATE;
  switch (format) {
    case 'E':
      return VT_UI2;
    case 'L':
      return static_cast<VARTYPE>(VT_ARRAY | VT_UI2);
    case 'I':
      return VT_UI4;
    case 'F':
      return VT_R8;
    default:
      return VT_BSTR;
  }
}

bool IsAcronym(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
  });
}

std::optional<int32_t> ParseCode(std::string_view s) {
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Calls `row` for every line after the header. A line whose fields cannot
// be read is passed over; the first such line is described in `problem`.
template <class F>
void ForEachRow(std::string_view table, std::string_view text, size_t minFields, F row,
                std::string& problem) {
  size_t lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo == 1 || line.empty()) continue;
    auto fields = SplitCsvLine(line);
    std::string why;
    if (!fields)
      why = fields.error();
    else if (fields->size() < minFields)
      why = detail::Cat(
          {std::to_string(fields->size()), " fields, ", std::to_string(minFields), " expected"});
    if (!why.empty()) {
      if (problem.empty())
        problem = detail::Cat({table, " line ", std::to_string(lineNo), " passed over: ", why});
      continue;
    }
    row(*fields);
  }
}

}  // namespace

util::Result<std::vector<std::string>> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  size_t i = 0;
  while (true) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= line.size()) return util::MakeError("quote not closed");
        char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          field += line[i++];  // GDAL's tables escape quotes with a backslash
        } else if (c != '"') {
          field += c;
        } else if (i < line.size() && line[i] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      if (i < line.size() && line[i] != ',')
        return util::MakeError("text after a closing quote at column " + std::to_string(i + 1));
    } else {
      while (i < line.size() && line[i] != ',') field += line[i++];
    }
    fields.push_back(field);
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return fields;
}

void GeoDictionary::AddClass(GeoClassInfo c) {
  classByAcronym_[c.acronym] = c.code;
  int32_t code = c.code;
  classes_[code] = std::move(c);
}

void GeoDictionary::AddAttribute(GeoAttributeInfo a) {
  attributeByAcronym_[a.acronym] = a.code;
  int32_t code = a.code;
  attributes_[code] = std::move(a);
}

void GeoDictionary::AddProgramEntries() {
  for (const ProgramClass& c : kProgramClasses)
    if (!classes_.count(c.code)) AddClass(GeoClassInfo{c.code, c.acronym, c.name});
  for (const ProgramAttribute& a : kProgramAttributes)
    if (!attributes_.count(a.code))
      AddAttribute(GeoAttributeInfo{a.code, a.acronym, a.name, a.format, a.type});
}

GeoDictionary GeoDictionary::ProgramOnly() {
  GeoDictionary d;
  d.AddProgramEntries();
  return d;
}

GeoDictionary GeoDictionary::FromTables(std::string_view objectClassesCsv,
                                        std::string_view attributesCsv,
                                        std::string_view expectedInputCsv) {
  GeoDictionary d;
  ForEachRow(
      "s57objectclasses.csv", objectClassesCsv, 3,
      [&](const std::vector<std::string>& f) {
        auto code = ParseCode(f[0]);
        if (!code || *code <= 0 || !IsAcronym(f[2]) || d.classes_.count(*code)) return;
        d.AddClass(GeoClassInfo{*code, f[2], f[1]});
      },
      d.loadError_);
  ForEachRow(
      "s57attributes.csv", attributesCsv, 4,
      [&](const std::vector<std::string>& f) {
        auto code = ParseCode(f[0]);
        if (!code || *code <= 0 || !IsAcronym(f[2]) || f[3].size() != 1 ||
            d.attributes_.count(*code))
          return;
        char format = f[3][0];
        d.AddAttribute(GeoAttributeInfo{*code, f[2], f[1], format, TypeOfFormat(format, f[2])});
      },
      d.loadError_);
  ForEachRow(
      "s57expectedinput.csv", expectedInputCsv, 3,
      [&](const std::vector<std::string>& f) {
        auto code = ParseCode(f[0]);
        auto value = ParseCode(f[1]);
        if (!code || !value || *code <= 0) return;
        int64_t k = (static_cast<int64_t>(*code) << 32) | static_cast<uint32_t>(*value);
        d.valueNames_.emplace(k, f[2]);
      },
      d.loadError_);
  d.AddProgramEntries();
  return d;
}

const GeoDictionary& GeoDictionary::Shared() {
  static const GeoDictionary shared = [] {
    const char* names[3] = {"s57objectclasses.csv", "s57attributes.csv", "s57expectedinput.csv"};
    std::string texts[3];
    std::string missing;
    for (int i = 0; i < 3; ++i) {
      const char* path = CPLFindFile("gdal", names[i]);
      if (!path) path = CPLFindFile("s57", names[i]);
      std::string text;
      if (!path || !util::ReadFileString(path, text)) {
        missing += missing.empty() ? names[i] : std::string(", ") + names[i];
        continue;
      }
      texts[i] = std::move(text);
    }
    if (!missing.empty()) {
      GeoDictionary d = ProgramOnly();
      d.loadError_ = "S-57 tables not found in GDAL's data folder: " + missing;
      return d;
    }
    return FromTables(texts[0], texts[1], texts[2]);
  }();
  return shared;
}

namespace {

// The entry of `key` in a map, null when it has none.
template <class Map, class Key>
const typename Map::mapped_type* Entry(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const GeoClassInfo* GeoDictionary::FindClass(int32_t code) const { return Entry(classes_, code); }

const GeoClassInfo* GeoDictionary::FindClass(std::string_view acronym) const {
  const int32_t* code = Entry(classByAcronym_, std::string(acronym));
  return code ? FindClass(*code) : nullptr;
}

const GeoAttributeInfo* GeoDictionary::FindAttribute(int32_t code) const { return Entry(attributes_, code); }

const GeoAttributeInfo* GeoDictionary::FindAttribute(std::string_view acronym) const {
  const int32_t* code = Entry(attributeByAcronym_, std::string(acronym));
  return code ? FindAttribute(*code) : nullptr;
}

const std::string* GeoDictionary::FindValueName(int32_t attributeCode, int32_t value) const {
  int64_t k = (static_cast<int64_t>(attributeCode) << 32) | static_cast<uint32_t>(value);
  return Entry(valueNames_, k);
}

std::vector<int32_t> GeoDictionary::ClassCodes() const {
  std::vector<int32_t> v;
  v.reserve(classes_.size());
  for (const auto& [code, info] : classes_) v.push_back(code);
  return v;
}

std::vector<int32_t> GeoDictionary::AttributeCodes() const {
  std::vector<int32_t> v;
  v.reserve(attributes_.size());
  for (const auto& [code, info] : attributes_) v.push_back(code);
  return v;
}

}  // namespace kovren::zeza
