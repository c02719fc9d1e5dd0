// The route editor's leg table against the language files the program
// ships and against an independent rhumb-line computation (GeographicLib):
// every header names the values below it, and the distances, courses,
// speeds, turn radii, turn rates and arrival times of a route are what the
// rhumb lines and the turns give.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef KOVREN_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Rhumb.hpp>
#endif

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/CellEdit.h"
#include "routes/LegTimes.h"
#include "routes/RouteMonitor.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace leg_table_geodesy {
namespace {

class LegTableGeodesyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LegTable = LegTableState{};
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteMon.toWaypoint = 0;
    RouteMon.values.distanceToWheelOver = 0;
    dlg_ = std::make_unique<TWpDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    PrimaryRoute = R_typ{};
    LegTable = LegTableState{};
  }
  std::unique_ptr<TWpDlg> dlg_;
};

// The header of each column of values, in each language the program
// ships: a language file without its row here fails, so that its headers
// are looked at too.
TEST_F(LegTableGeodesyTest, EveryShippedLanguageFileNamesTheColumnsUnderItsHeaders) {
  const std::map<std::string, std::vector<std::string>> kHeaders = {
      // Columns 4 to 12: distance, course, speed, lane, radius, turn rate,
      // ETA, stop, note.
      {"english", {"Dist.", "Course", "Speed", "Lane", "Radius", "ROT", "ETA", "Stop", "Note"}},
      {"norsk", {"Dist.", "Kurs", "Fart", "Korridor", "Radius", "ROT", "ETA", "Stopp", "Merknad"}},
  };
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KOVREN_SOURCE_DIR) + "/demo")) {
    if (entry.path().extension() != ".lng") continue;
    ++files;
    const std::string language = entry.path().stem().string();
    SCOPED_TRACE(language);
    const auto expected = kHeaders.find(language);
    ASSERT_NE(expected, kHeaders.end()) << "a language file whose headers nobody checked";
    dlg_->ApplyLanguage(util::TIniFile(entry.path().string()));
    for (int c = 4; c <= 12; ++c)
      EXPECT_EQ(dlg_->Grid->Cells[c][0].get(), expected->second[static_cast<size_t>(c - 4)]) << "column " << c;
  }
  EXPECT_EQ(files, 2);
}

#ifdef KOVREN_HAVE_GEOGRAPHICLIB

