// The object information window: route monitoring's critical point, the
// info texts, and the window on a real user database (fill, save, pictures,
// keyboards).
#include "routes/forms/TQueryDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/KeyboardLayout.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TObjPic.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/PanelEntryState.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(TQueryDlgTest, ACriticalPointShowsItsStoredRouteAndPoint) {
  kovren::testing::TempFolder folder("kovren-querydlg");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = 77;
  IdBuffer.SetName("Fjord");
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  PrimaryRoute = R_typ{};
  PrimaryRoute.wp[3].srcRoute = 77;
  PrimaryRoute.wp[3].srcPoint = 2;
  PrimaryRoute.wp[4].srcRoute = 78;  // not stored
  auto dlg = std::make_unique<TQueryDlg>(nullptr);
  QueryDlg = dlg.get();

  IdBuffer = {};
  ShowCriticalPointObject(3);
  EXPECT_EQ(IdBuffer.id, 77u);
  EXPECT_EQ(IdBuffer.Name(), "Fjord");
  EXPECT_EQ(QueryDlg->selection.index, 3);
  EXPECT_EQ(QueryDlg->selection.number, 3);
  EXPECT_TRUE(QueryDlg->selection.routePoint);
  EXPECT_TRUE(QueryDlg->Visible);

  ShowCriticalPointObject(4);
  EXPECT_EQ(IdBuffer.id, 77u) << "a route not stored leaves the buffer";
  EXPECT_EQ(QueryDlg->selection.index, 4);

  ShowCriticalPointObject(kRouteSlots);
  EXPECT_EQ(QueryDlg->selection.index, 4) << "beyond the route record: refused";

  QueryDlg = nullptr;
  dlg.reset();
  PrimaryRoute = R_typ{};
  CloseUserDatabase();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren

// --- the object information window on a real user database ---------------------------

