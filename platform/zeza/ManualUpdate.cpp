#include "platform/zeza/ManualUpdate.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>
#include <type_traits>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

namespace {

// Hands out a list one item at a time: the keys as they are, the objects
// with one reference each.
template <class I, class Out, class Stored>
class ListEnum final : public com::ComObject<I> {
 public:
  explicit ListEnum(std::vector<Stored> items) : items_(std::move(items)) {}
  HRESULT Next(Out* out) override {
    if (!out) return E_POINTER;
    if constexpr (std::is_pointer_v<Out>) *out = nullptr;
    std::lock_guard lk(lock_);
    if (at_ >= items_.size()) return S_FALSE;
    if constexpr (std::is_pointer_v<Out>)
      *out = Stored(items_[at_++]).Detach();
    else
      *out = items_[at_++];
    return S_OK;
  }
  HRESULT Reset() override {
    std::lock_guard lk(lock_);
    at_ = 0;
    return S_OK;
  }

 private:
  std::mutex lock_;
  std::vector<Stored> items_;
  size_t at_ = 0;
};

using KeyEnum = ListEnum<IEnumObjectKeys, ObjectKey, ObjectKey>;
using ObjectEnum = ListEnum<IEnumGeoObjects, IGeoObject*, com::ComPtr<IGeoObject>>;

// A dataset's key as EnumDataSets hands it out: the dataset key's name
// bytes moved to the front.
ObjectKey EnumeratedDataSetKey(const std::string& name) {
  ObjectKey k = DataSetKey(name);
  std::copy(k.bytes.begin() + 8, k.bytes.end(), k.bytes.begin());
  return k;
}

// The object of a key in the database, null when it cannot be opened.
com::ComPtr<IGeoObject> OpenObject(GeoDatabase& database, const ObjectKey& key) {
  com::ComPtr<IGeoObject> o;
  IGeoObject* raw = nullptr;
  if (SUCCEEDED(database.GetObject(key, &raw)) && raw) o.Attach(raw);
  return o;
}

double OleNow() {
  return util::kUnixDateDelta + static_cast<double>(std::time(nullptr)) / util::kSecsPerDay;
}

bool IsNone(const ObjectKey* key) { return !key || key->isNone(); }

// The kind of geometry a primitive names (1 point, 2 line, 3 area); -1
// for another value.
int32_t KindOfPrimitive(int32_t primitive) {
  static constexpr int32_t kKinds[] = {-1, GEOKIND_POINT, GEOKIND_LINE, GEOKIND_AREA};
  return primitive >= 1 && primitive <= 3 ? kKinds[primitive] : -1;
}

// The geometry bytes of a VT_ARRAY | VT_UI1 value; empty for none.
util::Result<std::vector<uint8_t>> GeometryBytes(const com::Variant* geometry) {
  if (!geometry || geometry->vt() == VT_EMPTY) return std::vector<uint8_t>{};
  const com::SafeArray* a = geometry->array();
  if (geometry->vt() != (VT_ARRAY | VT_UI1) || !a)
    return util::MakeError("geometry: VT_ARRAY | VT_UI1 needed");
  auto p = static_cast<const uint8_t*>(a->data());
  std::vector<uint8_t> bytes(p, p + (p ? a->size() : 0));
  if (bytes.empty()) return bytes;
  if (auto g = ReadGeometryBlock(bytes); !g) return util::MakeError("geometry: " + g.error());
  return bytes;
}

// The correction's attributes: those given, with the record's type (local)
// and date.
util::Result<std::vector<uint8_t>> RecordAttributes(uint32_t count, const int32_t* codes,
                                                    const com::Variant* values) {
  if (count && (!codes || !values)) return util::MakeError("attributes: arrays missing");
  std::vector<GeoAttributeValue> list;
  bool hasType = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (codes[i] == kAttrUpdateDate) continue;  // the commit's date
    if (codes[i] == kAttrUpdateType) hasType = true;
    list.push_back(GeoAttributeValue{codes[i], values[i]});
  }
  list.push_back(GeoAttributeValue{kAttrUpdateDate, com::Variant::Of<VT_DATE>(OleNow())});
  if (!hasType) list.push_back(GeoAttributeValue{kAttrUpdateType, com::Variant::Of<VT_I4>(0)});
  std::vector<uint8_t> out;
  WriteAttributeList(list, out);
  // What cannot be stored is written as VT_EMPTY: refuse it rather than
  // keep a correction that lost a value.
  util::ByteReader reader(out);
  auto back = ReadAttributeList(reader);
  if (!back) return util::MakeError("attributes: " + back.error());
  for (size_t i = 0; i < back->size(); ++i)
    if ((*back)[i].value.vt() == VT_EMPTY && list[i].value.vt() != VT_EMPTY)
      return util::MakeError("attribute " + std::to_string(list[i].code) +
                             ": value type cannot be stored");
  return out;
}

