// Route import and export: the CSV table byte for byte, the names proposed
// for an export, the file type question answered through scripted dialogs,
// LST, CSV, RTZ and RTZP files written from the active route (the RTZ files
// checked against the 1.0 schema), and RTZ files imported into the user
// database, twice when the operator keeps both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RTZManager.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/RouteExport.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/NetworkSettings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using vcl::DialogKind;
using vcl::ScriptedDialogs;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A normalised coordinate whose database units (1/600000 degree,
// truncated) are exactly `units`.
int32_t Nrm(int32_t units) { return deg2nrm(units / 600000.0); }
int32_t Units(int deg, double minutes) {
  const int32_t u = deg * 600000 + static_cast<int32_t>(std::lround(std::abs(minutes) * 10000));
  return deg < 0 ? -(std::abs(deg) * 600000 + static_cast<int32_t>(std::lround(minutes * 10000))) : u;
}

void SetName(char (&field)[kRouteNameSize], const std::string& text) {
  std::snprintf(field, kRouteNameSize, "%s", text.c_str());
}

// Waypoint 1 at 59 degrees 1.954 minutes north, 10 degrees 29.192 minutes
// east: 12.5 kn, lane 0.25 NM, turn 0.30 NM, 5 minutes stay, a 10.0 NM leg
// on 45 degrees; waypoint 2 with the route defaults; waypoint 3 the last.
void FillExample(R_typ& r) {
  r = R_typ{};
  SetName(r.name, "Inner lead");
  SetName(r.nameExt, " 2");
  r.count = 3;
  r.stdSpeed = 100;
  r.stdLane = 20;
  r.stdTurn = 40;
  WP_typ* w = r.wp;
  w[0].pos = {Nrm(Units(10, 29.192)), Nrm(Units(59, 1.954))};
  w[0].speed = 125;
  w[0].lane = 25;
  w[0].turn = 30;
  w[0].delay = 5;
  w[0].arcLength = 0.25f;
  w[0].straight = 9.75f;
  w[0].course = 45.04f;
  w[0].notes = "Pilot; call\r\nch 12";
  w[1].pos = {Nrm(Units(10, 35.5)), Nrm(Units(59, 8.0))};
  w[1].straight = 2.5f;
  w[1].course = 359.96f;
  w[2].pos = {Nrm(-Units(5, 0.25)), Nrm(-Units(1, 30.0))};
  w[2].notes = std::string(90, 'x');
}

TEST(RouteCsvTest, TheTableByteForByte) {
  R_typ r;
  FillExample(r);
  const std::string csv =
      FormatRouteCsv(r, "{FR}Oslo\r\n{TO}Horten\r\n{OW}Mate\r\n{TG}coast\r\n{SW}x", "18.12.2026 10:00:00");
  const std::string expected =
      "WP;Lat.;Lon.;Dist.(NM);Brg.;Spd.(Knot);Lane(NM);Turn(NM);Delay(min);Leg time(min);Notes;\r\n"
      "1; 59\xB0" "01.954'N;010\xB0" "29.192'E;10,0;45,0\xB0;12,5;0,25;0,30;5;48;Pilot: call, ch 12;\r\n"
      "2; 59\xB0" "08.000'N;010\xB0" "35.500'E;2,5;360,0\xB0;10,0;0,20;0,40;0;15;;\r\n"
      "3; 01\xB0" "30.000'S;005\xB0" "00.250'W;;;;;;;;" + std::string(86, 'x') + ";\r\n"
      "\r\nName;From;To;Owner;Tags;Date;Length(NM);WPs;\r\n"
      "Inner lead 2;Oslo;Horten;Mate;coast;18.12.2026 10:00:00;12.50 NM;\r\n";
  EXPECT_EQ(csv, expected);
}

TEST(RouteCsvTest, ZeroDefaultsBecomeEightKnotsAndATenthOfAMile) {
  R_typ r;
  FillExample(r);
  r.stdSpeed = r.stdLane = r.stdTurn = 0;
  r.wp[0].speed = r.wp[0].lane = r.wp[0].turn = 0;
  const std::string csv = FormatRouteCsv(r, "", "");
  EXPECT_NE(csv.find("10,0;45,0\xB0;8,0;0,10;0,10;5;75;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2,5;360,0\xB0;8,0;0,10;0,10;0;19;"), std::string::npos) << csv;
  EXPECT_EQ(r.stdSpeed, 80);
  EXPECT_EQ(r.stdLane, 10);
  EXPECT_EQ(r.stdTurn, 10);
  EXPECT_NE(csv.find("\r\nInner lead 2;;;;;;12.50 NM;\r\n"), std::string::npos) << "missing info: empty fields";
}

TEST(RouteExportNameTest, ProposedNames) {
  const struct {
    const char* route;
    uint32_t last;
    bool textView;
    const char* proposed;
  } cases[] = {
      {"AB:CD", kRouteFileCsv, false, "AB#CD.csv"},
      {"AB:CD", kRouteFileCsv, true, "*.csv"},
      {"ABC:D", kRouteFileCsv, false, "ABC:D.csv"},
      {"Lead", kRouteFileTxt, false, "Lead.csv"},
      {"Lead", kRouteFileTxt, true, "Lead.txt"},
      {"Lead", kRouteFileRtzp, false, "Lead.rtzp"},
      {"", kRouteFileLst, false, ""},
      // A name must not leave the chosen folder or carry control characters.
      {"../etc/x", kRouteFileLst, false, "..#etc#x.lst"},
      {"a\\b\tc", kRouteFilePdf, false, "a#b#c.pdf"},
      {"a/b", kRouteFileRtz, true, "*.rtz"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.route);
    EXPECT_EQ(ProposedExportName(k.route, k.last, k.textView), k.proposed);
  }
  EXPECT_EQ(RouteFileTypeOfName("/x/a.TXT", true), kRouteFileTxt);
  EXPECT_EQ(RouteFileTypeOfName("/x/a.TXT", false), kRouteFileNone);
  EXPECT_EQ(RouteFileTypeOfName("/x.rtz/a", false), kRouteFileNone);
  EXPECT_EQ(RouteFileTypeOfName("a.RtZp", false), kRouteFileRtzp);
}

// A program folder with the user database and an active route.
class RouteExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    std::filesystem::create_directories(folder_ / "Data");
    ASSERT_TRUE(InitUserDatabase());
    saved_ = ActiveRoute;
    ActiveRoute = &SecondaryRoute;
    FillExample(SecondaryRoute);
    RouteExportFileType() = kRouteFileLst;
  }
  void TearDown() override {
    ActiveRoute = saved_;
    SecondaryRoute = R_typ{};
    RTZManager::Instance().FreeRoute();
    CloseUserDatabase();
    util::SetProgramFolder("");
  }
  std::string Data(const std::string& name) const { return folder_.str() + "/Data/" + name; }
  bool SchemaValid(const std::string& path) const {
    if (std::system("command -v xmllint >/dev/null") != 0) return true;
    const std::string xsd = std::string(KOVREN_SOURCE_DIR) + "/routes/tests/data/rtz-1.0.xsd";
    return std::system(("xmllint --noout --schema '" + xsd + "' '" + path + "' >/dev/null 2>&1").c_str()) == 0;
  }
  bool Export() {
    ExportVariant v;
    v.lastFileType = &RouteExportFileType();
    return ExportRoute(v);
  }
  testing::TempFolder folder_{"kovren-routeio"};
  R_typ* saved_ = nullptr;
};