// Four waypoints off the Norwegian coast, legs of a few miles with turns
// of 0.10 NM; the leg from waypoint 2 at 10 kn, the others at the route's
// 8.0 kn; the ship heading for waypoint 1 and there now.
TEST_F(LegTableGeodesyTest, DistancesCoursesSpeedsTurnsAndArrivalsFollowTheRhumbLines) {
  const double lat[] = {59.05, 59.09, 59.06, 59.11}, lon[] = {10.60, 10.66, 10.75, 10.80};
  R_typ& r = PrimaryRoute;
  r.number = 9;
  r.state = 1;
  r.count = 4;
  r.stdSpeed = 80;
  r.stdLane = 10;
  r.stdTurn = 10;
  for (int i = 0; i < 4; ++i) r.wp[i].pos = GeoPoint{deg2nrm(lon[i]), deg2nrm(lat[i])};
  r.wp[1].speed = 100;
  Settings.wp_t_eta = 0;
  const int64_t now = 1800000000;
  LegTable.now = [now] { return now; };
  RecomputeRouteLegs();
  ASSERT_TRUE(dlg_->FillLegTable());

  const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
  constexpr double kRadius = 0.10;
  double length[3], course[3];
  for (int i = 0; i < 3; ++i) {
    double s12 = 0, azi = 0;
    rhumb.Inverse(nrm2deg(r.wp[i].pos.y), nrm2deg(r.wp[i].pos.x), nrm2deg(r.wp[i + 1].pos.y),
                  nrm2deg(r.wp[i + 1].pos.x), s12, azi);
    length[i] = s12 / 1852.0;
    course[i] = azi < 0 ? azi + 360 : azi;
  }
  // A turn through d starts R tan(d/2) before its waypoint, ends as far
  // after it, and is R d long.
  double tangent[4] = {0, 0, 0, 0}, arc[4] = {0, 0, 0, 0};
  for (int i = 1; i < 3; ++i) {
    double d = std::fabs(course[i] - course[i - 1]);
    if (d > 180) d = 360 - d;
    tangent[i] = kRadius * std::tan(d * M_PI / 360);
    arc[i] = kRadius * d * M_PI / 180;
  }
  const double speed[3] = {8.0, 10.0, 8.0};
  tzset();
  double hours = 0;
  for (int i = 0; i < 4; ++i) {
    const int row = i + 1;
    SCOPED_TRACE(row);
    // The time the ship arrives at waypoint i, as the ETA column shows it.
    const time_t at = static_cast<time_t>(now + static_cast<int64_t>(hours * 3600) + timezone);
    tm local{};
    ASSERT_TRUE(localtime_r(&at, &local));
    EXPECT_EQ(dlg_->Grid->Cells[10][row].get(), util::Format("%02d.  %02d:%02d", local.tm_mday, local.tm_hour, local.tm_min));
    if (i == 3) {
      for (int c = 4; c <= 9; ++c) EXPECT_EQ(dlg_->Grid->Cells[c][row].get(), "---") << "no leg from the last waypoint";
      break;
    }
    const double leg = arc[i] + length[i] - tangent[i] - tangent[i + 1];
    EXPECT_NEAR(std::stod(dlg_->Grid->Cells[4][row].get()), leg, 0.05 + 1e-9) << dlg_->Grid->Cells[4][row].get();
    EXPECT_NEAR(std::stod(dlg_->Grid->Cells[5][row].get()), course[i], 0.05 + 1e-9) << dlg_->Grid->Cells[5][row].get();
    EXPECT_EQ(dlg_->Grid->Cells[6][row].get(), util::Format("%.1f kn", speed[i]));
    if (i > 0) {
      EXPECT_EQ(dlg_->Grid->Cells[8][row].get(), "0.10 NM");
      // The turn rate at the speed of the leg that comes in.
      EXPECT_EQ(dlg_->Grid->Cells[9][row].get(),
                util::Format("%d\xB0/min", static_cast<int>(speed[i - 1] / kRadius * 180 / M_PI / 60 + 0.5)));
    }
    hours += leg / speed[i];
  }
  EXPECT_NE(dlg_->Grid->Cells[10][2].get(), dlg_->Grid->Cells[10][3].get()) << "one leg lies between them";
}

#endif

// Defaults typed into their boxes are stored with the route's first point
// when the table is filled next (the table's own commit; the route is
// loaded again from there when it is finished).
TEST_F(LegTableGeodesyTest, TypedDefaultsAreCommittedByTheNextFill) {
  R_typ& r = PrimaryRoute;
  r.number = 9;
  r.state = 2;
  r.count = 2;
  r.stdSpeed = 80;
  r.stdLane = 10;
  r.stdTurn = 10;
  r.wp[0].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59.05)};
  r.wp[1].pos = GeoPoint{deg2nrm(10.7), deg2nrm(59.06)};
  kovren::testing::TempFolder folder("kovren-leg-table-defaults");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  for (uint16_t n = 1; n <= 2; ++n) {
    PointBuffer = {};
    PointBuffer.id = 9;
    PointBuffer.number = n;
    PointBuffer.w[kPtCpValue] = n == 1 ? 80 : 0;
    ASSERT_EQ(SavePoint(), SavePointResult::Added);
  }
  dlg_->Show();
  dlg_->edSpd->Text = "12.5";
  WORD key = '5';
  dlg_->edSpd->OnKeyUp(dlg_->edSpd, key, vcl::TShiftState());
  ASSERT_TRUE(LegTable.defaultsChanged);
  EXPECT_TRUE(dlg_->FillLegTable());
  EXPECT_FALSE(LegTable.defaultsChanged);
  PointRecord p;
  EXPECT_EQ(ReadPointRecord(9, 1, p), 0);
  EXPECT_EQ(p.w[kPtCpValue], 125) << "the typed default is stored, not dropped";
  EXPECT_EQ(dlg_->Grid->Cells[6][1].get(), "12.5 kn");
  CloseUserDatabase();
  util::SetProgramFolder("");
  Settings.wp_spd_std = 0;
}

}  // namespace
}  // namespace leg_table_geodesy
}  // namespace kovren
