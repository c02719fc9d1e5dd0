/*
 * Serves a compiled chart database through the SDK's workspace interfaces. A factory opens a
 * folder into one shared store, whose cell rows are read into memory once; a workspace over that
 * store then answers dataset, catalogue and feature requests. Queries by area first collect
 * feature ids, and the enumerator loads each feature from SQLite when it is asked for. The
 * connection and its cached statements are shared by the objects made from one open, so each use
 * of them after opening takes the store's mutex, while the in-memory rows are read without it.
 * Datasets, features and enumerators hold a reference to their workspace, which holds none back,
 * so no cycle keeps a database open.
 */
#include "platform/navtor/SencWorkspace.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/navtor/SencStore_p.h"
#include "platform/navtor/SdkResource.h"
#include "platform/util/Text.h"

namespace sdk::gdb {

using geometry::GeometryData;
using geometry::IEnvelope;
using geometry::IGeometry;

namespace {

std::u16string W(const std::string& utf8) { return kovren::util::Utf8ToUtf16(utf8); }

// The string has to be initialised before the text is written, because the second call works on
// value.str.
void SetAnyString(SDKAny* out, const std::string& utf8) {
  std::u16string w = W(utf8);
  SDKAnyInitString(out);
  SDKStringCreateW(out->value.str, w.data(), static_cast<uint32_t>(w.size()));
}
// The value goes into the full 64-bit field whatever the kind, so a caller passing a narrower kind
// must cut the value to size first.
void SetAnyUnsigned(SDKAny* out, uint16_t kind, uint64_t v) {
  SDKAnyClear(out);
  out->type = kind;
  out->value.u64 = v;
}
void SetAnyTime(SDKAny* out, int64_t t) {
  SDKAnyClear(out);
  out->type = SDK_ANY_TIME;
  out->value.i64 = t;
}

// A NULL column reads as an empty string. The text is copied because SQLite's pointer dies with
// the next step, reset or finalise of the statement.
std::string ColumnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? reinterpret_cast<const char*>(t) : std::string();
}

// A CCYYMMDD date (S-57; "--" or blanks stand for a missing part) as a time
// and its part mask.
bool ParseDate(const std::string& text, int64_t& t, uint64_t& mask) {
  // The parts are cut at fixed offsets, so any other length is refused before the text is indexed.
  if (text.size() != 8) return false;
  auto part = [&](size_t at, size_t n, int& v, uint64_t bit) {
    std::string_view s(text.data() + at, n);
    // A part made up of dashes and blanks keeps its default and leaves its mask bit clear.
    // "202403--" gives 1 March 2024 with mask 0x03, so the mask is what tells a month-only date
    // from a real first of the month. Zeros are not blanks: a day of "00" is read as 0 and fails
    // the range check.
    if (s.find_first_not_of("- ") == std::string_view::npos) return true;
    auto p = kovren::util::ParseInt32(s);
    if (!p) return false;
    v = *p;
    mask |= bit;
    return true;
  };
  // Missing parts default to 1 and not 0, so that a partial date still passes the range check and
  // converts to a time.
  int year = 1, month = 1, day = 1;
  mask = 0;
  if (!part(0, 4, year, 0x01) || !part(4, 2, month, 0x02) || !part(6, 2, day, 0x04)) return false;
  SDKTimeStruct ts{static_cast<uint16_t>(year), static_cast<uint8_t>(month),
                   static_cast<uint8_t>(day), 0, 0, 0};
  // The narrowing casts above may have wrapped, but the check uses the unwrapped integers and
  // comes before the structure is converted. A day such as 31 February passes here and is left to
  // the conversion.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return SDKSucceeded(SDKTimeFromSDKTimeStruct(&ts, &t));
}

// Longitude intervals on the circle: [w, e], crossing 180 when w > e.
using Span = std::pair<int64_t, int64_t>;
// Longitudes are signed 32-bit numbers with the whole circle spread over 2^32 steps, so INT32_MAX
// and INT32_MIN are neighbours at 180 degrees. With w=2147483000 and e=-2147483000 the result is
// [2147483000, INT32_MAX] and [INT32_MIN, -2147483000], and each piece can be compared with plain
// less-than tests.
std::vector<Span> Split(int32_t w, int32_t e) {
  if (w <= e) return {{w, e}};
  return {{w, INT32_MAX}, {INT32_MIN, e}};
}
// Boxes are ordered west, south, east, north. Latitudes are compared first because they cannot
// wrap; then the boxes meet if one longitude piece of the first overlaps one of the second. Shared
// edges count as meeting.
bool Meets(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b) {
  if (a[1] > b[3] || b[1] > a[3]) return false;
  for (const Span& x : Split(a[0], a[2]))
    for (const Span& y : Split(b[0], b[2]))
      if (x.first <= y.second && y.first <= x.second) return true;
  return false;
}
// The edges belong to the box. The point is given as 64-bit numbers, but x must already be brought
// back into the signed 32-bit range, as Centre does.
bool Holds(const std::array<int32_t, 4>& env, int64_t x, int64_t y) {
  if (y < env[1] || y > env[3]) return false;
  for (const Span& s : Split(env[0], env[2]))
    if (x >= s.first && x <= s.second) return true;
  return false;
}
// For a box crossing 180 degrees the east edge is moved one turn up before averaging, otherwise
// the middle would land on the far side of the globe. With w=2147483000 and e=-2147483000, e
// becomes 2147484296, the middle is 2147483648, and taking off a turn gives -2147483648, the 180
// degree meridian. The sums need 64 bits.
std::pair<int64_t, int64_t> Centre(const std::array<int32_t, 4>& b) {
  int64_t w = b[0], e = b[2];
  if (w > e) e += int64_t(1) << 32;
  int64_t x = (w + e) / 2;
  if (x > INT32_MAX) x -= int64_t(1) << 32;
  return {x, (int64_t(b[1]) + b[3]) / 2};
}

// An empty result stands both for no filter and for a filter whose envelope cannot be read.
// Callers must test the filter pointer themselves to tell the two apart, or a broken filter would
// select everything.
std::optional<std::array<int32_t, 4>> FilterBounds(IGeometry* filter) {
  if (!filter) return std::nullopt;
  SDKRefPtr<IEnvelope> env;
  std::array<int32_t, 4> b{};
  if (SDKFailed(filter->GetEnvelope(env.Put())) || !env ||
      SDKFailed(env->GetBounds(geometry::kCoordInt, b.data())))
    return std::nullopt;
  return b;
}

// ---- the open database --------------------------------------------------------

struct DatasetRow {
  // The row id in the dataset table; it is also the second half of the ObjectID of each feature in
  // the cell.
  int64_t id = 0;
  std::string name, issueDate, updateDate, producer;
  int64_t edition = 0, update = 0, prsp = 0, agency = 0, scale = 0;
  // West, south, east, north; west is greater than east for a cell crossing 180 degrees.
  std::array<int32_t, 4> env{};
  // The geometry as encoded in the database. It is decoded when a caller asks for the cell's
  // geometry, which keeps opening cheap.
  std::vector<uint8_t> coverage;
};

// State shared by the factory, the workspace and the class objects through shared_ptr, so the
// connection stays open until the last of them is gone.
struct Store {
  // Guards the connection and the cached statements, whose bindings and cursor position are shared
  // state. It is not recursive: LoadFeature and QueryFeatureIds take it themselves and must not be
  // called with it held.
  std::mutex lock;
  // The statements a feature is loaded with, prepared on first use and kept
  // (a frame loads every feature in view); declared after db so they are
  // finalised before it closes.
  senc::Db db;
  senc::Stmt featureRow, featureAttributes;
  std::string folder;
  senc::CatalogueFile catalogue;
  std::vector<DatasetRow> datasets;  // read at open; the file never changes
};

class Workspace;

// Workspace is still an incomplete type here, so its conversion to IWorkspace cannot be compiled
// yet. The classes below call this and the other forward-declared helpers, which are defined after
// Workspace.
SDKRefPtr<IWorkspace> WorkspaceRef(Workspace* w);

// A stored file that is not a cell, such as GetDatasetByName returns when no cell has the name. It
// owns a copy of the bytes and needs no database access once made.
class RawDataset final : public SDKObject<IDataset> {
 public:
  RawDataset(SDKRefPtr<IWorkspace> ws, std::string name, std::vector<uint8_t> bytes)
      : ws_(std::move(ws)), name_(std::move(name)), bytes_(std::move(bytes)) {}
  SDKResult GetName(SDKString* out) override {
    std::u16string w = W(name_);
    return SDKStringCreateW(out, w.data(), static_cast<uint32_t>(w.size()));
  }
  SDKResult GetProperty(uint32_t property, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (property != kPropName) return SDK_E_NOT_FOUND;
    SetAnyString(out, name_);
    return SDK_OK;
  }
  // A new reference is made and detached into the out pointer, so the caller owns one count and
  // must release it. The other getters hand out objects the same way.
  SDKResult GetWorkspace(IWorkspace** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<IWorkspace>(ws_).Detach();
    return SDK_OK;
  }
  // The pointer leads into this object's own buffer, so it is valid only while the caller keeps
  // the dataset. An empty file gives a null pointer with size 0 and still succeeds.
  SDKResult GetContent(const uint8_t** data, uint64_t* size) override {
    if (!data || !size) return SDK_E_ARGUMENT;
    *data = bytes_.empty() ? nullptr : bytes_.data();
    *size = bytes_.size();
    return SDK_OK;
  }

