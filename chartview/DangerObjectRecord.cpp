// TDangerObject: reading a chart object into a danger record, the route
// check's hand-over of entries into records, and the final ordering.
#include "chartview/DangerObjectRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chartview/ZoneDangerObjects.h"
#include "platform/com/Variant.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren {

namespace {

// S-57 codes of the class sets.
constexpr std::array<int32_t, 31> kRecordHazardClasses{5,  6,  7,  8,  9,  11, 14,  15,  16,  17, 18,
                                                 19, 21, 34, 39, 55, 66, 76,  77,  80,  84, 86,
                                                 87, 89, 90, 93, 98, 129, 153, 159, 163};
// Shares no code with the hazard set. DescribeDangerObject tests only the hazard set, so a class
// listed here never sets the hazard flag there.
constexpr std::array<int32_t, 11> kRecordAreaClasses{4, 27, 68, 82, 83, 88, 112, 120, 133, 135, 150};

// Attributes read into the depth text, in the order tried.
enum : int32_t {
  kDATEND = 85,
  kDATSTA = 86,
  kDRVAL1 = 87,
  kDRVAL2 = 88,
  kPEREND = 118,
  kPERSTA = 119,
  kVALDCO = 174,
  kVALSOU = 179,
  kVERCLR = 181,
  kVERCCL = 182,
  kVERCOP = 183,
  kVERCSA = 184,
};
constexpr std::array<int32_t, 2> kDepthValues{kVALSOU, kVALDCO};
constexpr std::array<int32_t, 4> kClearances{kVERCSA, kVERCLR, kVERCCL, kVERCOP};
// Classes whose contour entries are listed as hazards by the route check.
constexpr std::array<int32_t, 2> kRouteHazardContourClasses{53, 135};

// A value present on the object (nullopt when absent); `converted` is
// false when it is present but not readable as `vt`.
struct AttributeValue {
  bool present = false;
  std::optional<double> value;
};
// Keeps "absent" apart from "present but unreadable", because callers stop searching at the first
// attribute that is present, even if its value cannot be used. Only S_OK with a non-null attribute
// counts as present; another success code is taken as absent.
AttributeValue ReadAttribute(zeza::IGeoObject* object, int32_t code, VARTYPE vt) {
  AttributeValue out;
  com::ComPtr<zeza::IGeoAttribute> attribute;
  if (object->GetAttribute(code, attribute.ReleaseAndGetAddressOf()) != S_OK || !attribute)
    return out;
  out.present = true;
  com::Variant v;
  if (FAILED(attribute->GetValue(&v))) return out;
  if (FAILED(v.ChangeType(vt))) return out;
  if (vt == VT_DATE) {
    if (auto d = v.Get<VT_DATE>()) out.value = *d;
  } else if (auto d = v.Get<VT_R8>()) {
    out.value = *d;
  }
  return out;
}

// Copies the bytes because the offset need not be aligned for an int32_t. The flag is only ever
// cleared here, so the caller sets it to true first and may share one flag between several reads.
int32_t ReadInt32At(std::span<const uint8_t> bytes, size_t offset, bool* ok) {
  if (offset + 4 > bytes.size()) {
    *ok = false;
    return 0;
  }
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

}  // namespace

bool IsHazardClassCode(int32_t code) {
  return std::find(kRecordHazardClasses.begin(), kRecordHazardClasses.end(), code) != kRecordHazardClasses.end();
}
bool IsAreaClassCode(int32_t code) {
  return std::find(kRecordAreaClasses.begin(), kRecordAreaClasses.end(), code) != kRecordAreaClasses.end();
}
bool IsHazardOrAreaClassCode(int32_t code) { return IsHazardClassCode(code) || IsAreaClassCode(code); }

// Searching backwards from position 0 can match only at the very start, so "(S63" further inside a
// name does not count.
bool IsS63DatabaseName(const std::string& name) { return name.rfind("(S63", 0) == 0; }
bool IsS57DatabaseName(const std::string& name) { return name.rfind("(S57", 0) == 0; }
bool IsOverviewDatabaseName(const std::string& name) {
  return name == "World" || name == "Professional+";
}

bool IsOverviewDataSetDescription(std::span<const uint8_t> d) {
  bool ok = true;
  const int32_t v44 = ReadInt32At(d, 44, &ok), v48 = ReadInt32At(d, 48, &ok);
  if (!ok || v44 != 1 || v48 != 3000) return false;
  // Each offset has its own flag because a short description can still qualify. With 60 bytes the
  // value at 56 is readable and 189 there is enough, although offset 572 would need 576 bytes.
  bool ok56 = true, ok16 = true, ok572 = true;
  const int32_t v56 = ReadInt32At(d, 56, &ok56);
  const int32_t v16 = ReadInt32At(d, 16, &ok16);
  const int32_t v572 = ReadInt32At(d, 572, &ok572);
  if (ok56 && v56 == 189) return true;
  if (!ok16 || !ok572) return false;
  return (v16 == 3000000 && v572 == 8) || (v16 == 20000000 && v572 == 7);
}

bool IsOverviewDataSet(zeza::IGeoDataSet* dataSet) {
  if (!dataSet) return false;
  com::Variant description;
  if (FAILED(dataSet->GetDescription(&description))) return false;
  const com::SafeArray* a = description.array();
  if (!a || !a->data()) return false;
  const auto* bytes = static_cast<const uint8_t*>(a->data());
  return IsOverviewDataSetDescription({bytes, a->size() * a->GetElemsize()});
}

// Either property is enough. A status of 3 has the tested bit set and counts, while 4 does not. A
// property that cannot be read, or is not a VT_I4, adds nothing, so a data set that answers
// neither query yields false.
bool IsDangerDataSet(zeza::IGeoDataSet* dataSet) {
  if (!dataSet) return false;
  com::Variant status, upToDate;
  if (SUCCEEDED(dataSet->GetProperty(zeza::GEODS_PROP_STATUS, &status)))
    if (auto v = status.Get<VT_I4>(); v && (*v & 2)) return true;
  if (SUCCEEDED(dataSet->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &upToDate)))
    if (auto v = upToDate.Get<VT_I4>(); v && *v != -1) return true;
  return false;
}

