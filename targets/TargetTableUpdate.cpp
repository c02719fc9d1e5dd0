#include "targets/TargetTableUpdate.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "alerts/AlarmManager.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "targets/table/TargetInputHooks.h"
#include "targets/TargetMotion.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetReport.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/AisDecoder.h"
#include "targets/table/TargetSlotIndex.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {

namespace {

constexpr uint8_t kClassB = 9;
constexpr uint8_t kSarAircraft = 109;
// Slots above this index are given to an AIS target only when it lies
// within the AIS display or class B range.
constexpr int kNearSlotLimit = 500;

GeoPoint OwnShipPoint() {
  return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
}

void UpdateScreenPoint(Arpa_typ& t) {
  if (!TargetHooks.geoToScreen) return;
  const ScreenPoint p = TargetHooks.geoToScreen(t.pos);
  t.screenX = p.x;
  t.screenY = p.y;
}

// Range and bearing from own ship to the target's position.
void RangeAndBearingFromOwnShip(Arpa_typ& t) {
  float range = 0;
  double bearing = 0;
  RhumbBearingDistance(range, bearing, t.pos, OwnShipPoint());
  t.range = range;
  t.bearing = static_cast<float>(bearing);
}

int RadarOfNumber(int32_t number) {
  if (number >= 1000 && number <= 2999) return 0;
  if (number >= 3000 && number <= 4999) return 1;
  return -1;
}

// A radar without input state (its number lies outside both radars'
// ranges) counts as having sent nothing.
const RadarInputState_typ& RadarState(int radar) {
  static const RadarInputState_typ kNone{};
  return radar >= 0 ? RadarInputState[radar] : kNone;
}

void SetBit(uint8_t& flags, uint8_t bit, bool on) {
  flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

bool IsAisKind(int kind) {
  return kind == kReportAisPosition || kind == kReportAisStatic || kind == kReportAisOther;
}

// Where each key stands and which slots are free, so that neither a known
// station nor one that finds the table full costs a pass over the table.
TargetSlotIndex SlotIndex;

int FindSlot(int kind, int32_t key) {
  // Only a report with a position brings a ship back into a freed slot.
  const bool reclaims = kind == kReportAisPosition || kind == kReportAisOther;
  const int found = SlotIndex.Find(key, IsAisKind(kind), reclaims);
  if (found < 0) return -1;
  Arpa_typ& t = TargetTable[found];
  // A ship that returns gets its old slot, with its old data, back.
  if (reclaims && t.aisDynamic.mmsi == key && t.number == -1) {
    t.number = key;
    SlotIndex.Sync(found);
  }
  return found;
}

// The name a new slot takes from the received name: none for "0", for a
// two-character name beginning with '9', and for AIS position reports.
void SetNewSlotName(Arpa_typ& t, const TargetReport& r) {
  const char* name = r.name;
  const size_t length = strnlen(name, sizeof r.name);
  const bool none = r.kind == kReportAisPosition || (length == 1 && name[0] == '0') ||
                    (length == 2 && name[0] == '9');
  char copy[sizeof r.name] = {};
  if (!none) std::memcpy(copy, name, length);
  SetTargetText(t, copy);
}

// The new slot's AIS ship database look-up for an MMSI.
void LookUpShipDatabase(Arpa_typ& t, TargetReport& r) {
  AisShipEntry entry;
  const bool found = TargetHooks.aisShips && TargetHooks.aisShips->Find(t.number, entry);
  if (found) {
    if (r.kind == kReportAisPosition && r.aisDynamic.shipType != kSarAircraft) r.aisDynamic.rot = -128;
    r.aisDynamic.utcSecond = 0;
    r.aisStatic.imo = entry.block.imo;
    t.aisStatic = entry.block;
    SetTargetText(t, t.aisStatic.name);
  } else {
    t.aisStatic.epfdType = kNotInShipDatabase;
  }
  if (r.aisDynamic.shipType == kClassB) CopyFixedText(t.aisStatic.destination, "AiS class B");
}

void InitialiseSlot(Arpa_typ& t, TargetReport& r) {
  const int32_t key = r.number;
  t.number = key;
  t.kind = static_cast<uint8_t>(r.kind);
  SetNewSlotName(t, r);
  t.histCount = 0;
  t.alertState = 0;
  t.colour = 3;
  t.showTrack = 1;
  t.sog = t.cog = t.tcpa = t.cpa = 1023.0f;
  t.radarFlags = 0;
  t.acquisition = 'N';
  t.associationFlags = 0;
  t.manualActivation = 0;
  t.aisDynamic = AisDynamicBlock{};
  t.aisDynamic.headingRaw = 4095;
  t.aisDynamic.repeatCount = 3;
  t.aisStatic = AisStaticBlock{};
  if (key < 100000000) {
    t.shipDbPending = 0;
  } else {
    t.shipDbPending = 1;
    LookUpShipDatabase(t, r);
  }
}

// The free slot a new report takes, -1 when none may be taken.
int AllocateSlot(const TargetReport& r) {
  const int slot = SlotIndex.LowestFree();
  if (slot < 0) return -1;
  if (slot > kNearSlotLimit) {
    float range = -1;
    if (r.kind == kReportAisPosition) {
      double bearing = 0;
      RhumbBearingDistance(range, bearing, r.aisDynamic.aisPos, OwnShipPoint());
    } else if (r.kind == kReportRadar && r.fromTtd && r.aisDynamic.headingRaw < 4095) {
      // A TTD target's own range from the radar; the AIS report holds
      // another station's position.
      range = r.distance;
    }
    if (range > Settings.aisSleepingRangeNm && range > Settings.aisClassBRangeNm) return -1;
  }
  return slot;
}

const char* DeviceName(int32_t mmsi, bool active) {
  if (mmsi >= 970000000 && mmsi <= 970999999) return active ? "SART ACTIVE" : "SART TEST";
  if (mmsi >= 972000000 && mmsi <= 972999999) return active ? "MOB ACTIVE" : "MOB TEST";
  if (mmsi >= 974000000 && mmsi <= 974999999) return active ? "EPIRB ACTIVE" : "EPIRB TEST";
  return nullptr;
}

void VesselWatch(Arpa_typ& t, int slot) {
  if (Settings.ais_vessel_watch < 1 || !AisButtonDown()) return;
  if (!(t.sog < 1023) || !(t.cog < 1023)) return;
  if (!AlarmManagerInstance) return;
  const double distanceNm = t.sog * Settings.vectorMinutes / 60.0;
  const GeoPoint end = DirPosComputation_f(t.pos, deg2rad(t.cog), distanceNm);
  const bool crossing =
      TargetHooks.segmentCrossesUserObject && TargetHooks.segmentCrossesUserObject(t.pos, end);
  const int id = Settings.ais_vessel_watch == 1 ? 550 : 282;
  if (crossing)
    AlarmManagerInstance->RaiseAlert(slot + 1000, id,
                                     util::Format("Ais vessel watch\n %s", t.aisStatic.name));
  else
    AlarmManagerInstance->ClearAlert(slot + 1000, id);
}

int UpdateAis(Arpa_typ& t, int slot, TargetReport& report, bool isNew, char oldStatus) {
  const int kind = report.kind;
  const AisDynamicBlock& r = report.aisDynamic;
  // A report relayed more often than the stored one is not used.
  if (t.aisDynamic.repeatCount < r.repeatCount) return 0;
  t.aisDynamic = r;
  t.pos = t.lastPos = r.aisPos;
  UpdateScreenPoint(t);
  const bool sar = r.shipType == kSarAircraft;
  if (r.sogRaw >= 1023)
    t.sog = 1023.0f;
  else
    t.sog = sar ? static_cast<float>(r.sogRaw) : static_cast<float>(r.sogRaw / 10.0);
  t.cog = r.cogRaw >= 3600 ? 1023.0f : static_cast<float>(r.cogRaw / 10.0);
  t.status = 'T';
  RangeAndBearingFromOwnShip(t);

  if (kind == kReportAisPosition) {
    if (sar) {
      t.tracked = 1;
      t.manualActivation = 1;
    } else if (!t.manualActivation) {
      t.tracked = t.range < Settings.aisActivationRangeNm ? 1 : 0;
    }
    if (r.shipType == 14 || r.shipType == 15) {
      if (const char* name = DeviceName(r.mmsi, r.shipType == 14)) SetTargetText(t, name);
    }
  }
  if (kind == kReportAisOther) {
    SetTargetText(t, report.aisStatic.name);
    if (t.aisStatic.epfdType >= kStationDataStored) report.aisStatic.epfdType = t.aisStatic.epfdType;
    t.aisStatic = report.aisStatic;
  }
  if (kind == kReportAisPosition && sar) t.aisStatic.dte = report.aisStatic.dte;
  RepaintTargetWindowFor(slot);
  if (kind == kReportAisPosition && !sar) {
    VesselWatch(t, slot);
    if (isNew || oldStatus != t.status) TargetConnector.Update(slot);
  }
  return 2;
}

int UpdateAisStatic(Arpa_typ& t, int slot, const TargetReport& r) {
  const AisStaticBlock& s = r.aisStatic;
  if (s.imo == 1) {
    CopyFixedText(t.aisStatic.name, s.name);
    SetTargetText(t, s.name);
  } else if (s.imo == 2) {
    std::memcpy(t.aisStatic.callSign, s.callSign, sizeof s.callSign);
    std::memcpy(t.aisStatic.destination, s.destination, sizeof s.destination);
    t.aisStatic.vesselType = s.vesselType;
    t.aisStatic.dimBow = s.dimBow;
    t.aisStatic.dimStern = s.dimStern;
    t.aisStatic.dimPort = s.dimPort;
    t.aisStatic.dimStarboard = s.dimStarboard;
    t.aisStatic.draught = s.draught;
  } else {
    t.aisStatic = s;
    SetTargetText(t, s.name);
  }
  if (TargetWindowVisible() && (TargetWindowSlot() == slot || TargetWindowSecondSlot() == slot) &&
      TargetHooks.repaintTargetWindow)
    TargetHooks.repaintTargetWindow();
  if (t.shipDbPending) {
    t.shipDbPending = 0;
    if (TargetHooks.aisShips) {
      AisShipEntry entry;
      entry.block = s;
      entry.block.epfdType = kNotInShipDatabase;
      entry.block.updateTime = static_cast<int32_t>(std::time(nullptr));
      entry.classCode = t.aisDynamic.shipType;
      entry.imoField = t.aisStatic.imo;
      TargetHooks.aisShips->Store(entry);
    }
  }
  return 0;
}

int UpdatePositionTarget(Arpa_typ& t, const TargetReport& r) {
  t.pos.x = deg2nrm(r.lonDeg);
  t.pos.y = deg2nrm(r.latDeg);
  t.lastPos = t.pos;
  UpdateScreenPoint(t);
  t.sog = r.speed;
  t.cog = r.course;
  RangeAndBearingFromOwnShip(t);
  t.status = 'T';
  SetTargetText(t, r.name);
  return 2;
}

int UpdateRadar(Arpa_typ& t, int slot, const TargetReport& rt) {
  const TargetReport& fl = rt;
  const char oldStatus = t.status;
  const uint8_t oldCorrelation = t.aisDynamic.channel;
  if (!t.manualActivation) t.tracked = t.range < Settings.aisActivationRangeNm ? 1 : 0;
  const int radar = RadarOfNumber(t.number);
  const RadarInputState_typ& rs = RadarState(radar);

  if (!fl.fromTtd && (t.radarFlags & kRadarFlagFedByTtd)) {
    if (rs.ttdLife > 0) {
      // The radar's TTD stream leads: a TTM adds only its CPA data.
      t.cpa = rt.cpa;
      t.tcpa = rt.tcpa;
      SetBit(t.radarFlags, kRadarFlagReference, fl.referenceTarget);
      t.acquisition = fl.acquisition;
      return 2;
    }
    t.radarFlags &= static_cast<uint8_t>(~(kRadarFlagTestTarget | kRadarFlagFedByTtd | kRadarFlagCpaAlarm |
                                           kRadarFlagCpaAcknowledged | kRadarFlagAcquiringWithHeading));
    t.aisDynamic.channel = 0;
  }
  if (fl.fromTtd && (rs.ttmLife < 1 || t.acquisition == 'N')) {
    t.acquisition = 'N';
    t.radarFlags &= static_cast<uint8_t>(~kRadarFlagReference);
    if (rt.aisDynamic.headingRaw == 4095) {
      t.cpa = 1023.0f;
      t.tcpa = 1023.0f;
    }
  }

  double bearing = rt.bearing;
  if (rt.bearingRef == 'R') {
    bearing += (rs.osdLife > 0 && rs.headingValid) ? rs.heading : OwnShipState.heading;
    if (bearing > 360) bearing -= 360;
  }

  GeoPoint origin;
  if (Settings.conning_radar) {
    origin = OwnShipPoint();
  } else {
    const bool second = t.number >= 3000;
    const bool useAntenna2 = OwnShipState.radarAntennaAssignment ? second : !second;
    origin = useAntenna2 ? OwnShipState.radarAntenna2 : OwnShipState.radarAntenna1;
  }
  t.pos = rt.distance > 0 ? DirPosComputation_f(origin, deg2rad(bearing), rt.distance) : origin;
  UpdateScreenPoint(t);

  if (Settings.conning_radar) {
    t.range = rt.distance;
    t.bearing = static_cast<float>(bearing);
  } else {
    double distanceNm = 0, azimuth = 0;
    InvPosComputation(OwnShipPoint(), t.pos, &distanceNm, &azimuth);
    double b = rad2deg(azimuth);
    if (b < 0) b += 360;
    t.range = static_cast<float>(distanceNm);
    t.bearing = static_cast<float>(b);
  }
  t.lastPos = t.pos;

  float speed = rt.speed, course = rt.course;
  if (rt.courseRef == 'R' && (speed >= 1023 || course >= 1023)) {
    speed = course = 1023.0f;
  } else if (rt.courseRef == 'R') {
    AddOwnVelocityToVector(radar, t.radarFlags & kRadarFlagSpeedThroughWater,
                           t.radarFlags & kRadarFlagCourseThroughWater, speed, course);
  }
  t.sog = speed;
  t.cog = course;
  // Not available stays not available in the raw fields.
  if (speed >= 1023)
    t.aisDynamic.sogRaw = 1023;
  else
    t.aisDynamic.sogRaw = speed * 10 >= 1024 ? 1022 : static_cast<uint16_t>(speed * 10);
  t.aisDynamic.cogRaw = course * 10 >= 3600 ? 4095 : static_cast<uint16_t>(course * 10);

  if (!fl.fromTtd) {
    t.cpa = rt.cpa;
    t.tcpa = rt.tcpa;
  }
  t.status = rt.status;
  if (!fl.fromTtd) {
    SetBit(t.radarFlags, kRadarFlagReference, fl.referenceTarget);
    t.acquisition = fl.acquisition;
    t.aisDynamic.headingRaw = 4095;
    if (rs.osdLife > 0) {
      SetBit(t.radarFlags, kRadarFlagCourseThroughWater, rs.courseRef == 'W');
      SetBit(t.radarFlags, kRadarFlagSpeedThroughWater, rs.speedRef == 'W');
    }
  } else {
    t.radarFlags |= kRadarFlagFedByTtd;
    SetBit(t.radarFlags, kRadarFlagSpeedThroughWater, fl.stabilisedWater);
    SetBit(t.radarFlags, kRadarFlagCourseThroughWater, fl.stabilisedWater);
    SetBit(t.radarFlags, kRadarFlagTestTarget, fl.operationMode);
    t.aisDynamic.headingRaw = rt.aisDynamic.headingRaw;
    t.aisDynamic.channel = rt.aisDynamic.channel;
    SetBit(t.radarFlags, kRadarFlagCpaAlarm, fl.statusClass == 1 || fl.statusClass == 2);
    SetBit(t.radarFlags, kRadarFlagCpaAcknowledged, fl.statusClass == 2);
    SetBit(t.radarFlags, kRadarFlagAcquiringWithHeading, fl.acquiringWithHeading);
  }
  if (t.aisDynamic.channel != oldCorrelation || t.status != oldStatus) TargetConnector.Update(slot);
  RepaintTargetWindowFor(slot);
  return 2;
}

int UpdateByKind(Arpa_typ& t, int slot, TargetReport& r, bool isNew, char oldStatus) {
  switch (r.kind) {
    case kReportAisPosition:
    case kReportAisOther:
      return UpdateAis(t, slot, r, isNew, oldStatus);
    case kReportAisStatic:
      return UpdateAisStatic(t, slot, r);
    case kReportPosition:
      return UpdatePositionTarget(t, r);
    case kReportRadar:
      return UpdateRadar(t, slot, r);
    default:
      return 0;
  }
}

}  // namespace

int UpdateTargetTable(const TargetReport& report) {
  if (!MainWindowReady) return 0;
  // The look-ups below complete the report with what the table knows.
  TargetReport r = report;
  const int kind = r.kind;
  const int32_t key = r.number;
  // An AIS report of the own station, or of MMSI 0 (no station), is no
  // target.
  if (kind >= kReportAisPosition && (key == Settings.mmsi || key == 0)) return 0;

  LastUpdatedSlot = -1;
  int slot = FindSlot(kind, key);

  const char status = r.status;
  if (status == 'L' || status == 'E') {
    if (slot < 0) return 0;
    TargetTable[slot].ageSeconds = 61;
    if (kind == kReportRadar) RepaintTargetWindowFor(slot);
    LastUpdatedSlot = slot;
    return 2;
  }

  bool isNew = false;
  if (slot < 0) {
    if (kind == kReportAisStatic) return 0;
    slot = AllocateSlot(r);
    if (slot < 0) return 0;
    if (TargetWindowSlot() == slot && TargetHooks.setTargetWindowSlot) TargetHooks.setTargetWindowSlot(-1);
    InitialiseSlot(TargetTable[slot], r);
    isNew = true;
  }
  Arpa_typ& t = TargetTable[slot];
  LastUpdatedSlot = slot;
  const char oldStatus = t.status;

  if (!(r.aisDynamic.repeatCount > t.aisDynamic.repeatCount) ||
      (kind != kReportAisPosition && kind != kReportAisOther && kind != kReportAisStatic))
    t.ageSeconds = 0;
  if (t.alertState == 2)
    t.alertState = 0;
  else if (t.alertState == -2 || t.alertState == 3)
    t.alertState = 1;

  const int result = UpdateByKind(t, slot, r, isNew, oldStatus);
  SlotIndex.Sync(slot);
  return result;
}

void InstallTargetReportHooks() {
  TargetSentenceLink.updateTargetTable = [](const TargetReport& report) { return UpdateTargetTable(report); };
  TargetSentenceLink.decodeAisMessage = [](int source, char channel, std::string_view payload) {
    return DecodeAisMessage(source, channel, payload);
  };
}

}  // namespace kovren