 private:
  SDKRefPtr<IWorkspace> ws_;
  std::string name_;
  std::vector<uint8_t> bytes_;
};

class Attribute final : public SDKObject<IAttribute> {
 public:
  explicit Attribute(senc::StoredAttribute a) : a_(std::move(a)) {}
  SDKResult GetCode(uint32_t* code) override {
    if (!code) return SDK_E_ARGUMENT;
    *code = a_.code;
    return SDK_OK;
  }
  // The text is converted again on each call. The mask worked out from the text is dropped here,
  // as GetPartMask returns the stored one.
  SDKResult GetValue(SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    uint64_t mask = 0;
    return StoredValueToAny(a_.kind, a_.text, out, &mask);
  }
  SDKResult GetPartMask(uint64_t* mask) override {
    if (!mask) return SDK_E_ARGUMENT;
    *mask = a_.mask;
    return SDK_OK;
  }

 private:
  senc::StoredAttribute a_;
};

class AttributeCollection final : public SDKObject<IAttributeCollection> {
 public:
  explicit AttributeCollection(std::vector<senc::StoredAttribute> a) : a_(std::move(a)) {}
  SDKResult GetCount(uint32_t* count) override {
    if (!count) return SDK_E_ARGUMENT;
    *count = static_cast<uint32_t>(a_.size());
    return SDK_OK;
  }
  SDKResult GetAttribute(uint32_t index, IAttribute** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // An index past the end has its own result code, different from the one for an attribute code
    // the feature lacks.
    if (index >= a_.size()) return static_cast<SDKResult>(0x80000022u);
    *out = SDKMakeRef<Attribute>(a_[index]).Detach();
    return SDK_OK;
  }
  // A linear search that returns the first match; if a code were stored twice, the later ones
  // could be reached by index only.
  SDKResult GetAttributeByCode(uint32_t code, IAttribute** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    for (const senc::StoredAttribute& a : a_)
      if (a.code == code) {
        *out = SDKMakeRef<Attribute>(a).Detach();
        return SDK_OK;
      }
    return SDK_E_NOT_FOUND;
  }

 private:
  std::vector<senc::StoredAttribute> a_;
};

SDKRefPtr<IFeatureDataset> DatasetById(Workspace* ws, int64_t id);

// A complete copy of one feature, filled by LoadFeature. After construction its getters no longer
// touch SQLite and need no lock; GetDataset looks through the rows held in memory.
class Feature final : public SDKObject<IFeature> {
 public:
  Feature(Workspace* ws, ObjectID id, uint32_t classCode, GeometryData g,
          std::array<int32_t, 4> env, std::vector<senc::StoredAttribute> attrs)
      : ws_(WorkspaceRef(ws)), wsImpl_(ws), id_(id), class_(classCode), g_(std::move(g)),
        env_(env), attrs_(std::move(attrs)) {}
  SDKResult GetObjectID(ObjectID* out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = id_;
    return SDK_OK;
  }
  SDKResult GetClassCode(uint32_t* code) override {
    if (!code) return SDK_E_ARGUMENT;
    *code = class_;
    return SDK_OK;
  }
  SDKResult GetAttributes(IAttributeCollection** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<AttributeCollection>(attrs_).Detach();
    return SDK_OK;
  }
  SDKResult GetGeometry(IGeometry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = geometry::MakeGeometry(g_, env_).Detach();
    return SDK_OK;
  }
  // The dataset number is the second half of the object id. Each call makes a new dataset object,
  // so two calls give different pointers for the same cell.
  SDKResult GetDataset(IFeatureDataset** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = DatasetById(wsImpl_, id_.second).Detach();
    return *out ? SDK_OK : SDK_E_NOT_FOUND;
  }
  SDKResult GetEnvelope(IEnvelope** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = geometry::MakeEnvelope(env_).Detach();
    return SDK_OK;
  }