// Three significant digits, not three decimals: 12.34 becomes "12.3", 5.0 becomes "5" and 1234
// becomes "1.23e+03".
std::string FormatDepth(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// Tries sounding values, then the depth range, then clearances. The first attribute present ends
// the search even when its value is unreadable; the text then stays as it was and no later group
// is consulted.
void ReadDepthText(zeza::IGeoObject* object, TDangerObject& record) {
  for (int32_t code : kDepthValues) {
    AttributeValue a = ReadAttribute(object, code, VT_R8);
    if (!a.present) continue;
    if (a.value) record.depthText = FormatDepth(*a.value);
    return;
  }
  // The upper value is looked at only when the lower one is present. 5 and 10 give "5 to 10"; 5
  // alone gives "5".
  if (AttributeValue low = ReadAttribute(object, kDRVAL1, VT_R8); low.present) {
    if (low.value) record.depthText = FormatDepth(*low.value);
    if (AttributeValue high = ReadAttribute(object, kDRVAL2, VT_R8); high.present && high.value)
      record.depthText = FormatDepth(low.value.value_or(0.0)) + " to " + FormatDepth(*high.value);
    return;
  }
  for (int32_t code : kClearances) {
    AttributeValue a = ReadAttribute(object, code, VT_R8);
    if (!a.present) continue;
    if (a.value) {
      // The minus sign exists only in the text and tells a clearance from a depth. For 18.5 the
      // text is "-18.5", while the clearance field keeps the positive 18.5 that
      // ClearanceAboveSafetyHeight compares.
      record.depthText = "-" + FormatDepth(*a.value);
      record.clearance = *a.value;
    }
    return;
  }
}

// The time passed in must be on the VT_DATE scale, in days, since it is compared directly with the
// attribute values. Both comparisons are strict, so a start or end exactly equal to it sets
// neither flag.
void ReadValidity(zeza::IGeoObject* object, double now, TDangerObject& record) {
  // The first present of each pair decides; an unreadable value leaves
  // the flag as it was.
  auto first = [&](int32_t a, int32_t b) {
    AttributeValue v = ReadAttribute(object, a, VT_DATE);
    return v.present ? v : ReadAttribute(object, b, VT_DATE);
  };
  if (AttributeValue start = first(kDATSTA, kPERSTA); start.value)
    record.notYetValid = *start.value > now ? 1 : 0;
  if (AttributeValue end = first(kDATEND, kPEREND); end.value) record.ended = *end.value < now ? 1 : 0;
}

// Fills in as much as can be read and returns 0 on every path, so the result does not tell whether
// the object was found; fields that could not be read keep their earlier values. The caller must
// set safetyContour beforehand, because the hazard flag depends on it.
int DescribeDangerObject(TDangerObject& record, zeza::IGeoDatabase* database, const ObjectKey& key,
                         double now) {
  record.objectKey = key;
  if (!database) return 0;
  bool overviewDatabase = false, s63 = false;
  std::u16string name;
  if (database->GetName(&name) == S_OK) {
    record.databaseName = util::Utf16ToUtf8(name);
    s63 = IsS63DatabaseName(record.databaseName);
    record.fromS63 = s63 ? 1 : 0;
    record.fromS57 = IsS57DatabaseName(record.databaseName) ? 1 : 0;
    overviewDatabase = IsOverviewDatabaseName(record.databaseName);
  }
  com::ComPtr<zeza::IGeoObject> object;
  if (database->GetObject(key, object.ReleaseAndGetAddressOf()) != S_OK || !object) return 0;
  com::ComPtr<zeza::IGeoDataSet> dataSet;
  // Without a data set the object is still described; only the two tests that need the data set
  // are skipped.
  if (FAILED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf()))) dataSet.Reset();
  const bool overviewObject = overviewDatabase && dataSet && IsOverviewDataSet(dataSet.get());
  if (!s63 && dataSet) record.datasetDanger = IsDangerDataSet(dataSet.get()) ? 1 : 0;
  // Such an object is marked as ended and left at once, so its class, geometry, depth text and
  // dates stay unread. The database flags and datasetDanger are already set by then.
  if (overviewObject) {
    record.ended = 1;
    return 0;
  }
  int32_t code = -1;
  if (object->GetClassCode(&code) == S_OK) record.classCode = code;
  if (!record.safetyContour && IsHazardClassCode(record.classCode)) record.hazard = 1;
  int32_t kind = 0;
  if (object->GetGeometryKind(&kind) == S_OK && kind == 3) record.area = 1;
  ReadDepthText(object.get(), record);
  ReadValidity(object.get(), now, record);
  return 0;
}

