/*
 * Reads S-57 and S-63 chart cells from source folders and writes them, with the attribute
 * dictionary and the text and picture files, into a new SQLite database inside one transaction.
 * ConvertExchangeSets drives the run: it loads the dictionary, prepares a Writer, passes the cells
 * of each source and then the updates without a base through it, and last copies over installed
 * cells that the sources did not replace. Trouble with one source cell is reported to the sink and
 * counted as skipped. A cancel, or a failed set-up, copy or commit once the output exists, ends
 * the run and removes the file.
 */
#include "platform/navtor/SencConvert.h"

#include <cpl_error.h>
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/navtor/Geometry.h"
#include "platform/s57/S57Catalogue.h"
#include "platform/navtor/SencCellSources_p.h"
#include "platform/navtor/SencS63_p.h"
#include "platform/navtor/SencStore_p.h"
#include "platform/navtor/SencWorkspace.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/ScopeExit.h"
#include "platform/util/Text.h"

namespace sdk::gdb::senc {

using geometry::GeometryData;
using kovren::util::MakeError;
using kovren::util::Result;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One CSV line of GDAL's dictionary files: fields separated by commas,
// double-quoted fields may hold commas ("" is a quote).
std::vector<std::string> CsvFields(std::string_view line) {
  // Starting with one empty field means that even an empty line gives a vector of one, so callers
  // may read f[0] before they test the size.
  std::vector<std::string> out(1);
  bool quoted = false;
  // For example, "a ""b"", c",d gives two fields: a "b", c and then d. The doubled quote adds one
  // quote and steps over the second. A comma at the end of a line opens one more, empty field.
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') out.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else out.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, because the text is split at the newline
      // alone and would otherwise leave one in the last field.
      out.back() += c;
    }
  }
  return out;
}

// One line of the attribute file. The type letter decides in StoredValue which kind a value is
// stored as.
struct AttributeDef {
  uint32_t code;
  std::string acronym, name, type;
};

// The part of the dictionary needed in memory while cells are read. The Writer refers to it and
// Cell takes pointers to its entries, so it must outlive the Writer and stay unchanged meanwhile.
struct Dictionary {
  std::map<std::string, AttributeDef> attributes;  // by acronym
  std::map<int64_t, std::string> agencies;          // agency number -> token
};

// Fills the dictionary tables and returns the two lookups. All four files must be readable,
// otherwise the conversion ends; a single line with too few fields or a number that does not parse
// is passed over. The files have the name before the acronym while the class tables take the
// acronym first, hence f[2] before f[1] in the bindings.
Result<Dictionary> LoadDictionary(const std::string& folder, sqlite3* db) {
  Dictionary d;
  auto lines = [&](const char* file) -> Result<std::vector<std::string>> {
    std::string text;
    if (!kovren::util::ReadFileString(folder + "/" + file, text))
      return MakeError(folder + "/" + file + ": cannot be read");
    std::vector<std::string> out = kovren::util::Split(text, '\n', true);
    // The test for empty is needed because erasing begin() of an empty vector is undefined.
    if (!out.empty()) out.erase(out.begin());  // the header
    return out;
  };
  Stmt oc = Prepare(db, "INSERT OR REPLACE INTO object_class VALUES(?,?,?)");
  Stmt ac = Prepare(db, "INSERT OR REPLACE INTO attribute_class VALUES(?,?,?,?)");
  Stmt lv = Prepare(db, "INSERT OR REPLACE INTO listed_value VALUES(?,?,?)");
  Stmt pr = Prepare(db, "INSERT OR REPLACE INTO producer VALUES(?,?,?)");
  if (!oc || !ac || !lv || !pr) return MakeError(std::string("dictionary tables: ") + sqlite3_errmsg(db));
  // The reset makes the statement ready for the next line: SQLite refuses new bindings on a
  // statement that was stepped and not reset.
  auto run = [](sqlite3_stmt* s) {
    sqlite3_step(s);
    sqlite3_reset(s);
  };
  // SQLITE_TRANSIENT has SQLite take its own copy, so the string need not live until the statement
  // is stepped.
  auto bindText = [](sqlite3_stmt* s, int i, const std::string& t) {
    sqlite3_bind_text(s, i, t.c_str(), -1, SQLITE_TRANSIENT);
  };
  auto classes = lines("s57objectclasses.csv");
  if (!classes) return MakeError(classes.error());
  for (const std::string& l : classes.value()) {
    auto f = CsvFields(l);
    auto code = kovren::util::ParseUInt32(f[0]);
    if (f.size() < 3 || !code) continue;
    sqlite3_bind_int64(oc.get(), 1, *code);
    bindText(oc.get(), 2, f[2]);
    bindText(oc.get(), 3, f[1]);
    run(oc.get());
  }
  auto attrs = lines("s57attributes.csv");
  if (!attrs) return MakeError(attrs.error());
  for (const std::string& l : attrs.value()) {
    auto f = CsvFields(l);
    auto code = kovren::util::ParseUInt32(f[0]);
    if (f.size() < 4 || !code) continue;
    // Keyed by acronym because that is how the S-57 driver names its fields, which Cell looks up
    // here. When an acronym occurs twice, the last line counts.
    d.attributes[f[2]] = {*code, f[2], f[1], f[3]};
    sqlite3_bind_int64(ac.get(), 1, *code);
    bindText(ac.get(), 2, f[2]);
    bindText(ac.get(), 3, f[1]);
    bindText(ac.get(), 4, f[3]);
    run(ac.get());
  }
  auto listed = lines("s57expectedinput.csv");
  if (!listed) return MakeError(listed.error());
  for (const std::string& l : listed.value()) {
    auto f = CsvFields(l);
    if (f.size() < 3) continue;
    auto code = kovren::util::ParseUInt32(f[0]);
    auto id = kovren::util::ParseUInt32(f[1]);
    if (!code || !id) continue;
    sqlite3_bind_int64(lv.get(), 1, *code);
    sqlite3_bind_int64(lv.get(), 2, *id);
    bindText(lv.get(), 3, f[2]);
    run(lv.get());
  }
  auto agencies = lines("s57agencies.csv");
  if (!agencies) return MakeError(agencies.error());
  for (const std::string& l : agencies.value()) {
    // AgencyID,Token,Code,AgencyName: the name runs to the end of the line
    // and holds unquoted commas.
    auto f = CsvFields(l);
    if (f.size() < 4 || f[0].empty() || f[0][0] == '#') continue;
    auto agency = kovren::util::ParseUInt32(f[2]);
    if (!agency) continue;
    std::string name = f[3];
    // Puts back the commas that CsvFields split at: a line ending in "Office, North, South" gives
    // the fields "Office", " North" and " South", which join to the full name again.
    for (size_t i = 4; i < f.size(); ++i) name += "," + f[i];
    // The token is what Cell reports as the producer of a cell with this agency number.
    d.agencies[*agency] = f[1];
    bindText(pr.get(), 1, f[1]);
    sqlite3_bind_int64(pr.get(), 2, *agency);
    bindText(pr.get(), 3, name);
    run(pr.get());
  }
  return d;
}

