/*
 * Computes sea routes for one chart database and keeps the port, passage and restriction tables
 * that go with it. Initialize must come first: it finds or builds the tables of the database's
 * folder, which generators on the same folder then share, and until then the table getters and
 * CalculateRoute return E_UNEXPECTED. Each getter hands out a new RgTable, a cursor with its own
 * filter and sort over the shared records. Edits committed through such a cursor reach the next
 * CalculateRoute, which gathers the blocked outlines, has the chart read and searched, and packs
 * the result into a byte array.
 */
#include "platform/zeza/RouteGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/com/SafeArray.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/RouteGrid_p.h"

namespace kovren::zeza {

namespace detail {

// A table's records; the field types say what a field holds (VT_BSTR,
// VT_I4, VT_R8 or VT_ARRAY | VT_I4).
struct RouteTableData {
  // Entry i describes column i of each record, so a record has exactly types.size() values, in
  // this order.
  std::vector<VARTYPE> types;
  // Records are held by shared pointer so that a cursor can keep its place in its own ordered list
  // while another cursor adds or removes records here.
  std::vector<std::shared_ptr<std::vector<com::Variant>>> records;
};

}  // namespace detail

namespace {

using detail::RouteTableData;
using Record = std::shared_ptr<std::vector<com::Variant>>;

constexpr size_t kRgMaxRecords = 100000;
constexpr size_t kRgMaxCorners = 10000;
constexpr size_t kRgMaxLine = 4096;

// Turns a caller's field into a column index. Negative numbers and numbers at or past `count` give
// nullopt, so callers can index the types and the records with the result unchecked.
std::optional<int32_t> FieldNumber(const com::Variant& field, size_t count) {
  auto n = field.As<VT_I4>();
  if (!n || *n < 0 || static_cast<size_t>(*n) >= count) return std::nullopt;
  return n;
}

// The value in the field's type; nullopt when it cannot be.
std::optional<com::Variant> Fitted(VARTYPE type, const com::Variant& value) {
  // Arrays are not converted: the element type must match exactly and the array must have one
  // dimension, since RingOf later reads it as a flat run of integers.
  if (type & VT_ARRAY) {
    if (value.vt() != type || !value.array() || value.array()->GetDim() != 1) return std::nullopt;
    return value;
  }
  com::Variant out;
  if (FAILED(value.ConvertTo(type, out))) return std::nullopt;
  return out;
}

// Orders two fields for Sort and tests equality for filters. One text side is enough to compare
// both as text; otherwise both are compared as doubles, which hold every 32-bit integer exactly. A
// value that does not convert counts as "" or 0.
int CompareValues(const com::Variant& a, const com::Variant& b) {
  if (a.vt() == VT_BSTR || b.vt() == VT_BSTR)
    return util::AnsiCompareText(a.AsText().value_or(""), b.AsText().value_or(""));
  const double x = a.As<VT_R8>().value_or(0), y = b.As<VT_R8>().value_or(0);
  return x < y ? -1 : x > y ? 1 : 0;
}

// A cursor over one shared table. order_ holds the records that pass the filters, in sort order,
// and current_ indexes it, -1 meaning no current record. Changes wait in adding_ (a new record) or
// staged_ (fields of the current one) until Commit, so nobody else sees them before that.
class RgTable final : public com::ComObject<IRouteTable> {
 public:
  explicit RgTable(std::shared_ptr<RouteTableData> data) : data_(std::move(data)) {
    Rebuild();
    current_ = order_.empty() ? -1 : 0;
  }