 private:
  SDKRefPtr<IWorkspace> ws_;  // keeps wsImpl_ alive
  Workspace* wsImpl_;
  // The pair (feature row id, dataset row id). Workspace::GetFeature checks both halves.
  ObjectID id_;
  uint32_t class_;
  GeometryData g_;
  std::array<int32_t, 4> env_;
  std::vector<senc::StoredAttribute> attrs_;
};

SDKRefPtr<IFeature> LoadFeature(Workspace* ws, int64_t featureId);

// Holds just the ids and loads a feature at each step, so a query over a large cell does not
// decode every geometry up front. The lock is taken per step and not for the whole enumeration.
class EnumFeature final : public SDKObject<IEnumFeature> {
 public:
  EnumFeature(Workspace* ws, std::vector<int64_t> ids)
      : ws_(WorkspaceRef(ws)), wsImpl_(ws), ids_(std::move(ids)) {}
  SDKResult Reset() override {
    next_ = 0;
    return SDK_OK;
  }
  SDKResult Next(IFeature** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (next_ >= ids_.size()) return SDK_E_NOT_FOUND;
    // The position moves on before the load is known to have worked, so after SDK_E_LOAD the next
    // call continues with the following feature instead of failing on the same one for ever.
    SDKRefPtr<IFeature> f = LoadFeature(wsImpl_, ids_[next_++]);
    if (!f) return SDK_E_LOAD;
    *out = f.Detach();
    return SDK_OK;
  }

 private:
  SDKRefPtr<IWorkspace> ws_;
  // Used for the calls that IWorkspace does not offer; valid because ws_ holds the same object.
  Workspace* wsImpl_;
  std::vector<int64_t> ids_;
  size_t next_ = 0;
};

std::vector<int64_t> QueryFeatureIds(Workspace* ws, int64_t datasetId,
                                     const std::optional<std::array<int32_t, 4>>& b);

// One cell. It keeps its own copy of the row, so it stays usable apart from the list it was made
// from, and goes back to the workspace for features.
class FeatureDataset final : public SDKObject<IFeatureDataset> {
 public:
  FeatureDataset(Workspace* ws, DatasetRow row)
      : ws_(WorkspaceRef(ws)), wsImpl_(ws), row_(std::move(row)) {}
  SDKResult GetName(SDKString* out) override {
    std::u16string w = W(row_.name);
    return SDKStringCreateW(out, w.data(), static_cast<uint32_t>(w.size()));
  }
  // Dates that do not parse return SDK_EMPTY and leave the output untouched. A partly known date
  // comes out as the first day or month it could mean, with no sign here of which parts were
  // missing.
  SDKResult GetProperty(uint32_t property, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    int64_t t = 0;
    uint64_t mask = 0;
    switch (property) {
      case kPropName: SetAnyString(out, row_.name); return SDK_OK;
      // Edition and update are cut to 16 bits here, whereas the workspace's dataset catalogue
      // gives the same two numbers as 32-bit values.
      case kPropDatasetEdition: SetAnyUnsigned(out, SDK_ANY_UINT16, row_.edition & 0xFFFF); return SDK_OK;
      case kPropDatasetUpdate: SetAnyUnsigned(out, SDK_ANY_UINT16, row_.update & 0xFFFF); return SDK_OK;
      case kPropIssueDate:
        if (!ParseDate(row_.issueDate, t, mask)) return SDK_EMPTY;
        SetAnyTime(out, t);
        return SDK_OK;
      case kPropUpdateDate:
        if (!ParseDate(row_.updateDate, t, mask)) return SDK_EMPTY;
        SetAnyTime(out, t);
        return SDK_OK;
      case kPropScale: SetAnyUnsigned(out, SDK_ANY_UINT32, static_cast<uint32_t>(row_.scale)); return SDK_OK;
      case kPropProductSpec: SetAnyUnsigned(out, SDK_ANY_UINT32, static_cast<uint32_t>(row_.prsp)); return SDK_OK;
      case kPropProducerCode: SetAnyString(out, row_.producer); return SDK_OK;
      case kPropAgency: SetAnyUnsigned(out, SDK_ANY_UINT32, static_cast<uint32_t>(row_.agency)); return SDK_OK;
      default: return SDK_E_NOT_FOUND;
    }
  }
  SDKResult GetWorkspace(IWorkspace** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<IWorkspace>(ws_).Detach();
    return SDK_OK;
  }
  // Cells exist as table rows, so there are no file bytes to give out; RawDataset is the kind that
  // has content.
  SDKResult GetContent(const uint8_t**, uint64_t*) override {
    return static_cast<SDKResult>(0x80000026u);
  }
  SDKResult GetId(uint32_t* id) override {
    if (!id) return SDK_E_ARGUMENT;
    *id = static_cast<uint32_t>(row_.id);
    return SDK_OK;
  }
  SDKResult GetEnvelope(IEnvelope** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = geometry::MakeEnvelope(row_.env).Detach();
    return SDK_OK;
  }
  SDKResult GetGeometry(IGeometry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // Decoded afresh for each caller. A damaged blob shows up here as SDK_E_FORMAT, not when the
    // database is opened.
    auto g = geometry::DecodeGeometry(row_.coverage);
    if (!g) return SDK_E_FORMAT;
    *out = geometry::MakeGeometry(std::move(*g)).Detach();
    return SDK_OK;
  }
  // The filter works by envelope: features are chosen where their box touches the filter's box,
  // without comparing shapes. Both numbers must be zero. No match is reported as SDK_E_NOT_FOUND
  // with a null enumerator, so callers never get an empty one.
  SDKResult GetFeatures(IGeometry* filter, uint32_t a, uint32_t b, IEnumFeature** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (a || b) return SDK_E_ARGUMENT;
    std::optional<std::array<int32_t, 4>> bounds;
    // Assigning inside the condition keeps a null filter, which means the whole cell, apart from a
    // filter that cannot be read, which is an error.
    if (filter && !(bounds = FilterBounds(filter))) return SDK_E_ARGUMENT;
    std::vector<int64_t> ids = QueryFeatureIds(wsImpl_, row_.id, bounds);
    if (ids.empty()) return SDK_E_NOT_FOUND;
    *out = SDKMakeRef<EnumFeature>(wsImpl_, std::move(ids)).Detach();
    return SDK_OK;
  }