// The record's date attribute set to the commit's date, so that every
// correction of one commit carries the same date (staging may take a while).
void StampCommitDate(std::vector<uint8_t>& attributes, double date) {
  util::ByteReader reader(attributes);
  auto list = ReadAttributeList(reader);
  if (!list) return;  // checked when staged; left as it is
  for (GeoAttributeValue& a : *list)
    if (a.code == kAttrUpdateDate) a.value = com::Variant::Of<VT_DATE>(date);
  std::vector<uint8_t> out;
  WriteAttributeList(*list, out);
  attributes = std::move(out);
}

}  // namespace

com::ComPtr<ManualUpdate> ManualUpdate::Create() { return com::MakeCom<ManualUpdate>(); }

HRESULT ManualUpdate::QueryInterface(const com::IID& riid, void** out) {
  if (out && (riid == IGeoDatabase::iid || riid == IGeoDatabase2::iid)) {
    *out = nullptr;
    std::lock_guard lk(lock_);
    if (!database_) return E_NOINTERFACE;
    return database_->QueryInterface(riid, out);
  }
  return ComObject::QueryInterface(riid, out);
}

HRESULT ManualUpdate::GetDatabase(IGeoDatabase** database, void*) {
  if (!database) return E_POINTER;
  std::lock_guard lk(lock_);
  *database = nullptr;
  if (!attached_) return E_UNEXPECTED;
  *database = com::ComPtr<IGeoDatabase>(attached_).Detach();
  return S_OK;
}

HRESULT ManualUpdate::Attach(IGeoDatabase* database, uint32_t) {
  com::ComPtr<GeoDatabase> own;
  if (database) {
    own = com::ComPtr<GeoDatabase>(dynamic_cast<GeoDatabase*>(database));
    if (!own || !own->store()) return E_INVALIDARG;
  }
  std::lock_guard lk(lock_);
  database_ = own;
  attached_ = com::ComPtr<IGeoDatabase>(database);
  staged_.clear();
  return S_OK;
}

HRESULT ManualUpdate::GetDatabaseName(std::u16string* name) {
  if (!name) return E_POINTER;
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  return database_->GetName(name);
}

std::optional<std::vector<Correction>> ManualUpdate::StoredCorrections(const char* call,
                                                                       const std::string& dataSet) const {
  auto corrections = database_->store()->Corrections(dataSet);
  if (corrections) return std::move(*corrections);
  util::OutputDebugString(std::string("ManualUpdate::") + call + ": " + corrections.error());
  return std::nullopt;
}

HRESULT ManualUpdate::EnumDataSets(IEnumObjectKeys** keys) {
  if (!keys) return E_POINTER;
  *keys = nullptr;
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  auto corrections = StoredCorrections("EnumDataSets", "");
  if (!corrections) return E_FAIL;
  std::set<std::string> names;
  for (const Correction& c : *corrections) names.insert(c.dataSet);
  std::vector<ObjectKey> out;
  for (const std::string& n : names) out.push_back(EnumeratedDataSetKey(n));
  *keys = com::MakeCom<KeyEnum>(std::move(out)).Detach();
  return S_OK;
}

