// The navigation panel on the data panel: the position sensor's status,
// rebuilt by the 100 ms tick only when it changed, and the own ship's
// values, written by each own-ship update.
#include <cstring>
#include <vector>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/NavigationPanel.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Text.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kStatusLetterCount = 13;
// The depth's integrity and plausibility letters in the status report.
constexpr int kNsrDepthMark = 6;
// The warning colours of the labels: the scheme's warning pair.
constexpr int kWarningPair = 2;
// A label that is not fresh.
constexpr const char* kNoValue = "---    ";
// The longitude label moves this far right for a west longitude.
constexpr int kWestShift = 7;

PositionStatusSnapshot TakeStatusSnapshot() {
  const OwnShip_typ& o = OwnShipState;
  PositionStatusSnapshot s;
  s.satellites = o.ownFixByte2;
  s.hdop = o.ownFixValue;
  s.quality = o.ownFixQuality;
  s.dataSeen = o.sensorTimeouts[kSensorPosition1] >= 0 || o.sensorTimeouts[kSensorPosition2] >= 0;
  s.sensor1Invalid = o.sensorTimeouts[kSensorPosition1] < 0;
  s.sensor2Invalid = o.sensorTimeouts[kSensorPosition2] < 0;
  s.statusLetter = o.ownModeChar;
  s.continuous = ContinuousSource;
  return s;
}

void ShowWarning(TLabel* label, bool warning) {
  const PanelColourPair& w = CurrentColourScheme.panels[kWarningPair];
  label->Font->Color = warning ? static_cast<TColor>(w.text) : clWindowText;
  label->Color = warning ? static_cast<TColor>(w.background) : clBtnFace;
}

}  // namespace

bool ContinuousSource = true;

bool InsMode() { return Settings.ins_port >= 1; }

bool TForm1::PositionStatusChanged() {
  return !(TakeStatusSnapshot() == shownPositionStatus_) ||
         std::memcmp(NsrStatus.marks, shownStatusLetters_, kStatusLetterCount) != 0;
}

// The status part: the satellite caption and the position label's warning
// and hint; the integrity lines when the position comes from the
// integrated navigation system's port.
void TForm1::TickStatusPanel() {
  shownPositionStatus_ = TakeStatusSnapshot();
  std::memcpy(shownStatusLetters_, NsrStatus.marks, kStatusLetterCount);
  const OwnShip_typ& o = OwnShipState;
  const SatelliteStatus sat =
      SatelliteCaption(shownPositionStatus_, o.sensorTimeouts[kSensorPosition1], positionStatusBits);
  positionStatusBits = sat.bits;
  txSats->Caption = sat.caption;
  txSats->Hint = sat.hint;

  const int ins = EffectiveInsPort();
  const bool port1 = Settings.sensor[kEntryPosition1].port == ins;
  const bool port2 = Settings.sensor[kEntryPosition2].port == ins;
  const int primary = o.ownSourceIndex;
  // A position mixed from both sensors (source 2) comes from the
  // integrated system only in an integrated station; the hint then names
  // the sensor whose integrity it shows.
  const bool fromIns =
      (primary == 0 && port1) || (primary == 1 && port2) || (InsMode() && primary == 2 && (port1 || port2));
  const std::string prefix = primary == 2 ? (port1 ? "Position 1:" : port2 ? "Position 2:" : "") : "";
  const StatusHint h = PositionStatusHint(o.ownModeChar, ContinuousSource, fromIns, prefix,
                                          NsrStatus.marks[kNsrPositionMark], NsrStatus.marks[kNsrPositionMark + 1]);
  ShowWarning(txGPS, h.warning);
  txGPS->Hint = h.text.empty() ? "No integrity info" : h.text;
  if (h.clearSatellites && std::string(txSats->Caption) == "OK") txSats->Caption = "";
  ShowValueStatus(ins);
}