 private:
  SDKRefPtr<IWorkspace> ws_;
  Workspace* wsImpl_;
  DatasetRow row_;
};

// Unlike the feature enumerator it holds finished objects. Next hands out an extra reference and
// keeps its own, so Reset can go through the same objects again.
class EnumDataset final : public SDKObject<IEnumDataset> {
 public:
  explicit EnumDataset(std::vector<SDKRefPtr<IDataset>> items) : items_(std::move(items)) {}
  SDKResult Reset() override {
    next_ = 0;
    return SDK_OK;
  }
  SDKResult Next(IDataset** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (next_ >= items_.size()) return SDK_E_NOT_FOUND;
    *out = SDKRefPtr<IDataset>(items_[next_++]).Detach();
    return SDK_OK;
  }

 private:
  std::vector<SDKRefPtr<IDataset>> items_;
  size_t next_ = 0;
};

// Catalogue entries are property tables.
using Properties = std::map<uint32_t, SDKAnyHandler>;

class CatalogEntry final : public SDKObject<ICatalogEntry> {
 public:
  explicit CatalogEntry(Properties p) : p_(std::move(p)) {}
  SDKResult GetProperty(uint32_t property, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    auto it = p_.find(property);
    if (it == p_.end()) return SDK_E_NOT_FOUND;
    return SDKAnyDuplicate(out, it->second.Get());
  }

 private:
  Properties p_;
};

// Shares the list with the catalogue and its other enumerators and has just its own position. The
// list is const, so it can outlive the catalogue and be read from several enumerators without
// copying.
class EnumCatalogEntry final : public SDKObject<IEnumCatalogEntry> {
 public:
  explicit EnumCatalogEntry(std::shared_ptr<const std::vector<Properties>> e)
      : e_(std::move(e)) {}
  SDKResult Reset() override {
    next_ = 0;
    return SDK_OK;
  }
  SDKResult Next(ICatalogEntry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // The end of the list is signalled as SDK_E_NOT_FOUND, as in the other enumerators here.
    if (next_ >= e_->size()) return SDK_E_NOT_FOUND;
    *out = SDKMakeRef<CatalogEntry>((*e_)[next_++]).Detach();
    return SDK_OK;
  }

 private:
  std::shared_ptr<const std::vector<Properties>> e_;
  size_t next_ = 0;
};

class Catalog final : public SDKObject<ICatalog> {
 public:
  explicit Catalog(std::vector<Properties> e)
      : e_(std::make_shared<const std::vector<Properties>>(std::move(e))) {}
  SDKResult GetEntries(uint32_t arg, IEnumCatalogEntry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (arg != 1) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<EnumCatalogEntry>(e_).Detach();
    return SDK_OK;
  }

 private:
  std::shared_ptr<const std::vector<Properties>> e_;
};

class ListedValue final : public SDKObject<IClassListedValue> {
 public:
  explicit ListedValue(std::string text) : text_(std::move(text)) {}
  SDKResult GetProperty(uint32_t property, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (property != 1) return SDK_E_NOT_FOUND;
    SetAnyString(out, text_);
    return SDK_OK;
  }

 private:
  std::string text_;
};

// Serves both an object class and an attribute class; attribute_ says which, and QueryInterface
// adjusts what the object admits to.
class Class final : public SDKObject<IClass, IAttributeClass> {
 public:
  Class(std::shared_ptr<Store> store, bool attribute, uint32_t code, std::string acronym,
        std::string name, std::string type)
      : store_(std::move(store)), attribute_(attribute), code_(code),
        acronym_(std::move(acronym)), name_(std::move(name)), type_(std::move(type)) {}
  SDKResult QueryInterface(const SDKInterfaceId& id, ISDKComponent** out) override {
    // The C++ type always implements IAttributeClass, so the base lookup would find it for object
    // classes too. Refusing it here lets callers use the query as a test for an attribute class.
    if (!attribute_ && id == SDKMakeInterfaceId(IAttributeClass::kName)) {
      if (out) *out = nullptr;
      return out ? SDK_E_NOT_IMPLEMENTED : SDK_E_ARGUMENT;
    }
    return SDKObject::QueryInterface(id, out);
  }
  SDKResult GetProperty(uint32_t property, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (property == 1) SetAnyString(out, name_);
    else if (property == 2) SetAnyString(out, acronym_);
    else if (property == 3) SetAnyUnsigned(out, SDK_ANY_UINT32, code_);
    else return SDK_E_NOT_FOUND;
    return SDK_OK;
  }
  // E (enumerated) and L (list) are the S-57 types whose values come from a list of meanings, and
  // they give 2. Other types give 1, as do object classes, whose type text is empty.
  SDKResult GetValueKind(uint32_t* kind) override {
    if (!kind) return SDK_E_ARGUMENT;
    *kind = type_ == "E" || type_ == "L" ? 2 : 1;
    return SDK_OK;
  }
  SDKResult GetListedValue(uint64_t value, IClassListedValue** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // The guard is declared before the statement, so the statement is finalised while the mutex is
    // still held. The other queries in this code depend on the same order.
    std::lock_guard<std::mutex> guard(store_->lock);
    senc::Stmt s = senc::Prepare(store_->db.get(),
                                 "SELECT meaning FROM listed_value WHERE code=? AND id=?");
    if (!s) return SDK_E_INTERNAL;
    sqlite3_bind_int64(s.get(), 1, code_);
    // SQLite integers are signed 64-bit, hence the cast; a value above INT64_MAX would be looked
    // up as a negative id.
    sqlite3_bind_int64(s.get(), 2, static_cast<int64_t>(value));
    if (sqlite3_step(s.get()) != SQLITE_ROW) return SDK_E_NOT_FOUND;
    *out = SDKMakeRef<ListedValue>(ColumnText(s.get(), 0)).Detach();
    return SDK_OK;
  }

 private:
  std::shared_ptr<Store> store_;
  bool attribute_;
  uint32_t code_;
  std::string acronym_, name_, type_;
};

class ClassCatalog final : public SDKObject<IClassCatalog> {
 public:
  explicit ClassCatalog(std::shared_ptr<Store> store) : store_(std::move(store)) {}
  SDKResult GetClass(uint32_t kind, uint32_t code, IClass** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (kind > 1) return SDK_E_ARGUMENT;
    std::lock_guard<std::mutex> guard(store_->lock);
    // The object class query selects an empty text as its third column, so both queries have the
    // same shape and the code below can read either one.
    senc::Stmt s = senc::Prepare(
        store_->db.get(), kind == 0 ? "SELECT acronym, name, '' FROM object_class WHERE code=?"
                                    : "SELECT acronym, name, type FROM attribute_class WHERE code=?");
    if (!s) return SDK_E_INTERNAL;
    sqlite3_bind_int64(s.get(), 1, code);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return SDK_E_NOT_FOUND;
    auto* c = new Class(store_, kind == 1, code, ColumnText(s.get(), 0), ColumnText(s.get(), 1),
                        ColumnText(s.get(), 2));
    // This count becomes the caller's reference. Class has two interface bases, so the cast to
    // IClass is spelled out to pick the right one.
    c->AddRef();
    *out = static_cast<IClass*>(c);
    return SDK_OK;
  }

