#include "platform/zeza/tools/S57CellWriter.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/util/FileIo.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/s57/S57Catalogue.h"

namespace kovren::zeza::tools {

namespace {

constexpr int kRcnmIsolated = 110, kRcnmConnected = 120, kRcnmEdge = 130, kRcnmFeature = 100;

using Position = std::array<double, 3>;  // lon, lat, depth

struct Attribute {
  std::string acronym;
  std::string value;
};

struct ObjectDesc {
  int line = 0;
  std::string acronym;
  std::string form;                          // point, line, area, soundings
  std::vector<std::vector<Position>> parts;  // rings of an area, else one part
  std::vector<Attribute> attributes;
  uint32_t id = 0;
  std::vector<uint32_t> slaves;
};

struct FileDesc {
  int update = 0;
  std::string issue;
  std::vector<ObjectDesc> objects;
  std::vector<std::pair<int, uint32_t>> deletes;  // (line, id)
};

struct CellDesc {
  std::string name;
  int scale = 22000, edition = 1, agency = 550, usage = 5;
  std::string issue = "20240101";
  std::string comment;
  std::vector<FileDesc> files;
};

std::string Err(int line, const std::string& what) {
  return "description line " + std::to_string(line) + ": " + what;
}

util::Result<std::vector<std::string>> Tokens(std::string_view line, int lineNo) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string tok;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos)
          return util::MakeError(Err(lineNo, "quote not closed"));
        tok.append(line.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        tok += line[i++];
      }
    }
    out.push_back(tok);
  }
  return out;
}

