// The waypoint panel: progress along the monitored route as the main
// window shows it. WaypointPanelTexts works out every text of one refresh
// from route 1, the monitoring results and the clock (pure, so the panel,
// its tests and the benchmark share it); DrawDeviationArrow and
// DrawCrossTrackBar paint the two small pictures onto a canvas.
//
// Threads: main thread only (route monitoring's tick).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/TCanvas.h"
#include "routes/RouteMonitor.h"

namespace kovren {

struct WaypointPanelInput {
  const R_typ* route = nullptr;
  const RouteMonitor* monitor = nullptr;
  double sog = 0;              // kn
  int64_t now = 0;             // seconds since 1970
  bool trackControl = false;   // TrackControlAvailable
  bool trackCourseAsCts = false;
  bool etaAtCurrentSpeed = false;  // wp_eta_curr
  int etaTimeBase = 0;         // 0 local, 1 ship time zone, 2 zone less wp_t_eta hours
  int timeZoneTenMinutes = 0;  // time_zone
  int etaHours = 0;            // wp_t_eta
  double wol = 0;              // NM
  // Required ETA: the editor's typed-ETA row (-1 none) and its time.
  int etaReferenceRow = -1;
  int64_t etaReferenceTime = 0;
  std::string lastWaypointText = "Final";  // language text 33 of AuxText
};

struct WaypointPanelTexts {
  std::string etaWaypointCaption;  // btnWpEta
  std::string distanceToEta;       // txDTGend
  std::string courseBox;           // boxCTS, boxCTSX
  std::string course;              // txCTS, txCTSX
  std::string nextCourse;          // txCTS2 (wide layout)
  std::string nextCourseShort;     // txCTS2X
  std::string rateOfTurn;          // txROT
  std::string distanceToWheelOver; // txDTGwp
  std::string timeToGo;            // txTTG, txTTGX: to the wheel-over at SOG
  std::string eta;                 // txETA
  // Time to go to the ETA waypoint: the same hours the ETA was worked out
  // with (or the time left to a required ETA), so the two always agree;
  // "---" when there is no ETA.
  std::string timeToEta;
  bool etaIsRequired = false;      // txETA in the required-ETA colour
  std::string crossTrack;          // txXTE, txXTEX
  std::string crossTrackUnit;      // txXTEXnm
  std::string deviation;           // txDev
  double distanceToEtaNm = 0;
  double hoursToEta = 0;
};

WaypointPanelTexts MakeWaypointPanelTexts(const WaypointPanelInput& in);

// The note shown in the name panel for waypoint p: the note without the
// "Scale 1:<scale>" texts of its own scale, trimmed.
std::string WaypointNoteText(const WP_typ& wp);

// The five corners of the deviation arrow in the 45 x 45 box, turned by
// the course difference (degrees), and the closing point.
std::array<vcl::TPoint, 6> DeviationArrowPoints(double courseDifference);
void DrawDeviationArrow(vcl::TCanvas& canvas, double courseDifference);
// The bar from the middle of a W x H box: to the left for a positive
// (port) cross-track, at most half the width.
int CrossTrackBarLength(int width, double crossTrackNm, double laneHundredths);
void DrawCrossTrackBar(vcl::TCanvas& canvas, int width, int height, double crossTrackNm,
                       double laneHundredths, vcl::TColor barColour);

}  // namespace kovren
