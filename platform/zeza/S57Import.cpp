#include "platform/zeza/S57Import.h"

#include <algorithm>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/util/Crc32.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/GeoBounds_p.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/s57/S57Catalogue.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S57UpdateSequence_p.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

constexpr int32_t kClassCoverage = 302;    // M_COVR
constexpr int32_t kFirstCollection = 400;  // C_AGGR, C_ASSO, C_STAC
constexpr int32_t kLastCollection = 402;

void RegisterReader() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)s57::UseProgramS57Catalogue();
    RegisterOGRS57();
  });
}

struct DatasetCloser {
  void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// Collects the reader's warnings and errors while it lives (per thread, as
// GDAL keeps its handler stack).
class [[nodiscard]] GdalMessages {
 public:
  explicit GdalMessages(std::vector<std::string>& out) { CPLPushErrorHandlerEx(&Handler, &out); }
  ~GdalMessages() { CPLPopErrorHandler(); }
  GdalMessages(const GdalMessages&) = delete;
  GdalMessages& operator=(const GdalMessages&) = delete;

 private:
  static void CPL_STDCALL Handler(CPLErr level, CPLErrorNum, const char* message) {
    if (level == CE_Debug || level == CE_None || !message) return;
    auto* out = static_cast<std::vector<std::string>*>(CPLGetErrorHandlerUserData());
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    out->push_back(detail::Cat({level == CE_Warning ? "warning: " : "error: ", text}));
  }
};

uint64_t LongNameBits(const LongName& n) {
  uint64_t v = 0;
  std::memcpy(&v, n.data(), 8);
  return v;
}

// "022601EC7AD70032": agency, feature id and subdivision in hexadecimal, as
// the reader writes the references.
std::optional<LongName> ParseLongNameText(std::string_view s) {
  if (s.size() != 16) return std::nullopt;
  auto hex = [&](size_t from, size_t n) -> std::optional<uint32_t> {
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data() + from, s.data() + from + n, v, 16);
    if (ec != std::errc() || p != s.data() + from + n) return std::nullopt;
    return v;
  };
  auto a = hex(0, 4), f = hex(4, 8), b = hex(12, 4);
  if (!a || !f || !b) return std::nullopt;
  return MakeLongName(static_cast<uint16_t>(*a), *f, static_cast<uint16_t>(*b));
}

std::string LongNameText(const LongName& n) {
  static const char* kHex = "0123456789ABCDEF";
  // Agency, feature id, subdivision as numbers, like the reader spells them.
  uint32_t agency = n[0] | (n[1] << 8);
  uint32_t fidn = static_cast<uint32_t>(n[2]) | (static_cast<uint32_t>(n[3]) << 8) |
                  (static_cast<uint32_t>(n[4]) << 16) | (static_cast<uint32_t>(n[5]) << 24);
  uint32_t fids = n[6] | (n[7] << 8);
  std::string s;
  for (int i = 3; i >= 0; --i) s += kHex[(agency >> (4 * i)) & 0xF];
  for (int i = 7; i >= 0; --i) s += kHex[(fidn >> (4 * i)) & 0xF];
  for (int i = 3; i >= 0; --i) s += kHex[(fids >> (4 * i)) & 0xF];
  return s;
}