// The name ends in .txt while the CSV entry is chosen: the operator is asked
// and Yes writes the CSV table under the .csv name.
TEST_F(RouteExportTest, AMismatchedNameIsChangedWhenTheOperatorAgrees) {
  ScriptedDialogs dialogs;
  RouteExportFileType() = kRouteFileCsv;
  dialogs.AnswerFile(Data("lead.txt"), 2);
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  ASSERT_TRUE(Export());
  ASSERT_EQ(dialogs.Requests.size(), 3u);
  const vcl::DialogRequest& save = dialogs.Requests[0];
  EXPECT_EQ(save.kind, DialogKind::SaveFile);
  EXPECT_EQ(save.initialDir, folder_.str() + "/Data");
  EXPECT_EQ(save.fileName, "Inner lead.csv");
  EXPECT_EQ(save.filterIndex, 2);
  EXPECT_EQ(save.filter,
            "Kovren LST file (*.lst)|*.lst|Excel CSV file (*.csv)|*.csv|PDF file (*.pdf)|*.pdf|RTZ file "
            "(*.rtz)|*.rtz|RTZP file (*.rtzp)|*.rtzp");
  EXPECT_EQ(dialogs.Requests[1].caption, "Change route filename?");
  EXPECT_EQ(dialogs.Requests[1].text,
            "You have specified filename 'lead.txt', but have selected the filetype 'Excel CSV file (*.csv)'."
            "\n\nDo you want the filename changed to 'lead.csv instead?");
  EXPECT_EQ(dialogs.Requests[2].caption, "Saved");
  EXPECT_EQ(dialogs.Requests[2].text, "The route has been saved as " + Data("lead.csv"));
  EXPECT_FALSE(std::filesystem::exists(Data("lead.txt")));
  const std::string csv = ReadAll(Data("lead.csv"));
  EXPECT_EQ(csv.rfind("WP;Lat.;", 0), 0u);
  EXPECT_EQ(RouteExportFileType(), kRouteFileCsv);
}

