// The point list dialog (offscreen) over a real user database: typed
// positions create the route and store its points, refused latitudes store
// nothing, Insert and Delete, and the dialog's height.
#include "routes/forms/TListDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int32_t kDeg = 600000, kMin = 10000;

class TListDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    PrimaryRoute = R_typ{};
    PrimaryRoute.state = 2;  // a route is being drawn
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    RouteReplicationOn = false;
    SelectedLineId = 0;
    UserObjectFormsHooks& h = UserObjectFormsLink;
    h = UserObjectFormsHooks{};
    h.lineEditState = [this] { return lineState_; };
    h.editedLineId = [this] { return lineId_; };
    h.setEditedLineId = [this](uint32_t id) { lineId_ = id; };
    h.drawingIndex = [this] { return drawingIndex_; };
    h.setDrawingIndex = [this](int n) { drawingIndex_ = n; };
    h.setLastEnteredPosition = [this](GeoPoint p) { lastEntered_.push_back(p); };
    h.chartBoxHeight = [this] { return chartBox_; };
    // The main window's renumbering of the stored points: a new point n + 1
    // at the last entered position, or point n removed.
    h.renumberStoredWaypoints = [this](int n, bool insert) {
      renumbered_.push_back(insert ? n : -n);
      const uint32_t id = static_cast<uint32_t>(PrimaryRoute.number);
      if (!insert) {
        DeleteStoredPoint(id, static_cast<uint16_t>(n));
        return;
      }
      PointRecord fresh;
      fresh.id = id;
      fresh.number = static_cast<uint16_t>(n + 1);
      fresh.lat = DegreesToUnits(nrm2deg(lastEntered_.back().y));
      fresh.lon = DegreesToUnits(nrm2deg(lastEntered_.back().x));
      InsertStoredPoint(fresh);
    };
    dbObj_ = std::make_unique<TDbObj>(nullptr);
    DbObj = dbObj_.get();
    queryDlg_ = std::make_unique<TQueryDlg>(nullptr);
    QueryDlg = queryDlg_.get();
    dlg_ = std::make_unique<TListDlg>(nullptr);
    ListDlg = dlg_.get();
  }
  void TearDown() override {
    ListDlg = nullptr;
    dlg_.reset();
    QueryDlg = nullptr;
    queryDlg_.reset();
    DbObj = nullptr;
    dbObj_.reset();
    UserObjectFormsLink = UserObjectFormsHooks{};
    PrimaryRoute = R_typ{};
    CloseUserDatabase();
    util::SetProgramFolder("");
  }

  void Type(const std::string& keys) {
    for (char k : keys) win::SendMessage(dlg_->Grid->Handle, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k)), 0);
  }
  void EditCell(int col, int row) {
    dlg_->Grid->Row = row;
    dlg_->Grid->Col = col;
    dlg_->Grid->SetFocus();
    dlg_->Grid->Perform(WM_KEYDOWN, VK_F2, 0);
    ASSERT_TRUE(dlg_->Grid->EditorMode);
  }
  void Key(WORD key) {
    dlg_->Grid->SetFocus();
    dlg_->Grid->Perform(WM_KEYDOWN, key, 0);
  }
  // A stored route of `n` points, the active route being edited.
  void StoreRoute(uint32_t id, int n) {
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = id;
    IdBuffer.lat1 = DegreesToUnits(59);
    IdBuffer.lon1 = DegreesToUnits(10);
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
    for (int k = 1; k <= n; ++k) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(k);
      PointBuffer.lat = 59 * kDeg + k * kMin;
      PointBuffer.lon = 10 * kDeg + 3 * k * kMin + 1;
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
    PrimaryRoute.number = static_cast<int32_t>(id);
    PrimaryRoute.state = 3;
    drawingIndex_ = n;
  }
  PointRecord Stored(uint32_t id, int number) {
    PointRecord p;
    EXPECT_EQ(ReadPointRecord(id, static_cast<uint16_t>(number), p), 0) << "point " << number;
    return p;
  }

  kovren::testing::TempFolder folder_{"kovren-listdlg"};
  int lineState_ = 0;
  uint32_t lineId_ = 0;
  int drawingIndex_ = 0;
  int chartBox_ = 0;
  std::vector<GeoPoint> lastEntered_;
  std::vector<int> renumbered_;
  std::unique_ptr<TDbObj> dbObj_;
  std::unique_ptr<TQueryDlg> queryDlg_;
  std::unique_ptr<TListDlg> dlg_;
};