namespace kovren {
namespace {

TEST(ObjectInfoTextTest, TagsAndFreeText) {
  struct Case {
    std::string stored;
    std::string from, to, owner, tags, image, freeText;
    std::string recomposedRoute;  // as the route's own texts are stored again
  };
  const Case cases[] = {
      {"{FR}Oslo\r\n{TG}ferry\r\nCalm passage", "Oslo", "", "", "ferry", "", "Calm passage",
       "{FR}Oslo\r\n{TG}ferry\r\nCalm passage"},
      {"no tags at all", "", "", "", "", "", "no tags at all", "no tags at all"},
      {"{IM}pics\\quay.png\r\n{FR}A\r\n{TO}B\r\n{OW}C\r\nrest\r\nmore", "A", "B", "C", "", "pics\\quay.png",
       "rest\r\nmore", "{FR}A\r\n{TO}B\r\n{OW}C\r\n{IM}pics\\quay.png\r\nrest\r\nmore"},
      {"{SW}sw-1\n{FR}x", "x", "", "", "", "", "", "{FR}x\r\n{SW}sw-1\r\n"},
      {"", "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const ObjectInfoText info = ParseObjectInfo(c.stored);
    EXPECT_EQ(info.from, c.from);
    EXPECT_EQ(info.to, c.to);
    EXPECT_EQ(info.owner, c.owner);
    EXPECT_EQ(info.tags, c.tags);
    EXPECT_EQ(info.image, c.image);
    EXPECT_EQ(info.freeText, c.freeText);
    EXPECT_EQ(ComposeObjectInfo(info, true), c.recomposedRoute);
  }
  // Another object keeps only its link.
  ObjectInfoText other = ParseObjectInfo("{FR}x\r\n{IM}a.png\r\ntext");
  EXPECT_EQ(ComposeObjectInfo(other, false), "{IM}a.png\r\ntext");
}

TEST(ObjectInfoTextTest, ScaleNotes) {
  struct Case {
    const char* note;
    int32_t scale;
  };
  const Case cases[] = {
      {"Scale 1:25000", 25000}, {"scale 1:25000 at the bend", 25000}, {"Scale 1:500", 0},
      {"Scale 1:1000", 1000},   {"Scale 1:500000", 500000},          {"Scale 1:500001", 0},
      {"Scale 1:", 0},          {"SCALE 1:25000", 0},                {"Scale 1:99999999999999999", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleFromNote(c.note), c.scale) << c.note;
}

class ObjectInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    savedHooks_ = UserObjectFormsLink;
    UserObjectFormsLink.requestChartRedraw = [this] { ++redraws_; };
    UserObjectFormsLink.norwegian = [this] { return norwegian_; };
    vcl::ResetKeyboardLayout();
    ResetPanelEntryState();
    dlg_ = std::make_unique<TQueryDlg>(nullptr);
    QueryDlg = dlg_.get();
    pic_ = std::make_unique<TObjPic>(nullptr);
    ObjPic = pic_.get();
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
  }
  void TearDown() override {
    if (dlg_->Visible) dlg_->Hide();
    ObjPic = nullptr;
    pic_.reset();
    QueryDlg = nullptr;
    dlg_.reset();
    SelectedObject = IdRecord{};
    PrimaryRoute = R_typ{};
    UserObjectFormsLink = savedHooks_;
    vcl::ResetKeyboardLayout();
    CloseUserDatabase();
    util::SetProgramFolder("");
  }

  IdRecord Add(uint16_t type, uint16_t kind, const char* name, double lat1 = 59.5, double lon1 = 10.5,
               double lat2 = 59.5, double lon2 = 10.5, uint16_t length = 0, uint16_t count = 0) {
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = AllocateUserObjectId(type == kObjRoute ? 2 : type == kObjTrack ? 1 : 4);
    IdBuffer.kind = kind;
    IdBuffer.lat1 = DegreesToUnits(lat1);
    IdBuffer.lon1 = DegreesToUnits(lon1);
    IdBuffer.lat2 = DegreesToUnits(lat2);
    IdBuffer.lon2 = DegreesToUnits(lon2);
    IdBuffer.length = length;
    IdBuffer.count = count;
    IdBuffer.time = 1700000000;
    IdBuffer.SetName(name);
    EXPECT_EQ(AddIdRecordMovingEast(), 0);
    return IdBuffer;
  }
  IdRecord Stored(const IdRecord& r) {
    IdRecord out;
    EXPECT_EQ(ReadIdRecord(r.type, r.id, out), isam::NoError);
    return out;
  }
  void StoreText(uint32_t id, int number, const std::string& text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), data), isam::NoError);
  }
  // The stored text with its terminating zero; nullopt when there is none.
  std::optional<std::vector<uint8_t>> Text(uint32_t id, int number) {
    std::vector<uint8_t> data;
    if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError)
      return std::nullopt;
    return data;
  }
  std::string TextString(uint32_t id, int number) {
    auto t = Text(id, number);
    if (!t) return "<none>";
    std::string s(t->begin(), t->end());
    return s.substr(0, s.find('\0'));
  }
  void ShowObject(const IdRecord& r, TQueryDlg::PointSelection selection = {}) {
    SelectedObject = r;
    dlg_->selection = selection;
    dlg_->PastTrackPoint = -1;
    dlg_->Show();
  }
  // A stored route of three waypoints in PrimaryRoute (the active route).
  IdRecord LoadRoute() {
    const IdRecord r = Add(kObjRoute, 0, "Skagerrak", 59.0, 10.0, 59.0, 10.0, 0, 3);
    PrimaryRoute.number = static_cast<int32_t>(r.id);
    PrimaryRoute.count = 3;
    PrimaryRoute.stdLane = 25;
    for (int i = 0; i < 3; ++i) {
      WP_typ& wp = PrimaryRoute.wp[i];
      wp.pos = GeoPoint{deg2nrm(10.0 + 0.1 * i), deg2nrm(59.0)};
      wp.forward = 1;
      wp.srcRoute = static_cast<int32_t>(r.id);
      wp.srcPoint = static_cast<uint16_t>(i + 1);
      PointBuffer = {};
      PointBuffer.id = r.id;
      PointBuffer.number = static_cast<uint16_t>(i + 1);
      PointBuffer.lat = DegreesToUnits(59.0);
      PointBuffer.lon = DegreesToUnits(10.0 + 0.1 * i);
      EXPECT_NE(SavePoint(), SavePointResult::Failed);
    }
    PrimaryRoute.wp[0].rlDistance = 3.1f;
    PrimaryRoute.wp[0].course = 90.0f;
    return r;
  }

  kovren::testing::TempFolder folder_{"kovren-objinfo"};
  vcl::ScriptedDialogs dialogs_;
  std::unique_ptr<TQueryDlg> dlg_;
  std::unique_ptr<TObjPic> pic_;
  UserObjectFormsHooks savedHooks_;
  int redraws_ = 0;
  bool norwegian_ = false;
};