// Converts degrees to the integer angles used in the database and the depth to thousandths, so
// 12.3 becomes 12300. Rounding matters here: a product that falls just below a whole number would
// lose one if it were merely cut off.
GeoIntPoint3D Point(double lon, double lat, double depth = 0) {
  return {SDKAngleFromDegrees(lon), SDKAngleFromDegrees(lat),
          static_cast<int32_t>(std::lround(depth * 1000.0))};
}

// With `ring` set, a last point equal to the first is dropped, so A B C A is stored as A B C and
// the closing edge is implied. The test n > 1 keeps a ring of one point from being compared with
// itself and emptied.
std::vector<GeoIntPoint3D> LinePoints(const OGRLineString& l, bool ring) {
  std::vector<GeoIntPoint3D> pts;
  int n = l.getNumPoints();
  if (ring && n > 1 && l.getX(0) == l.getX(n - 1) && l.getY(0) == l.getY(n - 1)) --n;
  for (int i = 0; i < n; ++i) pts.push_back(Point(l.getX(i), l.getY(i)));
  return pts;
}

// The outer ring, when there is one, becomes the first member and the holes follow it in their own
// order.
GeometryData PolygonData(const OGRPolygon& p) {
  GeometryData g{geometry::kGeomPolygon, {}, {}};
  if (const OGRLinearRing* r = p.getExteriorRing())
    g.members.push_back({geometry::kGeomRing, LinePoints(*r, true), {}});
  for (int i = 0; i < p.getNumInteriorRings(); ++i)
    g.members.push_back({geometry::kGeomRing, LinePoints(*p.getInteriorRing(i), true), {}});
  return g;
}

// wkbFlatten takes the Z flag off the type, so shapes with and without depth reach the same case.
// A null or empty geometry, like a shape not listed here, gives a result without points or
// members.
GeometryData FromOgr(const OGRGeometry* og) {
  GeometryData g;
  if (!og || og->IsEmpty()) return g;
  switch (wkbFlatten(og->getGeometryType())) {
    case wkbPoint: {
      auto* p = og->toPoint();
      g.type = geometry::kGeomPoint;
      g.points.push_back(Point(p->getX(), p->getY()));
      break;
    }
    case wkbMultiPoint: {
      auto* mp = og->toMultiPoint();
      // This is the one case that passes Z on. Soundings arrive as multipoints because Cell opens
      // the file with SPLIT_MULTIPOINT off, and their depths are the Z values.
      g.type = og->Is3D() ? geometry::kGeomMultiPointZ : geometry::kGeomMultiPoint;
      for (const OGRPoint* p : *mp) g.points.push_back(Point(p->getX(), p->getY(), p->getZ()));
      break;
    }
    case wkbLineString:
      // A single line becomes a polyline of one path, the same form that a multi-line takes with
      // several.
      g.type = geometry::kGeomPolyline;
      g.members.push_back({geometry::kGeomPath, LinePoints(*og->toLineString(), false), {}});
      break;
    case wkbMultiLineString:
      g.type = geometry::kGeomPolyline;
      for (const OGRLineString* l : *og->toMultiLineString())
        g.members.push_back({geometry::kGeomPath, LinePoints(*l, false), {}});
      break;
    case wkbPolygon: g = PolygonData(*og->toPolygon()); break;
    case wkbMultiPolygon:
      g.type = geometry::kGeomMultiPolygon;
      // The members are whole polygons, each with rings of its own, so it stays known which hole
      // belongs to which area.
      for (const OGRPolygon* p : *og->toMultiPolygon()) g.members.push_back(PolygonData(*p));
      break;
    default: break;  // other shapes do not occur in S-57 cells
  }
  return g;
}

struct DatasetCloser {
  void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// A field that the layer does not define and one that is not set both read as empty text. The
// index must be tested first, since GetFieldIndex gives -1 for an unknown name.
std::string FieldText(OGRFeature& f, const char* name) {
  int i = f.GetFieldIndex(name);
  return i >= 0 && f.IsFieldSetAndNotNull(i) ? std::string(f.GetFieldAsString(i)) : std::string();
}
// 0 stands alike for a missing field, an unset one and a real zero.
int64_t FieldInt(OGRFeature& f, const char* name) {
  int i = f.GetFieldIndex(name);
  return i >= 0 && f.IsFieldSetAndNotNull(i) ? f.GetFieldAsInteger64(i) : 0;
}

// Whether text reads as a value of kind; the date part mask through mask.
bool Reads(uint16_t kind, const std::string& text, uint64_t& mask) {
  // The converted value itself is thrown away; only the success of the conversion and the mask are
  // of use.
  SDKAnyHandler v;
  return SDKSucceeded(StoredValueToAny(kind, text, v.Get(), &mask));
}

// An attribute field's stored value; false when it has none.
bool StoredValue(OGRFeature& f, int field, const AttributeDef& def, StoredAttribute& out) {
  if (!f.IsFieldSetAndNotNull(field)) return false;
  out.code = def.code;
  out.mask = 0;
  OGRFieldType ft = f.GetFieldDefnRef(field)->GetType();
  // The values are joined by commas into one text, so a list of 3 and 7 is stored as "3,7".
  if (ft == OFTIntegerList) {
    int n = 0;
    const int* v = f.GetFieldAsIntegerList(field, &n);
    out.text.clear();
    for (int i = 0; i < n; ++i) out.text += (i ? "," : "") + std::to_string(v[i]);
    out.kind = SDK_ANY_ARRAY;
  } else if (ft == OFTStringList) {
    char** v = f.GetFieldAsStringList(field);
    out.text.clear();
    for (int i = 0; v && v[i]; ++i) out.text += (i ? "," : "") + std::string(v[i]);
    // A string list is an array only where the dictionary gives the type "L"; for other types the
    // joined text is kept as a plain string.
    out.kind = def.type == "L" ? SDK_ANY_ARRAY : SDK_ANY_STRING;
  } else {
    out.text = f.GetFieldAsString(field);
    out.kind = def.type == "L"   ? SDK_ANY_ARRAY
               : def.type == "E" ? SDK_ANY_UINT16
               : def.type == "I" ? SDK_ANY_INT32
               : def.type == "F" ? SDK_ANY_DOUBLE
               : IsDateAttribute(def.acronym) ? SDK_ANY_TIME
                                              : SDK_ANY_STRING;
  }
  // A value that does not read as its kind is kept as text.
  if (!Reads(out.kind, out.text, out.mask)) {
    // The mask is cleared as well, because the failed attempt may have written to it and a string
    // has no date parts.
    out.kind = SDK_ANY_STRING;
    out.mask = 0;
  }
  return true;
}

// Holds the prepared statements for one database and reuses them for each cell and file: reset,
// bind, step. Prepare must have succeeded before Cell or RawFile is called. The database, the
// dictionary and the sink are borrowed and must outlive the object.
class Writer {
 public:
  Writer(sqlite3* db, const Dictionary& dict, ConvertSink& sink)
      : db_(db), dict_(dict), sink_(sink) {}