template <class T>
std::optional<T> Number(std::string_view s) {
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<Position> ParsePosition(const std::string& tok, bool withDepth) {
  Position p{0, 0, 0};
  size_t a = tok.find(',');
  if (a == std::string::npos) return std::nullopt;
  size_t b = tok.find(',', a + 1);
  if ((b != std::string::npos) != withDepth) return std::nullopt;
  auto lon = Number<double>(std::string_view(tok).substr(0, a));
  auto lat = Number<double>(
      std::string_view(tok).substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
  if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90) return std::nullopt;
  p[0] = *lon;
  p[1] = *lat;
  if (withDepth) {
    auto d = Number<double>(std::string_view(tok).substr(b + 1));
    if (!d) return std::nullopt;
    p[2] = *d;
  }
  return p;
}

bool KeyValue(const std::string& tok, std::string& key, std::string& value) {
  const size_t eq = tok.find('=');
  if (eq == std::string::npos) return false;
  key = tok.substr(0, eq);
  value = tok.substr(eq + 1);
  return true;
}

// Each line's parser returns its refusal, empty when the line is taken.
std::string ParseCellLine(const std::vector<std::string>& t, int lineNo, CellDesc& cell) {
  if (!cell.name.empty()) return Err(lineNo, "a second 'cell'");
  if (t.size() < 2 || t[1].empty() || t[1].size() > 8) return Err(lineNo, "cell name of 1 to 8 characters expected");
  cell.name = t[1];
  cell.files.push_back(FileDesc{});
  for (size_t i = 2; i < t.size(); ++i) {
    std::string k, v;
    if (!KeyValue(t[i], k, v)) return Err(lineNo, "'" + t[i] + "' is not name=value");
    auto n = Number<int>(v);
    if (k == "scale" && n)
      cell.scale = *n;
    else if (k == "edition" && n)
      cell.edition = *n;
    else if (k == "agency" && n)
      cell.agency = *n;
    else if (k == "usage" && n)
      cell.usage = *n;
    else if (k == "issue" && v.size() == 8)
      cell.issue = v;
    else if (k == "comment")
      cell.comment = v;
    else
      return Err(lineNo, "bad cell setting '" + t[i] + "'");
  }
  cell.files.back().issue = cell.issue;
  return {};
}

std::string ParseUpdateLine(const std::vector<std::string>& t, int lineNo, CellDesc& cell) {
  auto n = t.size() >= 2 ? Number<int>(t[1]) : std::nullopt;
  if (!n || *n != static_cast<int>(cell.files.size())) return Err(lineNo, "updates are numbered 1, 2, ... in order");
  FileDesc f;
  f.update = *n;
  f.issue = cell.issue;
  for (size_t i = 2; i < t.size(); ++i) {
    std::string k, v;
    if (!KeyValue(t[i], k, v) || k != "issue" || v.size() != 8)
      return Err(lineNo, "bad update setting '" + t[i] + "'");
    f.issue = v;
  }
  cell.files.push_back(f);
  return {};
}

std::string ParseDeleteLine(const std::vector<std::string>& t, int lineNo, const std::set<uint32_t>& ids,
                            CellDesc& cell) {
  auto id = t.size() == 2 ? Number<uint32_t>(t[1]) : std::nullopt;
  if (cell.files.back().update == 0) return Err(lineNo, "'delete' outside an update");
  if (!id || !ids.count(*id)) return Err(lineNo, "'delete' needs the id of an object");
  cell.files.back().deletes.emplace_back(lineNo, *id);
  return {};
}

// One token of an object line after its form: a ring separator, a
// name=value (id, slaves or an attribute) or a position.
std::string ParseObjectToken(const std::string& tok, int lineNo, const std::set<uint32_t>& ids, ObjectDesc& o) {
  std::string k, v;
  if (tok == "|") {
    if (o.form != "area") return Err(lineNo, "'|' only separates area rings");
    o.parts.emplace_back();
  } else if (KeyValue(tok, k, v)) {
    if (k == "id") {
      auto id = Number<uint32_t>(v);
      if (!id || *id == 0 || ids.count(*id)) return Err(lineNo, "id must be new and above 0");
      o.id = *id;
    } else if (k == "slaves") {
      std::string_view s = v;
      while (!s.empty()) {
        size_t c = s.find(',');
        auto id = Number<uint32_t>(s.substr(0, c));
        if (!id || !ids.count(*id)) return Err(lineNo, "slaves must be ids of earlier objects");
        o.slaves.push_back(*id);
        s = c == std::string_view::npos ? std::string_view{} : s.substr(c + 1);
      }
    } else {
      // An attribute outside the kernel's dictionary (an overlay's
      // ENCAFF) is checked against the S-57 writer's dictionary when the
      // object is written.
      if (!GeoDictionary::Shared().FindAttribute(k) && (k.empty() || k.size() > 6))
        return Err(lineNo, "unknown attribute '" + k + "'");
      o.attributes.push_back(Attribute{k, v});
    }
  } else {
    auto p = ParsePosition(tok, o.form == "soundings");
    if (!p) return Err(lineNo, "'" + tok + "' is not a position");
    o.parts.back().push_back(*p);
  }
  return {};
}

std::string ParseObjectLine(const std::vector<std::string>& t, int lineNo, uint32_t& nextId,
                            std::set<uint32_t>& ids, CellDesc& cell) {
  ObjectDesc o;
  o.line = lineNo;
  o.acronym = t[0];
  if (!GeoDictionary::Shared().FindClass(o.acronym)) return Err(lineNo, "unknown object class '" + o.acronym + "'");
  if (t.size() < 3) return Err(lineNo, "form and positions expected");
  o.form = t[1];
  if (o.form != "point" && o.form != "line" && o.form != "area" && o.form != "soundings")
    return Err(lineNo, "form must be point, line, area or soundings");
  o.parts.emplace_back();
  for (size_t i = 2; i < t.size(); ++i)
    if (std::string refused = ParseObjectToken(t[i], lineNo, ids, o); !refused.empty()) return refused;
  const size_t need = o.form == "point" ? 1 : o.form == "line" ? 2 : o.form == "area" ? 3 : 1;
  for (const auto& part : o.parts)
    if (part.size() < need || (o.form == "point" && part.size() != 1))
      return Err(lineNo, "too few positions for a " + o.form);
  if (o.id == 0) {
    while (ids.count(nextId)) ++nextId;
    o.id = nextId;
  }
  ids.insert(o.id);
  cell.files.back().objects.push_back(std::move(o));
  return {};
}

util::Result<CellDesc> Parse(std::string_view text) {
  CellDesc cell;
  int lineNo = 0;
  uint32_t nextId = 1;
  std::set<uint32_t> ids;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    auto tokens = Tokens(line, lineNo);
    if (!tokens) return util::MakeError(tokens.error());
    const std::vector<std::string>& t = tokens.value();
    if (t.empty()) continue;
    std::string refused;
    if (t[0] == "cell")
      refused = ParseCellLine(t, lineNo, cell);
    else if (cell.name.empty())
      refused = Err(lineNo, "'cell' must come first");
    else if (t[0] == "update")
      refused = ParseUpdateLine(t, lineNo, cell);
    else if (t[0] == "delete")
      refused = ParseDeleteLine(t, lineNo, ids, cell);
    else
      refused = ParseObjectLine(t, lineNo, nextId, ids, cell);
    if (!refused.empty()) return util::MakeError(refused);
  }
  if (cell.name.empty()) return util::MakeError("description has no 'cell' line");
  return cell;
}