TEST_F(TListDlgTest, TheFirstTypedPointCreatesTheRouteAndStoresPointOne) {
  dlg_->Show();
  EXPECT_EQ(dlg_->Caption.get(), "Route");
  EXPECT_EQ(dlg_->Grid->Cells[0][0], "WP");
  EXPECT_EQ(dlg_->Grid->RowCount, 2);
  EditCell(1, 1);
  Type("5901954N");  // the hemisphere letter completes the latitude
  EXPECT_EQ(dlg_->Grid->Col, 2) << "on to the longitude";
  EXPECT_EQ(PrimaryRoute.number, 0) << "no longitude yet: nothing stored";
  EditCell(2, 1);
  Type("01029192");
  Type("\r");
  const uint32_t id = static_cast<uint32_t>(PrimaryRoute.number);
  ASSERT_NE(id, 0u) << "a new route";
  IdRecord rec;
  ASSERT_EQ(ReadIdRecord(kObjRoute, id, rec), 0);
  EXPECT_EQ(rec.kind, 2);
  EXPECT_EQ(rec.lat1, 59 * kDeg + 1 * kMin + 9540);
  const PointRecord p = Stored(id, 1);
  EXPECT_EQ(p.lat, 59 * kDeg + 1 * kMin + 9540);
  EXPECT_EQ(p.lon, 10 * kDeg + 29 * kMin + 1920);
  EXPECT_EQ(drawingIndex_, 1);
  EXPECT_TRUE(QueryDlg->Visible) << "the object information window, to name the route";
  EXPECT_EQ(SelectedObject.id, id);
  EXPECT_EQ(PrimaryRoute.count, 1) << "the route in memory read back from the store";
  EXPECT_EQ(dlg_->Grid->Cells[1][1], " 59\xB0 01.954' N");
  EXPECT_EQ(dlg_->Grid->Cells[2][1], "010\xB0 29.192' E");
  EXPECT_EQ(dlg_->Grid->RowCount, 3) << "one empty row after the last point";
  ASSERT_FALSE(lastEntered_.empty());
  EXPECT_NEAR(nrm2deg(lastEntered_.back().y), 59 + 1.954 / 60, 1e-6) << "the main window's last entered position";
}

TEST_F(TListDlgTest, ALongitudeBeyond180IsStoredAt179AndALatitudeBeyond90IsRefused) {
  StoreRoute(300, 1);
  dlg_->Show();
  ASSERT_EQ(dlg_->Grid->RowCount, 3);
  EditCell(1, 2);
  Type("5930000N");
  EditCell(2, 2);
  Type("18500000E");
  const PointRecord p = Stored(300, 2);
  EXPECT_EQ(p.lon, 179 * kDeg + 59 * kMin + 9990) << "185\xB0 00.000' E becomes 179\xB0 59.999' E";
  EXPECT_EQ(dlg_->Grid->Cells[2][2], "179\xB0 59.999' E");

  std::vector<std::string> told;
  const auto keep = RouteEditorLink.refused;
  RouteEditorLink.refused = [&](const std::string& w, const std::string& k) { told.push_back(w + " | " + k); };
  EditCell(1, 3);
  Type("9100000N");
  EditCell(2, 3);
  Type("01000000E");
  RouteEditorLink.refused = keep;
  PointRecord none;
  EXPECT_NE(ReadPointRecord(300, 3, none), 0) << "91\xB0 N is no latitude";
  EXPECT_EQ(drawingIndex_, 2);
  ASSERT_FALSE(told.empty()) << "the refusal is told on the screen";
  EXPECT_EQ(told.back(),
            "WP 3 refused: latitude 91\xB0 00.000': beyond 90 degrees | "
            "Enter up to 90\xB0 N or S and 180\xB0 E or W; the position is not stored");
}

TEST_F(TListDlgTest, AnArrowKeyAfterTypingStoresTheRow) {
  StoreRoute(304, 1);
  dlg_->Show();
  EditCell(1, 2);
  Type("5810000");
  Key(VK_RIGHT);  // swallowed: the latitude alone stores nothing
  EditCell(2, 2);
  Type("01100000");
  Key(VK_DOWN);
  EXPECT_EQ(Stored(304, 2).lat, 58 * kDeg + 10 * kMin);
  EXPECT_FALSE(dlg_->editPending);
}

TEST_F(TListDlgTest, InsertAndDeleteOnTheFirstRowDoNothing) {
  StoreRoute(301, 3);
  dlg_->Show();
  dlg_->Grid->Col = 1;
  dlg_->Grid->Row = 1;
  Key(VK_INSERT);
  Key(VK_DELETE);
  EXPECT_TRUE(renumbered_.empty());
  EXPECT_EQ(Stored(301, 1).lat, 59 * kDeg + kMin);
}