template <class T>
std::optional<T> ParseNumber(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// An S-57 date: CCYYMMDD, CCYYMM, CCYY, or the periodic --MMDD and --MM, as
// an automation date whose milliseconds carry the flags of what is missing
// (0x20 periodic, 0x10 no month, 0x08 no day). A periodic date is put in
// the year 2000, which has every day.
std::optional<double> ParseS57Date(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int flags = 0;
  int year = 2000, month = 1, day = 1;
  // The number in s[from, from + n) into `into`; false when there is none.
  auto read = [&](size_t from, size_t n, int& into) {
    auto v = ParseNumber<int>(s.substr(from, n));
    if (v) into = *v;
    return v.has_value();
  };
  for (char c : s.substr(s.rfind('-') == std::string_view::npos ? 0 : s.rfind('-') + 1))
    if (c < '0' || c > '9') return std::nullopt;
  if (s.size() >= 4 && s.substr(0, 2) == "--") {
    flags |= 0x20;
    if (!read(2, 2, month)) return std::nullopt;
    if (s.size() == 6) {
      if (!read(4, 2, day)) return std::nullopt;
    } else if (s.size() == 4) {
      flags |= 0x08;
    } else {
      return std::nullopt;
    }
  } else if (s.size() == 8 || s.size() == 6 || s.size() == 4) {
    if (!read(0, 4, year)) return std::nullopt;
    if (s.size() >= 6) {
      if (!read(4, 2, month)) return std::nullopt;
    } else {
      flags |= 0x10 | 0x08;
    }
    if (s.size() == 8) {
      if (!read(6, 2, day)) return std::nullopt;
    } else if (s.size() == 6) {
      flags |= 0x08;
    }
  } else {
    return std::nullopt;
  }
  util::TDateTime date = 0;
  if (!util::TryEncodeDate(year, month, day, date)) return std::nullopt;
  return date + flags / util::kMSecsPerDay;
}

// The year, month and day of a DSID date (CCYYMMDD); nullopt when it is
// not eight characters of numbers (the calendar check is the caller's).
struct DateFields {
  int year, month, day;
};
std::optional<DateFields> SplitDsidDate(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  auto y = ParseNumber<int>(s.substr(0, 4));
  auto m = ParseNumber<int>(s.substr(4, 2));
  auto d = ParseNumber<int>(s.substr(6, 2));
  if (!y || !m || !d) return std::nullopt;
  return DateFields{*y, *m, *d};
}

// A DSID date as a FILETIME number; 0 when it is not one.
uint64_t DateToFileTime(const std::string& s) {
  auto f = SplitDsidDate(s);
  if (!f || f->year < 0 || f->month < 0 || f->day < 0) return 0;
  util::SYSTEMTIME st;
  st.wYear = static_cast<uint16_t>(f->year);
  st.wMonth = static_cast<uint16_t>(f->month);
  st.wDay = static_cast<uint16_t>(f->day);
  util::FILETIME ft;
  if (!util::SystemTimeToFileTime(st, ft)) return 0;
  return util::FileTimeToU64(ft);
}

// A DSID date as an automation date; 0 when it is not one.
double DateToOle(const std::string& s) {
  auto f = SplitDsidDate(s);
  util::TDateTime t = 0;
  if (!f || !util::TryEncodeDate(f->year, f->month, f->day, t)) return 0;
  return t;
}

GeoPoint ToNrm(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

GeoEdge EdgeOf(const OGRLineString& line) {
  GeoEdge e;
  int n = line.getNumPoints();
  e.points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) e.points.push_back(ToNrm(line.getX(i), line.getY(i)));
  return e;
}

void AddPolygon(const OGRPolygon& poly, GeoGeometry& g) {
  GeoFace face;
  auto addRing = [&](const OGRLinearRing* ring, uint32_t flags) {
    if (!ring || ring->getNumPoints() < 2) return;
    GeoRing r;
    r.flags = flags;
    r.edges.push_back(EdgeOf(*ring));
    face.rings.push_back(std::move(r));
  };
  addRing(poly.getExteriorRing(), 1);
  for (int i = 0; i < poly.getNumInteriorRings(); ++i) addRing(poly.getInteriorRing(i), 2);
  if (!face.rings.empty()) g.faces.push_back(std::move(face));
}

// The geometry of a feature; kind 0 when it has none the block can hold.
GeoGeometry ToGeometry(const OGRGeometry* geom, const ObjectKey& key) {
  GeoGeometry g;
  if (!geom || geom->IsEmpty()) return g;
  switch (wkbFlatten(geom->getGeometryType())) {
    case wkbPoint: {
      const OGRPoint* p = geom->toPoint();
      g.kind = GEOKIND_POINT;
      g.key = key;
      g.point = ToNrm(p->getX(), p->getY());
      break;
    }
    case wkbMultiPoint: {
      const OGRMultiPoint* mp = geom->toMultiPoint();
      g.kind = GEOKIND_MULTIPOINT;
      g.key = key;
      g.soundings.reserve(static_cast<size_t>(mp->getNumGeometries()));
      for (const OGRPoint* p : *mp)
        g.soundings.push_back(GeoSounding{ToNrm(p->getX(), p->getY()), p->getZ()});
      break;
    }
    case wkbLineString: {
      GeoEdge e = EdgeOf(*geom->toLineString());
      if (e.points.size() >= 2) g.edges.push_back(std::move(e));
      g.kind = g.edges.empty() ? GEOKIND_NONE : GEOKIND_LINE;
      break;
    }
    case wkbMultiLineString:
      for (const OGRLineString* line : *geom->toMultiLineString()) {
        GeoEdge e = EdgeOf(*line);
        if (e.points.size() >= 2) g.edges.push_back(std::move(e));
      }
      g.kind = g.edges.empty() ? GEOKIND_NONE : GEOKIND_LINE;
      break;
    case wkbPolygon:
      AddPolygon(*geom->toPolygon(), g);
      g.kind = g.faces.empty() ? GEOKIND_NONE : GEOKIND_AREA;
      break;
    case wkbMultiPolygon:
      for (const OGRPolygon* poly : *geom->toMultiPolygon()) AddPolygon(*poly, g);
      g.kind = g.faces.empty() ? GEOKIND_NONE : GEOKIND_AREA;
      break;
    default:
      break;
  }
  return g;
}

// How one field of a layer becomes an attribute.
struct FieldMap {
  int field;
  const GeoAttributeInfo* attribute;
  OGRFieldType type;
};

// The fields every feature layer has besides its attributes.
struct LayerFields {
  int rcid = -1, prim = -1, objl = -1, agen = -1, fidn = -1, fids = -1, refs = -1, rind = -1;
  std::vector<FieldMap> attributes;
};

// The record fields by name; GRUP, RVER and LNAM are read through others
// (LNAM from AGEN, FIDN, FIDS) and are no attributes.
struct RecordField {
  std::string_view name;
  int LayerFields::*index;
};
constexpr RecordField kRecordFields[] = {
    {"RCID", &LayerFields::rcid}, {"PRIM", &LayerFields::prim},      {"OBJL", &LayerFields::objl},
    {"AGEN", &LayerFields::agen}, {"FIDN", &LayerFields::fidn},      {"FIDS", &LayerFields::fids},
    {"LNAM_REFS", &LayerFields::refs}, {"FFPT_RIND", &LayerFields::rind}, {"GRUP", nullptr},
    {"RVER", nullptr},            {"LNAM", nullptr},
};

LayerFields MapLayer(OGRFeatureDefn& defn, const GeoDictionary& dict) {
  LayerFields m;
  for (int i = 0; i < defn.GetFieldCount(); ++i) {
    OGRFieldDefn* f = defn.GetFieldDefn(i);
    std::string_view name = f->GetNameRef();
    auto record = std::find_if(std::begin(kRecordFields), std::end(kRecordFields),
                               [&](const RecordField& r) { return r.name == name; });
    if (record != std::end(kRecordFields)) {
      if (record->index) m.*(record->index) = i;
    } else if (const GeoAttributeInfo* a = dict.FindAttribute(name)) {
      m.attributes.push_back(FieldMap{i, a, f->GetType()});
    }
  }
  return m;
}

std::vector<std::string> SplitList(const OGRFeature& f, const FieldMap& fm) {
  std::vector<std::string> items;
  if (fm.type == OFTStringList) {
    for (char** p = f.GetFieldAsStringList(fm.field); p && *p; ++p) items.emplace_back(*p);
  } else if (fm.type == OFTIntegerList) {
    int n = 0;
    const int* v = f.GetFieldAsIntegerList(fm.field, &n);
    for (int i = 0; i < n; ++i) items.push_back(std::to_string(v[i]));
  } else {
    std::string_view s = f.GetFieldAsString(fm.field);
    while (!s.empty()) {
      size_t comma = s.find(',');
      items.emplace_back(s.substr(0, comma));
      s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
  }
  return items;
}

// The value of one attribute field as its dictionary type; nullopt for an
// empty value (nothing to keep), an error text for one that does not fit.
std::optional<com::Variant> ConvertValue(const OGRFeature& f, const FieldMap& fm,
                                         std::string& why) {
  const GeoAttributeInfo& a = *fm.attribute;
  auto asText = [&] { return std::string(f.GetFieldAsString(fm.field)); };
  switch (a.type) {
    case VT_R8: {
      if (fm.type == OFTReal || fm.type == OFTInteger || fm.type == OFTInteger64)
        return com::Variant::Of<VT_R8>(f.GetFieldAsDouble(fm.field));
      std::string t = asText();
      if (t.empty()) return std::nullopt;
      if (auto v = ParseNumber<double>(t); v && std::isfinite(*v))
        return com::Variant::Of<VT_R8>(*v);
      why = detail::Cat({"'", t, "' is not a number"});
      return std::nullopt;
    }
    case VT_UI4:
    case VT_UI2: {
      std::optional<int64_t> v;
      std::string t;
      if (fm.type == OFTInteger || fm.type == OFTInteger64) {
        v = f.GetFieldAsInteger64(fm.field);
        t = std::to_string(*v);
      } else {
        t = asText();
        if (t.empty()) return std::nullopt;
        v = ParseNumber<int64_t>(t);
      }
      int64_t max = a.type == VT_UI2 ? 0xFFFF : 0xFFFFFFFFll;
      if (!v || *v < 0 || *v > max) {
        why = detail::Cat({"'", t, "' is not a whole number from 0 to ", std::to_string(max)});
        return std::nullopt;
      }
      if (a.type == VT_UI2) return com::Variant::Of<VT_UI2>(static_cast<uint16_t>(*v));
      return com::Variant::Of<VT_UI4>(static_cast<uint32_t>(*v));
    }
    case VT_ARRAY | VT_UI2: {
      std::vector<std::string> items = SplitList(f, fm);
      if (items.empty()) return std::nullopt;
      com::SafeArray arr(VT_UI2, static_cast<uint32_t>(items.size()));
      void* data = nullptr;
      arr.AccessData(&data);
      auto* codes = static_cast<uint16_t*>(data);
      bool ok = true;
      for (size_t i = 0; i < items.size(); ++i) {
        auto v = ParseNumber<int32_t>(items[i]);
        if (!v || *v < 0 || *v > 0xFFFF) {
          why = detail::Cat({"list item '", items[i], "' is not a value code"});
          ok = false;
          break;
        }
        codes[i] = static_cast<uint16_t>(*v);
      }
      arr.UnaccessData();
      if (!ok) return std::nullopt;
      return com::Variant::Array(std::move(arr));
    }
    case VT_DATE: {
      std::string t = asText();
      if (t.empty()) return std::nullopt;
      if (auto d = ParseS57Date(t)) return com::Variant::Of<VT_DATE>(*d);
      why = detail::Cat({"'", t, "' is not an S-57 date"});
      return std::nullopt;
    }
    default: {
      std::string t = fm.type == OFTStringList ? [&] {
        std::string joined;
        for (const std::string& s : SplitList(f, fm))
          joined += detail::Cat({joined.empty() ? "" : ",", s});
        return joined;
      }() : asText();
      if (t.empty()) return std::nullopt;
      return com::Variant::Bstr(util::Utf8ToUtf16(t));
    }
  }
}

// A coverage polygon's rings into the property 13 layout.
void AppendCoverage(const GeoGeometry& g, std::vector<int32_t>& out, int32_t& polygons) {
  for (const GeoFace& face : g.faces) {
    if (face.rings.empty()) continue;
    ++polygons;
    out.push_back(static_cast<int32_t>(face.rings.size() - 1));
    for (const GeoRing& ring : face.rings) {
      size_t countAt = out.size();
      out.push_back(0);
      int32_t n = 0;
      for (const GeoEdge& e : ring.edges)
        for (GeoPoint p : e.points) {
          out.push_back(p.x);
          out.push_back(p.y);
          ++n;
        }
      out[countAt] = n;
    }
  }
}

std::string FieldText(OGRFeature& f, const char* name) {
  int i = f.GetFieldIndex(name);
  return i >= 0 && f.IsFieldSetAndNotNull(i) ? std::string(f.GetFieldAsString(i)) : std::string();
}

int64_t FieldInt(OGRFeature& f, const char* name) {
  int i = f.GetFieldIndex(name);
  return i >= 0 && f.IsFieldSetAndNotNull(i) ? f.GetFieldAsInteger64(i) : 0;
}

// The DSID of one file alone (no updates applied).
struct Dsid {
  std::string edtn, isdt;
};
std::optional<Dsid> ReadDsidOnly(const std::string& path) {
  const char* drivers[] = {"S57", nullptr};
  const char* options[] = {"UPDATES=IGNORE", nullptr};
  std::unique_ptr<GDALDataset, DatasetCloser> ds(GDALDataset::Open(
      path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr));
  OGRLayer* layer = ds ? ds->GetLayerByName("DSID") : nullptr;
  std::unique_ptr<OGRFeature> f(layer ? layer->GetNextFeature() : nullptr);
  if (!f) return std::nullopt;
  return Dsid{FieldText(*f, "DSID_EDTN"), FieldText(*f, "DSID_ISDT")};
}

// An object while the cell is read: its stored form and its references.
struct PendingObject {
  StoredObject stored;
  int32_t recordId = 0;
  std::vector<std::pair<LongName, int>> references;  // (target, relation indicator)
};

// What the feature walk gathers beside the objects: the coverage polygons
// of the cell's M_COVR areas and the bounds of all its objects.
struct FeatureWalk {
  std::vector<PendingObject> objects;
  int32_t coveragePolygons = 0;
  std::vector<int32_t> coverage;
  detail::BoundsBuilder objectBounds;
  bool haveDsid = false;
};

// The cell's identification from its DSID feature.
void ReadDsidFeature(OGRFeature& f, StoredDataSet& dset) {
  DatasetInfo& info = dset.info;
  info.fileName = FieldText(f, "DSID_DSNM");
  info.edition = static_cast<uint16_t>(ParseNumber<int>(FieldText(f, "DSID_EDTN")).value_or(0));
  info.update = static_cast<uint16_t>(ParseNumber<int>(FieldText(f, "DSID_UPDN")).value_or(0));
  info.updateDate = DateToFileTime(FieldText(f, "DSID_UADT"));
  info.issueDate = DateToFileTime(FieldText(f, "DSID_ISDT"));
  dset.updateDate = DateToOle(FieldText(f, "DSID_UADT"));
  info.agency = static_cast<int32_t>(FieldInt(f, "DSID_AGEN"));
  info.sourceAgency = info.agency;
  info.unofficial = FieldInt(f, "DSID_PRSP") == 1 ? 0 : 1;
  info.intendedUsage = static_cast<int32_t>(FieldInt(f, "DSID_INTU"));
  info.scale = static_cast<uint32_t>(FieldInt(f, "DSPM_CSCL"));
}

// The object's attributes in the dictionary's types; a value that cannot be
// converted is dropped and reported with the object and attribute.
void ReadObjectAttributes(OGRFeature& f, const LayerFields& fields, const OGRFeatureDefn& defn,
                          StoredObject& so, std::vector<std::string>& messages) {
  const GeoDictionary& dict = GeoDictionary::Shared();
  const GeoAttributeInfo* scamin = dict.FindAttribute("SCAMIN");
  const GeoAttributeInfo* scamax = dict.FindAttribute("SCAMAX");
  std::vector<GeoAttributeValue> attributes;
  for (const FieldMap& fm : fields.attributes) {
    if (!f.IsFieldSetAndNotNull(fm.field)) continue;
    std::string why;
    std::optional<com::Variant> v = ConvertValue(f, fm, why);
    if (!v) {
      if (!why.empty())
        messages.push_back(detail::Cat({defn.GetName(), " ", LongNameText(so.longName), ": attribute ",
                                        fm.attribute->acronym, " dropped: ", why}));
      continue;
    }
    // Whole numbers by the dictionary; a dictionary that types them
    // otherwise leaves the scale limits unset rather than misread.
    if (auto n = v->Get<VT_UI4>()) {
      if (fm.attribute == scamin) so.scaleMin = *n;
      if (fm.attribute == scamax) so.scaleMax = *n;
    }
    attributes.push_back(GeoAttributeValue{fm.attribute->code, std::move(*v)});
  }
  WriteAttributeList(attributes, so.attributes);
}

// One feature of an object layer: class, long name, attributes, the
// references to other objects and the geometry block.
void ReadObjectFeature(OGRFeature& f, const LayerFields& fields, const OGRFeatureDefn& defn, FeatureWalk& walk,
                       std::vector<std::string>& messages) {
  PendingObject o;
  StoredObject& so = o.stored;
  so.classCode = static_cast<int32_t>(f.GetFieldAsInteger(fields.objl));
  o.recordId = fields.rcid >= 0 ? f.GetFieldAsInteger(fields.rcid) : 0;
  so.longName =
      MakeLongName(static_cast<uint16_t>(fields.agen >= 0 ? f.GetFieldAsInteger(fields.agen) : 0),
                   static_cast<uint32_t>(fields.fidn >= 0 ? f.GetFieldAsInteger64(fields.fidn) : 0),
                   static_cast<uint16_t>(fields.fids >= 0 ? f.GetFieldAsInteger(fields.fids) : 0));
  ReadObjectAttributes(f, fields, defn, so, messages);

  if (fields.refs >= 0 && f.IsFieldSetAndNotNull(fields.refs)) {
    char** refs = f.GetFieldAsStringList(fields.refs);
    int rindCount = 0;
    const int* rind = fields.rind >= 0 ? f.GetFieldAsIntegerList(fields.rind, &rindCount) : nullptr;
    for (int i = 0; refs && refs[i]; ++i) {
      auto target = ParseLongNameText(refs[i]);
      if (!target) continue;
      o.references.emplace_back(*target, rind && i < rindCount ? rind[i] : 0);
    }
  }

  ObjectKey key;  // the cell name is filled in later, once known
  GeoGeometry g = ToGeometry(f.GetGeometryRef(), key);
  so.kind = g.kind;
  if (g.kind != GEOKIND_NONE) {
    so.bounds = GeometryBounds(g);
    walk.objectBounds.Add(*so.bounds);
    if (so.classCode == kClassCoverage && GeoDictionary::Shared().FindAttribute("CATCOV")) {
      int i = f.GetFieldIndex("CATCOV");
      if (i >= 0 && f.IsFieldSetAndNotNull(i) && f.GetFieldAsInteger(i) == 1)
        AppendCoverage(g, walk.coverage, walk.coveragePolygons);
    }
    so.geometry = WriteGeometryBlock(g);
  }
  walk.objects.push_back(std::move(o));
}

// Every layer of the opened cell: the DSID into the data set, the objects
// of the feature layers into the walk.
void WalkLayers(GDALDataset& ds, StoredDataSet& dset, FeatureWalk& walk, std::vector<std::string>& messages) {
  const GeoDictionary& dict = GeoDictionary::Shared();
  for (OGRLayer* layer : ds.GetLayers()) {
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    if (std::string_view(defn->GetName()) == "DSID") {
      std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
      if (!f) continue;
      walk.haveDsid = true;
      ReadDsidFeature(*f, dset);
      continue;
    }
    LayerFields fields = MapLayer(*defn, dict);
    if (fields.objl < 0) continue;  // not a feature layer
    layer->ResetReading();
    while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()})
      ReadObjectFeature(*f, fields, *defn, walk, messages);
  }
}

