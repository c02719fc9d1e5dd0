// CATALOG.031 reader and writer (see ExchangeCatalogue.h).
#include "platform/zeza/ExchangeCatalogue.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "platform/util/Crc32.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Iso8211.h"

namespace kovren::zeza {

using util::MakeError;
using util::Result;

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

constexpr const char* kCatdLabels = "RCNM!RCID!FILE!LFIL!VOLM!IMPL!SLAT!WLON!NLAT!ELON!CRCS!COMT";
constexpr const char* kCatdFormats = "(A(2),I(10),3A,A(3),4R,2A)";

// The subfield of a CATD row by label (nullptr when the field has none).
const Iso8211Value* Sub(const Iso8211FieldDescription& d, const Iso8211Row& row, std::string_view label) {
  for (size_t i = 0; i < d.subfields.size() && i < row.size(); ++i)
    if (d.subfields[i].label == label) return &row[i];
  return nullptr;
}

std::string TextOf(const Iso8211Value* v) {
  if (!v || v->kind != Iso8211Value::Kind::Text) return {};
  std::string t = v->text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::optional<double> RealOf(const Iso8211Value* v) {
  if (!v) return std::nullopt;
  if (v->kind == Iso8211Value::Kind::Real) return v->real;
  if (v->kind == Iso8211Value::Kind::Integer) return static_cast<double>(v->integer);
  return std::nullopt;
}

// A catalogue name checked and resolved inside `folder`.
std::optional<std::string> Resolve(const std::string& folder, const std::string& file, std::string& reason) {
  if (file.empty()) {
    reason = "field FILE: empty name";
    return std::nullopt;
  }
  if (file[0] == '/' || file[0] == '\\' || file.find(':') != std::string::npos) {
    reason = "field FILE: absolute name";
    return std::nullopt;
  }
  auto joined = util::SafeJoin(folder, file);
  if (!joined) {
    reason = "field FILE: name leaves the exchange set (\"..\")";
    return std::nullopt;
  }
  auto found = util::FindPathNoCase(*joined);
  return found ? *found : std::string();
}

}  // namespace

std::string CatalogueEntry::BaseName() const {
  std::string n = util::FileNameOf(file);
  auto slash = n.find_last_of('\\');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  return Upper(n);
}

bool CatalogueEntry::IsCellFile() const {
  std::string n = BaseName();
  auto dot = n.rfind('.');
  if (dot == std::string::npos || n.size() - dot != 4) return false;
  for (size_t i = dot + 1; i < n.size(); ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

bool CatalogueEntry::CrcMatches() const {
  if (crc.empty()) return true;
  if (path.empty()) return false;
  std::string actual = CatalogueCrcOfFile(path);
  return !actual.empty() && actual == Upper(crc);
}

const CatalogueEntry* ExchangeCatalogue::FindByBaseName(std::string_view baseName) const {
  std::string want = Upper(baseName);
  for (const auto& e : entries)
    if (e.BaseName() == want) return &e;
  return nullptr;
}

Result<ExchangeCatalogue> ParseCatalogue031(std::string_view bytes, const std::string& folder) {
  auto module = ReadIso8211(bytes);
  if (!module) return MakeError("CATALOG.031: " + module.error());
  const Iso8211FieldDescription* catd = module->FindDescription("CATD");
  if (!catd) return MakeError("CATALOG.031: no CATD field description");
  ExchangeCatalogue cat;
  cat.folder = folder;
  size_t recordNo = 0;
  for (const auto& rec : module->records) {
    ++recordNo;
    const Iso8211Field* f = rec.Find("CATD");
    if (!f) continue;  // records of other kinds are not catalogue entries
    auto rows = DecodeIso8211Field(*catd, f->data);
    if (!rows) return MakeError("CATALOG.031 record " + std::to_string(recordNo) + ": " + rows.error());
    const Iso8211Row& row = rows->front();
    CatalogueEntry e;
    if (const auto* id = Sub(*catd, row, "RCID"); id && id->kind == Iso8211Value::Kind::Integer) e.recordId = id->integer;
    e.file = TextOf(Sub(*catd, row, "FILE"));
    e.longName = TextOf(Sub(*catd, row, "LFIL"));
    e.volume = TextOf(Sub(*catd, row, "VOLM"));
    e.implementation = TextOf(Sub(*catd, row, "IMPL"));
    e.southLat = RealOf(Sub(*catd, row, "SLAT"));
    e.westLon = RealOf(Sub(*catd, row, "WLON"));
    e.northLat = RealOf(Sub(*catd, row, "NLAT"));
    e.eastLon = RealOf(Sub(*catd, row, "ELON"));
    e.crc = TextOf(Sub(*catd, row, "CRCS"));
    e.comment = TextOf(Sub(*catd, row, "COMT"));
    // An entry without coordinates writes empty subfields, read as 0: keep
    // them absent unless some of the four is non-zero.
    if (e.southLat.value_or(0) == 0 && e.westLon.value_or(0) == 0 && e.northLat.value_or(0) == 0 &&
        e.eastLon.value_or(0) == 0)
      e.southLat = e.westLon = e.northLat = e.eastLon = std::nullopt;
    std::string reason;
    auto path = Resolve(folder, e.file, reason);
    if (!path) {
      cat.refused.push_back({e.file, "record " + std::to_string(recordNo) + " " + reason});
      continue;
    }
    e.path = *path;
    cat.entries.push_back(std::move(e));
  }
  return cat;
}

std::string FindCatalogue031(const std::string& root) {
  for (const char* rel : {"CATALOG.031", "ENC_ROOT/CATALOG.031"}) {
    auto p = util::FindPathNoCase(root + "/" + rel);
    if (p) return *p;
  }
  return {};
}

Result<ExchangeCatalogue> ReadCatalogue031(const std::string& folder) {
  auto path = util::FindPathNoCase(folder + "/CATALOG.031");
  if (!path) return MakeError(folder + ": no CATALOG.031");
  std::ifstream in(*path, std::ios::binary | std::ios::ate);
  if (!in) return MakeError(*path + ": cannot be opened");
  auto size = static_cast<uint64_t>(in.tellg());
  if (size > (64u << 20)) return MakeError(*path + ": " + std::to_string(size) + " bytes, over the 64 MiB cap");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return MakeError(*path + ": cannot be read");
  return ParseCatalogue031(bytes, util::ParentFolder(*path));
}

std::string WriteCatalogue031(const std::vector<CatalogueEntry>& entries) {
  std::vector<Iso8211FieldDescription> ddr;
  Iso8211FieldDescription control;
  control.tag = "0000";
  control.controls = "0000;&   ";
  control.name = "CATALOG.031";
  control.arrayDescriptor = "0001CATD";
  ddr.push_back(control);
  ddr.push_back(*MakeIso8211Description("0001", "0100;&   ", "ISO 8211 Record Identifier", "", "(b12)"));
  ddr.push_back(*MakeIso8211Description("CATD", "1600;&   ", "Catalogue Directory field", kCatdLabels, kCatdFormats));
  std::vector<Iso8211Record> records;
  int64_t n = 0;
  for (const auto& e : entries) {
    ++n;
    int64_t id = e.recordId ? e.recordId : n;
    Iso8211Row row{Iso8211Value::Text("CD"),
                   Iso8211Value::Integer(id),
                   Iso8211Value::Text(e.file),
                   Iso8211Value::Text(e.longName),
                   Iso8211Value::Text(e.volume.empty() ? "V01X01" : e.volume),
                   Iso8211Value::Text(e.implementation.empty() ? "BIN" : e.implementation),
                   Iso8211Value::Real(e.southLat.value_or(0)),
                   Iso8211Value::Real(e.westLon.value_or(0)),
                   Iso8211Value::Real(e.northLat.value_or(0)),
                   Iso8211Value::Real(e.eastLon.value_or(0)),
                   Iso8211Value::Text(e.crc),
                   Iso8211Value::Text(e.comment)};
    Iso8211Record r;
    r.fields.push_back({"0001", *EncodeIso8211Field(ddr[1], {{Iso8211Value::Integer(n)}})});
    auto catd = EncodeIso8211Field(ddr[2], {row});
    if (!catd) continue;  // a value holding a terminator: not written
    r.fields.push_back({"CATD", *catd});
    records.push_back(std::move(r));
  }
  return WriteIso8211(ddr, records);
}

std::string CatalogueCrcOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  uint32_t crc = 0;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    auto got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    crc = util::Crc32({reinterpret_cast<const uint8_t*>(buf.data()), got}, crc);
  }
  if (in.bad()) return {};
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc);
  return text;
}

}  // namespace kovren::zeza
