// The process-wide tables of the main program that the sensor input, the
// main window and the output threads share: the three position source
// records, the own-ship state, the INS status record, the network input
// line buffers and the shell's flags; the working positions of the main
// window's overlays, the view rectangles, the shared message texts and the
// network configuration. The routes are in routes/RouteTypes.h, the target
// table in targets/table/TargetTable.h, the NAVTEX table in shell/NavtexStore.h and
// the settings block in shell/SettingsBlock.h.
//
// Threads: everything here belongs to the main thread, which reads and
// writes it without locks (the sentence input, the timers and the main
// window all run there). Output threads never read these tables directly;
// they take copies (see sensors/OutputThreads.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "texts/LngTexts.h"

namespace kovren {

// One position sensor record. Index 0 = position sensor 1 ("Position 1"),
// 1 = position sensor 2, 2 = the dead-reckoning record.
struct PosSource_typ {
  float antennaDistance = 0;  // NM from the ship's reference point
  float antennaAngle = 0;     // radians, relative to the heading
  GeoPoint pos;               // normalised, longitude first
  GeoPoint lastPos;           // the previous position, compared with the next one
  uint8_t frozen = 0;         // 1 when the latest position equalled the previous one
  // Talker of the last position sentence: 1-based place in the input talker
  // list, 99 for a talker not in it, 10 for the own AIS report, 0 = none
  // (11 in the dead-reckoning record while dead reckoning is shown).
  int16_t fixWord = 0;
  uint8_t fixQuality = 0;     // 0 no valid fix, else the sentence's quality code
  uint8_t fixByte2 = 0;       // satellites in use
  double fixValue = 0;        // HDOP
  char modeChar = ' ';        // GNS navigational status S/C/U/V, else blank
  float cog = 0;              // degrees true; 360 or more = not valid
  float sog = 0;              // knots; 102.3 or more = not valid
  char cogMark = 'X';         // 'X' or 'P' from a position sensor, 'D' from the heading
  char sogMark = 'X';         // 'X' or 'P' over ground, 'D' through the water
  int32_t seededFrom = -1;    // dead-reckoning record: sensor record 0/1 that seeded it, -1 by hand
};

inline constexpr int kPositionSourceCount = 3;
extern PosSource_typ PositionSources[kPositionSourceCount];

inline constexpr int kSensorTypeCount = 24;

// Sensor supervision types (index into OwnShip_typ::sensorTimeouts).
enum SensorType : int {
  kSensorPosition1 = 0,
  kSensorPosition2 = 1,
  kSensorCogSog1 = 2,
  kSensorCogSog2 = 3,
  kSensorHeading1 = 4,
  kSensorHeading2 = 5,
  kSensorWaterSpeed = 6,
  kSensorRadarTargets1 = 7,
  kSensorRadarTargets2 = 8,
  kSensorRadarCursor1 = 9,
  kSensorRadarCursor2 = 10,
  kSensorAis = 11,
  kSensorDepth = 12,
  kSensorWind = 13,
  kSensorRoute = 14,
  kSensorTime = 15,
  kSensorAutopilot = 16,
  kSensorTrinavStreamers = 17,
  kSensorMonitorControl = 18,
  kSensorOrcaStreamers = 19,
  kSensorAlertHeartbeat = 20,
  kSensorAlarmPortLink = 21,
  kSensorSetAndDrift = 22,
  kSensorAutopilotAlertLink = 23,
};

// The own-ship state. The first group is chosen every 100 ms from the
// position source records by the main window; the rest is written by the
// sentence input. Freshness counts are signed 8-bit: set by the sentence
// that brings the value, counted down by the 1 s tick, fresh while above 0.
struct OwnShip_typ {
  // Chosen position, course and speed.
  double ownLon = 0, ownLat = 0;  // degrees, east and north positive
  uint8_t ownFixQuality = 0;
  uint8_t ownFixByte2 = 0;        // satellites in use
  int16_t ownFixWord = 0;         // talker number of the primary source
  float ownFixValue = 0;          // HDOP
  char ownModeChar = ' ';
  double ownSecondaryLon = 0, ownSecondaryLat = 0;
  float ownCog = 0, ownSog = 0;   // degrees, knots
  char ownCogMark = 'X', ownSogMark = 'X';
  float ownSecondaryCog = 0, ownSecondarySog = 0;
  int32_t ownSourceIndex = -1;           // primary position source 0..2, -1 none
  int32_t ownSecondarySourceIndex = -1;  // secondary position source 0..2, -1 none
  // Reference course: the heading while it is fresh, else own COG.
  float DisplayHeading = 0;
  // 0 "Position 1", 1 "Position 2", 2 "Dead recon"; 2 or more = a position
  // set by hand or by dead reckoning.
  int32_t positionMode = 0;