// Long names unique within the cell: a missing or repeated one is replaced
// by one made of the record id, and reported.
void MakeLongNamesUnique(std::vector<PendingObject>& objects, std::vector<std::string>& messages) {
  std::unordered_set<uint64_t> seen;
  seen.reserve(objects.size() * 2);
  for (PendingObject& o : objects) {
    uint64_t bits = LongNameBits(o.stored.longName);
    if (bits == 0 || !seen.insert(bits).second) {
      LongName replacement = MakeLongName(0xFFFF, static_cast<uint32_t>(o.recordId), 0);
      messages.push_back(detail::Cat({"object record ", std::to_string(o.recordId),
                                      bits == 0 ? " has no long name" : " repeats long name ",
                                      bits == 0 ? "" : LongNameText(o.stored.longName), "; named ",
                                      LongNameText(replacement)}));
      o.stored.longName = replacement;
      seen.insert(LongNameBits(replacement));
    }
  }
}

// Relations: a target with indicator 2 is a slave (a part whose master is
// the pointing object), 1 the pointing object's own master; a collection's
// peers are its members. A reference to an object the cell does not hold
// is reported and skipped.
void ResolveRelations(std::vector<PendingObject>& objects, std::vector<std::string>& messages) {
  std::unordered_map<uint64_t, size_t> byName;
  byName.reserve(objects.size() * 2);
  for (size_t i = 0; i < objects.size(); ++i) byName.emplace(LongNameBits(objects[i].stored.longName), i);
  for (PendingObject& o : objects) {
    bool collection = o.stored.classCode >= kFirstCollection && o.stored.classCode <= kLastCollection;
    for (const auto& [target, rind] : o.references) {
      auto it = byName.find(LongNameBits(target));
      if (it == byName.end()) {
        messages.push_back(detail::Cat({"object ", LongNameText(o.stored.longName), " refers to ",
                                        LongNameText(target), ", which the cell does not hold"}));
        continue;
      }
      StoredObject& t = objects[it->second].stored;
      if (rind == 1) {
        if (!o.stored.master) o.stored.master = target;
      } else if (rind == 2 || collection) {
        o.stored.parts.push_back(target);
        if (rind == 2 && !t.master) t.master = o.stored.longName;
      }
    }
  }
}