// The operator keeps a name that fits no type of the chosen entry: the
// CSV entry still writes its table (never an empty file reported as
// saved); the RTZ entry writes nothing and says why.
TEST_F(RouteExportTest, AKeptMismatchedName) {
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(Data("lead.txt"), 2);
  dialogs.Answer(IDNO);
  dialogs.Answer(IDOK);
  ASSERT_TRUE(Export());
  EXPECT_EQ(ReadAll(Data("lead.txt")).rfind("WP;Lat.;", 0), 0u);
  EXPECT_EQ(dialogs.Requests.back().caption, "Saved");
  dialogs.AnswerFile(Data("lead.dat"), 4);
  dialogs.Answer(IDNO);
  dialogs.Answer(IDOK);
  EXPECT_FALSE(Export());
  EXPECT_EQ(dialogs.Requests.back().caption, "Save failed");
  EXPECT_EQ(dialogs.Requests.back().text, "Nothing was saved: the name lead.dat does not end in .rtz.");
  EXPECT_FALSE(std::filesystem::exists(Data("lead.dat")));
}

TEST_F(RouteExportTest, CancelWritesNothingAndKeepsTheType) {
  ScriptedDialogs dialogs;
  RouteExportFileType() = kRouteFileRtz;
  dialogs.CancelFile();
  EXPECT_FALSE(Export());
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].filterIndex, 4) << "RTZ is the fourth entry of the selection form";
  EXPECT_EQ(RouteExportFileType(), kRouteFileRtz);
}

