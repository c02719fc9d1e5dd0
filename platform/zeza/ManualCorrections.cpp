/*
 * Lays manual corrections over a dataset's imported rows, and takes them off again.
 * ApplyCorrections first reads the whole list to settle what is hidden and which object belongs to
 * which record, then applies the corrections in order to rows indexed by long name, and flags
 * hidden chart objects last. Rows are saved before their first change, and ImportedObjects needs
 * those originals and the corrections to reverse the work. Nothing is kept between calls.
 */
#include "platform/zeza/ManualCorrections.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/zeza/AttributeList.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

bool IsUpdateRecordAttribute(int32_t code) { return code >= 45001 && code <= 45006; }

// Packs the three numbers least significant byte first, whatever the machine's byte order: agency
// in bytes 0 to 1, feature id in 2 to 5, subdivision in 6 to 7. Agency 0xFFFE, id 0x01020304 and
// subdivision 1 give FE FF 04 03 02 01 01 00.
LongName MakeLongName(uint16_t agency, uint32_t featureId, uint16_t subdivision) {
  LongName n{};
  n[0] = static_cast<uint8_t>(agency);
  n[1] = static_cast<uint8_t>(agency >> 8);
  for (int k = 0; k < 4; ++k) n[2 + k] = static_cast<uint8_t>(featureId >> (8 * k));
  n[6] = static_cast<uint8_t>(subdivision);
  n[7] = static_cast<uint8_t>(subdivision >> 8);
  return n;
}

uint16_t AgencyOf(const LongName& name) { return static_cast<uint16_t>(name[0] | (name[1] << 8)); }

uint32_t FeatureIdOf(const LongName& name) {
  uint32_t v = 0;
  // The cast comes before the shift because a byte promotes to signed int, where a top byte of
  // 0x80 or more would reach the sign bit.
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(name[2 + k]) << (8 * k);
  return v;
}

uint32_t OperationStatus(int32_t operation) {
  // By operation, 0 to 6.
  static constexpr uint32_t kStatus[] = {
      0, GEOSTATUS_ADDED, GEOSTATUS_DELETED, GEOSTATUS_MODIFIED, GEOSTATUS_MOVED, 0, 0};
  // The range check guards the table index, so -1 or 7 gives 0.
  return operation >= 0 && operation < 7 ? kStatus[operation] : 0;
}

bool IsDrawnRow(const StoredObject& o) {
  return (o.flags & (GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_DELETED | GEOSTATUS_REMOVED)) == 0;
}

namespace {

// A correction's attributes without the record attributes: what the chart
// object it changes carries.
std::vector<uint8_t> ChartAttributes(const std::vector<uint8_t>& bytes) {
  util::ByteReader reader(bytes);
  auto list = ReadAttributeList(reader);
  if (!list) return {};
  std::vector<GeoAttributeValue> kept;
  for (auto& a : *list)
    if (!IsUpdateRecordAttribute(a.code)) kept.push_back(std::move(a));
  std::vector<uint8_t> out;
  WriteAttributeList(kept, out);
  return out;
}

// Gives no bounds when the geometry is empty, unreadable or without points.
std::optional<GeoRect> BoundsOf(const std::vector<uint8_t>& geometry) {
  if (geometry.empty()) return std::nullopt;
  auto g = ReadGeometryBlock(geometry);
  if (!g || GeometryPoints(*g).empty()) return std::nullopt;
  return GeometryBounds(*g);
}

// The rows of a dataset by long name, kept as a vector with an index.
class Rows {
 public:
  explicit Rows(std::vector<StoredObject> rows) : rows_(std::move(rows)) {
    for (size_t i = 0; i < rows_.size(); ++i) index_[rows_[i].longName] = i;
  }
  // The pointer holds only until the next Add, which may reallocate the rows.
  StoredObject* Find(const LongName& n) {
    auto it = index_.find(n);
    return it == index_.end() ? nullptr : &rows_[it->second];
  }
  // A row with a known long name is replaced in place; a new one goes to the end, its index taken
  // from the size before the push.
  void Add(StoredObject o) {
    auto it = index_.find(o.longName);
    if (it != index_.end()) {
      rows_[it->second] = std::move(o);
      return;
    }
    index_[o.longName] = rows_.size();
    rows_.push_back(std::move(o));
  }
  std::vector<StoredObject> Take() { return std::move(rows_); }

 private:
  std::vector<StoredObject> rows_;
  std::map<LongName, size_t> index_;
};

// Keeps the full attribute list, record attributes included. A hidden deletion carries the update
// object, deleted and hidden bits together.
StoredObject RecordRow(const Correction& c, bool hidden) {
  StoredObject r;
  r.longName = c.record;
  r.classCode = c.classCode;
  r.kind = c.kind;
  r.flags = GEOSTATUS_UPDATE_OBJECT | OperationStatus(c.operation) |
            (hidden ? GEOSTATUS_UPDATE_HIDDEN : 0u);
  r.bounds = BoundsOf(c.geometry);
  r.attributes = c.attributes;
  r.geometry = c.geometry;
  r.master = c.target;
  r.parts = c.parts;
  r.updateDate = c.date;
  return r;
}

}  // namespace