// The data set's coverage: the cell's coverage polygons, else the
// rectangle around its objects.
void SetCoverage(const FeatureWalk& walk, StoredDataSet& dset) {
  DatasetInfo& info = dset.info;
  dset.coverage.clear();
  info.bounds = walk.objectBounds.rect();
  if (walk.coveragePolygons > 0) {
    dset.coverage.push_back(walk.coveragePolygons);
    dset.coverage.insert(dset.coverage.end(), walk.coverage.begin(), walk.coverage.end());
  } else if (!walk.objectBounds.empty()) {
    const GeoRect& b = info.bounds;
    dset.coverage = {1,      0,       5,      b.west,  b.south, b.west, b.north,
                     b.east, b.north, b.east, b.south, b.west,  b.south};
  }
}

// The reader's DSID is the base cell's with the last update's number and
// issue date. The record wants the edition's issue date (the base cell's
// own) and the date of the last update applied, from the checked files'
// own DSIDs (read again alone when the base cell's could not be read there).
void SetUpdateDates(const std::string& path, const detail::S57UpdatePlan& plan, size_t applied, StoredDataSet& dset,
                    std::vector<std::string>& messages) {
  if (applied == 0) return;  // the base cell's own dates stand
  DatasetInfo& info = dset.info;
  if (plan.baseKnown) {
    info.issueDate = DateToFileTime(plan.baseIssueDate);
  } else if (auto base = ReadDsidOnly(path)) {
    info.issueDate = DateToFileTime(base->isdt);
  } else {
    messages.push_back(detail::Cat({"base cell '", path, "' has no data set identification of its own"}));
  }
  const detail::CheckedUpdate& last = plan.updates[applied - 1];
  if (DateToFileTime(last.issueDate) != 0) {
    info.updateDate = DateToFileTime(last.issueDate);
    dset.updateDate = DateToOle(last.issueDate);
  }
  if (last.edition == "0") dset.status |= 1;  // a cancellation: withdrawn
}