// The value labels' integrity from the integrated navigation system, each
// when its value comes from the system's port.
void TForm1::ShowValueStatus(int insPort) {
  const OwnShip_typ& o = OwnShipState;
  const char* m = NsrStatus.marks;
  const auto fromIns = [&](int entry) { return Settings.sensor[entry].port == insPort; };
  const auto fresh = [&](int type) { return o.sensorTimeouts[type] >= 1; };
  const int primary = o.ownSourceIndex;
  // Each value from the integrated system when the sensor in use is on its
  // port; in an integrated station also while neither sensor is fresh, the
  // hint then naming the sensor on the system's port.
  const auto twinPrefix = [&](int type1, int type2, int entry1, int entry2, const char* name,
                              std::string* prefix) {
    if (!InsMode() || fresh(type1) || fresh(type2) || !(fromIns(entry1) || fromIns(entry2))) return false;
    *prefix = util::Format("%s %d:", name, fromIns(entry1) ? 1 : 2);
    return true;
  };
  std::string cogSogPrefix, headingPrefix;
  const bool cogSog = (primary == 0 && fresh(kSensorCogSog1) && fromIns(kEntryCogSog1)) ||
                      ((primary == 1 || !fresh(kSensorCogSog1)) && fresh(kSensorCogSog2) && fromIns(kEntryCogSog2)) ||
                      twinPrefix(kSensorCogSog1, kSensorCogSog2, kEntryCogSog1, kEntryCogSog2, "COG/SOG", &cogSogPrefix);
  const bool heading = (fresh(kSensorHeading1) && fromIns(kEntryHeading1)) ||
                       (!fresh(kSensorHeading1) && fresh(kSensorHeading2) && fromIns(kEntryHeading2)) ||
                       twinPrefix(kSensorHeading1, kSensorHeading2, kEntryHeading1, kEntryHeading2, "Heading",
                                  &headingPrefix);
  struct Row {
    std::vector<TLabel*> labels;
    StatusHint hint;
  };
  // The large variant's values carry the same.
  const Row rows[] = {
      {{txCOG, txSOG, txCOGX, txSOGX},
       ValueStatusHint(cogSog, cogSogPrefix, m[kNsrCogSogMark], m[kNsrCogSogMark + 1], 0)},
      {{txHDT, txHDTX}, ValueStatusHint(heading, headingPrefix, m[kNsrHeadingMark], m[kNsrHeadingMark + 1], 0)},
      {{txSTW, txSTWX}, ValueStatusHint(fromIns(kEntryWaterSpeed), "", m[kNsrWaterSpeedMark], m[kNsrWaterSpeedMark + 1],
                                m[kNsrWaterSpeedMark + 2])},
      {{txDpt}, ValueStatusHint(fresh(kSensorDepth) && fromIns(kEntryDepth), "", m[kNsrDepthMark],
                                m[kNsrDepthMark + 1], 0)},
  };
  for (const Row& r : rows)
    for (TLabel* label : r.labels) {
      ShowWarning(label, r.hint.warning);
      label->Hint = r.hint.text.empty() ? "No integrity info" : r.hint.text;
      label->ShowHint = true;
    }
}

// The values of one own-ship update.
void TForm1::ShowNavigationValues() {
  const OwnShip_typ& o = OwnShipState;
  const int32_t c1 = o.sensorTimeouts[kSensorCogSog1], c2 = o.sensorTimeouts[kSensorCogSog2];
  AutoBtn->Enabled = o.ownFixWord != 0;
  AutoBtn2->Enabled = o.ownFixWord != 0;
  const bool position = o.sensorTimeouts[kSensorPosition1] >= 0 || o.sensorTimeouts[kSensorPosition2] >= 0;
  txLat->Enabled = position;
  txLon->Enabled = position;
  const bool cogSog = c1 >= 0 || c2 >= 0;
  const bool heading = o.headingValid > 0;
  ShowNavText(txCOG, txCOGX, util::Format("%05.1f \xB0", o.ownCog));
  ShowNavText(txSOG, txSOGX, util::Format("%.1f", o.ownSog));
  for (TLabel* l : {txCOG, txCOGX, txSOG, txSOGX}) l->Enabled = cogSog;
  for (TLabel* l : {txHDT, txHDTX}) l->Enabled = heading;
  ShowNavText(txCOGref, txCOGrefX, CourseMarkText(o.ownCogMark, c1, c2));
  // The sensor's "2" stands once, at the course of the large variant.
  txSOGref->Caption = SpeedMarkText(o.ownSogMark, c1, c2);
  txSOGrefX->Caption = o.ownSogMark == 'P' ? std::string() : std::string(txSOGref->Caption);

  ContinuousSource = true;
  txGPS->Caption = PositionSourceText(o.ownFixWord, o.ownFixQuality);
  constexpr int kDeadReckoning = 11, kReplay = 12;
  if (o.ownFixWord == kDeadReckoning) ContinuousSource = false;
  if (o.ownFixWord == kDeadReckoning || o.ownFixWord == kReplay) txSats->Caption = "";

  // "2": the heading comes from the second compass, the first is not heard.
  const bool secondCompass = o.sensorTimeouts[kSensorHeading1] == -1 && o.sensorTimeouts[kSensorHeading2] >= 0;
  if (txHDG2) txHDG2->Visible = secondCompass;
  txHDG2X->Visible = secondCompass;
  ShowNavText(txHDT, txHDTX,
              heading || (ReplayMode && o.heading != 0) ? util::Format("%05.1f \xB0", o.heading)
                                                        : std::string(kNoValue));
  ShowNavText(txSTW, txSTWX, o.stwValid > 0 ? util::Format("%.1f", o.speedThroughWater) : std::string("---"));
}

void TForm1::ShowNavText(TLabel* plain, TLabel* large, const std::string& text) {
  plain->Caption = text;
  if (large) large->Caption = text;
}

// Latitude and longitude of the reference point; a west longitude moves
// its label right, so that the hemisphere letters line up.
void TForm1::ShowPositionLabels() {
  const OwnShip_typ& o = OwnShipState;
  if (o.ownFixWord == 0) {
    txLat->Caption = kNoValue;
    txLon->Caption = kNoValue;
    return;
  }
  const auto units = [](int32_t nrm) { return static_cast<int32_t>(nrm2deg(nrm) * 600000.0); };
  const int32_t lon = units(OwnShipPoint.x);
  txLat->Caption = FormatLatLon(units(OwnShipPoint.y), false);
  txLon->Caption = FormatLatLon(lon, true);
  if (lon < 0 && !longitudeShifted_) {
    txLon->Left = txLon->Left + kWestShift;
    longitudeShifted_ = true;
  } else if (lon >= 1 && longitudeShifted_) {
    txLon->Left = txLon->Left - kWestShift;
    longitudeShifted_ = false;
  }
}

}  // namespace kovren