  // Sensor values.
  float heading = 0;               // degrees true
  int8_t headingValid = 0;         // freshness, 10 per heading sentence
  float headingForConversion = 0;  // copy kept by HDT and THS for relative-to-true conversions
  float secondaryHeading = 0;      // from the "Heading 2" entry
  float speedThroughWater = 0;     // knots
  int8_t stwValid = 0;
  float rateOfTurn = 0;            // degrees per minute
  int8_t rotValid = 0;
  float groundSpeedLong = 0, groundSpeedTrans = 0, groundSpeedSternTrans = 0;  // knots (VBW)
  // -1 until a nonzero value has been seen.
  int8_t groundSpeedLongValid = -1, groundSpeedTransValid = -1, groundSpeedSternTransValid = -1;
  float rudderAngle = 0;           // degrees, starboard or single rudder
  int8_t rudderValid = 0;
  float rudderAngle2 = 0;
  float depthBelowSurface = 0;     // metres
  int8_t depthValid = 0;
  float waterTemperature = 0;
  // Wind: the angle as received (replaced by the true bearing of a relative
  // reading) and its speed in m/s, and both forms computed from them.
  float windAngle = 0, windSpeed = 0;
  float trueWindDirection = 0, trueWindSpeed = 0;
  float relativeWindAngle = 0, relativeWindSpeed = 0;
  bool windRelative = false;
  double currentSet = 0, currentDrift = 0;  // degrees, knots
  // UTC time of day and the sensor's date.
  int32_t utcHour = 0, utcMinute = 0, utcSecond = 0;
  int32_t sensorDay = 0, sensorMonth = 0, sensorYear = 0;
  bool sensorDateApplied = false;  // the date has been given to the computer clock
  bool clockSyncDue = false;       // a full-hour time check of the computer clock is due
  uint8_t datumCorrect[2] = {1, 1};  // position sensors 1 and 2
  char positionText[32] = {};      // "ddmm.mmm,N,dddmm.mmm,E" of the primary sensor
  // Set by the sentence input when the primary position sensor delivered a
  // fix; consumed by the main window.
  bool primaryFixReceived = false;
  bool primaryFixDrawn = false;
  bool targetsUpdated = false;     // consumed by the 1 s tick (target history)
  bool bnwasReport = false;        // an operator-activity report is due
  int32_t operatorInactivity = 0;  // seconds since the last operator action, -1 after 29
  // Sensor supervision: above 0 alive, 0 just timed out, -1 timed out or
  // never heard.
  int32_t sensorTimeouts[kSensorTypeCount] = {};

