#include "alerts/AlertDefinitions.h"

#include <algorithm>

#include "platform/util/Text.h"
#include "shell/AutopilotState.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

struct Row {
  int id;
  const char* text;  // null: taken from the track-control settings
};

// The definition rows in table order.
constexpr Row kRows[] = {
    {0, "ALARM"},
    {257, "Crossing\nSafety Contour"},
    {258, "Lost CPA"},
    {259, "Ship CPA"},
    {281, "Lost AIS"},
    {260, "Point Info"},
    {261, "OFF TRACK"},
    {262, "New WP"},
    {263, "Lost Sensor\nPosition 1"},
    {264, "Lost Sensor\nPosition 2"},
    {284, "ALL POSITION\nSENSORS LOST"},
    {274, "Lost Sensor\nHeading 1"},
    {275, "Lost Sensor\nHeading 2"},
    {285, "ALL HEADING\nSENSORS LOST"},
    {276, "Lost Sensor\nWater Speed"},
    {273, "MONITOR"},
    {265, "Sensor Error\nPos.1 Wrong Datum"},
    {266, "Sensor Error\nPos.2 Wrong Datum"},
    {267, "Danger OBJ"},
    {268, "Heading difference\nlimit exeeded"},
    {272, "Pos sensors difference\nlimit exeeded"},
    {269, "NAVIGATOR"},
    {270, "AUTOPILOT"},
    {271, "Final WP"},
    {277, "Low Speed"},
    {282, "Ais vessel watch\narea alert"},
    {283, "ANCHOR"},
    {524, "Area with\nspecial conditions"},
    {558, "Lost Sensor\nPosition 1"},
    {559, "Lost Sensor\nPosition 2"},
    {525, "Lost Sensor\nCOG/SOG 1"},
    {526, "Lost Sensor\nCOG/SOG 2"},
    {527, "Lost Sensor\nHeading 1"},
    {528, "Lost Sensor\nHeading 2"},
    {529, "Lost Sensor\nWater Speed"},
    {530, "Lost Sensor\nRadar Arpa 1"},
    {531, "Lost Sensor\nRadar Arpa 2"},
    {532, "Lost Sensor\nRadar Cursor 1"},
    {533, "Lost Sensor\nRadar Cursor 2"},
    {534, "Lost Sensor\nAIS"},
    {535, "Lost Sensor\nDepth"},
    {536, "Lost Sensor\nRelative Wind"},
    {537, "Lost Sensor\nRoute"},
    {538, "Navigational\nHazard"},
    {511, "ALARM"},
    {767, "WARNING"},
    {539, "Lost backup link\nto other Brisca"},
    {540, nullptr},
    {541, nullptr},
    {567, nullptr},
    {542, "Ship CPA"},
    {547, "Lost network link\nto other ECDIS"},
    {548, "Target buffer use > 95%\nReduce Ais range"},
    {549, "Target buffer full\nReduce Ais range"},
    {550, "Ais vessel watch\narea alert"},
    {551, "ANCHOR"},
    {552, "Sounder position err.\nSetup / Sounder"},
    {553, "Lost synchronization\nlink for charts"},
    {554, "Updating charts, Anti\ngrounding is not active"},
    {555, "Lost connection\nto Brisca Keypad"},
    {556, "System watchdog\noffline"},
    {557, "Lost connection to\nBAM"},
    {560, "TRACK CONTROL\nSTOPPED"},
    {561, "Back-up Navigator\nalarm active"},
    {562, "Switch to Heading\nControl or Manual"},
    {563, "Course difference\nlimit exceeded"},
    {564, "Low Speed"},
    {565, "AUTOPILOT"},
    {566, "Lost autopilot alert\ncommunication"},
    {568, "Valid Position\nSource is available"},
    {569, "Valid Speed Source\nis available"},
    {1025, "All time limited chart\nobjects shown"},
    {1026, "Refer to paper charts"},
    {1027, "Refer to paper charts or S52 presentation"},
    {1028, "Sleeping AIS target\nfilter is active"},
    {1029, "Sleeping AIS class B\nfilter is active"},
    {1030, "AIS lost target\nalert disabled"},
    {1032, "Refer to Navtex window\nfor full message list"},
    {1033, "Area with\nspecial conditions"},
    {1034, "Navigational\nHazard"},
    {1035, "Lost Sensor\nHeading 1"},
    {1036, "Lost Sensor\nHeading 2"},
    {1037, "No screenshot contact\nwith VDR"},
    {1038, "Lost sensor integrity\ninfo from INS"},
};

