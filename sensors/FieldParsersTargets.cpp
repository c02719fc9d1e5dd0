// OSD (radar part), TLB, TTD and TTM.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/util/Ticks.h"
#include "sensors/FieldCursor.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/SentenceFieldRules.h"
#include "sensors/SentenceRefusals.h"
#include "sensors/SixBitPayload.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetReport.h"
#include "targets/table/target_connector.h"
#include "targets/table/TargetTable.h"

namespace kovren {

using namespace parsers;

namespace {

bool ValidRadar(int radar) { return radar == 0 || radar == 1; }

double UnitFactor(char unit) {
  switch (unit) {
    case 'K': return kKilometreToNm;
    case 'S': return kStatuteMileToNm;
    default: return 1.0;
  }
}

// One label of a TLB sentence.
struct tlb_target_info {
  // Room for 32 characters and a NUL; the zero fill ends the text, as ReadLabel copies no
  // terminator.
  char label[33] = {};
  int32_t mmsi = 0;
  int32_t targetNumber = 0;
  // -1 text or MMSI label, -2 empty label, 0..99 a two-digit TTM number.
  int32_t kind = -1;
  bool isMmsi = false;
};

bool AllDigits(std::string_view f) {
  return !f.empty() && std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The order of the tests decides what a label means: "123456789" is an MMSI, "07" is TTM number 7,
// "MMSI=" introduces an MMSI, and the rest, such as "123", is text cut to 32 characters. Unusable
// digits after "MMSI=" give 0, which makes ApplyLabel clear the target's static data.
tlb_target_info ReadLabel(int32_t targetNumber, std::string_view label) {
  tlb_target_info item;
  item.targetNumber = targetNumber;
  if (label.empty()) {
    item.kind = -2;
  } else if (label.size() == 9 && AllDigits(label)) {
    item.kind = -1;
    item.isMmsi = true;
    item.mmsi = IntegerValue(label);
  } else if (label.size() == 2 && AllDigits(label)) {
    item.kind = IntegerValue(label);
  } else if (label.substr(0, 5) == "MMSI=") {
    std::string_view digits = label.substr(5);
    item.kind = -1;
    item.isMmsi = true;
    // An MMSI has at most nine digits; anything else links no station.
    item.mmsi = AllDigits(digits) && digits.size() <= 9 ? IntegerValue(digits) : 0;
  } else {
    item.kind = -1;
    const size_t n = std::min<size_t>(label.size(), 32);
    std::memcpy(item.label, label.data(), n);
  }
  return item;
}

// The first radar target in slots 0..1999 with `number`, -1 none (slot
// 2000 holds the own ship's AIS data, never a target).
int FindRadarSlot(int32_t number) {
  for (int i = 0; i < kTargetSlotCount; ++i) {
    const Arpa_typ& t = TargetTable[i];
    if (t.number != -1 && t.kind == kTargetKindRadar && t.number == number) return i;
  }
  return -1;
}

void ApplyLabel(int radar, const tlb_target_info& item) {
  // A TTM number only changes the connector's link; the target need not be in the table yet.
  if (item.kind >= 0) {
    TargetConnector.LinkTtmNumber(radar, item.targetNumber, item.kind);
    return;
  }
  // Done before the slot search, so that an empty label reaches the connector even when the table
  // has no such target.
  if (item.kind == -2) TargetConnector.LinkTtmNumber(radar, item.targetNumber, -2);
  const int slot = FindRadarSlot(item.targetNumber);
  if (slot < 0) return;
  Arpa_typ& t = TargetTable[slot];
  if (item.kind == -2) {
    t.aisStatic = AisStaticBlock{};
    t.acquisition = 'N';
    t.radarFlags &= static_cast<uint8_t>(~kRadarFlagReference);
    // A target whose heading is not given also loses its CPA and TCPA; 1023 is the value
    // DecodeTtdTarget stores for them.
    if (t.aisDynamic.headingRaw == 4095) {
      t.cpa = 1023;
      t.tcpa = 1023;
    }
    TargetConnector.Update(slot);
    return;
  }
  if (!item.isMmsi) {
    SetTargetText(t, item.label);
    return;
  }
  // A repeated label with the same MMSI ends here, without another Update of the slot.
  if (t.aisStatic.staticMmsi == item.mmsi) return;
  if (item.mmsi == 0) t.aisStatic = AisStaticBlock{};
  t.aisStatic.staticMmsi = item.mmsi;
  TargetConnector.Update(slot);
}

}  // namespace

bool ParseOsdSentence(int radar, std::string_view line) {
  try {
    if (!ValidRadar(radar)) return false;
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Osd, line);
    if (!f.ok()) return false;
    const bool speedOrDrift = !f[5].empty() || !f[8].empty();

    // The unit is looked at only when there is a speed or drift to convert, since field 9 may be
    // empty otherwise. A speed of 10 with unit 'K' is stored as about 5.4 knots.
    const double factor = speedOrDrift ? UnitFactor(f[9][0]) : 1.0;
    RadarInputState_typ& r = RadarInputState[radar];
    r.osdLife = 5;
    // A missing value leaves the old number in the record and changes only its flag or reference,
    // so readers must test headingValid, courseRef, speedRef and setDriftValid before they use the
    // numbers.
    if (!f[1].empty()) {
      r.heading = static_cast<float>(DecimalValue(f[1]));
      r.headingValid = f[2][0] == 'A' ? 1 : 0;
    } else {
      r.headingValid = 0;
    }
    if (!f[3].empty()) {
      r.course = static_cast<float>(DecimalValue(f[3]));
      r.courseRef = f[4][0];
    } else {
      r.courseRef = 'N';
    }
    if (!f[5].empty()) {
      r.speed = static_cast<float>(DecimalValue(f[5]) * factor);
      r.speedRef = f[6][0];
    } else {
      r.speedRef = 'N';
    }
    if (!f[7].empty() && !f[8].empty()) {
      r.set = static_cast<float>(DecimalValue(f[7]));
      r.drift = static_cast<float>(DecimalValue(f[8]) * factor);
      r.setDriftValid = 1;
    } else {
      r.setDriftValid = 0;
    }
    return true;
  } catch (...) {
    return false;
  }
}

int ParseTlbSentence(int radar, int offset, std::string_view line) {
  try {
    if (!ValidRadar(radar) || !TargetConnector.ttdMode) return 0;
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Tlb, line);
    if (!f.ok()) return 0;
    const int n = f.DataCount();
    std::vector<tlb_target_info> items;
    items.reserve(static_cast<size_t>(n / 2));
    // Fields come in pairs of number and label: with offset 1000, a 5 in field 1 and the label in
    // field 2 give target 1005. A number without a label field behind it is not taken. All labels
    // are read before the first is applied, so an exception while reading leaves the table
    // unchanged.
    for (int i = 1; i < n; i += 2) items.push_back(ReadLabel(offset + IntegerValue(f[i]), f[i + 1]));
    for (const tlb_target_info& item : items) ApplyLabel(radar, item);
    return 0;
  } catch (...) {
    return 0;
  }
}