HRESULT ManualUpdate::EnumCorrected(const char* call, const ObjectKey* dataSet, IEnumGeoObjects** out,
                                    const ObjectPicker& pick) {
  if (!out || !dataSet) return E_POINTER;
  *out = nullptr;
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  const std::string name = DataSetNameOf(*dataSet);
  auto corrections = StoredCorrections(call, name);
  if (!corrections) return E_FAIL;
  std::vector<com::ComPtr<IGeoObject>> objects;
  for (const Correction& c : *corrections)
    if (auto o = pick(c, name)) objects.push_back(o);
  *out = com::MakeCom<ObjectEnum>(std::move(objects)).Detach();
  return S_OK;
}

HRESULT ManualUpdate::EnumUpdates(const ObjectKey* dataSet, IEnumGeoObjects** updates) {
  return EnumCorrected("EnumUpdates", dataSet, updates, [this](const Correction& c, const std::string& name) {
    if (c.operation > CORRECTION_MODIFY_GEOMETRY) return com::ComPtr<IGeoObject>();
    return OpenObject(*database_, ObjectKeyOf(c.record, name));
  });
}

HRESULT ManualUpdate::EnumRemoved(const ObjectKey* dataSet, IEnumGeoObjects** objects) {
  std::set<LongName> seen;
  return EnumCorrected("EnumRemoved", dataSet, objects, [&](const Correction& c, const std::string& name) {
    com::ComPtr<IGeoObject> none;
    if (c.operation != CORRECTION_HIDE || !seen.insert(c.target).second) return none;
    com::ComPtr<IGeoObject> o = OpenObject(*database_, ObjectKeyOf(c.target, name));
    com::Variant flags;
    if (!o || FAILED(o->GetProperty(0, &flags)) || !flags.Get<VT_UI4>()) return none;
    const uint32_t f = *flags.Get<VT_UI4>();
    return (f & GEOSTATUS_REMOVED) && !(f & GEOSTATUS_UPDATE_OBJECT) ? o : none;
  });
}

std::string ManualUpdate::DataSetFor(const ObjectKey* dataSet, const ObjectKey* object,
                                     int32_t operation, const std::vector<uint8_t>& geometry,
                                     std::string* why) const {
  std::string name;
  if (!IsNone(dataSet))
    name = DataSetNameOf(*dataSet);
  else if (!IsNone(object))
    name = DataSetNameOf(*object);
  else if (operation == CORRECTION_ADD && !geometry.empty()) {
    // The kernel chooses: of the chart datasets holding the first point,
    // the most detailed one (the largest compilation scale; an unknown
    // scale counts as the smallest), the first in the store's order among
    // equals. That is the chart the navigator sees at the position.
    auto g = ReadGeometryBlock(geometry);
    auto points = g ? GeometryPoints(*g) : std::vector<GeoPoint>{};
    auto list = database_->store()->DataSets();
    if (!points.empty() && list) {
      const GeoPoint p = points.front();
      auto detail = [](uint32_t scale) { return scale == 0 ? UINT32_MAX : scale; };
      uint32_t best = 0;
      for (const StoredDataSet& d : **list) {
        const GeoRect& b = d.info.bounds;
        if (d.info.type != 0 || p.x < b.west || p.x > b.east || p.y < b.south || p.y > b.north) continue;
        if (name.empty() || detail(d.info.scale) < best) {
          name = d.name;
          best = detail(d.info.scale);
        }
      }
    }
    if (name.empty()) *why = "no chart dataset holds the added object";
    return name;
  }
  if (name.empty()) {
    *why = "no dataset key";
    return name;
  }
  auto found = database_->store()->FindDataSet(name);
  if (!found || !*found) {
    *why = "no dataset '" + name + "'";
    return {};
  }
  return name;
}

std::optional<LongName> ManualUpdate::TargetOf(const std::string& dataSet,
                                               const LongName& name) const {
  auto it = staged_.find(dataSet);
  if (it != staged_.end())
    for (const Correction& c : it->second.corrections) {
      if (c.operation <= CORRECTION_MODIFY_GEOMETRY && c.record == name) return c.target;
      if (c.operation == CORRECTION_ADD && c.target == name) return name;
    }
  auto row = database_->store()->FindObject(dataSet, name);
  if (!row || !*row) return std::nullopt;
  if (((*row)->flags & GEOSTATUS_UPDATE_OBJECT) && (*row)->master) return *(*row)->master;
  return name;
}