// A record without a clearance gives false and so stays in the list. The limit itself does too:
// with a safety height of 30, a clearance of 30 is kept and 30.5 is dropped.
bool ClearanceAboveSafetyHeight(const TDangerObject& record, int32_t safetyHeight) {
  return record.clearance && *record.clearance > static_cast<double>(safetyHeight);
}

TDangerObject MakeRouteRecord(int32_t waypoint, int32_t piece, double now) {
  TDangerObject r;
  r.detectionTime = now;
  r.waypointIndex = waypoint;
  r.pieceIndex = piece;
  // Piece 0 of a waypoint stands for the turn area; other piece numbers leave the flag at 0.
  r.turnArea = piece == 0 ? 1 : 0;
  r.spareIndex = -1;
  return r;
}

ObjectKey FailureMarkerKey() {
  ObjectKey k;
  k.bytes.fill(0x09);
  return k;
}
ObjectKey TooManyMarkerKey() {
  ObjectKey k;
  k.bytes.fill(0x08);
  return k;
}

// Appends to the two lists without emptying them, so results of several pieces can be gathered by
// repeated calls. A kind other than contour or hazard entries adds nothing.
void StoreRouteCheckHits(uint32_t kind, int32_t waypoint, int32_t piece,
                         std::span<const ZoneObjectEntry> entries, const ZoneDangerObjects* zone,
                         int32_t safetyHeight, double now, std::vector<TDangerObject>& contour,
                         std::vector<TDangerObject>& hazard) {
  if (kind == kContourEntries) {
    for (const ZoneObjectEntry& e : entries) {
      if (!e.database) continue;
      TDangerObject r = MakeRouteRecord(waypoint, piece, now);
      // Must come before DescribeDangerObject, which would otherwise set the hazard flag for
      // classes in the hazard set.
      r.safetyContour = 1;
      DescribeDangerObject(r, e.database.get(), e.key, now);
      // The clearance filter applies to contour entries only; hazard entries are stored whatever
      // their clearance.
      if (ClearanceAboveSafetyHeight(r, safetyHeight)) continue;
      if (std::find(kRouteHazardContourClasses.begin(), kRouteHazardContourClasses.end(),
                    r.classCode) != kRouteHazardContourClasses.end()) {
        // Moves the record to the hazard side for the final ordering as well, which puts safety
        // contours first within a piece.
        r.safetyContour = 0;
        hazard.push_back(std::move(r));
      } else {
        contour.push_back(std::move(r));
      }
    }
    return;
  }
  if (kind != kHazardEntries) return;
  for (const ZoneObjectEntry& e : entries) {
    // An entry without a database is a marker, not an object. Its key selects the failure class to
    // report, and an unknown key is skipped. There is nothing to describe, so the record carries
    // just the route position, the time and that class.
    if (!e.database) {
      const bool failure = e.key == FailureMarkerKey();
      if (!failure && !(e.key == TooManyMarkerKey())) continue;
      TDangerObject r = MakeRouteRecord(waypoint, piece, now);
      r.classCode = failure ? kCheckFailureClass : kCheckFailureTooManyClass;
      hazard.push_back(std::move(r));
      continue;
    }
    TDangerObject r = MakeRouteRecord(waypoint, piece, now);
    DescribeDangerObject(r, e.database.get(), e.key, now);
    // The sounding indices belong to class 129 only and come from the zone, looked up by object
    // key. Without a zone, or without an entry for the key, the record is stored with its indices
    // untouched.
    if (r.classCode == 129 && zone) {
      if (auto it = zone->soundings.find(e.key); it != zone->soundings.end())
        r.soundingIndices = it->second;
    }
    hazard.push_back(std::move(r));
  }
}