constexpr int kCategoryA[] = {257, 258, 259, 260, 261, 262, 267, 269, 271, 281, 283, 524,
                              538, 540, 541, 542, 548, 549, 551, 560, 563, 567, 1033, 1034};
constexpr int kLargeBoxText[] = {0,   258, 259, 260, 261, 262, 267, 269, 270, 271,
                                 273, 277, 281, 283, 511, 542, 551, 564, 565, 767};
constexpr int kNotPersistent[] = {0,   258, 260, 262, 269, 271, 281, 511, 530, 531, 532,
                                  533, 535, 537, 540, 541, 560, 567, 568, 569, 767};

template <size_t N>
bool In(const int (&set)[N], int id) {
  return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

struct StandardRow {
  int id;
  StandardAlfId value;
};
constexpr StandardRow kStandardIds[] = {
    {257, {171, 0}}, {260, {174, 0}}, {261, {172, 0}}, {265, {175, 1}}, {266, {175, 2}},
    {524, {173, 0}}, {1033, {173, 0}}, {556, {176, 0}}, {558, {170, 1}}, {559, {170, 2}},
};

bool TrackControlTexts() { return TrackControlAvailable() && Settings.tc_ap_type >= 3; }

std::string TrackControlText(int id) {
  const bool tc = TrackControlTexts();
  switch (id) {
    case 540:
      return tc ? util::Format("WOP IN %d\nMINUTES OR LESS", Settings.tc_warning + 3) : "Change Course\nearly warning";
    case 541:
      return tc ? "WOP IN 30\nSECONDS OR LESS" : "Change Course\nLAST warning";
    default:
      return tc ? util::Format("TRACK END %d MINS", Settings.tc_warning + 3) : "Approaching final\nwaypoint";
  }
}

}  // namespace

std::vector<TAlarmBoxMsg> BuildAlertDefinitions() {
  std::vector<TAlarmBoxMsg> rows;
  rows.reserve(std::size(kRows));
  for (const Row& r : kRows) {
    TAlarmBoxMsg m;
    m.id = r.id;
    m.persistent = !In(kNotPersistent, r.id);
    m.category = In(kCategoryA, r.id) ? 'A' : 'B';
    m.alertIdentifier = 0;
    m.boxTextSize = In(kLargeBoxText, r.id) ? 32 : 15;
    m.text = r.text ? r.text : TrackControlText(r.id);
    rows.push_back(std::move(m));
  }
  return rows;
}

int AlertPriority(int id, bool legacyMode) {
  int p = (id & 0x100) ? 3 : (id & 0x200) ? 2 : (id & 0x400) ? 1 : 0;
  const bool tc = TrackControlAvailable();
  const bool tcSteering = tc && Settings.tc_ap_type >= 2;
  if (!legacyMode) {
    switch (id) {
      case 260: case 265: case 266: case 273: case 281: p = 2; break;
      case 262: case 271: p = tc ? 3 : 2; break;
      case 268: case 272: p = tcSteering && Autopilot.state == 'T' ? 2 : 1; break;
      case 536: case 548: p = 1; break;
      default: break;
    }
  } else if (tcSteering && (id == 268 || id == 272)) {
    p = 2;
  }
  return p;
}

int AlertNumberByType(int id) {
  if (id < 1000) return id;
  if (id <= 1024) return 999;
  return id - 1024;
}

StandardAlfId StandardAlfIdentifier(int id) {
  for (const auto& r : kStandardIds)
    if (r.id == id) return r.value;
  return {};
}

}  // namespace kovren