  HRESULT Move(int32_t position) override {
    // After a run off the end current_ is -1, and current_ + 1 would start again at record 0.
    // INT32_MAX lies beyond any order_, so a repeated NEXT returns S_FALSE again and a read loop
    // ends.
    if (position == ROUTE_TABLE_FIRST) position = 0;
    else if (position == ROUTE_TABLE_NEXT) position = pastEnd_ ? INT32_MAX : current_ + 1;
    else if (position < 0) return E_INVALIDARG;
    // Moving drops an uncommitted new record and uncommitted field changes, even when the move
    // runs off the end.
    adding_.reset();
    staged_.clear();
    if (static_cast<size_t>(position) >= order_.size()) {
      current_ = -1;
      pastEnd_ = true;
      return S_FALSE;
    }
    current_ = position;
    pastEnd_ = false;
    return S_OK;
  }
  HRESULT Find(int32_t start, const com::Variant& field, const com::Variant& value) override {
    auto f = FieldNumber(field, data_->types.size());
    if (!f) return E_INVALIDARG;
    const std::string wanted = value.AsText().value_or("");
    // The search begins after `start`: 4 looks from record 5 on, and -1 looks from record 0.
    // Positions count within the filtered and sorted order, and the current record stays as it was
    // when nothing is found.
    for (size_t k = static_cast<size_t>(std::max(0, start + 1)); k < order_.size(); ++k) {
      if (util::AnsiSameText((*order_[k])[*f].AsText().value_or(""), wanted)) {
        current_ = static_cast<int32_t>(k);
        return S_OK;
      }
    }
    return E_FAIL;
  }
  HRESULT SetFilter(const com::Variant& field, const com::Variant& value) override {
    auto f = FieldNumber(field, data_->types.size());
    if (!f) return E_INVALIDARG;
    // Filters add up, and a record must pass all of them. There is no call to take one away; a
    // table fetched anew from the generator starts without any.
    filters_.emplace_back(*f, value);
    Rebuild();
    current_ = order_.empty() ? -1 : 0;
    return S_OK;
  }
  HRESULT Sort(int32_t field, int32_t ascending) override {
    if (field < 0 || static_cast<size_t>(field) >= data_->types.size()) return E_INVALIDARG;
    sortField_ = field;
    ascending_ = ascending != 0;
    Rebuild();
    current_ = order_.empty() ? -1 : 0;
    return S_OK;
  }
  HRESULT Commit() override {
    if (adding_) {
      // At the limit the new record stays pending, as adding_ is moved from only after this test.
      if (data_->records.size() >= kRgMaxRecords) return E_FAIL;
      Record r = std::move(adding_);
      data_->records.push_back(r);
      Rebuild();
      // Rebuild may have sorted the new record anywhere, so it is looked up by its pointer. If the
      // filters hide it, it is stored all the same but there is no current record.
      auto it = std::find(order_.begin(), order_.end(), r);
      current_ = it == order_.end() ? -1 : static_cast<int32_t>(it - order_.begin());
      return S_OK;
    }
    if (staged_.empty()) return S_OK;
    if (current_ < 0) return E_FAIL;
    // The write goes straight into the shared record, so other cursors read the new values at
    // once. order_ is not rebuilt here: the record keeps its place until something else calls
    // Rebuild.
    for (auto& [f, v] : staged_) (*order_[current_])[f] = v;
    staged_.clear();
    return S_OK;
  }
  HRESULT AddNew() override {
    // The new record gets an empty value for each column; those that SetValue does not fill are
    // stored empty.
    adding_ = std::make_shared<std::vector<com::Variant>>(data_->types.size());
    staged_.clear();
    return S_OK;
  }
  HRESULT Delete() override {
    if (current_ < 0) return E_FAIL;
    // This copy of the pointer keeps the record alive while it is erased from the shared list and
    // from order_.
    const Record r = order_[current_];
    auto& all = data_->records;
    all.erase(std::remove(all.begin(), all.end(), r), all.end());
    Rebuild();
    // The record after the deleted one moves into its place. Deleting the last of 5 moves current_
    // from 4 to 3, and deleting the only one leaves -1.
    if (current_ >= static_cast<int32_t>(order_.size())) current_ = static_cast<int32_t>(order_.size()) - 1;
    return S_OK;
  }
  HRESULT GetValue(const com::Variant& field, com::Variant* value) override {
    if (!value) return E_POINTER;
    auto f = FieldNumber(field, data_->types.size());
    if (!f) return E_INVALIDARG;
    // The pending record is read first, then a staged value, then the stored one, so a caller
    // reads back what it has set before Commit.
    if (adding_) return value->Copy((*adding_)[*f]);
    if (current_ < 0) return E_FAIL;
    if (auto it = staged_.find(*f); it != staged_.end()) return value->Copy(it->second);
    return value->Copy((*order_[current_])[*f]);
  }
  HRESULT SetValue(const com::Variant& field, const com::Variant& value) override {
    auto f = FieldNumber(field, data_->types.size());
    if (!f) return E_INVALIDARG;
    // Values are brought to the column's type on the way in, which lets BlockedRings and
    // CompareValues rely on the types given in Initialize.
    auto fitted = Fitted(data_->types[*f], value);
    if (!fitted) return DISP_E_TYPEMISMATCH;
    if (adding_) {
      (*adding_)[*f] = std::move(*fitted);
      return S_OK;
    }
    if (current_ < 0) return E_FAIL;
    staged_[*f] = std::move(*fitted);
    return S_OK;
  }
  HRESULT GetCount(int32_t* count) override {
    return GiveOut(count, static_cast<int32_t>(order_.size()));
  }
  HRESULT GetRecordNumber(int32_t* number) override {
    if (!number) return E_POINTER;
    if (current_ < 0) return E_FAIL;
    *number = current_;
    return S_OK;
  }