// Each entry of the selection form writes its file; the RTZ files pass the
// 1.0 schema and the package reads back.
TEST_F(RouteExportTest, EachEntryWritesItsFile) {
  const struct {
    int entry;
    const char* name;
    uint32_t type;
  } cases[] = {
      {1, "r.lst", kRouteFileLst},
      {2, "r.csv", kRouteFileCsv},
      {4, "r.rtz", kRouteFileRtz},
      {5, "r.rtzp", kRouteFileRtzp},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data(k.name), k.entry);
    dialogs.Answer(IDOK);
    ASSERT_TRUE(Export());
    EXPECT_EQ(RouteExportFileType(), k.type);
    ASSERT_EQ(dialogs.Requests.size(), 2u) << "no question: name and entry agree";
    EXPECT_EQ(dialogs.Requests[1].text, "The route has been saved as " + Data(k.name));
    ASSERT_TRUE(std::filesystem::exists(Data(k.name)));
  }
  EXPECT_EQ(ReadAll(Data("r.lst")).rfind("$PKVRR,", 0), 0u);
  EXPECT_TRUE(SchemaValid(Data("r.rtz")));
  RTZManager& m = RTZManager::Instance();
  ASSERT_TRUE(m.LoadRTZ(Data("r.rtzp"))) << m.ErrorText;
  EXPECT_EQ(m.GetRouteName(), "Inner lead - 2");
  m.FreeRoute();
}

// PDF export needs the report window; without it the operator is told so
// and nothing is written.
TEST_F(RouteExportTest, PdfWithoutTheReportWindowSaysWhy) {
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(Data("r.pdf"), 3);
  dialogs.Answer(IDOK);
  EXPECT_FALSE(Export());
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[1].caption, "Save failed");
  EXPECT_FALSE(std::filesystem::exists(Data("r.pdf")));
}

// With the report window: the route report is chosen and saved as PDF; its
// error text is shown only while the window is hidden.
TEST_F(RouteExportTest, PdfGoesThroughTheRouteReport) {
  UserObjectFormsHooks saved = UserObjectFormsLink;
  std::vector<std::string> calls;
  bool shown = true;
  int type = 2;
  bool succeed = true;
  UserObjectFormsLink.reportShown = [&] { return shown; };
  UserObjectFormsLink.reportType = [&] { return type; };
  UserObjectFormsLink.hideReport = [&] { calls.push_back("hide"), shown = false; };
  UserObjectFormsLink.setReportType = [&](int t) { calls.push_back("type " + std::to_string(t)), type = t; };
  UserObjectFormsLink.saveReportPdf = [&](const std::string& path, std::string& error) {
    calls.push_back("pdf " + path);
    error = "disk full";
    return succeed;
  };
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(Data("r.pdf"), 3);
  EXPECT_TRUE(Export());
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "type 1", "pdf " + Data("r.pdf")}));
  EXPECT_EQ(RouteExportFileType(), kRouteFilePdf);
  EXPECT_EQ(dialogs.Requests.size(), 1u) << "no saved message";
  succeed = false;
  dialogs.AnswerFile(Data("r.pdf"), 3);
  dialogs.Answer(IDOK);
  EXPECT_FALSE(Export());
  ASSERT_EQ(dialogs.Requests.size(), 3u);
  EXPECT_EQ(dialogs.Requests[2].text, "disk full");
  EXPECT_EQ(dialogs.Requests[2].caption, "Save failed");
  shown = true;
  dialogs.AnswerFile(Data("r.pdf"), 3);
  EXPECT_FALSE(Export());
  EXPECT_EQ(dialogs.Requests.size(), 4u) << "the shown report window tells it itself";
  UserObjectFormsLink = saved;
}

TEST_F(RouteExportTest, AnRtzRouteOfOneWaypointIsNotExported) {
  SecondaryRoute.count = 1;
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(Data("one.rtz"), 4);
  EXPECT_FALSE(Export());
  EXPECT_EQ(dialogs.Requests.size(), 1u) << "no message";
  EXPECT_FALSE(std::filesystem::exists(Data("one.rtz")));
}