// One reading of a cell by GDAL's reader at `readerPath` (the cell itself,
// or its checked copy in memory) with the updates the reader finds beside
// it; `path` names the cell in messages and is its file name.
util::Result<CellContent> ReadWithReader(const std::string& readerPath, const std::string& path,
                                         S57ImportReport& report) {
  std::unique_ptr<GDALDataset, DatasetCloser> ds;
  {
    GdalMessages capture(report.messages);
    const char* drivers[] = {"S57", nullptr};
    // The DSID layer comes by default; soundings stay one multipoint per
    // feature with the depth as Z.
    const char* options[] = {
        "UPDATES=APPLY",         "SPLIT_MULTIPOINT=OFF", "ADD_SOUNDG_DEPTH=OFF", "LNAM_REFS=ON",
        "RETURN_PRIMITIVES=OFF", "RETURN_LINKAGES=OFF",  "RECODE_BY_DSSI=ON",    nullptr};
    ds.reset(GDALDataset::Open(readerPath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options,
                               nullptr));
  }
  if (!ds) {
    std::string why = report.messages.empty() ? "not an S-57 cell" : report.messages.back();
    return util::MakeError(detail::Cat({"cannot read S-57 cell '", path, "': ", why}));
  }
  GdalMessages capture(report.messages);

  CellContent cell;
  StoredDataSet& dset = cell.dataSet;
  DatasetInfo& info = dset.info;
  FeatureWalk walk;
  WalkLayers(*ds, dset, walk, report.messages);
  if (!walk.haveDsid)
    return util::MakeError(detail::Cat({"S-57 cell '", path, "' has no data set identification"}));

  // The dataset's name.
  std::string name = info.fileName.empty() ? util::FileNameOf(path) : info.fileName;
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.empty() || name.size() > 8)
    return util::MakeError(detail::Cat(
        {"S-57 cell '", path, "': data set name '", name, "' is not 1 to 8 characters"}));
  dset.name = name;
  info.title = name;
  info.band = ScaleBandOf(info.scale);
  info.type = 0;

  MakeLongNamesUnique(walk.objects, report.messages);
  ResolveRelations(walk.objects, report.messages);

  // Keys of points and multipoints carry the cell name: patch the key bytes
  // 8 to 15 in the blocks written above.
  ObjectKey nameKey;
  std::memcpy(nameKey.bytes.data() + 8, name.data(), name.size());
  cell.objects.reserve(walk.objects.size());
  for (PendingObject& o : walk.objects) {
    StoredObject& so = o.stored;
    if ((so.kind == GEOKIND_POINT || so.kind == GEOKIND_MULTIPOINT) && so.geometry.size() >= 24) {
      std::memcpy(&so.geometry[8], so.longName.data(), 8);
      std::memcpy(&so.geometry[16], nameKey.bytes.data() + 8, 8);
    }
    report.objectsByClass[so.classCode]++;
    cell.objects.push_back(std::move(so));
  }

  SetCoverage(walk, dset);
  dset.status = 0;
  dset.upToDate = -1;
  dset.objectCount = static_cast<int64_t>(cell.objects.size());
  return cell;
}

}  // namespace