bool IsSkinOfEarth(int32_t code) {
  return code == 42 || code == 46 || code == 57 || code == 65 || code == 71 || code == 95 ||
         code == 154;
}

std::string LongNameHex(int agency, uint32_t fidn) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%04X%08X%04X", static_cast<unsigned>(agency & 0xFFFF), fidn, 1u);
  return buf;
}

// Shoelace sum over lon/lat: negative for a clockwise ring.
double SignedArea(const std::vector<Position>& ring) {
  double s = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Position& a = ring[i];
    const Position& b = ring[(i + 1) % ring.size()];
    s += a[0] * b[1] - b[0] * a[1];
  }
  return s / 2;
}

struct Written {
  int rcid, prim, grup, objl;
  std::string acronym;
};

class FileWriter {
 public:
  FileWriter(const CellDesc& cell, GDALDataset& ds, std::map<uint32_t, Written>& written,
             std::array<int, 4>& counters)
      : cell_(cell), ds_(ds), written_(written), counters_(counters) {}

  util::Result<void> Object(const ObjectDesc& o) {
    const GeoDictionary& dict = GeoDictionary::Shared();
    int32_t objl = dict.FindClass(o.acronym)->code;
    std::vector<std::array<int, 4>> refs;  // rcnm, rcid, ornt, usag
    if (o.form == "point" || o.form == "soundings") {
      int rcid = ++counters_[0];
      std::string wkt;
      if (o.form == "point") {
        wkt = "POINT (" + Coord(o.parts[0][0]) + ")";
      } else {
        wkt = "MULTIPOINT Z (";
        for (size_t i = 0; i < o.parts[0].size(); ++i)
          wkt += (i ? ", " : "") + Coord(o.parts[0][i]) + " " + Num(o.parts[0][i][2]);
        wkt += ")";
      }
      if (!Primitive("IsolatedNode", kRcnmIsolated, rcid, wkt, {})) return Fail(o);
      refs.push_back({kRcnmIsolated, rcid, 255, 255});
    } else if (o.form == "line") {
      const auto& pts = o.parts[0];
      int e = Edge(pts, false);
      if (e < 0) return Fail(o);
      refs.push_back({kRcnmEdge, e, 1, 255});
    } else {
      for (size_t r = 0; r < o.parts.size(); ++r) {
        std::vector<Position> ring = o.parts[r];
        if (ring.front() == ring.back()) ring.pop_back();
        // S-57: the exterior boundary clockwise, holes anticlockwise.
        bool clockwise = SignedArea(ring) < 0;
        if (clockwise != (r == 0)) std::reverse(ring.begin(), ring.end());
        int e = Edge(ring, true);
        if (e < 0) return Fail(o);
        refs.push_back({kRcnmEdge, e, 1, r == 0 ? 1 : 2});
      }
    }
    int prim = o.form == "line" ? 2 : o.form == "area" ? 3 : 1;
    int rcid = ++counters_[3];
    OGRLayer* layer = ds_.GetLayerByName(o.acronym.c_str());
    if (!layer) return util::MakeError(Err(o.line, "the S-57 writer has no layer " + o.acronym));
    OGRFeature f(layer->GetLayerDefn());
    f.SetField("RCID", rcid);
    f.SetField("PRIM", prim);
    f.SetField("GRUP", IsSkinOfEarth(objl) ? 1 : 2);
    f.SetField("OBJL", objl);
    f.SetField("AGEN", cell_.agency);
    f.SetField("FIDN", static_cast<GIntBig>(o.id));
    f.SetField("FIDS", 1);
    SetList(f, "NAME_RCNM", refs, 0);
    SetList(f, "NAME_RCID", refs, 1);
    SetList(f, "ORNT", refs, 2);
    SetList(f, "USAG", refs, 3);
    std::vector<int> mask(refs.size(), 255);
    f.SetField(f.GetFieldIndex("MASK"), static_cast<int>(mask.size()), mask.data());
    for (const Attribute& a : o.attributes) {
      int i = f.GetFieldIndex(a.acronym.c_str());
      if (i < 0)
        return util::MakeError(
            Err(o.line, "class " + o.acronym + " has no attribute " + a.acronym));
      OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
      if (type == OFTStringList) {
        CPLStringList items(CSLTokenizeString2(a.value.c_str(), ",", 0));
        f.SetField(i, items.List());
      } else {
        f.SetField(i, a.value.c_str());
      }
    }
    if (!o.slaves.empty()) {
      CPLStringList names;
      std::vector<int> rind;
      for (uint32_t s : o.slaves) {
        names.AddString(LongNameHex(cell_.agency, s).c_str());
        rind.push_back(2);
      }
      f.SetField(f.GetFieldIndex("LNAM_REFS"), names.List());
      f.SetField(f.GetFieldIndex("FFPT_RIND"), static_cast<int>(rind.size()), rind.data());
    }
    if (layer->CreateFeature(&f) != OGRERR_NONE) return Fail(o);
    written_[o.id] = Written{rcid, prim, IsSkinOfEarth(objl) ? 1 : 2, objl, o.acronym};
    return util::Ok();
  }