// Compares the first eight bytes as one 32-bit and two 16-bit numbers in the machine's byte order,
// and the rest byte by byte. On a little-endian machine a key starting 01 00 00 00 (1) therefore
// sorts before 00 01 00 00 (256), the reverse of a plain byte comparison.
bool KeyGuidLess(const ObjectKey& a, const ObjectKey& b) {
  uint32_t a1, b1;
  std::memcpy(&a1, a.bytes.data(), 4);
  std::memcpy(&b1, b.bytes.data(), 4);
  if (a1 != b1) return a1 < b1;
  for (size_t off : {4u, 6u}) {
    uint16_t a2, b2;
    std::memcpy(&a2, a.bytes.data() + off, 2);
    std::memcpy(&b2, b.bytes.data() + off, 2);
    if (a2 != b2) return a2 < b2;
  }
  return std::lexicographical_compare(a.bytes.begin() + 8, a.bytes.end(), b.bytes.begin() + 8,
                                      b.bytes.end());
}

// Sorts twice because std::unique removes only neighbours: the first order, by key, waypoint and
// piece, brings repeated finds together, and the second is the order handed back.
void SortRouteCheckResults(std::vector<TDangerObject>& list) {
  std::sort(list.begin(), list.end(), [](const TDangerObject& a, const TDangerObject& b) {
    if (!(a.objectKey == b.objectKey)) return KeyGuidLess(a.objectKey, b.objectKey);
    if (a.waypointIndex != b.waypointIndex) return a.waypointIndex < b.waypointIndex;
    return a.pieceIndex < b.pieceIndex;
  });
  // The same object on another piece or waypoint stays as a separate record. The contour flag and
  // the texts are not compared, so two finds on one piece that differ only there become one
  // record.
  auto same = [](const TDangerObject& a, const TDangerObject& b) {
    return a.waypointIndex == b.waypointIndex && a.pieceIndex == b.pieceIndex &&
           a.turnArea == b.turnArea && a.objectKey == b.objectKey;
  };
  list.erase(std::unique(list.begin(), list.end(), same), list.end());
  // Within a piece, safety contours come first, then areas before other geometry. The key settles
  // the remaining ties so that the order does not depend on the order of finding.
  std::sort(list.begin(), list.end(), [](const TDangerObject& a, const TDangerObject& b) {
    if (a.waypointIndex != b.waypointIndex) return a.waypointIndex < b.waypointIndex;
    if (a.pieceIndex != b.pieceIndex) return a.pieceIndex < b.pieceIndex;
    if (a.safetyContour != b.safetyContour) return a.safetyContour > b.safetyContour;
    if (a.area != b.area) return a.area > b.area;
    return KeyGuidLess(a.objectKey, b.objectKey);
  });
}

}  // namespace kovren