TEST_F(ObjectInformationTest, ALongFreeTextIsStoredAsItsFirst4800Bytes) {
  const IdRecord route = LoadRoute();
  StoreText(route.id, 1, "{FR}Oslo\r\nold");
  ShowObject(route, {0, 1, true});
  EXPECT_EQ(dlg_->edFR->Text, "Oslo");
  dlg_->ObjInfo->Text = std::string(5000, 'x');
  dlg_->ObjInfo->Modified = true;
  dlg_->Hide();
  const auto data = Text(route.id, 1);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), kMaxObjectText) << "4800 bytes with the terminating zero";
  EXPECT_EQ(data->back(), 0);
  const std::string stored(data->begin(), data->end() - 1);
  EXPECT_EQ(stored.substr(0, 10), "{FR}Oslo\r\n");
  EXPECT_EQ(stored.size() - 10, 4789u);
}

TEST_F(ObjectInformationTest, RouteTextsShowTheirTagsAndSaveBackWithTheFreeText) {
  const IdRecord route = LoadRoute();
  StoreText(route.id, 1, "{FR}Bergen\r\n{TG}pilot\r\nKeep clear of the yard");
  ShowObject(route, {0, 1, true});
  EXPECT_TRUE(dlg_->pnRouteInfo->Visible);
  EXPECT_EQ(dlg_->WpBtn->Caption, "WP info");
  EXPECT_EQ(dlg_->edFR->Text, "Bergen");
  EXPECT_EQ(dlg_->edTO->Text, "");
  EXPECT_EQ(dlg_->edOW->Text, "");
  EXPECT_EQ(dlg_->edTG->Text, "pilot");
  EXPECT_EQ(dlg_->ObjInfo->Text, "Keep clear of the yard");
  dlg_->edTG->Text = "pilot, tug";  // a tag changed marks the text changed
  dlg_->Hide();
  EXPECT_EQ(TextString(route.id, 1), "{FR}Bergen\r\n{TG}pilot, tug\r\nKeep clear of the yard");
  EXPECT_EQ(PrimaryRoute.from, "Bergen");
  EXPECT_EQ(PrimaryRoute.tags, "pilot, tug");

  // Emptying the free text and every tag deletes the record.
  ShowObject(route, {0, 1, true});
  for (vcl::TEdit* e : {dlg_->edFR, dlg_->edTO, dlg_->edOW, dlg_->edTG}) e->Text = "";
  dlg_->ObjInfo->Text = "";
  dlg_->Hide();
  EXPECT_FALSE(Text(route.id, 1)) << "no text left: no record";
}

