/*
 * Gives the shared tables their definitions and start values, and tests whether a chart medium
 * folder exists. The records and buffers are filled by their member defaults or by the
 * initialisers here, so they hold defined values before the start-up loads anything. A folder name
 * goes one of two ways: one with a drive part is mapped through that drive, any other is resolved
 * as a program path. The result is looked up on disk at each call, with nothing cached.
 */
#include "shell/GlobalTables.h"

#include <filesystem>
#include <system_error>

#include "platform/util/Paths.h"
#include "platform/win/Drives.h"

namespace kovren {

PosSource_typ PositionSources[kPositionSourceCount];
OwnShip_typ OwnShipState;
NsrStatus_typ NsrStatus;
NsrStatus_typ NsrStatusInUse;
std::string NetInputLines[kNetInputCount];
size_t NetInputReadPos[kNetInputCount] = {};
bool ReplayMode = false;
bool StartupComplete = false;
bool ConningClientConnected = false;
int32_t DtrHoldTicks = 0;
bool MainWindowReady = false;
bool AlarmOutputOn = false;


GeoPoint OwnShipPoint;
GeoPoint OverlayWorkPoints[kOverlayWorkPointCount];
GeoPoint LookAheadZonePoints[5];
bool LookAheadZoneValid = false;
int32_t LookAheadZoneDangers = 0, LookAheadZoneOtherHits = 0;
GeoPoint LopPointsA[kLopPointCount];
GeoPoint LopPointsB[kLopPointCount];
ScreenPoint ObjectScreenPoints[kObjectPointCount];
GeoPoint ObjectGeoPoints[kObjectPointCount];
GeoRect ViewGeoRect = GeoRect::World();
GeoRect ClickGeoRect = GeoRect::World();
std::string LanguageFileTexts[2];
std::string ChartButtonHint = "Left: ECDIS Standard chart settings, Right: Show chart and route only";
SentenceWork_typ SentenceWork;
std::string LocalAddress = "0.0.0.0";
std::string DisplayPortLine;
std::string ChartMediaFolders[2];

bool ChartMediaFolderExists(const std::string& windowsPath) {
  if (windowsPath.empty()) return false;
  std::string path;
  if (win::DrivePartOf(windowsPath) != 0) {
    const auto onDrive = win::DrivePath(windowsPath);
    if (!onDrive) return false;
    path = *onDrive;
  } else {
    path = util::ProgramPath(windowsPath);
  }
  // With an error_code the lookup reports a failure as false and does not throw for it.
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool AnyChartMediaFolderExists() {
  return ChartMediaFolderExists(ChartMediaFolders[0]) || ChartMediaFolderExists(ChartMediaFolders[1]);
}

}  // namespace kovren