// The same RTZ file imported twice, the operator keeping both: two routes,
// the second with a new id and its first longitude one unit further east.
TEST_F(RouteExportTest, ImportingTheSameFileTwiceKeepsBoth) {
  const std::string file = Data("in.rtz");
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<route xmlns=\"http://www.cirm.org/RTZ/1/0\" version=\"1.0\">"
                         "<routeInfo routeName=\"4711 Fjord\"/><waypoints>"
                         "<waypoint id=\"1\" name=\"Start\"><position lat=\"60.5\" lon=\"5.25\"/></waypoint>"
                         "<waypoint id=\"2\"><position lat=\"60.6\" lon=\"5.30\"/><leg speedMax=\"9.5\"/></waypoint>"
                         "<waypoint id=\"3\" name=\"End\"><position lat=\"60.7\" lon=\"5.40\"/></waypoint>"
                         "</waypoints></route>";
  auto form = std::make_unique<TDbObj>(nullptr);
  UserObjectFormsHooks saved = UserObjectFormsLink;
  uint32_t remembered = 0;
  UserObjectFormsLink.rememberRouteId = [&](uint32_t id) { remembered = id; };
  ScriptedDialogs dialogs;
  ASSERT_TRUE(form->ImportRtzRoute(file));
  EXPECT_TRUE(dialogs.Requests.empty()) << "id 4711 was free: no question";
  EXPECT_EQ(SecondaryRoute.number, 4711);
  EXPECT_EQ(remembered, 4711u) << "the main window remembers the stored route";
  EXPECT_EQ(SecondaryRoute.count, 0) << "the drawing pass loads it";
  IdRecord first;
  ASSERT_EQ(ReadIdRecord(kObjRoute, 4711, first), 0);
  EXPECT_EQ(first.Name(), "Fjord");
  EXPECT_EQ(first.lat1, 36300000);
  EXPECT_EQ(first.lon1, 3150000);
  EXPECT_EQ(first.kind, 2);
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(4711, 3, p), 0);
  EXPECT_EQ(p.lat, 36420000);
  std::vector<uint8_t> info;
  ASSERT_EQ(UserDb.info.ReadData(4711, 1, info), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data())), "Start");

  dialogs.Answer(IDNO);
  ASSERT_TRUE(form->ImportRtzRoute(file));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Replace existing route with the same id number?");
  EXPECT_EQ(dialogs.Requests[0].caption, "RTZ Import");
  const uint32_t second = static_cast<uint32_t>(SecondaryRoute.number);
  EXPECT_NE(second, 4711u);
  EXPECT_EQ(remembered, second);
  UserObjectFormsLink = saved;
  IdRecord again;
  ASSERT_EQ(ReadIdRecord(kObjRoute, second, again), 0);
  EXPECT_EQ(again.lat1, first.lat1);
  EXPECT_EQ(again.lon1, first.lon1 + 1);
  ASSERT_EQ(ReadIdRecord(kObjRoute, 4711, first), 0) << "the first route is kept";

  // Yes replaces the stored route under its id.
  dialogs.Answer(IDYES);
  ASSERT_TRUE(form->ImportRtzRoute(file));
  EXPECT_EQ(SecondaryRoute.number, 4711);
  ASSERT_EQ(ReadIdRecord(kObjRoute, 4711, first), 0);
  EXPECT_EQ(first.lon1, 3150000);
}