 private:
  std::shared_ptr<Store> store_;
};

// Selection options for GetDatasets. Values are converted when set, so a wrong type is reported to
// the caller who set it and not in the middle of a later query.
class QueryParameters final : public SDKObject<IQueryParameters> {
 public:
  SDKResult SetParameter(uint32_t index, const SDKAny* value) override {
    if (!value) return SDK_E_POINTER;
    if (index != kQueryParamSelection) return SDK_E_ARGUMENT;
    SDKAnyHandler v;
    SDKResult r = SDKAnyChangeType(v.Get(), value, SDK_ANY_INT64);
    if (SDKFailed(r)) return r;
    // Reached only after a successful conversion, so a refused value leaves the earlier setting in
    // place.
    params_[index] = v;
    return SDK_OK;
  }
  SDKResult GetParameter(uint32_t index, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    auto it = params_.find(index);
    if (it == params_.end()) return SDK_E_NOT_FOUND;
    return SDKAnyDuplicate(out, it->second.Get());
  }
  int64_t Selection() const {
    auto it = params_.find(kQueryParamSelection);
    return it == params_.end() ? kSelectByIntersection | kOrderByName : it->second.Get()->value.i64;
  }

 private:
  std::map<uint32_t, SDKAnyHandler> params_;
};

class WorkspaceConfiguration final : public SDKObject<IWorkspaceConfiguration> {
 public:
  SDKResult SetParameter(uint32_t index, const SDKAny* value) override {
    if (!value) return SDK_E_POINTER;
    if (index != kConfigRootPath) return SDK_E_ARGUMENT;
    // No conversion is tried: the path must already be a string with a value.
    if (value->type != SDK_ANY_STRING || !value->value.str) return SDK_E_TYPE;
    root_ = base::SDKNativePath(SDKStringText(value->value.str));
    return SDK_OK;
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// Entry point for opening databases. It also remembers the store of the last successful open,
// because OpenCatalog has no workspace argument and reads the producers from there.
class WorkspaceFactory final : public SDKObject<IWorkspaceFactory, IWorkspaceFactoryUtil> {
 public:
  SDKResult CreateConfiguration(IWorkspaceConfiguration** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<WorkspaceConfiguration>().Detach();
    return SDK_OK;
  }
  SDKResult Open(IWorkspaceConfiguration* config, IWorkspace** out) override;
  SDKResult CreateQueryParameters(IQueryParameters** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<QueryParameters>().Detach();
    return SDK_OK;
  }
  // Arguments come latitude first, while points and envelopes are stored longitude first.
  SDKResult CreateRectangle(int32_t minLat, int32_t minLon, int32_t maxLat, int32_t maxLon,
                            IGeometry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // Only the latitudes have to be in order. A minLon greater than maxLon is valid and means a
    // rectangle crossing 180 degrees.
    if (minLat > maxLat) return SDK_E_ARGUMENT;
    // The corners run anticlockwise from the south-west, and the first point is not repeated at
    // the end.
    GeometryData ring{geometry::kGeomRing,
                      {{minLon, minLat, 0}, {maxLon, minLat, 0}, {maxLon, maxLat, 0},
                       {minLon, maxLat, 0}},
                      {}};
    // The envelope is passed along because the corners cannot settle it: edges at 170E and 170W
    // fit both a 20 degree box over 180 and a 340 degree box the other way round. West greater
    // than east picks the first.
    GeometryData poly{geometry::kGeomPolygon, {}, {ring}};
    *out = geometry::MakeGeometry(std::move(poly), std::array<int32_t, 4>{minLon, minLat,
                                                                          maxLon, maxLat})
               .Detach();
    return SDK_OK;
  }
  SDKResult OpenCatalog(uint32_t kind, ICatalog** out) override;
  // The producer codes the last opened workspace holds (for OpenCatalog).
  std::shared_ptr<Store> store;
};

// Answers requests over one store. It holds the factory for GetFactory, and since the factory
// holds a store but no workspace, the references do not form a loop.
class Workspace final : public SDKObject<IWorkspace> {
 public:
  Workspace(SDKRefPtr<WorkspaceFactory> factory, std::shared_ptr<Store> store)
      : factory_(std::move(factory)), store_(std::move(store)) {}

  Store& store() { return *store_; }
  const std::shared_ptr<Store>& storePtr() { return store_; }

  SDKResult GetFactory(IWorkspaceFactory** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<IWorkspaceFactory>(factory_).Detach();
    return SDK_OK;
  }
  SDKResult GetCatalog(uint32_t kind, ICatalog** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (kind != kCatalogDatasets) return SDK_E_NOT_SUPPORTED;
    std::vector<Properties> entries;
    // Built from the rows read at open, so no lock is needed and the entries follow their name
    // order.
    for (const DatasetRow& d : store_->datasets) {
      Properties p;
      p[kPropName].SetString(W(d.name));
      SetAnyUnsigned(p[kPropEntryEdition].Get(), SDK_ANY_UINT32, static_cast<uint32_t>(d.edition));
      SetAnyUnsigned(p[kPropEntryUpdate].Get(), SDK_ANY_UINT32, static_cast<uint32_t>(d.update));
      entries.push_back(std::move(p));
    }
    *out = SDKMakeRef<Catalog>(std::move(entries)).Detach();
    return SDK_OK;
  }
  SDKResult GetDatasets(IGeometry* filter, IQueryParameters* params, IEnumDataset** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    std::optional<std::array<int32_t, 4>> bounds;
    // As in FeatureDataset::GetFeatures, an unreadable filter is an error and not the same as
    // having no filter.
    if (filter && !(bounds = FilterBounds(filter))) return SDK_E_ARGUMENT;
    int64_t selection = kSelectByIntersection | kOrderByName;
    if (params) {
      SDKAnyHandler v;
      // Read through the interface, since the caller may pass another implementation whose value
      // has a different type. If the parameter is missing or does not convert, the default
      // selection stays.
      if (SDKSucceeded(params->GetParameter(kQueryParamSelection, v.Get())) &&
          SDKSucceeded(SDKAnyChangeType(v.Get(), v.Get(), SDK_ANY_INT64)))
        selection = v.Get()->value.i64;
    }
    std::vector<const DatasetRow*> rows;
    for (const DatasetRow& d : store_->datasets) {
      if (bounds) {
        // With the intersection flag a cell is kept if its envelope touches the filter's. Without
        // it the cell must hold the centre of the filter, which picks the cells under the middle
        // of a view. Both tests use envelopes and not the coverage shape, so a cell may be
        // returned that has no data at the place asked for.
        if (selection & kSelectByIntersection) {
          if (!Meets(d.env, *bounds)) continue;
        } else {
          auto [x, y] = Centre(*bounds);
          if (!Holds(d.env, x, y)) continue;
        }
      }
      // Pointers into the store's list are fine here, because the list does not change after
      // opening.
      rows.push_back(&d);
    }
    // The rows are already in name order, so the name flag needs no sort. Without it they are
    // ordered by rising scale number, and the stable sort keeps names in order within a scale: A
    // 50000, B 12000, C 50000 become B, A, C.
    if (!(selection & kOrderByName))
      std::stable_sort(rows.begin(), rows.end(),
                       [](const DatasetRow* a, const DatasetRow* b) { return a->scale < b->scale; });
    if (rows.empty()) return SDK_E_NOT_FOUND;
    std::vector<SDKRefPtr<IDataset>> items;
    for (const DatasetRow* d : rows) items.push_back(SDKRefPtr<IDataset>(new FeatureDataset(this, *d)));
    *out = SDKMakeRef<EnumDataset>(std::move(items)).Detach();
    return SDK_OK;
  }
  // Cells are tried first, so a raw file with the same name as a cell cannot be reached this way.
  SDKResult GetDatasetByName(const SDKString* name, IDataset** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (!name) return SDK_E_POINTER;
    std::string wanted = kovren::util::Utf16ToUtf8(SDKStringText(name));
    for (const DatasetRow& d : store_->datasets)
      if (kovren::util::AnsiSameText(d.name, wanted)) {
        *out = SDKRefPtr<IDataset>(new FeatureDataset(this, d)).Detach();
        return SDK_OK;
      }
    // Taken only now, because the search through the cells reads unchanging memory and this part
    // uses the connection.
    std::lock_guard<std::mutex> guard(store_->lock);
    senc::Stmt s = senc::Prepare(store_->db.get(), "SELECT name, data FROM rawfile WHERE name=?");
    if (!s) return SDK_E_INTERNAL;
    sqlite3_bind_text(s.get(), 1, wanted.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return SDK_E_NOT_FOUND;
    // The blob belongs to the statement and is gone once that is finalised, so it is copied. The
    // pointer is fetched before the length, the order SQLite advises. For an empty blob SQLite
    // gives null and length 0, which makes an empty vector.
    const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 1));
    std::vector<uint8_t> bytes(b, b + sqlite3_column_bytes(s.get(), 1));
    *out = SDKMakeRef<RawDataset>(SDKRefPtr<IWorkspace>(this), ColumnText(s.get(), 0),
                                  std::move(bytes))
               .Detach();
    return SDK_OK;
  }
  SDKResult GetFeature(const ObjectID& id, IFeature** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // This value is refused without a query, so it can never name a stored feature.
    if (id.first == 0xFFFFFFFF) return SDK_E_NOT_FOUND;
    SDKRefPtr<IFeature> f = LoadFeature(this, id.first);
    ObjectID got;
    // The load goes by the first half of the id alone, so the second half is checked afterwards.
    // If feature 812 belongs to dataset 3, asking for (812, 4) finds nothing instead of returning
    // a feature from the wrong cell.
    if (!f || SDKFailed(f->GetObjectID(&got)) || got.second != id.second) return SDK_E_NOT_FOUND;
    *out = f.Detach();
    return SDK_OK;
  }
  // The first argument is ignored; the same catalogue serves object and attribute classes, told
  // apart in GetClass.
  SDKResult GetClassCatalog(uint32_t, IClassCatalog** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<ClassCatalog>(store_).Detach();
    return SDK_OK;
  }

 private:
  SDKRefPtr<WorkspaceFactory> factory_;
  std::shared_ptr<Store> store_;
};

SDKRefPtr<IWorkspace> WorkspaceRef(Workspace* w) { return SDKRefPtr<IWorkspace>(w); }

// Gives a null reference for an unknown id, which Feature::GetDataset turns into SDK_E_NOT_FOUND.
SDKRefPtr<IFeatureDataset> DatasetById(Workspace* ws, int64_t id) {
  for (const DatasetRow& d : ws->store().datasets)
    if (d.id == id) return SDKRefPtr<IFeatureDataset>(new FeatureDataset(ws, d));
  return {};
}

// Reads one feature row and its attributes with the two cached statements, and copies everything
// into a new Feature before the lock is released. Returns null when a statement cannot be
// prepared, the id is unknown or the geometry does not decode; callers choose the error code.
SDKRefPtr<IFeature> LoadFeature(Workspace* ws, int64_t featureId) {
  Store& st = ws->store();
  std::lock_guard<std::mutex> guard(st.lock);
  // A failed prepare leaves the pointer null, so the next load tries again.
  if (!st.featureRow)
    st.featureRow = senc::Prepare(st.db.get(),
                                  "SELECT dataset_id, class_code, geometry, west, south, east, north "
                                  "FROM feature WHERE id=?");
  if (!st.featureAttributes)
    st.featureAttributes = senc::Prepare(
        st.db.get(), "SELECT code, kind, value, mask FROM attribute WHERE feature_id=? ORDER BY code");
  if (!st.featureRow || !st.featureAttributes) return {};
  sqlite3_stmt* fs = st.featureRow.get();
  sqlite3_stmt* as = st.featureAttributes.get();
  // Reset when this load ends, whichever way.
  struct Reset {
    sqlite3_stmt* a;
    sqlite3_stmt* b;
    // This object is declared after the guard and so is destroyed before it: the shared statements
    // are reset while the mutex is still held. The reset also ends the read they would otherwise
    // keep open, and is needed before the next load can bind a new id.
    ~Reset() {
      sqlite3_reset(a);
      sqlite3_reset(b);
    }
  } reset{fs, as};
  // Wraps the cached handles with the get() that Stmt has but without ownership, so leaving the
  // function does not finalise them.
  struct Borrowed {
    sqlite3_stmt* s;
    sqlite3_stmt* get() const { return s; }
  } f{fs}, a{as};
  sqlite3_bind_int64(f.get(), 1, featureId);
  if (sqlite3_step(f.get()) != SQLITE_ROW) return {};
  const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(f.get(), 2));
  auto g = geometry::DecodeGeometry({b, static_cast<size_t>(sqlite3_column_bytes(f.get(), 2))});
  if (!g) return {};
  std::array<int32_t, 4> env{};
  // Columns 3 to 6 are west, south, east and north, the order the box helpers expect.
  for (int i = 0; i < 4; ++i) env[i] = sqlite3_column_int(f.get(), 3 + i);
  std::vector<senc::StoredAttribute> attrs;
  sqlite3_bind_int64(a.get(), 1, featureId);
  while (sqlite3_step(a.get()) == SQLITE_ROW)
    attrs.push_back({static_cast<uint32_t>(sqlite3_column_int64(a.get(), 0)),
                     static_cast<uint16_t>(sqlite3_column_int(a.get(), 1)), ColumnText(a.get(), 2),
                     static_cast<uint64_t>(sqlite3_column_int64(a.get(), 3))});
  // The feature statement has not been stepped since its row was found, so its columns can still
  // be read after the attribute loop, which runs on the other statement.
  ObjectID id{static_cast<uint32_t>(featureId),
              static_cast<uint32_t>(sqlite3_column_int64(f.get(), 0))};
  return SDKRefPtr<IFeature>(new Feature(ws, id,
                                         static_cast<uint32_t>(sqlite3_column_int64(f.get(), 1)),
                                         std::move(*g), env, std::move(attrs)));
}

// Without bounds, lists every feature of the dataset; with them, those whose stored envelope
// touches the box. The lock is released on return, before the features themselves are loaded.
std::vector<int64_t> QueryFeatureIds(Workspace* ws, int64_t datasetId,
                                     const std::optional<std::array<int32_t, 4>>& b) {
  Store& st = ws->store();
  std::lock_guard<std::mutex> guard(st.lock);
  // A set, because one feature can be found more than once: an envelope crossing 180 degrees has
  // two index rows, and a filter crossing it runs the query twice. It also returns the ids in
  // ascending order, so an enumeration has a fixed order.
  std::set<int64_t> ids;
  if (!b) {
    senc::Stmt s = senc::Prepare(st.db.get(), "SELECT id FROM feature WHERE dataset_id=?");
    if (!s) return {};
    sqlite3_bind_int64(s.get(), 1, datasetId);
    while (sqlite3_step(s.get()) == SQLITE_ROW) ids.insert(sqlite3_column_int64(s.get(), 0));
    return {ids.begin(), ids.end()};
  }
  // Two boxes overlap when each starts before the other ends: ?1 and ?2 are the filter's west and
  // east, ?3 and ?4 its south and north. The join is there because the envelope index does not
  // carry the dataset.
  senc::Stmt s = senc::Prepare(
      st.db.get(),
      "SELECT e.feature_id FROM feature_env e JOIN feature f ON f.id=e.feature_id "
      "WHERE e.west<=?2 AND e.east>=?1 AND e.south<=?4 AND e.north>=?3 AND f.dataset_id=?5");
  if (!s) return {};
  for (const Span& span : Split((*b)[0], (*b)[2])) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the second
    // longitude piece would fail without this. On the first pass it does nothing.
    sqlite3_reset(s.get());
    sqlite3_bind_int64(s.get(), 1, span.first);
    sqlite3_bind_int64(s.get(), 2, span.second);
    sqlite3_bind_int64(s.get(), 3, (*b)[1]);
    sqlite3_bind_int64(s.get(), 4, (*b)[3]);
    sqlite3_bind_int64(s.get(), 5, datasetId);
    while (sqlite3_step(s.get()) == SQLITE_ROW) ids.insert(sqlite3_column_int64(s.get(), 0));
  }
  return {ids.begin(), ids.end()};
}