util::Result<CellContent> ReadS57Cell(const std::string& path, S57ImportReport* reportOut) {
  RegisterReader();
  detail::S57UpdatePlan plan = detail::PlanS57Updates(path);
  if (!plan.error.empty()) return util::MakeError(detail::Cat({"cannot read S-57 cell '", path, "': ", plan.error}));
  S57ImportReport report;
  util::Result<CellContent> cell = util::MakeError("not read");
  size_t applied = 0;
  if (!plan.hasUpdateFiles) {
    cell = ReadWithReader(path, path, report);
    if (!cell) return util::MakeError(cell.error());
  } else {
    // The reader sees only the checked files, in a folder of their own.
    // When it cannot apply one of them it may have applied part of it, or
    // refuse the whole cell: the cell is read again without that file.
    std::optional<S57UpdateRefusal> refused = plan.refused;
    applied = plan.updates.size();
    for (;;) {
      report = S57ImportReport{};
      MemoryCellFolder folder;
      bool staged = folder.Add(plan.baseName, plan.baseBytes);
      const std::string stem = plan.baseName.substr(0, plan.baseName.rfind('.'));
      for (size_t i = 0; i < applied && staged; ++i) {
        // The reader looks for NAME.001, NAME.002, ... after the base cell's
        // own update number, whatever that is.
        char ext[8];
        std::snprintf(ext, sizeof ext, ".%03u", static_cast<unsigned>(i + 1));
        staged = folder.Add(stem + ext, plan.updates[i].bytes);
      }
      if (!staged) return util::MakeError(detail::Cat({"cannot read S-57 cell '", path, "': no room in memory"}));
      cell = ReadWithReader(folder.PathOf(plan.baseName), path, report);
      const uint16_t expected = static_cast<uint16_t>(plan.baseUpdate + applied);
      const uint16_t reached = cell ? cell->dataSet.info.update : 0;
      if (cell && (reached == expected || (applied == 0 && !plan.baseKnown))) break;
      if (applied == 0) {
        if (!cell) return util::MakeError(cell.error());
        break;
      }
      // The reader stopped at the update after the one it reached, or (its
      // DSID unknown) at one of them: the last is taken off and tried again.
      size_t keep = applied - 1;
      if (cell && reached >= plan.baseUpdate && reached < expected) keep = reached - plan.baseUpdate;
      const detail::CheckedUpdate& u = plan.updates[keep];
      // GDAL's reader says why only in its debug output, if at all.
      std::string why = report.messages.empty() ? std::string() : report.messages.back();
      S57UpdateRefusal r;
      r.file = u.name;
      r.number = u.number;
      r.reason = detail::Cat({"the chart reader could not apply it (", why.empty() ? "it gave no reason" : why, ")"});
      r.stayedAt = static_cast<uint16_t>(plan.baseUpdate + keep);
      for (size_t i = keep + 1; i < applied; ++i) r.notApplied.push_back(plan.updates[i].name);
      if (refused) {
        r.notApplied.push_back(refused->file);
        r.notApplied.insert(r.notApplied.end(), refused->notApplied.begin(), refused->notApplied.end());
      }
      refused = std::move(r);
      applied = keep;
    }
    if (refused) {
      refused->stayedAt = cell->dataSet.info.update;
      report.messages.push_back(S57UpdateRefusalText(*refused));
      report.updateRefused = std::move(refused);
    }
  }
  StoredDataSet& dset = cell->dataSet;
  SetUpdateDates(path, plan, applied, dset, report.messages);
  report.dataSetName = dset.name;
  report.edition = dset.info.edition;
  report.update = dset.info.update;
  report.objectCount = cell->objects.size();
  if (reportOut) *reportOut = std::move(report);
  return cell;
}