// "Route info" turns a waypoint's window to the route's own texts and back;
// the button row has a fourth button for routes; the window keeps 180
// pixels of height.
TEST_F(ObjectInformationTest, RouteInfoButtonAndLayout) {
  const IdRecord route = LoadRoute();
  StoreText(route.id, 1, "{TO}Kiel\r\nroute text");
  StoreText(route.id, 2, "waypoint text");
  ShowObject(route, {1, 2, true});
  EXPECT_FALSE(dlg_->pnRouteInfo->Visible);
  EXPECT_EQ(dlg_->WpBtn->Caption, "Route info");
  EXPECT_TRUE(dlg_->WpBtn->Visible);
  EXPECT_EQ(dlg_->ObjInfo->Text, "waypoint text");
  const int quarter = dlg_->pnButtons->ClientWidth / 4;
  EXPECT_EQ(dlg_->OKBtn->Width, quarter - 4);
  dlg_->WpBtn->Click();
  EXPECT_EQ(dlg_->selection.index, 0);
  EXPECT_EQ(dlg_->selection.number, 1);
  EXPECT_TRUE(dlg_->pnRouteInfo->Visible);
  EXPECT_EQ(dlg_->WpBtn->Caption, "WP info");
  EXPECT_EQ(dlg_->edTO->Text, "Kiel");
  EXPECT_EQ(dlg_->ObjInfo->Text, "route text");
  dlg_->WpBtn->Click();
  EXPECT_FALSE(dlg_->pnRouteInfo->Visible);
  EXPECT_EQ(dlg_->WpBtn->Caption, "Route info");
  const int before = dlg_->Height;
  dlg_->Height = 120;
  EXPECT_EQ(dlg_->Height, before) << "not lower than 180 pixels";
  dlg_->Hide();
  EXPECT_EQ(TextString(route.id, 2), "waypoint text") << "nothing changed, nothing written";

  const IdRecord symbol = Add(kObjSymbol, 1, "Buoy", 59.5, 10.5, 59.5, 10.5, 0, 3);
  ShowObject(symbol);
  EXPECT_FALSE(dlg_->WpBtn->Visible);
  EXPECT_EQ(dlg_->OKBtn->Width, dlg_->pnButtons->ClientWidth / 3 - 4);
}

TEST_F(ObjectInformationTest, NamesValuesAndFillAreSavedOnHide) {
  // A symbol renamed "@12.7" becomes a depth label of 12 m.
  const IdRecord symbol = Add(kObjSymbol, 1, "Rock", 59.5, 10.5, 59.5, 10.5, 0, 50);
  ShowObject(symbol);
  dlg_->Text->Text = "@12.7";
  dlg_->Hide();
  IdRecord s = Stored(symbol);
  EXPECT_EQ(s.Name(), "@12.7");
  EXPECT_EQ(s.kind, 6);
  EXPECT_EQ(s.length, 120);
  EXPECT_EQ(s.count, 0);
  // A depth beyond the 16-bit field is held at its top, not wrapped.
  ShowObject(s);
  dlg_->Text->Text = "@99999";
  dlg_->Hide();
  EXPECT_EQ(Stored(symbol).length, 65530);

  // A track, a route and a line keep their length and point count under a
  // new name (an "@" name too): the backups carry `count` points of them.
  for (uint16_t type : {kObjTrack, kObjRoute, kObjLine}) {
    SCOPED_TRACE(type);
    const IdRecord r = Add(type, 1, "Before", 59.5, 10.5, 59.6, 10.6, 123, 7);
    ShowObject(r);
    dlg_->Text->Text = type == kObjLine ? "@5" : "Renamed";
    dlg_->Hide();
    const IdRecord after = Stored(r);
    EXPECT_EQ(after.Name(), type == kObjLine ? "@5" : "Renamed");
    EXPECT_EQ(after.length, 123);
    EXPECT_EQ(after.count, 7);
    EXPECT_EQ(after.kind, 1);
  }

  // "Fill" moves the kind between filled and open.
  struct Case {
    uint16_t type, kind;
    bool fillShown, fillChecked, fillAfter;
    uint16_t kindAfter;
  };
  const Case cases[] = {
      {kObjZone, 3, true, true, false, 23},   {kObjZone, 25, true, false, true, 5},
      {kObjField, 4, true, true, false, 24},  {kObjLine, 13, true, true, false, 23},
      {kObjLine, 23, true, false, true, 13},  {kObjLine, 5, false, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.kind));
    const IdRecord r = Add(c.type, c.kind, "Area", 59.6, 10.6, 59.7, 10.8);
    ShowObject(r);
    EXPECT_EQ(static_cast<bool>(dlg_->ckFill->Visible), c.fillShown);
    EXPECT_EQ(static_cast<bool>(dlg_->ckFill->Checked), c.fillChecked);
    dlg_->ckFill->Checked = c.fillAfter;
    dlg_->Hide();
    EXPECT_EQ(Stored(r).kind, c.kindAfter);
  }
}