CorrectedObjects ApplyCorrections(std::vector<StoredObject> imported,
                                  std::span<const Correction> corrections) {
  // Hide and show decide last-one-wins which objects and records are hidden.
  std::set<LongName> hidden;
  // Settled before any correction is applied, so a hide late in the list also stops an earlier
  // record. Hide, show, hide leaves the target hidden.
  for (const Correction& c : corrections) {
    if (c.operation == CORRECTION_HIDE) hidden.insert(c.target);
    if (c.operation == CORRECTION_SHOW) hidden.erase(c.target);
  }
  // Added objects of the records, for the parts of added complex objects.
  std::map<LongName, LongName> chartOfRecord;
  // Filled beforehand so that a complex object can name a part whose record comes later in the
  // list.
  for (const Correction& c : corrections)
    if (c.operation >= CORRECTION_ADD && c.operation <= CORRECTION_MODIFY_GEOMETRY)
      chartOfRecord[c.record] = c.target;

  Rows rows(std::move(imported));
  std::map<LongName, StoredObject> originals;
  // emplace keeps the first copy: when an attribute change is followed by a deletion, the original
  // stays the row from before both.
  auto keepOriginal = [&](const StoredObject& o) {
    if (AgencyOf(o.longName) != kAddedAgency) originals.emplace(o.longName, o);
  };
  for (const Correction& c : corrections) {
    if (c.operation < CORRECTION_ADD || c.operation > CORRECTION_MODIFY_GEOMETRY) continue;
    const bool recordHidden = hidden.count(c.record) != 0;
    StoredObject record = RecordRow(c, recordHidden);
    // Without a geometry of its own the record has its object's kind.
    if (c.geometry.empty())
      if (const StoredObject* t = rows.Find(c.target)) record.kind = t->kind;
    rows.Add(std::move(record));
    // A hidden record keeps its own row but leaves its target alone. If it was an addition, the
    // object is not created, and later corrections to it find no row.
    if (recordHidden) continue;
    if (c.operation == CORRECTION_ADD) {
      StoredObject o;
      o.longName = c.target;
      o.classCode = c.classCode;
      o.kind = c.kind;
      o.bounds = BoundsOf(c.geometry);
      o.attributes = ChartAttributes(c.attributes);
      o.geometry = c.geometry;
      o.updateDate = c.date;
      // Parts name update records, so each is translated to its chart object; one without a match
      // is left out.
      for (const LongName& p : c.parts) {
        auto it = chartOfRecord.find(p);
        if (it != chartOfRecord.end()) o.parts.push_back(it->second);
      }
      rows.Add(std::move(o));
      continue;
    }
    // Looked up after the record's row went in, since that Add could invalidate an earlier
    // pointer.
    StoredObject* t = rows.Find(c.target);
    if (!t) continue;  // not in this edition of the cell
    keepOriginal(*t);
    t->updateDate = std::max(t->updateDate, c.date);
    if (c.operation == CORRECTION_DELETE) {
      t->flags |= GEOSTATUS_DELETED;
    } else {
      // Both modifications carry the object's whole attribute list; only
      // the geometry modification changes where it is.
      if (c.classCode >= 0) t->classCode = c.classCode;
      t->attributes = ChartAttributes(c.attributes);
      if (c.operation == CORRECTION_MODIFY_GEOMETRY) {
        t->geometry = c.geometry;
        t->kind = c.kind;
        t->bounds = BoundsOf(c.geometry);
      }
    }
  }
  // Runs last so that added objects are found too. Update objects are passed over because
  // RecordRow already marked them hidden.
  for (const LongName& h : hidden) {
    StoredObject* t = rows.Find(h);
    if (!t || (t->flags & GEOSTATUS_UPDATE_OBJECT)) continue;
    keepOriginal(*t);
    t->flags |= GEOSTATUS_REMOVED;
  }
  CorrectedObjects out;
  out.objects = rows.Take();
  // Originals of added objects are not kept: they are not the cell's.
  for (auto& [name, o] : originals) out.originals.push_back(std::move(o));
  return out;
}

std::vector<StoredObject> ImportedObjects(std::vector<StoredObject> current,
                                          std::span<const StoredObject> originals,
                                          std::span<const Correction> corrections) {
  // Long names of rows that exist only through corrections: the records of operations 1 to 4 and
  // the added objects. Hide and show make no rows.
  std::set<LongName> made;
  for (const Correction& c : corrections) {
    if (c.operation >= CORRECTION_ADD && c.operation <= CORRECTION_MODIFY_GEOMETRY)
      made.insert(c.record);
    if (c.operation == CORRECTION_ADD) made.insert(c.target);
  }
  std::map<LongName, const StoredObject*> byName;
  for (const StoredObject& o : originals) byName[o.longName] = &o;
  std::vector<StoredObject> out;
  out.reserve(current.size());
  // Keeps the order of the current rows. With A deleted, B untouched, record R and added object C,
  // the result is the original A, then B.
  for (StoredObject& o : current) {
    if (made.count(o.longName)) continue;
    auto it = byName.find(o.longName);
    out.push_back(it != byName.end() ? *it->second : std::move(o));
  }
  return out;
}

}  // namespace kovren::zeza