TEST_F(TListDlgTest, InsertOnRowThreePutsTheNewPointHalfwayAndDeleteRemovesIt) {
  StoreRoute(302, 3);
  const PointRecord second = Stored(302, 2), third = Stored(302, 3);
  dlg_->Show();
  dlg_->Grid->Col = 1;
  dlg_->Grid->Row = 3;
  Key(VK_INSERT);
  ASSERT_EQ(renumbered_, (std::vector<int>{2}));
  const PointRecord inserted = Stored(302, 3);
  // The midpoint (halves truncated) reaches the store through the main
  // window's position, to a database unit.
  EXPECT_NEAR(inserted.lat, (second.lat + third.lat) / 2, 1);
  EXPECT_NEAR(inserted.lon, (second.lon + third.lon) / 2, 1);
  ASSERT_FALSE(lastEntered_.empty());
  EXPECT_EQ(lastEntered_.back().y, deg2nrm(((second.lat + third.lat) / 2) / kUnitsPerDegree));
  EXPECT_EQ(Stored(302, 4).lat, third.lat) << "the old point 3 is point 4";
  EXPECT_EQ(dlg_->Grid->RowCount, 6);
  EXPECT_EQ(dlg_->Grid->Row, 3) << "the current row stays";
  EXPECT_EQ(dlg_->Grid->Cells[0][4], "4");

  Key(VK_DELETE);
  EXPECT_EQ(renumbered_.back(), -3);
  EXPECT_EQ(Stored(302, 3).lat, third.lat);
  EXPECT_EQ(dlg_->Grid->RowCount, 5);
}

TEST_F(TListDlgTest, EnterInTheLastRowGrowsTheDialogUpToTheChartBox) {
  StoreRoute(303, 2);
  chartBox_ = 150;
  dlg_->Show();
  ASSERT_EQ(dlg_->Grid->RowCount, 4);
  EXPECT_EQ(dlg_->Height, 19 * 4 + 37);
  EXPECT_EQ(dlg_->Width, 233);
  EditCell(2, 2);
  Type("\r");
  EXPECT_EQ(dlg_->Grid->Row, 3);
  EXPECT_EQ(dlg_->Grid->Col, 1);
  EXPECT_EQ(dlg_->Height, 19 * 4 + 37 + 19) << "one row more";
  chartBox_ = 120;
  EditCell(2, 2);
  Type("\r");
  EXPECT_EQ(dlg_->Height, 120) << "no higher than the chart box";
  EXPECT_EQ(dlg_->Width, 250);

  // A long list is as high as the chart box.
  for (int k = 3; k <= 10; ++k) {
    PointBuffer = {};
    PointBuffer.id = 303;
    PointBuffer.number = static_cast<uint16_t>(k);
    PointBuffer.lat = 59 * kDeg + k * kMin;
    PointBuffer.lon = 10 * kDeg;
    SavePoint();
  }
  dlg_->FormShow(dlg_.get());
  EXPECT_EQ(dlg_->Grid->RowCount, 12);
  EXPECT_EQ(dlg_->Height, 120);
  EXPECT_EQ(dlg_->Width, 250);
}

TEST_F(TListDlgTest, ALineBeingDrawnGetsItsOwnObjectAndHeader) {
  lineState_ = 2;
  PrimaryRoute.state = 0;
  UserObjectFormsLink.newLineKind = [] { return uint16_t{12}; };
  dlg_->Show();
  EXPECT_EQ(dlg_->Caption.get(), "Line");
  EXPECT_EQ(dlg_->Grid->Cells[0][0], "Pt.");
  EditCell(1, 1);
  Type("6000000S");
  EditCell(2, 1);
  Type("00500000W");
  ASSERT_NE(lineId_, 0u);
  EXPECT_EQ(SelectedLineId, lineId_);
  IdRecord rec;
  ASSERT_EQ(ReadIdRecord(kObjLine, lineId_, rec), 0);
  EXPECT_EQ(rec.kind, 12);
  const PointRecord p = Stored(lineId_, 1);
  EXPECT_EQ(p.lat, -60 * kDeg);
  EXPECT_EQ(p.lon, -5 * kDeg);
  EXPECT_EQ(PrimaryRoute.number, 0) << "the route is not touched";
}

}  // namespace
}  // namespace kovren