TEST_F(ObjectInformationTest, AWaypointNoteSetsItsChartScale) {
  const IdRecord route = LoadRoute();
  struct Case {
    const char* note;
    int32_t scale;
  };
  const Case cases[] = {{"Scale 1:25000", 25000}, {"scale 1:500", 25000}, {"Scale 1:40000 narrows", 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    ShowObject(route, {1, 2, true});
    EXPECT_FALSE(dlg_->pnRouteInfo->Visible) << "a waypoint's texts";
    dlg_->ObjInfo->Text = c.note;
    dlg_->ObjInfo->Modified = true;
    dlg_->Hide();
    EXPECT_EQ(PrimaryRoute.wp[1].chartScale, c.scale);
    EXPECT_EQ(PrimaryRoute.wp[1].notes, c.note);
    EXPECT_EQ(TextString(route.id, 2), c.note);
  }
}

TEST_F(ObjectInformationTest, TheWarningBeforeAWaypointIsStoredWithItsPoint) {
  const IdRecord route = LoadRoute();
  ShowObject(route, {1, 2, true});
  EXPECT_TRUE(dlg_->ckWarning->Visible);
  EXPECT_FALSE(dlg_->seMinutes->Visible) << "the value shows with the warning";
  dlg_->ckWarning->Checked = true;
  EXPECT_TRUE(dlg_->seMinutes->Visible);
  dlg_->rbNm->Checked = true;
  dlg_->seMinutes->Value = 4;
  EXPECT_EQ(PrimaryRoute.wp[1].cpKind, 2);
  EXPECT_EQ(PrimaryRoute.wp[1].cpValue, 4);
  dlg_->Hide();
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(route.id, 2, p), isam::NoError);
  EXPECT_EQ(p.w[kPtCpKind], 2);
  EXPECT_EQ(p.w[kPtCpValue], 4);

  // A locked (monitored) route's warning cannot be changed.
  PrimaryRoute.state = 1;
  ShowObject(route, {1, 2, true});
  EXPECT_FALSE(dlg_->ckWarning->Enabled);
  EXPECT_NE(std::string(dlg_->Caption).find("ROUTE WP (extended)"), std::string::npos) << std::string(dlg_->Caption);
}

// A leg picked and its warning checked (or another value changed): a
// critical point on the leg, measured from its waypoint; a route whose
// numbers 501..549 are all used gets none.
TEST_F(ObjectInformationTest, ALegGetsANewCriticalPointWhileNumbersAreFree) {
  const IdRecord route = LoadRoute();
  PrimaryRoute.wp[0].cpKind = 2;
  PrimaryRoute.wp[0].cpValue = 5;
  TQueryDlg::PointSelection leg{0, 1, false, GeoPoint{deg2nrm(10.05), deg2nrm(59.0)}};
  ShowObject(route, leg);
  EXPECT_NE(std::string(dlg_->Caption).find("ROUTE LEG"), std::string::npos) << std::string(dlg_->Caption);
  EXPECT_TRUE(dlg_->ckWarning->Visible) << "the warning is offered on a leg";
  EXPECT_FALSE(dlg_->ckWarning->Checked) << "unchecked: only a waypoint shows its own warning";
  EXPECT_TRUE(dlg_->ckWarning->Enabled);
  dlg_->ckWarning->Checked = true;
  EXPECT_FALSE(dlg_->seMinutes->Visible) << "the value is set on the critical point itself";
  dlg_->Hide();
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(route.id, 501, p), isam::NoError);
  EXPECT_EQ(p.lat, route.lat1);
  EXPECT_EQ(p.lon, route.lon1);
  EXPECT_EQ(p.w[kPtCpWaypoint], 1);
  // 0.05 degree of longitude at 59 N on the ellipsoid: 1.55 NM.
  EXPECT_NEAR(p.w[kPtCpDistance], 155, 1);
  EXPECT_EQ(p.w[kPtCpKind], 2);
  EXPECT_EQ(p.w[kPtCpValue], 5);
  EXPECT_EQ(dlg_->selection.number, 501);

  for (int n = 502; n <= 549; ++n) {
    PointBuffer = {};
    PointBuffer.id = route.id;
    PointBuffer.number = static_cast<uint16_t>(n);
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }
  ShowObject(route, leg);
  dlg_->udSpd->OnClick(dlg_->udSpd, vcl::btNext);
  dlg_->Hide();
  EXPECT_EQ(dlg_->selection.number, 1) << "no free number: no new point";
  EXPECT_NE(ReadPointRecord(route.id, 550, p), isam::NoError);
}