// The Import button: an LST or RTZ file chosen in \Data becomes the active
// route's id, loaded by the next drawing pass; the form hides.
TEST_F(RouteExportTest, TheImportButtonMakesTheImportedRouteActive) {
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data("lead.lst"), 1);
    dialogs.Answer(IDOK);
    ASSERT_TRUE(Export());
    dialogs.AnswerFile(Data("lead.rtz"), 4);
    dialogs.Answer(IDOK);
    ASSERT_TRUE(Export());
  }
  auto form = std::make_unique<TDbObj>(nullptr);
  for (const char* name : {"lead.lst", "lead.rtz"}) {
    SCOPED_TRACE(name);
    SecondaryRoute = R_typ{};
    RouteLoadPending = false;
    form->Show();
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data(name));
    form->btnImportClick(nullptr);
    ASSERT_GE(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(dialogs.Requests[0].initialDir, folder_.str() + "/Data");
    EXPECT_EQ(dialogs.Requests[0].filter,
              "Kovren LST file (*.lst)|*.lst|RTZ file (*.rtz; *.rtzp)|*.rtz;*.rtzp");
    ASSERT_NE(SecondaryRoute.number, 0);
    EXPECT_TRUE(RouteLoadPending);
    EXPECT_EQ(RouteDirectionForward, 1);
    EXPECT_FALSE(form->Visible);
    IdRecord stored;
    ASSERT_EQ(ReadIdRecord(kObjRoute, static_cast<uint32_t>(SecondaryRoute.number), stored), 0);
    EXPECT_NE(stored.Name().find("Inner lead"), std::string::npos) << stored.Name();
    int points = 0;
    ReadObjectPoints(stored.id, [&](const PointRecord&) { return ++points, true; });
    EXPECT_EQ(points, 3);
    // The drawing pass's load puts it into the route table.
    EXPECT_TRUE(SecondaryRoute.changed);
    const RouteLoadResult loaded = form->LoadStoredRoute(SecondaryRoute, stored.id, true, false);
    EXPECT_TRUE(loaded.found);
    ASSERT_EQ(SecondaryRoute.count, 3);
    R_typ example;
    FillExample(example);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(nrm2deg(SecondaryRoute.wp[i].pos.y), nrm2deg(example.wp[i].pos.y), 1e-5) << i;  // LST points carry a 5-unit bias
      EXPECT_NEAR(nrm2deg(SecondaryRoute.wp[i].pos.x), nrm2deg(example.wp[i].pos.x), 1e-5) << i;  // LST points carry a 5-unit bias
    }
  }
  // A failed import leaves the active route's id as it was.
  SecondaryRoute.number = 77;
  RouteLoadPending = false;
  {
    std::ofstream(Data("bad.rtz")) << "<route/>";
    std::ofstream(Data("empty.lst")) << "\r\n";
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data("bad.rtz"));
    dialogs.Answer(IDOK);
    form->btnImportClick(nullptr);
    dialogs.AnswerFile(Data("empty.lst"));
    form->btnImportClick(nullptr);
    EXPECT_EQ(SecondaryRoute.number, 77);
    EXPECT_FALSE(RouteLoadPending);
  }
  // Cancel and other endings import nothing.
  SecondaryRoute = R_typ{};
  ScriptedDialogs dialogs;
  dialogs.CancelFile();
  form->btnImportClick(nullptr);
  std::ofstream(Data("x.txt")) << "x";
  dialogs.AnswerFile(Data("x.txt"));
  form->btnImportClick(nullptr);
  EXPECT_EQ(SecondaryRoute.number, 0);
  RouteLoadPending = false;
}

// After an import the running tool ends, an open point list shows the
// imported route, the route transfer learns of the change and the pointer
// is back on OK, also when the file held no route.
TEST_F(RouteExportTest, AnImportEndsTheToolRefillsThePointListAndPointsAtOk) {
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data("lead.rtz"), 4);
    dialogs.Answer(IDOK);
    ASSERT_TRUE(Export());
  }
  std::ofstream(Data("empty.lst")) << "\r\n";
  UserObjectFormsHooks saved = UserObjectFormsLink;
  const bool savedTransfer = RtzTransferEnabled;
  int toolsCleared = 0, transferMarks = 0;
  UserObjectFormsLink.clearEditTool = [&] { ++toolsCleared; };
  UserObjectFormsLink.markRouteTransferChanged = [&] { ++transferMarks; };
  RtzTransferEnabled = true;
  auto list = std::make_unique<TListDlg>(nullptr);
  ListDlg = list.get();
  list->Show();
  list->Grid->RowCount = 2;
  auto form = std::make_unique<TDbObj>(nullptr);
  form->Show();
  const POINT onOk{form->Left + form->btnOK->Left + 50, form->Top + form->btnSelect->Top + 35};
  {
    SetCursorPos(1, 1);
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data("lead.rtz"));
    form->btnImportClick(nullptr);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, onOk.x);
    EXPECT_EQ(p.y, onOk.y);
    EXPECT_EQ(toolsCleared, 1);
    EXPECT_EQ(transferMarks, 1);
    EXPECT_EQ(list->Grid->RowCount, 5);  // three points and the empty row
    EXPECT_EQ(list->Grid->Cells[1][1], " 59\xB0 01.954' N");
  }
  {
    form->Show();
    SetCursorPos(1, 1);
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Data("empty.lst"));
    form->btnImportClick(nullptr);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, onOk.x);
    EXPECT_EQ(p.y, onOk.y);
    EXPECT_EQ(toolsCleared, 1);
    EXPECT_EQ(transferMarks, 1);
  }
  ListDlg = nullptr;
  RtzTransferEnabled = savedTransfer;
  UserObjectFormsLink = saved;
  RouteLoadPending = false;
}

