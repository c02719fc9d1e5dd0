#include "tools/EtaRows.h"

#include <gtest/gtest.h>

#include "platform/util/DateTime.h"

namespace kovren {
namespace {

// Four waypoints at 10 kn default: legs of 10, 20 and 5 NM after the first.
EtaInput Route() {
  EtaInput in;
  in.waypoints = {{0, 0, 0, 0, "Start"}, {10, 0, 0, 0, ""}, {20, 0, 30, 0, "Pilot"}, {5, 0, 0, 25000, "Scale 1:25000 Berth"}};
  in.defaultSpeedTenths = 100;
  in.monitored = true;
  in.routeState = 1;
  in.approached = 1;
  in.distanceToApproachedNm = 5;  // half an hour to go
  in.sogKn = 8;
  in.clockNow = util::EncodeDate(2026, 12, 19) + util::EncodeTime(23, 0, 0, 0);
  in.shipTimeNow = util::EncodeDate(2026, 12, 19) + util::EncodeTime(22, 0, 0, 0);
  return in;
}

std::vector<std::string> Values(const EtaListRows& list) {
  std::vector<std::string> v;
  for (const EtaRow& r : list.rows) v.push_back(r.label + " " + r.value);
  return v;
}

TEST(EtaRowsTest, ArrivalTimesWithStopsFiltersAndTimeBases) {
  EtaInput in = Route();
  EtaListRows list = ComputeEtaList(in);
  EXPECT_EQ(list.caption, "WP ETAs");
  EXPECT_EQ(list.valueTitle, "ETA");
  // 23:30 at 2, 01:30 at Pilot, its 30-minute stop, 02:30 + 0:30 at the berth.
  EXPECT_EQ(Values(list), (std::vector<std::string>{"2 19. 23:30", "3:Pilot 20. 01:30", "4:Berth(end) 20. 02:30"}));

  in.valueMode = 1;
  EXPECT_EQ(Values(ComputeEtaList(in)),
            (std::vector<std::string>{"2 30 min", "3:Pilot 2 hr 30 min", "4:Berth(end) 3 hr 30 min"}));
  in.valueMode = 2;
  EXPECT_EQ(Values(ComputeEtaList(in)), (std::vector<std::string>{"2 5.00 NM", "3:Pilot 25.00 NM", "4:Berth(end) 30.00 NM"}));

  // Stops lists the stop and the last waypoint; the hidden one still counts.
  in.valueMode = 0;
  in.filter = 2;
  EXPECT_EQ(Values(ComputeEtaList(in)), (std::vector<std::string>{"3:Pilot 20. 01:30", "4:Berth(end) 20. 02:30"}));
  in.filter = 1;
  in.selected = 1;  // the selected waypoint is listed whatever the filter
  list = ComputeEtaList(in);
  EXPECT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.selectedRow, 1);

  in.filter = 0;
  in.timeBase = 2;
  in.zoneHours = -3;  // zone time from the ship's clock: 22:00 + 3 h
  list = ComputeEtaList(in);
  EXPECT_EQ(list.valueTitle, "ETA (-3)");
  EXPECT_EQ(list.rows[0].value, "20. 01:30");
  in.zoneHours = 2;
  EXPECT_EQ(ComputeEtaList(in).valueTitle, "ETA (+2)");
  in.timeBase = 1;
  EXPECT_EQ(ComputeEtaList(in).rows[0].value, "19. 22:30");
}

TEST(EtaRowsTest, SpeedsAndTheCasesWithoutAList) {
  EtaInput in = Route();
  in.actualSpeed = true;
  in.sogKn = 0;  // stopped: no arrival time
  for (const EtaRow& r : ComputeEtaList(in).rows) EXPECT_EQ(r.value, "--. --:--");
  in.sogKn = 5;
  in.waypoints[2].speedTenths = 200;  // the leg's own speed holds
  in.valueMode = 1;
  EXPECT_EQ(Values(ComputeEtaList(in)),
            (std::vector<std::string>{"2 1 hr 00 min", "3:Pilot 2 hr 00 min", "4:Berth(end) 3 hr 30 min"}));
  in.toolShown = true;  // the ETA tool's speed before all
  in.toolSpeedTenths = 50;
  EXPECT_EQ(ComputeEtaList(in).rows[2].value, "6 hr 30 min");  // 1 h + 4 h + the stop + 1 h at 5 kn

  in = Route();
  in.approached = 3;  // the last one: one row from the own ship's distance
  EXPECT_EQ(Values(ComputeEtaList(in)), (std::vector<std::string>{"4:Berth(end) 19. 23:30"}));
  for (auto spoil : {+[](EtaInput& e) { e.monitored = false; }, +[](EtaInput& e) { e.routeState = 0; },
                     +[](EtaInput& e) { e.approached = 4; }, +[](EtaInput& e) { e.waypoints.resize(1); }}) {
    EtaInput bad = Route();
    spoil(bad);
    EXPECT_EQ(Values(ComputeEtaList(bad)), (std::vector<std::string>{"--- ---"}));
  }
}

TEST(EtaRowsTest, TimeToGoTexts) {
  EXPECT_EQ(FormatTimeToGo(1.5), "1 hr 30 min");
  EXPECT_EQ(FormatTimeToGo(30 / 3600.0), "< 1 min");
  EXPECT_EQ(FormatTimeToGo(50), "2 d 2 hr");
  EXPECT_EQ(FormatTimeToGo(0.2), "12 min");
  EXPECT_EQ(FormatTimeToGo(24), "24 hr 00 min");
}

TEST(EtaRowsTest, RightClicksSetAndClearTheCheckWaypoints) {
  struct Step {
    int a;
    int start, end;
  };
  int selected = -1, start = -1, end = -1;
  const Step steps[] = {
      {6, 2, 6},    // the first active waypoint (2) becomes the selection and the end
      {9, 2, 9},    // after the end: the end moves
      {1, 1, 9},    // before the start: the start moves
      {3, 3, 9},    // nearer the start
      {8, 3, 8},    // nearer the end
      {8, -1, -1},  // a check waypoint again: both go
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.a);
    StepCheckWaypoints(s.a, selected, 2, start, end);
    EXPECT_EQ(start, s.start);
    EXPECT_EQ(end, s.end);
  }
  EXPECT_EQ(selected, 2);
}

}  // namespace
}  // namespace kovren