  Result<void> Prepare() {
    // The senc:: qualifier is needed, since within the class the plain name finds this method and
    // not the free function.
    dataset_ = senc::Prepare(db_,
                             "INSERT INTO dataset(name, edition, update_no, issue_date, update_date, "
                             "prsp, agency, producer, scale) VALUES(?,?,?,?,?,?,?,?,?)");
    // The extent and coverage get a statement of their own because they are known only after the
    // features are read, while the features need the id of the dataset row from the start.
    datasetEnv_ = senc::Prepare(db_,
                                "UPDATE dataset SET west=?, south=?, east=?, north=?, coverage=? "
                                "WHERE id=?");
    checksum_ = senc::Prepare(db_, "UPDATE dataset SET checksum=? WHERE id=?");
    feature_ = senc::Prepare(db_,
                             "INSERT INTO feature(dataset_id, rcid, class_code, geometry, west, "
                             "south, east, north) VALUES(?,?,?,?,?,?,?,?)");
    // The columns go in pairs by axis, west and east, then south and north, unlike the feature
    // table's west, south, east, north. Feature binds them in this other order.
    env_ = senc::Prepare(db_,
                         "INSERT INTO feature_env(west, east, south, north, feature_id) "
                         "VALUES(?,?,?,?,?)");
    attribute_ = senc::Prepare(db_, "INSERT OR REPLACE INTO attribute VALUES(?,?,?,?,?)");
    raw_ = senc::Prepare(db_, "INSERT OR REPLACE INTO rawfile VALUES(?,?,?)");
    if (!dataset_ || !datasetEnv_ || !checksum_ || !feature_ || !env_ || !attribute_ || !raw_)
      return MakeError(std::string("SENC tables: ") + sqlite3_errmsg(db_));
    return kovren::util::Ok();
  }