// A value the route record cannot hold (a stay of 100 days in minutes) is
// clamped, and the operator is told before the route is stored.
TEST_F(RouteExportTest, ClampedValuesAreShownAndTheRouteStored) {
  const std::string file = Data("long.rtz");
  std::ofstream(file) << "<?xml version=\"1.0\"?><route version=\"1.2\"><routeInfo routeName=\"Long stay\"/>"
                         "<waypoints><waypoint id=\"1\"><position lat=\"60\" lon=\"5\"/></waypoint>"
                         "<waypoint id=\"2\"><position lat=\"61\" lon=\"5\"/></waypoint></waypoints>"
                         "<schedules><schedule id=\"1\"><manual><scheduleElement waypointId=\"2\" stay=\"P100D\"/>"
                         "</manual></schedule></schedules></route>";
  auto form = std::make_unique<TDbObj>(nullptr);
  ScriptedDialogs dialogs;
  ASSERT_TRUE(form->ImportRtzRoute(file));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "RTZ Import");
  EXPECT_NE(dialogs.Requests[0].text.find("stay"), std::string::npos) << dialogs.Requests[0].text;
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(static_cast<uint32_t>(SecondaryRoute.number), 2, p), 0);
  EXPECT_EQ(p.w[kPtDelay], 32767);
}

TEST_F(RouteExportTest, FailedImportsSayWhyAndStoreNothing) {
  auto form = std::make_unique<TDbObj>(nullptr);
  const std::string bad = Data("bad.rtz");
  std::ofstream(bad) << "<?xml version=\"1.0\"?>\n<route version=\"1.0\">\n<routeInfo routeName=\"x\"/>\n<waypoints>\n"
                        "<waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint>\n"
                        "<waypoint id=\"2\"><position lat=\"3\" lon=\"4\"/>\n<leg geometryType=\"GreatCircle\"/>"
                        "</waypoint></waypoints></route>";
  ScriptedDialogs dialogs;
  EXPECT_FALSE(form->ImportRtzRoute(bad));
  EXPECT_FALSE(form->ImportRtzRoute(Data("missing.rtz")));
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  for (const auto& r : dialogs.Requests) {
    EXPECT_EQ(r.caption, "Import failed");
    EXPECT_EQ(r.text.rfind("File load failed\nReason:RTZManager::", 0), 0u) << r.text;
  }
  // A refusal of the parser names the place and the rule: the line, the
  // element and the attribute, and the keywords the attribute takes.
  EXPECT_NE(dialogs.Requests[0].text.find(
                "Reason: line 7, element <leg>, attribute geometryType (Loxodrome or Orthodrome): Char expected: \""),
            std::string::npos)
      << dialogs.Requests[0].text;
  EXPECT_NE(dialogs.Requests[0].text.find("geometryType=\"^GreatCircle"), std::string::npos);
}

}  // namespace
}  // namespace kovren