  // A record that the caller turns into a deletion (see PatchDeletions).
  util::Result<void> Deletion(int line, const Written& w, uint32_t id) {
    OGRLayer* layer = ds_.GetLayerByName(w.acronym.c_str());
    if (!layer) return util::MakeError(Err(line, "the S-57 writer has no layer " + w.acronym));
    OGRFeature f(layer->GetLayerDefn());
    f.SetField("RCID", w.rcid);
    f.SetField("PRIM", w.prim);
    f.SetField("GRUP", w.grup);
    f.SetField("OBJL", w.objl);
    f.SetField("AGEN", cell_.agency);
    f.SetField("FIDN", static_cast<GIntBig>(id));
    f.SetField("FIDS", 1);
    if (layer->CreateFeature(&f) != OGRERR_NONE)
      return util::MakeError(Err(line, "GDAL refused the deletion record"));
    return util::Ok();
  }

 private:
  static std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
  }
  static std::string Coord(const Position& p) { return Num(p[0]) + " " + Num(p[1]); }

  util::Error Fail(const ObjectDesc& o) {
    return util::MakeError(
        Err(o.line, "GDAL refused the " + o.acronym + " object: " + CPLGetLastErrorMsg()));
  }

  static void SetList(OGRFeature& f, const char* name, const std::vector<std::array<int, 4>>& refs,
                      int column) {
    std::vector<int> v;
    for (const auto& r : refs) v.push_back(r[column]);
    f.SetField(f.GetFieldIndex(name), static_cast<int>(v.size()), v.data());
  }

  bool Primitive(const char* layerName, int rcnm, int rcid, const std::string& wkt,
                 const std::vector<std::pair<const char*, int>>& fields) {
    OGRLayer* layer = ds_.GetLayerByName(layerName);
    if (!layer) return false;
    OGRFeature f(layer->GetLayerDefn());
    f.SetField("RCNM", rcnm);
    f.SetField("RCID", rcid);
    for (const auto& [name, value] : fields) f.SetField(name, value);
    OGRGeometry* g = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &g) != OGRERR_NONE) return false;
    f.SetGeometryDirectly(g);
    return layer->CreateFeature(&f) == OGRERR_NONE;
  }

  // An edge through `pts` between connected nodes at its ends (one node
  // for a closed ring); the edge's id, or -1.
  int Edge(const std::vector<Position>& pts, bool closed) {
    int start = ++counters_[1];
    if (!Primitive("ConnectedNode", kRcnmConnected, start, "POINT (" + Coord(pts.front()) + ")",
                   {}))
      return -1;
    int end = start;
    if (!closed) {
      end = ++counters_[1];
      if (!Primitive("ConnectedNode", kRcnmConnected, end, "POINT (" + Coord(pts.back()) + ")", {}))
        return -1;
    }
    size_t innerEnd = closed ? pts.size() : pts.size() - 1;
    std::string wkt = "LINESTRING EMPTY";
    if (innerEnd > 1) {
      wkt = "LINESTRING (";
      for (size_t i = 1; i < innerEnd; ++i) wkt += (i > 1 ? ", " : "") + Coord(pts[i]);
      wkt += ")";
    }
    int e = ++counters_[2];
    bool ok = Primitive("Edge", kRcnmEdge, e, wkt,
                        {{"NAME_RCNM_0", kRcnmConnected},
                         {"NAME_RCID_0", start},
                         {"ORNT_0", 255},
                         {"USAG_0", 255},
                         {"TOPI_0", 1},
                         {"MASK_0", 255},
                         {"NAME_RCNM_1", kRcnmConnected},
                         {"NAME_RCID_1", end},
                         {"ORNT_1", 255},
                         {"USAG_1", 255},
                         {"TOPI_1", 2},
                         {"MASK_1", 255}});
    return ok ? e : -1;
  }

  const CellDesc& cell_;
  GDALDataset& ds_;
  std::map<uint32_t, Written>& written_;
  std::array<int, 4>& counters_;  // isolated nodes, connected nodes, edges, features
};