// The caller must make sure that 15 characters, 90 bits, are there from charIndex on. Each value
// is cut out by its bit offset in the record, and all refusals come before the report is built, so
// a bad record never reaches the table.
int DecodeTtdTarget(int radar, int offset, std::string_view payload, int charIndex) {
  // Turns a bit offset into a character and a bit within it, counted down from 5 for the highest:
  // offset 64 is character 10, bit 1, because 64 = 10 * 6 + 4.
  auto bits = [&](int first, int count) {
    return static_cast<int>(ReadSixBitField(payload, charIndex + first / 6, 5 - first % 6, count));
  };
  const int number = bits(2, 10);
  const int bearing = bits(12, 12);
  const int speed = bits(24, 12);
  const int course = bits(36, 12);
  const int heading = bits(48, 12);
  const int status = bits(60, 3);
  const int operationMode = bits(63, 1);
  const int distance = bits(64, 14);
  const int speedMode = bits(78, 1);
  const int stabilisation = bits(79, 1);
  const int correlation = bits(82, 8);

  if (number < 1 || number > 1023) return 0;
  const bool bearingNa = bearing == 4095;
  if (!bearingNa && bearing > 3599) return 0;
  if (course != 4095 && course > 3599) return 0;
  if (status != 0 && status != 1 && status != 2 && status != 4 && status != 6 && status != 7) return 0;
  const bool distanceNa = distance > 16382;
  // Only status 2 may come without distance or bearing; the other statuses need both.
  if (status != 2 && (distanceNa || bearingNa)) return 0;

  TargetReport r;
  r.number = offset + number;
  // Distance counts hundredths and the angles and speed count tenths: 1234 becomes 12.34 and a
  // bearing of 3599 becomes 359.9. Values not available become 1023.
  r.distance = distanceNa ? 1023.0f : static_cast<float>(distance * 0.01);
  r.bearing = bearingNa ? 1023.0f : static_cast<float>(bearing * 0.1);
  r.bearingRef = 'T';
  r.speed = speed == 4095 ? 1023.0f : static_cast<float>(speed * 0.1);
  r.course = course == 4095 ? 1023.0f : static_cast<float>(course * 0.1);
  r.courseRef = speedMode == 1 ? 'R' : 'T';
  r.cpa = 1023;
  r.tcpa = 1023;
  // Status 1 gives 'Q' only without a heading. With one it becomes 'T', like 4, 6 and 7, and
  // acquiringWithHeading keeps the difference.
  if (status == 0 || status == 2)
    r.status = 'L';
  else if (status == 1 && heading == 4095)
    r.status = 'Q';
  else
    r.status = 'T';
  r.fromTtd = 1;
  r.operationMode = static_cast<uint8_t>(operationMode);
  r.stabilisedWater = static_cast<uint8_t>(stabilisation);
  r.statusClass = status == 6 ? 1 : status == 7 ? 2 : 0;
  r.acquiringWithHeading = status == 1 && heading != 4095 ? 1 : 0;
  r.aisDynamic.headingRaw = static_cast<uint16_t>(heading);
  // The correlation number travels in the channel member of the AIS block.
  r.aisDynamic.channel = static_cast<uint8_t>(correlation);
  (void)radar;
  return ReportTarget(r);
}