HRESULT ManualUpdate::Refuse(const std::string& dataSet, const std::string& why, HRESULT hr) {
  util::OutputDebugString(
      "ManualUpdate: " + why +
      (dataSet.empty() ? std::string() : "; staged corrections of " + dataSet + " dropped"));
  if (!dataSet.empty()) staged_.erase(dataSet);
  return hr;
}

HRESULT ManualUpdate::Update(const ObjectKey* dataSet, const ObjectKey* object, int32_t operation,
                             int32_t classCode, uint32_t attributeCount, const int32_t* codes,
                             const com::Variant* values, int32_t primitive,
                             const com::Variant* geometry, ObjectKey* newKey) {
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  if (newKey) *newKey = ObjectKey{};
  auto bytes = GeometryBytes(geometry);
  std::string why;
  std::string name =
      DataSetFor(dataSet, object, operation, bytes ? *bytes : std::vector<uint8_t>{}, &why);
  if (name.empty()) return Refuse({}, "update: " + why, E_INVALIDARG);
  const std::string where = "update (operation " + std::to_string(operation) + ") in " + name;
  if (operation < CORRECTION_ADD || operation > CORRECTION_SHOW)
    return Refuse(name, where + ": unknown operation", E_INVALIDARG);
  if (!bytes) return Refuse(name, where + ": " + bytes.error(), E_INVALIDARG);

  Correction c;
  c.operation = operation;
  if (operation != CORRECTION_ADD) {
    if (IsNone(object)) return Refuse(name, where + ": no object key", E_INVALIDARG);
    LongName given = LongNameOf(*object);
    if (operation == CORRECTION_HIDE || operation == CORRECTION_SHOW) {
      // Hide and show act on the object or update object named.
      if (!TargetOf(name, given)) return Refuse(name, where + ": no such object", E_INVALIDARG);
      c.target = given;
    } else {
      auto target = TargetOf(name, given);
      if (!target) return Refuse(name, where + ": no such object", E_INVALIDARG);
      c.target = *target;
    }
  }
  if (operation <= CORRECTION_MODIFY_GEOMETRY) {
    auto attributes = RecordAttributes(attributeCount, codes, values);
    if (!attributes) return Refuse(name, where + ": " + attributes.error(), E_INVALIDARG);
    c.attributes = std::move(*attributes);
    c.classCode = classCode;
    c.geometry = std::move(*bytes);
    if (operation == CORRECTION_ADD || operation == CORRECTION_MODIFY_GEOMETRY) {
      auto g = c.geometry.empty() ? util::Result<GeoGeometry>(util::MakeError("none"))
                                  : ReadGeometryBlock(c.geometry);
      if (!g || g->kind != KindOfPrimitive(primitive))
        return Refuse(name,
                      where + ": geometry of primitive " + std::to_string(primitive) + " needed",
                      E_INVALIDARG);
      c.kind = g->kind;
    } else if (!c.geometry.empty()) {
      auto g = ReadGeometryBlock(c.geometry);
      c.kind = g ? g->kind : 0;
    }
    auto number = database_->store()->NextCorrectionNumber();
    if (!number) return Refuse(name, where + ": " + number.error(), E_FAIL);
    const uint32_t id = *number;
    c.record = MakeLongName(kRecordAgency, id, 1);
    if (operation == CORRECTION_ADD) c.target = MakeLongName(kAddedAgency, id, 1);
    if (newKey) *newKey = ObjectKeyOf(c.record, name);
    staged_[name].corrections.push_back(std::move(c));
    return S_OK;
  }
  staged_[name].corrections.push_back(std::move(c));
  return S_OK;
}