TEST_F(ObjectInformationTest, ComputedLinesOfEachKind) {
  const IdRecord route = LoadRoute();
  struct Case {
    const char* name;
    IdRecord object;
    TQueryDlg::PointSelection selection;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"symbol depth in hundredths", Add(kObjSymbol, 2, "Shoal", 59.5, 10.5, 59.5, 10.5, 1270, 3), {},
       {" 59\xB0 30.000' N  010\xB0 30.000' E", " Depth: 12.7 m\r\n"}},
      {"symbol depth in tenths", Add(kObjSymbol, 2, "Deep", 59.5, 10.5, 59.6, 10.5, 1270, 3), {}, {" Depth: 127.0 m"}},
      {"dated symbol", Add(kObjSymbol, 1, "Event", 59.5, 10.5, 59.5, 10.5, 0, 50), {}, {" Date: ", "Time: "}},
      {"position line", Add(kObjPositionLine, 4, "LOP", 59.5, 10.5, 59.6, 10.6, 450), {},
       {" Bearing: 045.0 \xB0  (225.0 \xB0)\r\n Time:"}},
      {"route waypoint", route, {0, 1, true},
       {" Length: 0.0 NM  3 points\r\n", " Wp 1: ", "Course: 090.0 \xB0  (270.0 \xB0)", "Dist.: 3.1 Nm.",
        " Lane: 0.25 Nm. (std)"}},
      {"partner route", Add(kObjRoute, 30, "Partner", 59.1, 10.1, 59.1, 10.1, 42, 7), {0, 1, true},
       {" Length: 42 NM  7 points\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowObject(c.object, c.selection);
    const std::string lines = dlg_->ObjData->Text;
    for (const std::string& part : c.parts) EXPECT_NE(lines.find(part), std::string::npos) << part << "\n" << lines;
    dlg_->Hide();
  }
  // A zone: radius and area from its two positions.
  const IdRecord zone = Add(kObjZone, 3, "Anchorage", 59.5, 10.5, 59.5, 10.6);
  double d = 0;
  InvPosComputation_f(GeoPoint{deg2nrm(10.5), deg2nrm(59.5)}, GeoPoint{deg2nrm(10.6), deg2nrm(59.5)}, &d);
  ShowObject(zone);
  const std::string lines = dlg_->ObjData->Text;
  EXPECT_NE(lines.find(util::Format(" Rad.: %.2f Nm (%.2f km.)\r\n", d, d * 1.852)), std::string::npos) << lines;
  EXPECT_NE(lines.find(util::Format(" Area: %.2f Nm", d * d * 3.1416)), std::string::npos) << lines;
  EXPECT_EQ(std::string(dlg_->Caption).rfind("Mariner object: ZONE  (id: ", 0), 0u) << std::string(dlg_->Caption);
}

TEST_F(ObjectInformationTest, APastTrackPointIsShownReadOnly) {
  const int i = 7;
  PastTrackPoint_typ point{};
  point.pos = GeoPoint{deg2nrm(10.75), deg2nrm(59.25)};
  point.cog10 = 1234;
  point.sog10 = 105;
  point.time = 1700000000;
  SettingsBlock.pastTrack[i] = point;
  EnvSample_typ env{};
  env.depth10 = 253;
  env.value1x100 = 1250;
  SettingsBlock.envSamples[i] = env;
  dlg_->PastTrackPoint = i;
  dlg_->Show();
  EXPECT_EQ(dlg_->Caption, "Past Track");
  EXPECT_FALSE(dlg_->Text->Enabled);
  EXPECT_FALSE(dlg_->ObjInfo->Enabled);
  const std::string lines = dlg_->ObjData->Text;
  for (const char* part : {" Point: 8", " 59\xB0 15.000' N  010\xB0 45.000' E", " Course:  123.4 \xB0   Speed:  10.5 kn",
                           " Depth:  25.3 m  ", " Temp:  12.5 \xB0" "C"})
    EXPECT_NE(lines.find(part), std::string::npos) << part << "\n" << lines;
  EXPECT_EQ(lines.find("Wind"), std::string::npos);
  dlg_->Hide();
  EXPECT_EQ(dlg_->PastTrackPoint, -1);
  EXPECT_TRUE(dlg_->Text->Enabled);
  SettingsBlock.pastTrack[i] = PastTrackPoint_typ{};
  SettingsBlock.envSamples[i] = EnvSample_typ{};
}

TEST_F(ObjectInformationTest, PicturesShowAndBadLinksAreDropped) {
  vcl::TBitmap bmp;
  bmp.SetSize(40, 20);
  bmp.SaveToFile(folder_.str() + "/quay.bmp");
  vcl::TPngImage png;
  png.Assign(&bmp);
  png.SaveToFile(folder_.str() + "/quay.png");
  vcl::TJPEGImage jpg;
  jpg.Assign(&bmp);
  jpg.SaveToFile(folder_.str() + "/quay.jpg");
  for (const char* name : {"chart.emf", "chart.wmf"}) std::ofstream(folder_.str() + "/" + name) << "\x01\x00\x00\x00";
  std::ofstream(folder_.str() + "/broken.png") << "not a png";

  struct Case {
    const char* link;
    bool shown;
  };
  const Case cases[] = {{"quay.bmp", true},   {"quay.png", true},   {"quay.jpg", true},
                        {"chart.emf", false}, {"chart.wmf", false}, {"broken.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const IdRecord r = Add(kObjSymbol, 1, "Quay", 59.5, 10.5, 59.5, 10.5, 0, 3);
    StoreText(r.id, 0, std::string("{IM}") + c.link + "\r\nfree");
    ShowObject(r);
    EXPECT_EQ(dlg_->imageLink, c.link);
    EXPECT_EQ(dlg_->FileBtn->Caption, "Show Picture");
    dialogs_.Requests.clear();
    dlg_->FileBtn->Click();
    EXPECT_EQ(static_cast<bool>(pic_->Visible), c.shown);
    if (c.shown) {
      EXPECT_EQ(pic_->Caption, c.link);
      EXPECT_TRUE(dialogs_.Requests.empty());
      EXPECT_EQ(pic_->Width, 40 * 500 / 20 + 12) << "width from the picture's proportions";
      EXPECT_EQ(TextString(r.id, 0), std::string("{IM}") + c.link + "\r\nfree");
      pic_->Hide();
    } else {
      ASSERT_EQ(dialogs_.Requests.size(), 1u);
      EXPECT_EQ(dialogs_.Requests[0].text, "Missing or invalid picture file!");
      EXPECT_EQ(dialogs_.Requests[0].caption, "Removing invalid Picture link");
      EXPECT_EQ(TextString(r.id, 0), "free") << "the link is dropped and the text saved";
      EXPECT_EQ(dlg_->FileBtn->Caption, "Add Picture");
    }
    dlg_->Hide();
  }

  // A link to a file that is gone is dropped when the object is shown.
  const IdRecord gone = Add(kObjSymbol, 1, "Gone", 59.4, 10.4, 59.4, 10.4, 0, 3);
  StoreText(gone.id, 0, "{IM}gone.png\r\nstill here");
  dialogs_.Requests.clear();
  ShowObject(gone);
  ASSERT_FALSE(dialogs_.Requests.empty());
  EXPECT_EQ(dialogs_.Requests[0].text, "Link to missing picture file removed.");
  EXPECT_EQ(TextString(gone.id, 0), "still here");
  dlg_->Hide();

  // The old form "<file>" at the start of the free text becomes the link.
  const IdRecord old = Add(kObjSymbol, 1, "Old", 59.3, 10.3, 59.3, 10.3, 0, 3);
  StoreText(old.id, 0, "<quay.bmp> the quay <quay.bmp>");
  ShowObject(old);
  EXPECT_EQ(dlg_->imageLink, "quay.bmp");
  EXPECT_EQ(dlg_->ObjInfo->Text, " the quay ");
  EXPECT_EQ(TextString(old.id, 0), "{IM}quay.bmp\r\n the quay ");

  // "Add Picture" takes the chosen file; "Remove Picture" drops it after Yes.
  dlg_->Hide();
  const IdRecord plain = Add(kObjSymbol, 1, "Plain", 59.2, 10.2, 59.2, 10.2, 0, 3);
  ShowObject(plain);
  EXPECT_EQ(dlg_->FileBtn->Caption, "Add Picture");
  dialogs_.AnswerFile("quay.png");
  dlg_->FileBtn->Click();
  EXPECT_EQ(TextString(plain.id, 0), "{IM}quay.png\r\n");
  EXPECT_EQ(dlg_->FileBtn->Caption, "Show Picture");
  dlg_->FileBtn->Click();
  ASSERT_TRUE(pic_->Visible);
  dialogs_.Answer(IDNO);
  pic_->ButtonRemovePic->Click();
  EXPECT_EQ(TextString(plain.id, 0), "{IM}quay.png\r\n") << "No keeps the link";
  dialogs_.Answer(IDYES);
  pic_->ButtonRemovePic->Click();
  EXPECT_FALSE(Text(plain.id, 0)) << "the link was the whole text";
  EXPECT_FALSE(pic_->Visible);
}

TEST_F(ObjectInformationTest, TheLanguagesKeyboardAndLayoutWhileShown) {
  const IdRecord r = Add(kObjSymbol, 1, "Buoy", 59.5, 10.5, 59.5, 10.5, 0, 3);
  struct Case {
    bool norwegian;
    const char* layout;
  };
  for (const Case& c : {Case{true, "00000414"}, Case{false, "00000809"}}) {
    SCOPED_TRACE(c.layout);
    norwegian_ = c.norwegian;
    PanelEntryMode = 1;
    ShowObject(r);
    EXPECT_EQ(GetKeyboardLayoutName(), c.layout);
    EXPECT_EQ(static_cast<bool>(dlg_->iKeyBoard2->Visible), c.norwegian);
    EXPECT_EQ(static_cast<bool>(dlg_->iKeyBoard1->Visible), !c.norwegian);
    EXPECT_EQ(PanelEntryMode, 2);
    dlg_->Hide();
    EXPECT_EQ(GetKeyboardLayoutName(), "00000409") << "the layout before comes back";
    EXPECT_EQ(PanelEntryMode, 1);
  }
  // The Norwegian keyboard's letters reach the name.
  norwegian_ = true;
  ShowObject(r);
  dlg_->Text->SetFocus();
  dlg_->Text->Text = "";
  dlg_->iKeyBoard2->PressKey(VK_OEM_6);
  dlg_->iKeyBoard2->PressKey(VK_OEM_3);
  EXPECT_EQ(dlg_->Text->Text, "\xE5\xF8");
  dlg_->Hide();
  EXPECT_EQ(Stored(r).Name(), "\xE5\xF8");
}

}  // namespace
}  // namespace kovren