  // Reads one cell and stores it; an error names the cell and the reason.
  Result<uint32_t> Cell(const std::string& path, std::string& producer) {
    const char* drivers[] = {"S57", nullptr};
    // UPDATES=APPLY has the driver apply the numbered files beside the base, so opening the base
    // is enough. Soundings stay together in one multipoint with the depth as Z. Geometry
    // primitives and linkages are left out because nothing here stores them. RECODE_BY_DSSI turns
    // attribute text into UTF-8 from the encoding the cell declares.
    const char* options[] = {"UPDATES=APPLY",        "SPLIT_MULTIPOINT=OFF",
                             "ADD_SOUNDG_DEPTH=OFF", "RETURN_PRIMITIVES=OFF",
                             "RETURN_LINKAGES=OFF",  "LNAM_REFS=OFF",
                             "RECODE_BY_DSSI=ON",    nullptr};
    // Clears the last GDAL error, so that the text used below belongs to this open and not to an
    // earlier cell.
    CPLErrorReset();
    std::unique_ptr<GDALDataset, DatasetCloser> ds(GDALDataset::Open(
        path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr));
    if (!ds) return MakeError(path + ": not a readable S-57 cell (" + CPLGetLastErrorMsg() + ")");
    OGRLayer* dsid = ds->GetLayerByName("DSID");
    // GetNextFeature hands over ownership, so the record goes into a unique_ptr. Only the first
    // DSID record is read.
    std::unique_ptr<OGRFeature> d(dsid ? dsid->GetNextFeature() : nullptr);
    if (!d) return MakeError(path + ": the cell has no DSID record");
    std::string name = std::filesystem::path(path).stem().string();
    int64_t agency = FieldInt(*d, "DSID_AGEN");
    auto token = dict_.agencies.find(agency);
    // An agency number without a dictionary entry falls back on the file name: for "us4md81m" the
    // producer is "US". The caller's string is set before the cell is stored, so it has a meaning
    // for the caller only when the call succeeds.
    producer = token != dict_.agencies.end() ? token->second : Upper(name.substr(0, 2));
    sqlite3_reset(dataset_.get());
    sqlite3_bind_text(dataset_.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // An edition or update number that is empty or does not parse is stored as 0.
    sqlite3_bind_int64(dataset_.get(), 2, kovren::util::ParseInt32(FieldText(*d, "DSID_EDTN")).value_or(0));
    sqlite3_bind_int64(dataset_.get(), 3, kovren::util::ParseInt32(FieldText(*d, "DSID_UPDN")).value_or(0));
    std::string isdt = FieldText(*d, "DSID_ISDT"), uadt = FieldText(*d, "DSID_UADT");
    sqlite3_bind_text(dataset_.get(), 4, isdt.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(dataset_.get(), 5, uadt.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(dataset_.get(), 6, FieldInt(*d, "DSID_PRSP"));
    sqlite3_bind_int64(dataset_.get(), 7, agency);
    sqlite3_bind_text(dataset_.get(), 8, producer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(dataset_.get(), 9, FieldInt(*d, "DSPM_CSCL"));
    if (sqlite3_step(dataset_.get()) != SQLITE_DONE)
      return MakeError(path + ": cell " + name + " cannot be stored (" + sqlite3_errmsg(db_) +
                       "; a second cell of that name?)");
    // Read at once, because the first feature inserted on this connection changes the value.
    int64_t datasetId = sqlite3_last_insert_rowid(db_);

    uint32_t count = 0;
    GeometryData coverage{geometry::kGeomMultiPolygon, {}, {}};
    // Collects two opposite corners of each feature's envelope; it is used only when the cell
    // brings no coverage area.
    GeometryData everything{geometry::kGeomMultiPoint, {}, {}};
    for (OGRLayer* layer : ds->GetLayers()) {
      OGRFeatureDefn* defn = layer->GetLayerDefn();
      if (std::string_view(defn->GetName()) == "DSID") continue;
      int objl = defn->GetFieldIndex("OBJL");
      // A layer without an object class field has no chart objects to store.
      if (objl < 0) continue;
      // Attribute fields of this layer, by the dictionary.
      std::vector<std::pair<int, const AttributeDef*>> fields;
      for (int i = 0; i < defn->GetFieldCount(); ++i) {
        // Driver fields that the dictionary does not know, such as record bookkeeping, find no
        // entry and so are not stored as attributes. Matching once per layer saves a lookup for
        // each feature.
        auto it = dict_.attributes.find(defn->GetFieldDefn(i)->GetNameRef());
        if (it != dict_.attributes.end()) fields.emplace_back(i, &it->second);
      }
      layer->ResetReading();
      while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
        GeometryData g = FromOgr(f->GetGeometryRef());
        auto env = geometry::EnvelopeOf(g);
        if (!env) continue;  // a feature without a position has nothing to show
        uint32_t classCode = static_cast<uint32_t>(f->GetFieldAsInteger(objl));
        // 302 is the S-57 class M_COVR, and category 1 marks an area with data, while other
        // categories do not count as coverage. The feature is still stored below like any other.
        if (classCode == 302 && FieldInt(*f, "CATCOV") == 1) {
          if (g.type == geometry::kGeomPolygon) coverage.members.push_back(g);
          // A multipolygon is taken apart, because the members of `coverage` are polygons and not
          // further multipolygons.
          if (g.type == geometry::kGeomMultiPolygon)
            for (const GeometryData& m : g.members) coverage.members.push_back(m);
        }
        // The envelope is west, south, east, north, so these are its south-west and north-east
        // corners. Two points are enough to rebuild the rectangle of all features.
        for (const GeoIntPoint3D& p : {GeoIntPoint3D{(*env)[0], (*env)[1], 0},
                                       GeoIntPoint3D{(*env)[2], (*env)[3], 0}})
          everything.points.push_back(p);
        auto r = Feature(datasetId, FieldInt(*f, "RCID"), classCode, g, *env, *f, fields);
        if (!r) return MakeError(path + ": " + r.error());
        ++count;
      }
    }
    // The coverage: the cell's M_COVR areas of coverage, else the
    // rectangle of its features.
    if (coverage.members.empty()) {
      auto env = geometry::EnvelopeOf(everything);
      // A cell without any positioned feature gets a rectangle with all corners at 0, so the
      // dataset row still has an extent and a shape.
      std::array<int32_t, 4> b = env ? *env : std::array<int32_t, 4>{0, 0, 0, 0};
      // The four corners run from the south-west by the south-east and north-east to the
      // north-west. The first is not repeated at the end, matching what LinePoints gives for a
      // ring.
      coverage.members.push_back({geometry::kGeomPolygon, {},
                                  {{geometry::kGeomRing,
                                    {{b[0], b[1], 0}, {b[2], b[1], 0}, {b[2], b[3], 0},
                                     {b[0], b[3], 0}},
                                    {}}}});
    }
    auto cenv = geometry::EnvelopeOf(coverage).value_or(std::array<int32_t, 4>{});
    std::vector<uint8_t> blob = geometry::EncodeGeometry(coverage);
    sqlite3_reset(datasetEnv_.get());
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(datasetEnv_.get(), i + 1, cenv[i]);
    sqlite3_bind_blob(datasetEnv_.get(), 5, blob.data(), static_cast<int>(blob.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(datasetEnv_.get(), 6, datasetId);
    if (sqlite3_step(datasetEnv_.get()) != SQLITE_DONE)
      return MakeError(path + ": " + sqlite3_errmsg(db_));
    // Taken last, when the features, attributes, extent and coverage are in the database.
    // KeepInstalledCells later computes it again over an installed cell and compares, so rows of
    // the dataset must not change after this point.
    auto sum = DatasetChecksum(db_, datasetId);
    if (!sum) return MakeError(path + ": " + sum.error());
    sqlite3_reset(checksum_.get());
    sqlite3_bind_text(checksum_.get(), 1, sum.value().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(checksum_.get(), 2, datasetId);
    if (sqlite3_step(checksum_.get()) != SQLITE_DONE)
      return MakeError(path + ": " + sqlite3_errmsg(db_));
    return count;
  }

  Result<void> RawFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!kovren::util::ReadFileBytes(path, bytes)) return MakeError(path + ": cannot be read");
    // The file is stored under its bare name, without the folder it came from.
    std::string name = std::filesystem::path(path).filename().string();
    std::string sum = BytesChecksum(bytes);
    sqlite3_reset(raw_.get());
    sqlite3_bind_text(raw_.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(raw_.get(), 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw_.get(), 3, sum.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(raw_.get()) != SQLITE_DONE) return MakeError(path + ": " + sqlite3_errmsg(db_));
    return kovren::util::Ok();
  }

 private:
  // Writes the feature row first, since its new id goes into the envelope rows and the attribute
  // rows. `g` and `env` were worked out by the caller; `f` serves only for the attribute values.
  Result<void> Feature(int64_t datasetId, int64_t rcid, uint32_t classCode, const GeometryData& g,
                       const std::array<int32_t, 4>& env, OGRFeature& f,
                       const std::vector<std::pair<int, const AttributeDef*>>& fields) {
    std::vector<uint8_t> blob = geometry::EncodeGeometry(g);
    sqlite3_reset(feature_.get());
    sqlite3_bind_int64(feature_.get(), 1, datasetId);
    sqlite3_bind_int64(feature_.get(), 2, rcid);
    sqlite3_bind_int64(feature_.get(), 3, classCode);
    sqlite3_bind_blob(feature_.get(), 4, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    // Parameters 5 to 8 take west, south, east and north in the order of the envelope.
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(feature_.get(), 5 + i, env[i]);
    if (sqlite3_step(feature_.get()) != SQLITE_DONE) return MakeError(sqlite3_errmsg(db_));
    int64_t id = sqlite3_last_insert_rowid(db_);
    // An envelope across 180 degrees goes into the tree as its two halves.
    std::vector<std::array<int64_t, 2>> spans;
    // From 170 degrees east to 170 degrees west, west is greater than east and one row would be a
    // reversed range. It becomes one row from 170 east up to INT32_MAX and one from INT32_MIN up
    // to 170 west, both with the same feature id.
    if (env[0] <= env[2]) spans.push_back({env[0], env[2]});
    else spans = {{env[0], INT32_MAX}, {INT32_MIN, env[2]}};
    for (const auto& s : spans) {
      sqlite3_reset(env_.get());
      sqlite3_bind_int64(env_.get(), 1, s[0]);
      sqlite3_bind_int64(env_.get(), 2, s[1]);
      sqlite3_bind_int64(env_.get(), 3, env[1]);
      sqlite3_bind_int64(env_.get(), 4, env[3]);
      sqlite3_bind_int64(env_.get(), 5, id);
      if (sqlite3_step(env_.get()) != SQLITE_DONE) return MakeError(sqlite3_errmsg(db_));
    }
    for (const auto& [field, def] : fields) {
      StoredAttribute a;
      // An attribute without a value leaves no row, so a missing row and an unset attribute are
      // the same thing.
      if (!StoredValue(f, field, *def, a)) continue;
      sqlite3_reset(attribute_.get());
      sqlite3_bind_int64(attribute_.get(), 1, id);
      sqlite3_bind_int64(attribute_.get(), 2, a.code);
      sqlite3_bind_int(attribute_.get(), 3, a.kind);
      sqlite3_bind_text(attribute_.get(), 4, a.text.c_str(), -1, SQLITE_TRANSIENT);
      // SQLite integers are signed 64-bit, so the mask is cast; its bits stay as they are.
      sqlite3_bind_int64(attribute_.get(), 5, static_cast<int64_t>(a.mask));
      if (sqlite3_step(attribute_.get()) != SQLITE_DONE) return MakeError(sqlite3_errmsg(db_));
    }
    return kovren::util::Ok();
  }

  sqlite3* db_;
  const Dictionary& dict_;
  ConvertSink& sink_;
  Stmt dataset_, datasetEnv_, checksum_, feature_, env_, attribute_, raw_;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Bind helpers of the copy of kept cells.
void BindColumns(sqlite3_stmt* to, int first, sqlite3_stmt* from, int from0, int count) {
  // sqlite3_bind_value carries the type along, so nulls, blobs and numbers arrive as they were.
  // Parameters count from 1 and columns from 0, which is why each side has its own start. The row
  // of `from` must still be the current one.
  for (int i = 0; i < count; ++i) sqlite3_bind_value(to, first + i, sqlite3_column_value(from, from0 + i));
}

// The statements that copy cells from the installed database file (`old`)
// into the new one.
struct KeptCellCopy {
  // Both connections are borrowed. The statements named read run on `old`, those named write on
  // `db`, and Prepare must succeed before Cell is called.
  sqlite3* db;
  sqlite3* old;
  Stmt readSet, writeSet, readFeatures, writeFeature, writeEnv, readAttrs, writeAttr, writeSum;

  bool Prepare() {
    // The columns stand in the order of the parameters of writeSet, so that BindColumns can copy
    // all 14 in one run. A column added to one statement must be added to the other at the same
    // place, and the count in Cell changed with it.
    readSet = senc::Prepare(old,
                            "SELECT name, edition, update_no, issue_date, update_date, prsp, agency, producer, "
                            "scale, west, south, east, north, coverage FROM dataset WHERE id=?");
    writeSet = senc::Prepare(db,
                             "INSERT INTO dataset(name, edition, update_no, issue_date, update_date, prsp, agency, "
                             "producer, scale, west, south, east, north, coverage) "
                             "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Reading by id lets the new ids rise in the same order as the old ones.
    readFeatures = senc::Prepare(old,
                                 "SELECT id, rcid, class_code, geometry, west, south, east, north FROM feature "
                                 "WHERE dataset_id=? ORDER BY id");
    writeFeature = senc::Prepare(db,
                                 "INSERT INTO feature(dataset_id, rcid, class_code, geometry, west, south, east, "
                                 "north) VALUES(?,?,?,?,?,?,?,?)");
    writeEnv = senc::Prepare(db, "INSERT INTO feature_env(west, east, south, north, feature_id) VALUES(?,?,?,?,?)");
    readAttrs = senc::Prepare(old, "SELECT code, kind, value, mask FROM attribute WHERE feature_id=?");
    writeAttr = senc::Prepare(db, "INSERT INTO attribute VALUES(?,?,?,?,?)");
    writeSum = senc::Prepare(db, "UPDATE dataset SET checksum=? WHERE id=?");
    return readSet && writeSet && readFeatures && writeFeature && writeEnv && readAttrs && writeAttr && writeSum;
  }

  // The envelope tree rows of a copied feature, as a build writes them:
  // two rows across 180 degrees.
  bool Envelope(int64_t feature, int64_t w, int64_t s, int64_t e, int64_t n) {
    std::vector<std::array<int64_t, 2>> spans;
    if (w <= e) spans.push_back({w, e});
    else spans = {{w, INT32_MAX}, {INT32_MIN, e}};
    for (const auto& span : spans) {
      sqlite3_reset(writeEnv.get());
      sqlite3_bind_int64(writeEnv.get(), 1, span[0]);
      sqlite3_bind_int64(writeEnv.get(), 2, span[1]);
      sqlite3_bind_int64(writeEnv.get(), 3, s);
      sqlite3_bind_int64(writeEnv.get(), 4, n);
      sqlite3_bind_int64(writeEnv.get(), 5, feature);
      if (sqlite3_step(writeEnv.get()) != SQLITE_DONE) return false;
    }
    return true;
  }

  // One cell with new row ids and its checksum computed again.
  Result<void> Cell(int64_t id, const std::string& name) {
    // The message is fetched when the lambda is called, so it must be called directly after the
    // failed step on `db`.
    auto fail = [&] { return MakeError(name + ": " + sqlite3_errmsg(db)); };
    sqlite3_reset(readSet.get());
    sqlite3_bind_int64(readSet.get(), 1, id);
    if (sqlite3_step(readSet.get()) != SQLITE_ROW) return MakeError(name + ": not in the installed database");
    sqlite3_reset(writeSet.get());
    BindColumns(writeSet.get(), 1, readSet.get(), 0, 14);
    if (sqlite3_step(writeSet.get()) != SQLITE_DONE) return fail();
    const int64_t newSet = sqlite3_last_insert_rowid(db);
    sqlite3_reset(readFeatures.get());
    sqlite3_bind_int64(readFeatures.get(), 1, id);
    while (sqlite3_step(readFeatures.get()) == SQLITE_ROW) {
      sqlite3_stmt* f = readFeatures.get();
      sqlite3_reset(writeFeature.get());
      sqlite3_bind_int64(writeFeature.get(), 1, newSet);
      // Parameter 1 is the new dataset id; columns 1 to 7 of the old row, from rcid to north, fill
      // parameters 2 to 8. The old id in column 0 is not copied.
      BindColumns(writeFeature.get(), 2, f, 1, 7);
      if (sqlite3_step(writeFeature.get()) != SQLITE_DONE) return fail();
      const int64_t feature = sqlite3_last_insert_rowid(db);
      if (!Envelope(feature, sqlite3_column_int64(f, 4), sqlite3_column_int64(f, 5), sqlite3_column_int64(f, 6),
                    sqlite3_column_int64(f, 7)))
        return fail();
      sqlite3_reset(readAttrs.get());
      // Attributes are looked up by the feature's old id and written under its new one. Mixing the
      // two up would attach them to another feature.
      sqlite3_bind_int64(readAttrs.get(), 1, sqlite3_column_int64(f, 0));
      while (sqlite3_step(readAttrs.get()) == SQLITE_ROW) {
        sqlite3_reset(writeAttr.get());
        sqlite3_bind_int64(writeAttr.get(), 1, feature);
        BindColumns(writeAttr.get(), 2, readAttrs.get(), 0, 4);
        if (sqlite3_step(writeAttr.get()) != SQLITE_DONE) return fail();
      }
    }
    auto sum = DatasetChecksum(db, newSet);
    if (!sum) return MakeError(name + ": " + sum.error());
    sqlite3_reset(writeSum.get());
    sqlite3_bind_text(writeSum.get(), 1, sum.value().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(writeSum.get(), 2, newSet);
    if (sqlite3_step(writeSum.get()) != SQLITE_DONE) return fail();
    return kovren::util::Ok();
  }
};

// Copies the cells of the installed database file that the new database
// does not hold (the sources replace cells of the same name, the others are
// kept) with new row ids, and the text and picture files it lacks. A kept
// cell whose rows no longer match its checksum is damaged: it is reported
// and left out. Returns the names of the cells kept.
Result<std::vector<std::string>> KeepInstalledCells(sqlite3* db, const std::string& installed, ConvertSink& sink) {
  auto opened = OpenReadOnly(installed);
  if (!opened) return MakeError(installed + ": " + opened.error());
  sqlite3* old = opened.value().get();
  // The statements start empty and are filled by Prepare below.
  KeptCellCopy copy{db, old, {}, {}, {}, {}, {}, {}, {}, {}};
  Stmt list = senc::Prepare(old, "SELECT id, name, checksum FROM dataset ORDER BY name");
  Stmt has = senc::Prepare(db, "SELECT 1 FROM dataset WHERE name=?");
  Stmt readRaw = senc::Prepare(old, "SELECT name, data, checksum FROM rawfile");
  // OR IGNORE lets a file already stored from the sources stand, so an installed file fills only a
  // gap.
  Stmt writeRaw = senc::Prepare(db, "INSERT OR IGNORE INTO rawfile VALUES(?,?,?)");
  if (!copy.Prepare() || !list || !has || !readRaw || !writeRaw)
    return MakeError(installed + ": " + sqlite3_errmsg(old) + " / " + sqlite3_errmsg(db));
  std::vector<std::string> kept;
  while (sqlite3_step(list.get()) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(list.get(), 0);
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1));
    const unsigned char* stored = sqlite3_column_text(list.get(), 2);
    sqlite3_reset(has.get());
    sqlite3_bind_text(has.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // Tested before the checksum, so no time goes into checking a cell that is dropped anyway.
    if (sqlite3_step(has.get()) == SQLITE_ROW) continue;  // replaced by the sources
    auto sum = DatasetChecksum(old, id);
    // A cell without a recorded checksum counts as damaged too. `stored` points into the current
    // row of `list` and is valid only until that statement is stepped again.
    if (!sum || !stored || sum.value() != reinterpret_cast<const char*>(stored)) {
      sink.Message(kMessageConverter, true, SDK_E_FORMAT,
                   name + ": the installed cell is damaged and is not kept in the new database");
      continue;
    }
    // A failed copy ends the whole conversion, unlike a damaged cell, which is only left out.
    if (auto r = copy.Cell(id, name); !r) return MakeError(installed + ": " + r.error());
    kept.push_back(name);
  }
  while (sqlite3_step(readRaw.get()) == SQLITE_ROW) {
    sqlite3_reset(writeRaw.get());
    BindColumns(writeRaw.get(), 1, readRaw.get(), 0, 3);
    if (sqlite3_step(writeRaw.get()) != SQLITE_DONE)
      return MakeError(installed + ": text and picture files: " + sqlite3_errmsg(db));
  }
  return kept;
}

// Eight digits, year first, then month and day. gmtime_r fills the local structure instead of one
// shared by the whole process.
std::string UtcToday() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// Reads one cell of a source into the database: an encrypted S-63 cell
// through the station, the clear one from memory. A refused or unreadable
// cell is reported and counted as skipped.
// The cell's source files kept with the new database; a failure only costs
// the later updates of that cell, and is named.
void KeepCellFiles(const ConvertOptions& options, const std::string& cell, const std::vector<std::string>& files,
                   ConvertSink& sink) {
  // An empty output folder turns the keeping of source files off.
  if (options.cellsOut.empty()) return;
  std::string why;
  if (!RecordCellFiles(options.cellsOut, cell, files, &why))
    sink.Message(kMessageConverter, true, SDK_E_ACCESS, why + "; later updates of " + cell + " cannot be applied");
}

void ConvertOneCell(Writer& writer, S63CellSource& s63, const std::string& source, const std::string& cell,
                    const ConvertOptions& options, ConvertSink& sink, ConvertSummary& summary) {
  std::string path = cell;
  // Declared outside the branch so that it is still there when writer.Cell reads the path taken
  // from it.
  S63CellSource::Opened opened;
  if (IsEncryptedCellFile(cell)) {
    opened = s63.Open(source, cell);
    // A value of 0 means the cell was opened; anything else is turned into a result code for the
    // message and the cell is passed over.
    if (opened.sse != 0) {
      ++summary.skipped;
      sink.Message(kMessageBuilder, true, SseResultCode(opened.sse), opened.file);
      return;
    }
    path = opened.clearPath;
  }
  std::string producer;
  auto count = writer.Cell(path, producer);
  if (!count) {
    ++summary.skipped;
    // A clear cell read from memory is named by its medium's file.
    std::string why = count.error();
    // Writer::Cell begins its errors with the path it was given. That prefix is cut off and the
    // medium's file name put in its place; rfind with position 0 tests only the start of the text.
    if (path != cell && why.rfind(path, 0) == 0) why = cell + why.substr(path.size());
    sink.Message(kMessageConverter, true, SDK_E_FORMAT, why);
    return;
  }
  // The first cell stored decides the producer of the whole database.
  if (summary.producer.empty()) summary.producer = producer;
  ++summary.cells;
  summary.features += count.value();
  // Uses `cell` and not `path`, so for S-63 the encrypted files of the medium are kept and not the
  // clear ones from memory. The folder name is in upper case because the kept files are looked up
  // that way.
  KeepCellFiles(options, Upper(std::filesystem::path(cell).stem().string()), CellChain(cell), sink);
}

// The files of a cell chain read into memory (clear S-57 files).
bool ReadClearChain(const std::vector<std::string>& chain, std::vector<kovren::zeza::MemoryCellFile>& files,
                    kovren::zeza::MemoryCellFolder& folder, std::string& failed) {
  // Sized once before the loop, so the elements do not move while they are handed to the folder
  // one after another.
  files.resize(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    files[i].name = Upper(std::filesystem::path(chain[i]).filename().string());
    if (!kovren::util::ReadFileString(chain[i], files[i].bytes).ok() || !folder.Add(files[i])) {
      failed = chain[i];
      return false;
    }
  }
  return true;
}

// A medium's updates of one cell whose base is not on the medium: applied
// to the files kept with the database when they continue its chain
// (updates the kept cell already has are passed over), else named.
void ConvertKeptCellUpdates(Writer& writer, S63CellSource& s63, const std::string& source, const std::string& cell,
                            const std::vector<std::string>& updates, const ConvertOptions& options,
                            ConvertSink& sink, ConvertSummary& summary) {
  const std::vector<std::string> kept = KeptCellChain(options.keptCells, cell);
  if (kept.empty()) {
    for (const std::string& u : updates)
      sink.Message(kMessageConverter, true, SDK_E_NOT_FOUND,
                   u + ": an update whose base cell is neither in the source nor installed is not applied");
    ++summary.skipped;
    return;
  }
  // The highest update the kept files hold; a base alone gives 0.
  const int last = CellFileNumber(kept.back());
  std::vector<std::string> chain = kept;
  for (const std::string& u : updates) {
    const int n = CellFileNumber(u);
    if (n <= last) continue;
    // With files up to 002 kept, `last` is 2. An update 002 is passed over, 003 is expected next
    // and then 004, as the chain has grown by one. If 005 follows 003, the cell is given up as a
    // whole, and 003 is not applied either.
    if (n != last + 1 + static_cast<int>(chain.size() - kept.size())) {
      sink.Message(kMessageConverter, true, SDK_E_NOT_FOUND,
                   u + ": does not follow update " + std::to_string(CellFileNumber(chain.back())) +
                       " of the installed cell " + cell + "; the cell stays at update " + std::to_string(last));
      ++summary.skipped;
      return;
    }
    chain.push_back(u);
  }
  // Such a cell counts neither as read nor as skipped.
  if (chain.size() == kept.size()) return;  // nothing newer: the installed cell is kept as it is
  S63CellSource::Opened opened;
  // These live until the end of the function because the path handed to writer.Cell may name a
  // file held in memory here.
  std::vector<kovren::zeza::MemoryCellFile> clear;
  kovren::zeza::MemoryCellFolder clearFolder;
  std::string path, failed;
  if (IsEncryptedCellFile(kept.front())) {
    // The third argument tells how many files at the front of the chain come from the kept folder;
    // the rest are from the medium.
    opened = s63.OpenChain(source, chain, kept.size());
    if (opened.sse != 0) {
      ++summary.skipped;
      sink.Message(kMessageBuilder, true, SseResultCode(opened.sse), opened.file);
      return;
    }
    path = opened.clearPath;
  } else if (ReadClearChain(chain, clear, clearFolder, failed)) {
    path = clearFolder.PathOf(clear.front().name);
  } else {
    ++summary.skipped;
    sink.Message(kMessageConverter, true, SDK_E_LOAD, failed + ": cannot be read");
    return;
  }
  std::string producer;
  // The path is that of the base. The updates lie beside it in the same memory folder, where the
  // driver finds and applies them.
  auto count = writer.Cell(path, producer);
  if (!count) {
    ++summary.skipped;
    sink.Message(kMessageConverter, true, SDK_E_FORMAT, cell + " with the updates of " + source + ": " + count.error());
    return;
  }
  if (summary.producer.empty()) summary.producer = producer;
  ++summary.cells;
  summary.features += count.value();
  // The whole chain is recorded, old files and new, so the next medium can continue from the last
  // update applied here.
  KeepCellFiles(options, cell, chain, sink);
}

// The source's updates without their base, by cell, in number order.
std::map<std::string, std::vector<std::string>> UpdatesByCell(const std::vector<std::string>& updates) {
  // Names are put in upper case so that files differing only in letter case fall under one cell.
  // Sorting goes by number and not by path, since "b/X.001" must come before "a/X.002";
  // ConvertKeptCellUpdates relies on that order.
  std::map<std::string, std::vector<std::string>> out;
  for (const std::string& u : updates) out[Upper(std::filesystem::path(u).stem().string())].push_back(u);
  for (auto& [cell, files] : out)
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return CellFileNumber(a) < CellFileNumber(b); });
  return out;
}

// The kept source files of the cells carried over from the installed
// database go with them.
void CarryKeptCellFiles(const ConvertOptions& options, const std::vector<std::string>& cells, ConvertSink& sink) {
  if (options.cellsOut.empty() || options.keptCells.empty()) return;
  for (const std::string& cell : cells) {
    // A cell without a kept base gives an empty list and is passed over without a message.
    const std::vector<std::string> files = KeptCellChain(options.keptCells, Upper(cell));
    if (!files.empty()) KeepCellFiles(options, Upper(cell), files, sink);
  }
}

}  // namespace

SourceFiles FindSourceFiles(const std::string& folder) {
  SourceFiles out;
  // The overloads with an error code do not throw: a folder that cannot be opened gives empty
  // lists, and an error on the way ends the walk with what was found so far.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = Upper(it->path().extension().string());
    // Cells have 8.3 names; the S-63 signature files beside them
    // ("S" and the cell's name) are no cells.
    const bool cellName = it->path().stem().string().size() == 8;
    const bool numbered = ext.size() == 4 && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
    // Tested before the numbered case, whose condition ".000" meets as well.
    if (ext == ".000" && cellName) {
      out.cells.push_back(it->path().string());
    } else if (numbered && cellName) {
      std::filesystem::path base = it->path();
      base.replace_extension(".000");
      // An update with its base beside it is not listed, because the driver applies it when the
      // base is opened.
      if (!kovren::util::FindPathNoCase(base.string())) out.updatesWithoutBase.push_back(it->path().string());
    } else if (ext == ".TXT" || ext == ".TIF" || ext == ".TIFF") {
      out.rawFiles.push_back(it->path().string());
    }
  }
  // The order in which a directory is walked is not defined, so the lists are sorted to have the
  // same sources read in the same order each time.
  std::sort(out.updatesWithoutBase.begin(), out.updatesWithoutBase.end());
  std::sort(out.cells.begin(), out.cells.end());
  std::sort(out.rawFiles.begin(), out.rawFiles.end());
  return out;
}

Result<ConvertSummary> ConvertExchangeSets(const std::vector<std::string>& sources,
                                           const std::string& output, ConvertSink& sink,
                                           const ConvertOptions& options) {
  // Comes before the driver is first used, so that it finds this dictionary. The same folder then
  // feeds LoadDictionary, which keeps the tables and the driver's field names in agreement.
  auto dictFolder = kovren::s57::UseProgramS57Catalogue();
  if (!dictFolder) return MakeError(dictFolder.error());
  GDALAllRegister();
  auto created = CreateDatabase(output);
  if (!created) return MakeError(created.error());
  Db db = std::move(created.value());
  // From here on each early return deletes the output. Being declared after `db`, this runs before
  // `db` is destroyed and can close it ahead of the unlink; the Writer, declared later still, is
  // gone by then.
  auto removeOutput = kovren::util::ScopeExit([&] {
    db.reset();
    ::unlink(output.c_str());
  });
  // The file is new and private until the builder renames it: no journal.
  Exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  if (!Exec(db.get(), "BEGIN")) return MakeError(std::string("SENC database: ") + sqlite3_errmsg(db.get()));
  auto dict = LoadDictionary(dictFolder.value(), db.get());
  if (!dict) return MakeError(dict.error());
  Writer writer(db.get(), dict.value(), sink);
  if (auto r = writer.Prepare(); !r) return MakeError(r.error());

  ConvertSummary summary;
  // One object serves all sources. Without a given day the current UTC date is used.
  S63CellSource s63(options.certificateFolder, options.today.empty() ? UtcToday() : options.today);
  uint32_t sourceCount = static_cast<uint32_t>(sources.size());
  for (uint32_t s = 0; s < sourceCount; ++s) {
    SourceFiles files = FindSourceFiles(sources[s]);
    if (files.cells.empty() && files.rawFiles.empty())
      sink.Message(kMessageConverter, true, SDK_E_NOT_FOUND,
                   sources[s] + ": no S-57 cells or files in this source");
    // A station that cannot open S-63 cells is named once per source.
    if (std::any_of(files.cells.begin(), files.cells.end(), IsEncryptedCellFile)) {
      if (std::string why = s63.StationError(sources[s]); !why.empty())
        sink.Message(kMessageConverter, true, SDK_E_NOT_INITIALIZED,
                     sources[s] + ": its S-63 cells cannot be opened: " + why);
      for (const std::string& w : s63.TakeWarnings(sources[s]))
        sink.Message(kMessageConverter, false, SDK_E_FORMAT, "permit file " + w);
    }
    sink.Message(kMessageStage, false, SDK_OK, "Reading S-57 cells");
    uint32_t steps = static_cast<uint32_t>(files.cells.size());
    for (uint32_t i = 0; i < steps; ++i) {
      // Asked between cells, so a cell already being read is finished first. The return drops all
      // that was written.
      if (sink.Cancelled()) return MakeError("cancelled");
      sink.Progress(s + 1, sourceCount, kStageReadCells, i + 1, steps, 0);
      ConvertOneCell(writer, s63, sources[s], files.cells[i], options, sink, summary);
      sink.Progress(s + 1, sourceCount, kStageReadCells, i + 1, steps, 100);
    }
    for (const auto& [cell, updates] : UpdatesByCell(files.updatesWithoutBase)) {
      if (sink.Cancelled()) return MakeError("cancelled");
      ConvertKeptCellUpdates(writer, s63, sources[s], cell, updates, options, sink, summary);
    }
    sink.Message(kMessageStage, false, SDK_OK, "Storing text and picture files");
    for (const std::string& raw : files.rawFiles) {
      if (sink.Cancelled()) return MakeError("cancelled");
      if (auto r = writer.RawFile(raw); !r) {
        // An unreadable text or picture file costs only itself; the cells and the other files go
        // on.
        sink.Message(kMessageConverter, true, SDK_E_LOAD, r.error());
        continue;
      }
      ++summary.rawFiles;
    }
  }
  // Must follow the loop over all sources, because a cell is kept only if the new database does
  // not hold one of its name. When no cell was read nothing is carried over, and the summary shows
  // 0 cells and 0 kept.
  if (!options.keepFrom.empty() && summary.cells > 0) {
    sink.Message(kMessageStage, false, SDK_OK, "Keeping the installed cells");
    auto kept = KeepInstalledCells(db.get(), options.keepFrom, sink);
    if (!kept) return MakeError(kept.error());
    summary.kept = static_cast<uint32_t>(kept.value().size());
    CarryKeptCellFiles(options, kept.value(), sink);
    if (summary.kept > 0)
      sink.Message(kMessageConverter, false, SDK_OK,
                   std::to_string(summary.kept) + " cells of the installed database kept");
  }
  sink.Message(kMessageStage, false, SDK_OK, "Finishing the SENC database");
  sink.Progress(sourceCount, sourceCount, kStageFinish, 1, 1, 0);
  if (!Exec(db.get(), "COMMIT"))
    return MakeError(std::string("SENC database: ") + sqlite3_errmsg(db.get()));
  db.reset();
  // Durable before the builder renames it into place.
  int fd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
  // The descriptor is closed on the failing path too, but only if the open succeeded.
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    return MakeError(output + ": cannot be flushed to disk");
  }
  ::close(fd);
  sink.Progress(sourceCount, sourceCount, kStageFinish, 1, 1, 100);
  // Only now, with the file committed, closed and flushed, is the removal called off.
  removeOutput.release();
  return summary;
}

}  // namespace sdk::gdb::senc