// GDAL's writer marks every record as an insertion (RVER 1, RUIN 1). A
// deletion is the record of the deleted feature with RVER 2 and RUIN 2: find
// its FRID field (RCNM 100, RCID, PRIM, GRUP, OBJL, RVER, RUIN) and change
// the last two.
util::Result<void> PatchDeletions(const std::string& path, const std::vector<Written>& deleted) {
  if (deleted.empty()) return util::Ok();
  std::vector<uint8_t> bytes;
  auto read = util::ReadFileBytes(path, bytes);
  if (!read) return util::MakeError(read.message);
  for (const Written& w : deleted) {
    uint8_t frid[12] = {kRcnmFeature,
                        static_cast<uint8_t>(w.rcid),
                        static_cast<uint8_t>(w.rcid >> 8),
                        static_cast<uint8_t>(w.rcid >> 16),
                        static_cast<uint8_t>(w.rcid >> 24),
                        static_cast<uint8_t>(w.prim),
                        static_cast<uint8_t>(w.grup),
                        static_cast<uint8_t>(w.objl),
                        static_cast<uint8_t>(w.objl >> 8),
                        1,
                        0,
                        1};
    size_t found = 0, at = 0;
    for (size_t i = 0; i + sizeof frid <= bytes.size(); ++i)
      if (std::equal(frid, frid + sizeof frid, bytes.begin() + i)) {
        ++found;
        at = i;
      }
    if (found != 1) return util::MakeError(path + ": cannot single out the record of a deletion");
    bytes[at + 9] = 2;   // RVER
    bytes[at + 11] = 2;  // RUIN: delete
  }
  auto wrote = util::WriteFileAtomic(path, bytes);
  if (!wrote) return util::MakeError(wrote.message);
  return util::Ok();
}

struct DatasetCloser {
  void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

}  // namespace

util::Result<std::vector<std::string>> WriteS57Cells(std::string_view description,
                                                     const std::string& folder) {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)s57::UseProgramS57Catalogue();
    RegisterOGRS57();
  });
  auto parsed = Parse(description);
  if (!parsed) return util::MakeError(parsed.error());
  const CellDesc& cell = parsed.value();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("S57");
  if (!driver) return util::MakeError("GDAL has no S-57 driver");

  std::vector<std::string> paths;
  std::map<uint32_t, Written> written;
  std::array<int, 4> counters{};
  for (const FileDesc& file : cell.files) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", file.update);
    std::string path = folder + "/" + cell.name + ext;
    CPLStringList options;
    options.SetNameValue("S57_CSCL", std::to_string(cell.scale).c_str());
    options.SetNameValue("S57_EDTN", std::to_string(cell.edition).c_str());
    options.SetNameValue("S57_UPDN", std::to_string(file.update).c_str());
    options.SetNameValue("S57_ISDT", file.issue.c_str());
    options.SetNameValue("S57_UADT", file.issue.c_str());
    options.SetNameValue("S57_AGEN", std::to_string(cell.agency).c_str());
    options.SetNameValue("S57_INTU", std::to_string(cell.usage).c_str());
    if (!cell.comment.empty()) options.SetNameValue("S57_COMT", cell.comment.c_str());
    std::vector<Written> deleted;
    {
      std::unique_ptr<GDALDataset, DatasetCloser> ds(
          driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, options.List()));
      if (!ds) return util::MakeError(path + ": " + CPLGetLastErrorMsg());
      FileWriter writer(cell, *ds, written, counters);
      for (const ObjectDesc& o : file.objects) {
        auto r = writer.Object(o);
        if (!r) return util::MakeError(r.error());
      }
      for (const auto& [line, id] : file.deletes) {
        auto it = written.find(id);
        auto r = writer.Deletion(line, it->second, id);
        if (!r) return util::MakeError(r.error());
        deleted.push_back(it->second);
      }
    }
    auto patched = PatchDeletions(path, deleted);
    if (!patched) return util::MakeError(patched.error());
    paths.push_back(path);
  }
  return paths;
}

}  // namespace kovren::zeza::tools
