#include "sensors/SetupPortModel.h"

#include <cstring>

#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr const char* kTitles[TSetupPortModel::kColumns] = {"sensor", "source", "id", "description",
                                                             "status"};
constexpr const char* kRowNames[TSetupPortModel::kRows] = {
    "",           "Position 1", "Position 2",    "COG/SOG 1",     "COG/SOG 2", "Heading 1",
    "Heading 2",  "Speed Log",  "Rd. targets 1", "Rd. targets 2", "Rd. curs.1", "Rd. curs.2",
    "AiS",        "Depth",      "Rel. wind",     "Route"};
// Sentence names by choice code less the offset of the entry's group.
constexpr const char* kSentenceNames[24] = {
    "GNS", "GGA", "GLL", "RMC", "VDO", "2000", "VTG", "RMC", "OSD", "VDO", "2000", "HDT",
    "OSD", "VHW", "VDO", "THS", "2000", "DPT", "DBT", "2000", "VHW", "OSD", "VBW", "2000"};
constexpr int kEscape = 27;  // VK_ESCAPE

std::string NameAt(int index) {
  // A code the setup program would not offer has no name rather than
  // another table entry's.
  if (index < 0 || index >= 24) return {};
  return kSentenceNames[index];
}

}  // namespace

TSetupPortModel::TSetupPortModel() {
  for (int c = 0; c < kColumns; ++c) cells[0][c] = kTitles[c];
  for (int r = 1; r < kRows; ++r) cells[r][kSensor] = kRowNames[r];
}

std::string TSetupPortModel::SentenceName(int entry) {
  const int id = Settings.sensor[entry].id;
  switch (entry) {
    case kEntryPosition1:
    case kEntryPosition2: return NameAt(id);
    case kEntryCogSog1:
    case kEntryCogSog2: return NameAt(id - 4);
    case kEntryHeading1:
    case kEntryHeading2: return NameAt(id - 9);
    case kEntryWaterSpeed: return NameAt(id - 20);
    case kEntryDepth: return NameAt(id - 13);
    // The TTD choice is code 50, the character '2'.
    case kEntryRadarTargets1:
    case kEntryRadarTargets2: return id == '2' ? "TTD" : "TTM";
    case kEntryRadarCursor1:
    case kEntryRadarCursor2: return "RSD";
    case kEntryAis: return "AIxx";
    // The wind comes with the maker's sentence when the depth does (code 32,
    // a blank).
    case kEntryRelWind: return Settings.sensor[kEntryDepth].id == ' ' ? "2000" : "MWV";
    case kEntryRouteRte: return "RTE";
    default: return {};
  }
}

std::string TSetupPortModel::SourceText(int entry) {
  const SensorEntry_typ& e = Settings.sensor[entry];
  if (e.port == 0) return " ---";
  if (e.port >= 1 && e.port <= 12) return util::Format("COM %d", e.port);
  if (e.port == kIec450PortNumber) return std::string(e.iecSfi, strnlen(e.iecSfi, sizeof e.iecSfi));
  return util::Format("IP %d", e.port - 12);
}

void TSetupPortModel::FormShow() {
  for (int c = 0; c < kColumns; ++c) cells[0][c] = kTitles[c];
  for (int r = 1; r < kRows; ++r) {
    cells[r][kSensor] = kRowNames[r];
    cells[r][kId] = SentenceName(r);
    cells[r][kSource] = SourceText(r);
    const SensorEntry_typ& e = Settings.sensor[r];
    cells[r][kDescription] = std::string(e.txt, strnlen(e.txt, sizeof e.txt));
  }
  Update();
  ckBothChecked = Settings.ship_pos2_show;
  const int primary = OwnShipState.positionMode;
  if (primary >= 0 && primary <= 2) {
    cbPosIndex = primary;
  } else {
    cbPosIndex = Settings.ship_pos_swap ? kPosition2 : kPosition1;
    Settings.ship_pos_swap = cbPosIndex == kPosition2;
  }
}

void TSetupPortModel::Update() {
  for (int r = 1; r < kRows; ++r)
    cells[r][kStatus] = OwnShipState.sensorTimeouts[r - 1] >= 1 ? "data" : "no data";
  cbPosEnabled = OwnShipState.positionMode <= 1 && OwnShipState.sensorTimeouts[kSensorPosition1] >= 0 &&
                 OwnShipState.sensorTimeouts[kSensorPosition2] >= 0;
}

void TSetupPortModel::cbPosChange(int index) {
  if (index == kDeadRecon || index < 0 || index > kDeadRecon) {
    cbPosIndex = OwnShipState.positionMode;
    return;
  }
  cbPosIndex = index;
  OwnShipState.positionMode = index;
  Settings.ship_pos_swap = index == kPosition2;
}

void TSetupPortModel::ckBothClick(bool checked) {
  ckBothChecked = checked;
  Settings.ship_pos2_show = checked;
  if (hooks.pastTrackEnabled && hooks.pastTrackEnabled() && hooks.clearSecondPositionTrack)
    hooks.clearSecondPositionTrack();
}

void TSetupPortModel::SensorGridMouseDown(int row) {
  if (row < 1 || row > 29) return;
  if (Settings.sensor[row].port == kIec450PortNumber && hooks.showNetworkInputWindow)
    hooks.showNetworkInputWindow();
}

bool TSetupPortModel::FormKeyDown(int key, int shift) {
  NoteOperatorActivity(0);
  if (hooks.displayShowsAlternativeInput && hooks.displayShowsAlternativeInput()) {
    if (hooks.restoreOwnDisplayInput) hooks.restoreOwnDisplayInput();
    return false;
  }
  if (key == kEscape) return true;
  if (hooks.mainWindowKeyDown) hooks.mainWindowKeyDown(key, shift);
  return false;
}

void TSetupPortModel::FormHide() {
  if (hooks.releaseNmeaDataButton) hooks.releaseNmeaDataButton();
}

void TSetupPortModel::ApplyLanguage(const util::TIniFile& languageFile, const std::string& ownIp,
                                    bool replication) {
  caption = languageFile.ReadString("SetupPort", "1", "!") + " (own IP:" + ownIp +
            (replication ? ", replication)" : ")");
  tx1 = languageFile.ReadString("SetupPort", "2", tx1);
  tx2 = languageFile.ReadString("SetupPort", "3", tx2);
  ckBothCaption = languageFile.ReadString("SetupPort", "4", ckBothCaption);
}

}  // namespace kovren