 private:
  bool Matches(const std::vector<com::Variant>& r) const {
    for (const auto& [f, v] : filters_) {
      // Text columns match by prefix, so the filter "Os" keeps "Oslo"; other columns must compare
      // equal to the filter value.
      if (data_->types[f] == VT_BSTR) {
        const std::string text = r[f].AsText().value_or(""), prefix = v.AsText().value_or("");
        if (text.size() < prefix.size() || !util::AnsiSameText(text.substr(0, prefix.size()), prefix)) return false;
      } else if (CompareValues(r[f], v) != 0) {
        return false;
      }
    }
    return true;
  }
  void Rebuild() {
    order_.clear();
    for (const Record& r : data_->records)
      if (Matches(*r)) order_.push_back(r);
    // The sort is stable: records with equal keys keep the order they have in the shared table, in
    // both directions.
    if (sortField_ >= 0)
      std::stable_sort(order_.begin(), order_.end(), [this](const Record& a, const Record& b) {
        const int c = CompareValues((*a)[sortField_], (*b)[sortField_]);
        return ascending_ ? c < 0 : c > 0;
      });
  }

  std::shared_ptr<RouteTableData> data_;
  // A snapshot of pointers, renewed only by Rebuild. Records added or deleted through another
  // cursor show up here after this cursor's next Rebuild.
  std::vector<Record> order_;
  std::vector<std::pair<int32_t, com::Variant>> filters_;
  int32_t sortField_ = -1;
  bool ascending_ = true;
  int32_t current_ = -1;
  bool pastEnd_ = false;  // a visit ran off the end: NEXT stays there
  Record adding_;
  std::map<int32_t, com::Variant> staged_;
};

com::Variant IntArray(const std::vector<int32_t>& values) {
  com::SafeArray a(VT_I4, static_cast<uint32_t>(values.size()));
  void* data = nullptr;
  if (!values.empty() && SUCCEEDED(a.AccessData(&data))) {
    std::memcpy(data, values.data(), values.size() * sizeof(int32_t));
    a.UnaccessData();
  }
  return com::Variant::Array(std::move(a));
}

// Reads an outline column as alternating x (longitude) and y (latitude) and closes the ring, since
// the ring code walks edges between neighbouring points. An odd last number is ignored. Anything
// but an array of 32-bit integers gives an empty ring.
std::vector<GeoPoint> RingOf(const com::Variant& v) {
  std::vector<GeoPoint> ring;
  const com::SafeArray* a = v.array();
  if (!a || v.vt() != (VT_ARRAY | VT_I4) || !a->data()) return ring;
  const auto* p = static_cast<const int32_t*>(a->data());
  for (size_t k = 0; k + 1 < a->size(); k += 2) ring.push_back(GeoPoint{p[k], p[k + 1]});
  if (ring.size() >= 3 && !(ring.front() == ring.back())) ring.push_back(ring.front());
  return ring;
}

// The text's lines as fields, each handed to `parse`; a line it refuses
// is reported through `refused` with its number and reason.
template <class Parse, class Refused>
void ParseDataText(std::string_view text, Parse&& parse, Refused&& refused) {
  size_t start = 0, lineNo = 0, kept = 0;
  // Only accepted lines count towards the record limit; refused, blank and comment lines do not.
  while (start < text.size() && kept < kRgMaxRecords) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = util::Trim(text.substr(start, std::min(end - start, kRgMaxLine)));
    start = end + 1;
    // Blank and comment lines are counted too, so a reported number is the line's place in the
    // file.
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    // Splits at each ";" and keeps empty fields: "Oslo;NO;" gives "Oslo", "NO" and "". The last
    // field has no separator after it, which is why the exit test comes after the push.
    for (size_t p = 0;;) {
      size_t q = line.find(';', p);
      fields.push_back(util::Trim(line.substr(p, q == std::string::npos ? std::string::npos : q - p)));
      if (q == std::string::npos) break;
      p = q + 1;
    }
    std::string why = parse(fields);
    if (why.empty())
      ++kept;
    else
      refused(lineNo, why);
  }
}

// The data file in the folder; bad lines go to the debug output.
template <class Parse>
void ReadDataFile(const std::string& folder, const char* name, Parse&& parse) {
  std::string text;
  // A file that cannot be read leaves its table empty without a message, and Initialize still
  // succeeds.
  if (!util::ReadFileString(folder + "/" + name, text).ok()) return;
  ParseDataText(text, parse, [name](size_t lineNo, const std::string& why) {
    util::OutputDebugString(std::string(name) + " line " + std::to_string(lineNo) + ": " + why);
  });
}

std::string ParsePort(const std::vector<std::string>& f, RouteTableData& t) {
  if (f.size() < 4) return "fewer than 4 fields";
  if (f[0].empty()) return "no name";
  const char* names[] = {"latitude", "longitude", "max depth", "size", "flags"};
  // Defaults for fields left out or empty: depth 0, size 0, flags 1. They lie within the range
  // checks below, so an error text that quotes f[k + 2] is reached only for a field the line
  // really has.
  double v[5] = {0, 0, 0, 0, 1};
  for (size_t k = 0; k < 5 && k + 2 < f.size(); ++k) {
    // An empty optional field keeps its default. Latitude and longitude (k 0 and 1) go on to the
    // parser even when empty.
    if (f[k + 2].empty() && k >= 2) continue;
    auto d = util::ParseDouble(f[k + 2]);
    if (!d) return std::string(names[k]) + " \"" + f[k + 2] + "\" is not a number";
    v[k] = *d;
  }
  if (std::abs(v[0]) > 90) return "latitude " + f[2] + " beyond 90 degrees";
  if (std::abs(v[1]) > 180) return "longitude " + f[3] + " beyond 180 degrees";
  // Size and flags are kept as 32-bit whole numbers (a fraction is cut).
  for (size_t k = 3; k < 5; ++k)
    if (!(v[k] > -2147483649.0 && v[k] < 2147483648.0))
      return std::string(names[k]) + " " + f[k + 2] + " beyond the 32-bit range";
  // The order of these values must follow the column types set for the ports in Initialize. The
  // record is added only after all checks, so a refused line leaves nothing behind.
  auto r = std::make_shared<std::vector<com::Variant>>();
  *r = {com::Variant::Text(f[0]), com::Variant::Text(f[1]), com::Variant::Of<VT_R8>(v[0]),
        com::Variant::Of<VT_R8>(v[1]), com::Variant::Of<VT_R8>(v[2]),
        com::Variant::Of<VT_I4>(static_cast<int32_t>(v[3])), com::Variant::Of<VT_I4>(static_cast<int32_t>(v[4])),
        com::Variant::Text(f.size() > 7 ? f[7] : ""), com::Variant::Text(f.size() > 8 ? f[8] : "")};
  t.records.push_back(std::move(r));
  return "";
}

std::string ParsePassage(const std::vector<std::string>& f, RouteTableData& t) {
  if (f.size() < 3) return "fewer than 3 fields";
  if (f[0].empty()) return "no name";
  if (f[1] != "0" && f[1] != "1") return "closed \"" + f[1] + "\" is not 0 or 1";
  std::vector<int32_t> outline;
  size_t corners = 0;
  for (size_t p = 0; p < f[2].size();) {
    while (p < f[2].size() && f[2][p] == ' ') ++p;
    if (p >= f[2].size()) break;
    size_t q = f[2].find(' ', p);
    const std::string pair = f[2].substr(p, q == std::string::npos ? std::string::npos : q - p);
    p = q == std::string::npos ? f[2].size() : q;
    const size_t comma = pair.find(',');
    // Without a comma the longitude is nullopt, so the test below refuses the pair with its corner
    // number.
    auto lat = util::ParseDouble(pair.substr(0, comma)),
         lon = comma == std::string::npos ? std::nullopt : util::ParseDouble(pair.substr(comma + 1));
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
      return "corner " + std::to_string(corners + 1) + " \"" + pair + "\" is not lat,lon in degrees";
    if (++corners > kRgMaxCorners) return "more than 10000 corners";
    // The file gives latitude first, but the stored array holds longitude (x) first, which is the
    // order RingOf reads.
    outline.push_back(deg2nrm(*lon));
    outline.push_back(deg2nrm(*lat));
  }
  if (corners < 3) return "an outline needs at least 3 corners";
  auto r = std::make_shared<std::vector<com::Variant>>();
  *r = {com::Variant::Text(f[0]), com::Variant::Of<VT_I4>(f[1] == "1" ? 1 : 0), IntArray(outline)};
  t.records.push_back(std::move(r));
  return "";
}

}  // namespace