namespace {

// S-57 station classes and the tide data set's classes they become.
struct TideClassMap {
  int32_t s57;
  const char* acronym;
  int32_t tideClass;
};
constexpr TideClassMap kTideClasses[] = {
    {140, "T_HMON", TIDE_CLASS_STATION},          {141, "T_NHMN", TIDE_CLASS_STATION},
    {142, "T_TIMS", TIDE_CLASS_STATION},          {136, "TS_PRH", TIDE_CLASS_STREAM_HARMONIC},
    {137, "TS_PNH", TIDE_CLASS_STREAM_FIXED},     {160, "TS_FEB", TIDE_CLASS_STREAM_FIXED},
    {139, "TS_TIS", TIDE_CLASS_STREAM_SERIES},
};
constexpr int32_t kAttrObjnam = 116;

const TideClassMap* TideClassOf(int32_t s57Class) {
  for (const TideClassMap& m : kTideClasses)
    if (m.s57 == s57Class) return &m;
  return nullptr;
}

// A station's attributes with the name and the time zone the tide data set
// needs.
void AddStationAttributes(StoredObject& o, const TideClassMap& m) {
  util::ByteReader reader(o.attributes);
  auto read = ReadAttributeList(reader);
  if (!read) return;  // the list the import just wrote is kept as it is
  std::vector<GeoAttributeValue> list = std::move(read.value());
  auto has = [&](int32_t code) {
    return std::any_of(list.begin(), list.end(), [&](const GeoAttributeValue& a) {
      return a.code == code && !a.value.isEmpty();
    });
  };
  if (!has(kAttrObjnam))
    list.push_back(GeoAttributeValue{
        kAttrObjnam, com::Variant::Text(detail::Cat({m.acronym, " ", LongNameText(o.longName)}))});
  if (!has(TIDE_ATTR_TIME_ZONE))
    list.push_back(GeoAttributeValue{TIDE_ATTR_TIME_ZONE, com::Variant::Of<VT_R8>(0.0)});
  o.attributes.clear();
  WriteAttributeList(list, o.attributes);
}

}  // namespace

std::string TideDataSetName(std::string_view cellName) {
  std::string lower(cellName);
  bool changed = false;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
      changed = true;
    }
  if (changed) return lower;
  uint32_t crc = util::Crc32(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(cellName.data()), cellName.size()));
  char name[16];
  std::snprintf(name, sizeof name, "~%07x", static_cast<unsigned>(crc & 0x0FFFFFFFu));
  return name;
}