// Reads root.cat, opens the file it names and loads the dataset rows. The output is set only on
// success. No lock is taken, as nothing else can see the store yet.
SDKResult OpenStore(const std::string& folder, std::shared_ptr<Store>& out) {
  auto cat = senc::ReadCatalogueFile(folder);
  // A failed read alone does not say why, so the file's presence is tested: a folder without
  // root.cat gives SDK_E_NOT_EXIST, and one whose root.cat is there but cannot be read gives
  // SDK_E_FORMAT.
  if (!cat) return ::access((folder + "/" + senc::kCatalogueFile).c_str(), F_OK) == 0
                       ? SDK_E_FORMAT
                       : SDK_E_NOT_EXIST;
  auto db = senc::OpenReadOnly(folder + "/" + cat.value().database);
  if (!db) return SDK_E_FORMAT;
  auto st = std::make_shared<Store>();
  st->db = std::move(db.value());
  st->folder = folder;
  st->catalogue = cat.value();
  // The order by name matters beyond this query: GetDatasets treats the list as already sorted by
  // name, and its sort by scale depends on that for ties.
  senc::Stmt s = senc::Prepare(st->db.get(),
                               "SELECT id, name, edition, update_no, issue_date, update_date, prsp, "
                               "agency, producer, scale, west, south, east, north, coverage "
                               "FROM dataset ORDER BY name");
  if (!s) return SDK_E_FORMAT;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    DatasetRow d;
    d.id = sqlite3_column_int64(s.get(), 0);
    d.name = ColumnText(s.get(), 1);
    d.edition = sqlite3_column_int64(s.get(), 2);
    d.update = sqlite3_column_int64(s.get(), 3);
    d.issueDate = ColumnText(s.get(), 4);
    d.updateDate = ColumnText(s.get(), 5);
    d.prsp = sqlite3_column_int64(s.get(), 6);
    d.agency = sqlite3_column_int64(s.get(), 7);
    d.producer = ColumnText(s.get(), 8);
    d.scale = sqlite3_column_int64(s.get(), 9);
    for (int i = 0; i < 4; ++i) d.env[i] = sqlite3_column_int(s.get(), 10 + i);
    // Copied into the row because the next step invalidates the blob; a NULL or empty coverage
    // becomes an empty vector.
    const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 14));
    d.coverage.assign(b, b + sqlite3_column_bytes(s.get(), 14));
    st->datasets.push_back(std::move(d));
  }
  out = std::move(st);
  return SDK_OK;
}