// The tables of one database folder, shared by every generator bound to it
// in this process.
struct RouteGenerator::Bound {
  std::shared_ptr<ChartStore> store;
  std::shared_ptr<RouteTableData> ports, passages, restrictions;
};

namespace {

// Guards Initialize's registry and the building of a new Bound.
std::mutex& BoundLock() {
  static std::mutex m;
  return m;
}

}  // namespace

com::ComPtr<RouteGenerator> RouteGenerator::Create() { return com::ComPtr<RouteGenerator>(new RouteGenerator); }

HRESULT RouteGenerator::Initialize(IGeoDatabase* database) {
  if (!database) return E_POINTER;
  // Only this program's own GeoDatabase exposes its chart store, so another implementation of the
  // interface ends in E_INVALIDARG.
  auto* own = dynamic_cast<GeoDatabase*>(database);
  std::shared_ptr<ChartStore> store = own ? own->store() : nullptr;
  if (!store) return E_INVALIDARG;
  static std::map<std::string, std::weak_ptr<Bound>> registry;
  std::lock_guard lk(BoundLock());
  // For a folder not seen before, [] inserts an empty weak pointer, whose lock() gives null just
  // as an expired one does. The lock is held while the files are read, so two threads cannot build
  // two sets of tables for one folder.
  if (auto held = registry[store->folder()].lock()) {
    // The generators already bound to this folder go over to the newest store as well, because
    // they share the struct.
    held->store = store;
    bound_ = held;
    return S_OK;
  }
  auto b = std::make_shared<Bound>();
  b->store = store;
  b->ports = std::make_shared<RouteTableData>();
  b->ports->types = {VT_BSTR, VT_BSTR, VT_R8, VT_R8, VT_R8, VT_I4, VT_I4, VT_BSTR, VT_BSTR};
  b->passages = std::make_shared<RouteTableData>();
  b->passages->types = {VT_BSTR, VT_I4, VT_ARRAY | VT_I4};
  // No file feeds the restrictions; records come in only through the table from
  // GetRestrictionTable.
  b->restrictions = std::make_shared<RouteTableData>();
  b->restrictions->types = {VT_BSTR, VT_I4, VT_ARRAY | VT_I4};
  ReadDataFile(store->folder(), kRoutePortsFile, [&](const auto& f) { return ParsePort(f, *b->ports); });
  ReadDataFile(store->folder(), kRoutePassagesFile, [&](const auto& f) { return ParsePassage(f, *b->passages); });
  registry[store->folder()] = b;
  bound_ = b;
  return S_OK;
}