// Six bits to a character make a type 0 record 15 characters and a type 1 record 7, so 37
// characters can hold two targets and one skipped record. The length is tested before each record,
// and a cut-off one ends the walk. A refused target adds 0 to the result and the walk goes on
// behind it.
int DecodeTtdPayload(int radar, int offset, std::string_view payload) {
  int result = 0;
  const int length = static_cast<int>(payload.size());
  int pos = 0;
  while (pos < length) {
    const uint32_t type = ReadSixBitField(payload, pos, 5, 2);
    if (type == 0) {
      if (length - pos < 15) break;
      result |= DecodeTtdTarget(radar, offset, payload, pos);
      pos += 15;
    } else if (type == 1) {
      if (length - pos < 7) break;
      pos += 7;
    } else {
      break;
    }
  }
  return result;
}

int ParseTtdSentence(int radar, int offset, std::string_view line) {
  try {
    if (!ValidRadar(radar) || !TargetConnector.ttdMode) return 0;
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Ttd, line);
    if (!f.ok()) return 0;
    std::string_view seq = f[3], payload = f[4], fill = f[5];
    const int totalValue = HexValue(f[1]);
    const int numberValue = HexValue(f[2]);

    // Set for each accepted sentence, even while its message is still incomplete or its targets
    // are refused later.
    RadarInputState[radar].ttdLife = 10;
    // A message in one part bypasses the collector, so parts already gathered for this radar stay
    // as they are.
    if (totalValue == 1) return DecodeTtdPayload(radar, offset, payload);
    encaps_data part;
    part.payload = std::string(payload);
    part.fillBits = fill[0] - '0';
    part.total = totalValue;
    part.number = numberValue;
    part.sequenceId = seq.empty() ? 0 : seq[0] - '0';
    encaps_collector& c = TtdCollectors[radar];
    if (!c.AddPart(std::move(part), util::GetTickCount())) return 0;
    std::string joined;
    int32_t fillBits = 0;
    if (!c.TakePayload(joined, fillBits)) return 0;
    return DecodeTtdPayload(radar, offset, joined);
  } catch (...) {
    return 0;
  }
}

int ParseTtmSentence(int radar, int offset, std::string_view line) {
  try {
    if (!ValidRadar(radar)) return 0;
    FieldCursor f = fieldrules::ReadSentence(Sentence::Ttm, line);
    if (!f.ok()) return 0;
    const char status = f[12][0];
    const bool located = !f[2].empty() && !f[3].empty();
    // A status other than 'L' needs both range and bearing. The check stands before ttmLife is
    // set, so a sentence refused here does not count as radar input.
    if (!f.Expect(12, status == 'L' || located, "a tracked target without range and bearing"))
      return NoteRefusal(Sentence::Ttm, f, 0);
    const bool anyDistance = !f[2].empty() || !f[5].empty() || !f[8].empty();
    std::string_view number = f[1];

    RadarInputState[radar].ttmLife = 10;
    const int ttmNumber = IntegerValue(number);
    int32_t targetNumber = offset + ttmNumber;
    // In TTD mode the target goes by its TTD number, found through the links that ApplyLabel sets
    // from TLB labels. A TTM number without a link is dropped here, though ttmLife has already
    // been renewed.
    if (TargetConnector.ttdMode) {
      targetNumber = TargetConnector.TtdNumberForTtm(radar, ttmNumber);
      if (targetNumber < 0) return 0;
    }

    const double factor = anyDistance ? UnitFactor(f[10][0]) : 1.0;
    // A missing value becomes 1023.5 and is never multiplied, so the unit cannot turn the mark
    // into a plausible number. Only distances and speeds are scaled; angles and TCPA are taken as
    // sent.
    auto value = [&](std::string_view v, bool scaled) -> float {
      if (v.empty()) return 1023.5f;
      return static_cast<float>(DecimalValue(v) * (scaled ? factor : 1.0));
    };
    TargetReport r;
    r.number = targetNumber;
    r.distance = value(f[2], true);
    r.bearing = value(f[3], false);
    r.bearingRef = f[4].empty() ? 'U' : f[4][0];
    r.speed = value(f[5], true);
    r.course = value(f[6], false);
    r.courseRef = f[7].empty() ? 'U' : f[7][0];
    r.cpa = value(f[8], true);
    r.tcpa = value(f[9], false);
    r.status = status;
    const size_t nameLength = std::min<size_t>(f[11].size(), 32);
    std::memcpy(r.name, f[11].data(), nameLength);
    r.fromTtd = 0;
    r.referenceTarget = f[13].empty() ? 0 : 1;
    r.acquisition = f[15].empty() ? 'N' : f[15][0];
    return ReportTarget(r);
  } catch (...) {
    return 0;
  }
}

}  // namespace kovren