SDKResult WorkspaceFactory::Open(IWorkspaceConfiguration* config, IWorkspace** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  // The root path is not part of the interface, so a configuration made by CreateConfiguration is
  // required. The cast gives null both for a null argument and for a foreign implementation, and
  // both return SDK_E_POINTER.
  auto* cfg = dynamic_cast<WorkspaceConfiguration*>(config);
  if (!cfg) return SDK_E_POINTER;
  if (cfg->Root().empty()) return SDK_E_NOT_INITIALIZED;
  // Trailing slashes are dropped so that file names can be joined with one: "/charts/aio//"
  // becomes "/charts/aio". The size test keeps a bare "/" from turning into an empty path.
  std::string folder = cfg->Root();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::shared_ptr<Store> st;
  SDKResult r = OpenStore(folder, st);
  if (SDKFailed(r)) return r;
  // Replaces the store of an earlier open, whose workspaces carry on with their own reference. A
  // failed open has returned by now and leaves the earlier store in place. The factory's reference
  // also keeps this database open after its workspace is released.
  store = st;
  *out = SDKRefPtr<IWorkspace>(new Workspace(SDKRefPtr<WorkspaceFactory>(this), st)).Detach();
  return SDK_OK;
}

SDKResult WorkspaceFactory::OpenCatalog(uint32_t kind, ICatalog** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (kind != kCatalogProducerCodes) return SDK_E_NOT_SUPPORTED;
  // The producers come from an opened database, so Open has to succeed once before this call.
  if (!store) return SDK_E_NOT_INITIALIZED;
  // Entries are gathered in memory in full, so the catalogue returned needs neither the lock nor
  // the statement.
  std::vector<Properties> entries;
  std::lock_guard<std::mutex> guard(store->lock);
  senc::Stmt s = senc::Prepare(store->db.get(), "SELECT token, agency, name FROM producer ORDER BY token");
  if (!s) return SDK_E_INTERNAL;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    Properties p;
    p[kPropProducerCode].SetString(W(ColumnText(s.get(), 0)));
    SetAnyUnsigned(p[kPropAgency].Get(), SDK_ANY_UINT32,
                   static_cast<uint32_t>(sqlite3_column_int64(s.get(), 1)));
    p[kPropName].SetString(W(ColumnText(s.get(), 2)));
    entries.push_back(std::move(p));
  }
  *out = SDKMakeRef<Catalog>(std::move(entries)).Detach();
  return SDK_OK;
}

}  // namespace