  // Radar target origins: the positions of the first and second radar
  // antenna (refreshed by the 100 ms tick) and the assignment flag (set:
  // radar 1's targets are measured from antenna 1, radar 2's from antenna 2;
  // clear: the other way round).
  GeoPoint radarAntenna1;
  GeoPoint radarAntenna2;
  bool radarAntennaAssignment = true;
  // The position values sent to a conning display client: whole degrees and
  // decimal minutes of the selected position source (signed as the position).
  int32_t conningLatDeg = 0;
  double conningLatMin = 0;
  int32_t conningLonDeg = 0;
  double conningLonMin = 0;
  // The working copy of the stored conning mode ([Setup] conning, taken at
  // start): bits 0 and 1 are toggled by the auxiliary menu and kept over a
  // restart; the conning sentence sends it with the movement bits below.
  uint32_t conningMode = 0;
  // Bits 2 to 9 of the conning state word (movement lamps, waypoint
  // passed, heading lost), written every second by the docking
  // computation; the conning sentence sends them beside the conning mode.
  uint32_t conningMovementBits = 0;
};

extern OwnShip_typ OwnShipState;

// The INS navigation status report. Marks in this order: position
// integrity and plausibility, SOG/COG integrity and plausibility, heading
// integrity and plausibility, depth integrity and plausibility, speed
// through water integrity and plausibility, speed mode, time integrity and
// plausibility. Integrity 'P' passed, 'F' failed, 'D' doubtful, 'N' none.
struct NsrStatus_typ {
  char marks[13] = {'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  char spare = 0;
  int32_t validity = -1;   // set to 70 by each accepted report, counted down by the 1 s tick
  int32_t heartbeat = 0;   // INS heartbeat count
  friend bool operator==(const NsrStatus_typ&, const NsrStatus_typ&) = default;
};

inline constexpr int kNsrPositionMark = 0;
inline constexpr int kNsrCogSogMark = 2;
inline constexpr int kNsrHeadingMark = 4;
inline constexpr int kNsrWaterSpeedMark = 8;

// The record the INS input fills, and the copy the own-ship sentences read
// (the 100 ms tick copies the first into the second whenever they differ).
extern NsrStatus_typ NsrStatus;
extern NsrStatus_typ NsrStatusInUse;

// Line buffers of the six network inputs, appended to by the main window's
// socket handlers and drained by the sentence input, with the count of
// characters already handed on.
inline constexpr int kNetInputCount = 6;
extern std::string NetInputLines[kNetInputCount];
extern size_t NetInputReadPos[kNetInputCount];

// Shell flags read by the sentence input and output.
extern bool ReplayMode;              // a replay runs: live sentences are ignored
extern bool StartupComplete;         // the start-up has loaded the initial values
extern bool ConningClientConnected;  // a client is connected to the conning server
// 100 ms ticks until the alarm contact's DTR drops again (0 = not counting).
extern int32_t DtrHoldTicks;
// Set once the main window's 100 ms tick has run; the target table takes
// no report before.
extern bool MainWindowReady;
// The alarm relay is on (an alarm is active); kept by the alert tick.
extern bool AlarmOutputOn;


// ---------------------------------------------------------------------------
// Working positions, rectangles and texts shared by the main window's
// overlays, the language loader and the network input.

// Own-ship reference point computed from the primary position antenna
// (start-up and the own-ship update).
extern GeoPoint OwnShipPoint;
// Working positions of the main window's overlays.
inline constexpr int kOverlayWorkPointCount = 17;
extern GeoPoint OverlayWorkPoints[kOverlayWorkPointCount];
// Outline of the anti-grounding look-ahead zone (the overview view's first
// five zone points), drawn while a danger result is held.
extern GeoPoint LookAheadZonePoints[5];
// The points above hold a zone (the overview view reported at least five).
extern bool LookAheadZoneValid;
// What the last check found in the zone: dangers (safety contour results)
// and other hits (hazards).
extern int32_t LookAheadZoneDangers, LookAheadZoneOtherHits;
// Start and end points of the navigation calculator's six lines of position
// (0..5) and of their copies moved with the ship (6..11); a point with
// latitude 0 is unset.
inline constexpr int kLopPointCount = 12;
extern GeoPoint LopPointsA[kLopPointCount];
extern GeoPoint LopPointsB[kLopPointCount];
// Screen points and positions of the user object being drawn.
inline constexpr int kObjectPointCount = 500;
extern ScreenPoint ObjectScreenPoints[kObjectPointCount];
extern GeoPoint ObjectGeoPoints[kObjectPointCount];
// Geographic area of the main view and the chart click rectangle; the
// whole world at start.
extern GeoRect ViewGeoRect;
extern GeoRect ClickGeoRect;

// Numbered message texts of the current language file: LngTexts
// (texts/LngTexts.h).
// Two texts set at start-up and by the language loader.
extern std::string LanguageFileTexts[2];
// Hint of the chart settings button (set again by the language loader).
extern std::string ChartButtonHint;

// Working lists of the sentence input.
struct SentenceWork_typ {
  int32_t value = 0;
  std::vector<bool> bits;
  std::vector<std::string> texts;
};
extern SentenceWork_typ SentenceWork;

// Local IP address text used when the network sockets are set up.
extern std::string LocalAddress;
// Line buffer of the display-port input.
extern std::string DisplayPortLine;
// The two folders of a chart medium that the chart medium prompt offers.
extern std::string ChartMediaFolders[2];
// Whether a chart medium folder as the loader names it (on a drive,
// "E:\Charts", or a path of the program) is a folder now.
bool ChartMediaFolderExists(const std::string& windowsPath);
// Whether one of the two remembered folders is.
bool AnyChartMediaFolderExists();

}  // namespace kovren