HRESULT ManualUpdate::AddRelation(const ObjectKey* dataSet, const ObjectKey* object,
                                  const ObjectKey* part, int32_t, int32_t) {
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  if (IsNone(object) || IsNone(part)) return S_FALSE;
  const std::string name = !IsNone(dataSet) ? DataSetNameOf(*dataSet) : DataSetNameOf(*object);
  auto it = staged_.find(name);
  Correction* parent = nullptr;
  bool partStaged = false;
  if (it != staged_.end())
    for (Correction& c : it->second.corrections) {
      if (c.operation > CORRECTION_MODIFY_GEOMETRY) continue;
      if (c.record == LongNameOf(*object)) parent = &c;
      if (c.record == LongNameOf(*part)) partStaged = true;
    }
  if (!parent || !partStaged)
    return Refuse(name, "relation in " + name + ": object or part not staged", E_INVALIDARG);
  parent->parts.push_back(LongNameOf(*part));
  return S_OK;
}

HRESULT ManualUpdate::WriteCorrections(const std::string& dataSet, std::span<const Correction> add,
                                       std::span<const int64_t> remove) {
  auto written = database_->store()->ChangeCorrections(dataSet, add, remove);
  if (!written) return Refuse(dataSet, written.error(), E_FAIL);
  return S_OK;
}

HRESULT ManualUpdate::Commit(const ObjectKey* dataSet) {
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  if (IsNone(dataSet)) return E_INVALIDARG;
  const std::string name = DataSetNameOf(*dataSet);
  auto it = staged_.find(name);
  if (it == staged_.end() || it->second.corrections.empty()) return S_FALSE;
  const double now = OleNow();
  for (Correction& c : it->second.corrections) {
    c.date = now;
    if (!c.attributes.empty()) StampCommitDate(c.attributes, now);
  }
  HRESULT hr = WriteCorrections(name, it->second.corrections, {});
  if (SUCCEEDED(hr)) staged_.erase(name);
  return hr;
}

HRESULT ManualUpdate::Reject(int32_t mode, const ObjectKey* dataSet, const ObjectKey* object) {
  std::lock_guard lk(lock_);
  if (!database_) return E_UNEXPECTED;
  if (mode != 0 && mode != 8) return E_INVALIDARG;
  const ObjectKey* named = mode == 8 ? object : dataSet;
  if (IsNone(named)) return E_INVALIDARG;
  const std::string name =
      mode == 8 && !IsNone(dataSet) ? DataSetNameOf(*dataSet) : DataSetNameOf(*named);
  auto kept = database_->store()->Corrections(name);
  if (!kept) return Refuse(name, "reject: " + kept.error(), E_FAIL);
  staged_.erase(name);
  std::vector<int64_t> remove;
  const LongName given = LongNameOf(*named);
  const ObjectKey asEnumerated = EnumeratedDataSetKey(name);
  if (mode == 0 || *named == asEnumerated) {
    for (const Correction& c : *kept) remove.push_back(c.seq);
  } else {
    // The update object or the chart object named, and the update objects
    // related to the ones taken as parts.
    std::set<LongName> records;
    for (const Correction& c : *kept)
      if (c.operation <= CORRECTION_MODIFY_GEOMETRY && (c.record == given || c.target == given))
        records.insert(c.record);
    for (bool grew = true; grew;) {
      grew = false;
      for (const Correction& c : *kept)
        if (records.count(c.record))
          for (const LongName& p : c.parts) grew |= records.insert(p).second;
    }
    for (const Correction& c : *kept) {
      bool made = c.operation <= CORRECTION_MODIFY_GEOMETRY && records.count(c.record);
      bool hideShow = c.operation > CORRECTION_MODIFY_GEOMETRY &&
                      (c.target == given || records.count(c.target));
      if (made || hideShow) remove.push_back(c.seq);
    }
  }
  if (remove.empty()) return S_FALSE;
  return WriteCorrections(name, {}, remove);
}

HRESULT ManualUpdate::GetOptions(uint32_t* flags) {
  if (!flags) return E_POINTER;
  std::lock_guard lk(lock_);
  *flags = options_;
  return S_OK;
}

HRESULT ManualUpdate::SetOptions(uint32_t flags) {
  std::lock_guard lk(lock_);
  options_ = flags;
  return S_OK;
}

}  // namespace kovren::zeza