// Turns the stored text into a typed value. Each case parses before it writes, so a text that does
// not parse leaves the output as it was. The mask is zero except for dates, where it holds the
// parts that were present.
SDKResult StoredValueToAny(uint16_t kind, const std::string& text, SDKAny* out, uint64_t* mask) {
  if (!out || !mask) return SDK_E_ARGUMENT;
  *mask = 0;
  switch (kind) {
    case SDK_ANY_STRING: SetAnyString(out, text); return SDK_OK;
    case SDK_ANY_UINT16: {
      auto v = kovren::util::ParseUInt32(text);
      // The parser accepts 32-bit numbers, so 70000 would pass it and then not fit the kind; the
      // limit is checked separately.
      if (!v || *v > 0xFFFF) return SDK_E_FORMAT;
      SetAnyUnsigned(out, SDK_ANY_UINT16, *v);
      return SDK_OK;
    }
    case SDK_ANY_INT32: {
      auto v = kovren::util::ParseInt32(text);
      if (!v) return SDK_E_FORMAT;
      // Goes through uint32_t so that a negative number is not sign-extended into the 64-bit
      // field: -1 is stored as 0xFFFFFFFF with the upper half zero.
      SetAnyUnsigned(out, SDK_ANY_INT32, static_cast<uint32_t>(*v));
      return SDK_OK;
    }
    case SDK_ANY_DOUBLE: {
      auto v = kovren::util::ParseDouble(text);
      if (!v) return SDK_E_FORMAT;
      SDKAnyClear(out);
      out->type = SDK_ANY_DOUBLE;
      out->value.f64 = *v;
      return SDK_OK;
    }
    case SDK_ANY_ARRAY: {
      // "1,3" gives a one-dimensional array holding 1 and 3. Blanks around an item are trimmed
      // before it is parsed.
      std::vector<std::string> items = kovren::util::Split(text, ',', true);
      uint32_t n = static_cast<uint32_t>(items.size());
      SDKArray* a = nullptr;
      SDKResult r = SDKArrayCreate(SDK_ANY_UINT16, 1, &n, &a);
      if (SDKFailed(r)) return r;
      for (uint32_t i = 0; i < n; ++i) {
        auto v = kovren::util::ParseUInt32(kovren::util::Trim(items[i]));
        if (!v || *v > 0xFFFF) {
          // The output does not own the array until the end of this case, so an item that fails
          // must free it here.
          SDKArrayDelete(a);
          return SDK_E_FORMAT;
        }
        static_cast<uint16_t*>(a->data)[i] = static_cast<uint16_t>(*v);
      }
      // The old value is cleared before the pointer is stored; from then on the array belongs to
      // the output.
      SDKAnyClear(out);
      out->type = SDK_ANY_ARRAY;
      out->value.array = a;
      return SDK_OK;
    }
    case SDK_ANY_TIME: {
      int64_t t = 0;
      if (!ParseDate(text, t, *mask)) return SDK_E_FORMAT;
      SetAnyTime(out, t);
      return SDK_OK;
    }
    default: return SDK_E_TYPE;
  }
}

// Hands the caller a factory with one reference already counted.
SDKResult CreateSencWorkspaceFactory(ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  auto* f = new WorkspaceFactory;
  f->AddRef();
  *out = static_cast<IWorkspaceFactory*>(f);
  return SDK_OK;
}

SDKResult OpenSencWorkspace(const std::string& folder, SDKRefPtr<IWorkspace>& out) {
  // Cleared first, so an early return leaves the caller with null and not with an earlier
  // workspace.
  out.Reset();
  SDKRefPtr<IWorkspaceFactory> factory;
  // The factory is found by its class id and not constructed here, so the id has to be known to
  // SDKCreateInstance.
  SDKResult r = SDKCreateInstance(kSencWorkspaceFactoryCID, factory);
  if (SDKFailed(r)) return r;
  SDKRefPtr<IWorkspaceConfiguration> cfg;
  if (SDKFailed(r = factory->CreateConfiguration(cfg.Put()))) return r;
  SDKAnyHandler root;
  root.SetString(kovren::util::Utf8ToUtf16(folder));
  if (SDKFailed(r = cfg->SetParameter(kConfigRootPath, root.Get()))) return r;
  // The local factory reference ends here, but the workspace holds its own, so the factory lives
  // as long as the workspace does.
  return factory->Open(cfg.Get(), out.Put());
}

}  // namespace sdk::gdb