namespace {
// Moves the objects `take` accepts (after it has changed them) out of the
// cell into a data set of its own of type `type` named `name`, with the
// cell's record otherwise; nothing when none is taken.
template <typename Take>
std::optional<CellContent> SplitOff(CellContent& cell, int32_t type, const std::string& name, Take take) {
  CellContent part;
  std::vector<StoredObject> kept;
  detail::BoundsBuilder bounds;
  for (StoredObject& o : cell.objects) {
    if (!take(o)) {
      kept.push_back(std::move(o));
      continue;
    }
    o.master.reset();
    o.parts.clear();
    if (o.bounds) bounds.Add(*o.bounds);
    part.objects.push_back(std::move(o));
  }
  cell.objects = std::move(kept);
  if (part.objects.empty()) return std::nullopt;
  cell.dataSet.objectCount = static_cast<int64_t>(cell.objects.size());

  StoredDataSet& ds = part.dataSet;
  ds.name = name;
  ds.info = cell.dataSet.info;
  ds.info.type = type;
  ds.info.title = ds.name;
  ds.info.bounds = bounds.rect();
  ds.coverage = {0};  // no coverage polygons: the objects lie over charts
  ds.status = cell.dataSet.status;
  ds.upToDate = cell.dataSet.upToDate;
  ds.updateDate = cell.dataSet.updateDate;
  ds.objectCount = static_cast<int64_t>(part.objects.size());
  // Keys of points carry the data set's name (as ReadS57Cell wrote the
  // cell's).
  ObjectKey nameKey;
  std::memcpy(nameKey.bytes.data() + 8, ds.name.data(), std::min<size_t>(ds.name.size(), 8));
  for (StoredObject& o : part.objects)
    if ((o.kind == GEOKIND_POINT || o.kind == GEOKIND_MULTIPOINT) && o.geometry.size() >= 24)
      std::memcpy(&o.geometry[16], nameKey.bytes.data() + 8, 8);
  return part;
}
}  // namespace

std::optional<CellContent> SplitTideStations(CellContent& cell) {
  return SplitOff(cell, GEODS_TYPE_TIDE, TideDataSetName(cell.dataSet.name), [](StoredObject& o) {
    const TideClassMap* m = TideClassOf(o.classCode);
    if (!m) return false;
    o.classCode = m->tideClass;
    AddStationAttributes(o, *m);
    return true;
  });
}

std::string PiracyDataSetName(std::string_view cellName) {
  uint32_t crc = util::Crc32(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(cellName.data()), cellName.size()));
  char name[16];
  std::snprintf(name, sizeof name, "^%07x", static_cast<unsigned>(crc & 0x0FFFFFFFu));
  return name;
}

std::optional<CellContent> SplitPiracyData(CellContent& cell) {
  return SplitOff(cell, GEODS_TYPE_PIRACY, PiracyDataSetName(cell.dataSet.name), [](const StoredObject& o) {
    return o.classCode == GEO_CLASS_PIRACY_INCIDENT || o.classCode == GEO_CLASS_PIRACY_INFORMATION;
  });
}

util::Result<S57ImportReport> ImportS57Cell(ChartStore& store, const std::string& path,
                                            const StoreProgress& progress) {
  S57ImportReport report;
  auto cell = ReadS57Cell(path, &report);
  if (!cell) return util::MakeError(cell.error());
  return StoreS57Cell(store, std::move(cell.value()), std::move(report), progress);
}

std::string S57UpdateRegression(const ChartStore& store, const S57ImportReport& report) {
  if (!report.updateRefused) return {};
  auto held = store.FindDataSet(report.dataSetName);
  if (!held || !held.value()) return {};
  const DatasetInfo& info = held.value()->info;
  if (info.edition != report.edition || info.update <= report.update) return {};
  return detail::Cat({"the database holds ", report.dataSetName, " edition ", std::to_string(info.edition),
                      " at update ", std::to_string(info.update), ", which it keeps: with update file ",
                      report.updateRefused->file, " not applied the cell would go back to update ",
                      std::to_string(report.update)});
}

util::Result<S57ImportReport> StoreS57Cell(ChartStore& store, CellContent content, S57ImportReport report,
                                           const StoreProgress& progress) {
  if (std::string back = S57UpdateRegression(store, report); !back.empty())
    return util::MakeError(detail::Cat({report.dataSetName, ": ", back}));
  std::vector<CellContent> cells;
  std::vector<std::string> remove;
  std::optional<CellContent> tide = SplitTideStations(content);
  std::optional<CellContent> piracy = SplitPiracyData(content);
  cells.push_back(std::move(content));
  if (piracy) {
    report.messages.push_back(detail::Cat({std::to_string(piracy->objects.size()),
                                           " piracy objects in data set ", piracy->dataSet.name}));
    cells.push_back(std::move(*piracy));
  } else {
    remove.push_back(PiracyDataSetName(report.dataSetName));
  }
  if (tide) {
    report.messages.push_back(detail::Cat({std::to_string(tide->objects.size()),
                                           " tide and stream stations in data set ",
                                           tide->dataSet.name}));
    cells.push_back(std::move(*tide));
  } else {
    remove.push_back(TideDataSetName(report.dataSetName));
  }
  auto written = store.ReplaceDataSets(cells, remove, progress);
  if (!written) return util::MakeError(written.error());
  std::string log;
  for (const std::string& m : report.messages) log += detail::Cat({util::Utf8ToAnsi(m), "\r\n"});
  auto saved =
      util::WriteFileAtomic(detail::Cat({store.folder(), "/", report.dataSetName, ".LLL"}), log);
  if (!saved) report.messages.push_back(detail::Cat({"import log not written: ", saved.message}));
  return report;
}

}  // namespace kovren::zeza