HRESULT RouteGenerator::GetParameter(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  switch (id) {
    case 0: *value = com::Variant::Of<VT_R8>(draughtM_); return S_OK;
    case 1: *value = com::Variant::Of<VT_I4>(inshore_); return S_OK;
    case 3: *value = com::Variant::Of<VT_I4>(reserved_); return S_OK;
    case 4: *value = com::Variant::Of<VT_I4>(rivers_); return S_OK;
    case 5: *value = com::Variant::Of<VT_I4>(deepWater_); return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT RouteGenerator::SetParameter(int32_t id, com::Variant value) {
  if (id == 0) {
    auto d = value.As<VT_R8>();
    // Written so that NaN and infinity are refused along with values outside 0 to 100 metres. A
    // draught of 0 switches the depth and danger checks of the search off.
    if (!d || !std::isfinite(*d) || *d < 0 || *d > 100) return E_INVALIDARG;
    draughtM_ = *d;
    return S_OK;
  }
  auto n = value.As<VT_I4>();
  if (!n) return E_INVALIDARG;
  switch (id) {
    // The switches are stored as 0 or 1 whatever non-zero number comes in; id 3 keeps its number
    // as given and has no part in CalculateRoute. There is no id 2.
    case 1: inshore_ = *n != 0; return S_OK;
    case 3: reserved_ = *n; return S_OK;
    case 4: rivers_ = *n != 0; return S_OK;
    case 5: deepWater_ = *n != 0; return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT RouteGenerator::HandOut(const std::shared_ptr<RouteTableData>& data, IRouteTable** table) {
  if (!table) return E_POINTER;
  *table = nullptr;
  if (!bound_) return E_UNEXPECTED;
  // The cursor holds the table data itself, so it stays usable after the generator is gone. Detach
  // passes its reference to the caller, who must release it.
  auto t = com::MakeCom<RgTable>(data);
  *table = t.Detach();
  return S_OK;
}

HRESULT RouteGenerator::GetPassageTable(IRouteTable** table) { return HandOut(bound_ ? bound_->passages : nullptr, table); }
HRESULT RouteGenerator::GetPortTable(IRouteTable** table) { return HandOut(bound_ ? bound_->ports : nullptr, table); }
HRESULT RouteGenerator::GetRestrictionTable(IRouteTable** table) {
  return HandOut(bound_ ? bound_->restrictions : nullptr, table);
}

// Collects the outlines the search must keep out of: all restrictions, but only those passages
// marked closed (column 1). A closed ring needs 4 points, a triangle with its first corner
// repeated, so smaller outlines are dropped.
std::vector<std::vector<GeoPoint>> RouteGenerator::BlockedRings() const {
  std::vector<std::vector<GeoPoint>> rings;
  for (const Record& r : bound_->restrictions->records)
    if (auto ring = RingOf((*r)[2]); ring.size() >= 4) rings.push_back(std::move(ring));
  for (const Record& r : bound_->passages->records)
    if ((*r)[1].As<VT_I4>().value_or(0) != 0)
      if (auto ring = RingOf((*r)[2]); ring.size() >= 4) rings.push_back(std::move(ring));
  return rings;
}

HRESULT RouteGenerator::CalculateRoute(double fromLat, double fromLon, double toLat, double toLon,
                                       com::Variant* route) {
  if (!route) return E_POINTER;
  if (!bound_) return E_UNEXPECTED;
  for (double lat : {fromLat, toLat})
    if (!std::isfinite(lat) || std::abs(lat) > 90) return E_INVALIDARG;
  for (double lon : {fromLon, toLon})
    if (!std::isfinite(lon) || std::abs(lon) > 180) return E_INVALIDARG;
  const GeoPoint from{deg2nrm(fromLon), deg2nrm(fromLat)}, to{deg2nrm(toLon), deg2nrm(toLat)};
  detail::RouteSearchOptions o;
  o.draughtM = draughtM_;
  o.inshore = inshore_ != 0;
  o.rivers = rivers_ != 0;
  o.deepWater = deepWater_ != 0;
  try {
    detail::RouteChartData chart;
    // SearchRoute works out the same area again from the two ends, so the chart must be read for
    // exactly this one.
    if (HRESULT hr = detail::ReadRouteChartData(*bound_->store, detail::RouteSearchArea(from, to), &chart); FAILED(hr))
      return hr;
    std::vector<detail::RouteSearchPoint> points;
    if (HRESULT hr = detail::SearchRoute(chart, from, to, o, BlockedRings(), &points); FAILED(hr)) return hr;
    // Each point takes 16 bytes: x at 0, y at 4, lane width at 8, flags at 14, while bytes 12 and
    // 13 stay zero. Three points make 48 bytes. `*route` is set only on success.
    com::SafeArray bytes(VT_UI1, static_cast<uint32_t>(points.size() * 16));
    void* data = nullptr;
    if (FAILED(bytes.AccessData(&data))) return E_FAIL;
    auto* out = static_cast<uint8_t*>(data);
    for (size_t k = 0; k < points.size(); ++k) {
      uint8_t* p = out + k * 16;
      std::memset(p, 0, 16);
      std::memcpy(p, &points[k].position.x, 4);
      std::memcpy(p + 4, &points[k].position.y, 4);
      std::memcpy(p + 8, &points[k].laneM, 4);
      std::memcpy(p + 14, &points[k].flags, 2);
    }
    bytes.UnaccessData();
    *route = com::Variant::Array(std::move(bytes));
    return S_OK;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("RouteGenerator::CalculateRoute: ") + e.what());
    return E_FAIL;
  }
}

namespace {

template <class Parse>
size_t CountRecords(std::string_view text, std::vector<std::string>* errors, Parse&& parse) {
  // The records go into a throwaway table. The line splitter and parsers are those Initialize
  // uses, so the count and the messages agree with a real load.
  RouteTableData t;
  ParseDataText(text, [&](const std::vector<std::string>& f) { return parse(f, t); },
                [errors](size_t lineNo, const std::string& why) {
                  if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + why);
                });
  return t.records.size();
}

}  // namespace

size_t ReadRoutePortsText(std::string_view text, std::vector<std::string>* errors) {
  return CountRecords(text, errors, ParsePort);
}

size_t ReadRoutePassagesText(std::string_view text, std::vector<std::string>* errors) {
  return CountRecords(text, errors, ParsePassage);
}

}  // namespace kovren::zeza
