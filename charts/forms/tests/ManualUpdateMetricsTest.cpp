// The manual update window's Metrics page: coordinate texts, the grid typed
// into through its masks, and point editing by clicks in a real main view
// of the synthetic chart.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

// deg2nrm of a typed value: the parser adds 8e-6 degrees to what is typed
// (so that the truncating texts show it as typed).
int32_t MetricsTypedNrm(double deg) { return deg2nrm(deg < 0 ? deg - 8e-6 : deg + 8e-6); }

GeoPoint MetricsDeg(double lon, double lat) { return GeoPoint{MetricsTypedNrm(lon), MetricsTypedNrm(lat)}; }

TEST(MetricsTextTest, LatitudesAndLongitudesParseOrGiveZero) {
  struct Case {
    const char* text;
    bool latitude;
    int32_t expected;
    const char* what;
  };
  const Case cases[] = {
      {" 59\xB0 30.000' N", true, MetricsTypedNrm(59.5), "north"},
      {" 45\xB0 12.345' S", true, MetricsTypedNrm(-(45 + 12.345 / 60)), "south"},
      {" 90\xB0 00.500' N", true, MetricsTypedNrm(90 + 0.5 / 60), "the thousandths are not limited at 90"},
      {" 90\xB0 01.000' N", true, 0, "90 degrees and a minute"},
      {" 91\xB0 00.000' N", true, 0, "beyond 90"},
      {" 45\xB0 60.000' N", true, 0, "60 minutes"},
      {" 45\xB0 12.345' E", true, 0, "a longitude's letter"},
      {" 4 \xB0 12.345' N", true, 0, "the degrees' last digit blank"},
      {" 45\xB0 1 .345' N", true, 0, "the minutes' last digit blank"},
      {" 45\xB0 12.345'N", true, 0, "too short"},
      {"  5\xB0 02.  7' N", true, MetricsTypedNrm(5 + 2 / 60.0 + 7 / 60000.0), "leading blanks of the thousandths"},
      {"  5\xB0 02.7  ' N", true, MetricsTypedNrm(5 + 2 / 60.0 + 7 / 60000.0), "reading stops at a blank"},
      {"010\xB0 30.000' E", false, MetricsTypedNrm(10.5), "east"},
      {"  7\xB0 06.000' W", false, MetricsTypedNrm(-7.1), "west"},
      {"180\xB0 00.000' E", false, INT32_MIN, "180 east is -180"},
      {"180\xB0 00.000' W", false, INT32_MIN, "180 west is -180"},
      {"180\xB0 01.000' W", false, 0, "beyond 180"},
      {"181\xB0 00.000' E", false, 0, "181"},
      {"010\xB0 30.000' N", false, 0, "a latitude's letter"},
  };
  for (const Case& c : cases) {
    const int32_t v = c.latitude ? TFormMU::ParseLatitude(c.text) : TFormMU::ParseLongitude(c.text);
    EXPECT_EQ(v, c.expected) << c.what << ": \"" << c.text << "\"";
  }
}

TEST(MetricsTextTest, FormattingTruncatesAndATypedZeroIsUnset) {
  EXPECT_EQ(TFormMU::FormatLatitude(MetricsTypedNrm(59.5)), " 59\xB0 30.000' N");
  EXPECT_EQ(TFormMU::FormatLatitude(MetricsTypedNrm(-(45 + 12.345 / 60))), " 45\xB0 12.345' S");
  EXPECT_EQ(TFormMU::FormatLongitude(deg2nrm(-(7 + 5.99965 / 60))), "  7\xB0 05.999' W") << "truncated, not rounded";
  EXPECT_EQ(TFormMU::FormatLongitude(MetricsTypedNrm(123.25)), "123\xB0 15.000' E");
  EXPECT_EQ(TFormMU::FormatLongitude(MetricsTypedNrm(10.5)), " 10\xB0 30.000' E") << "degrees right-aligned in 3";
  EXPECT_EQ(TFormMU::FormatLongitude(INT32_MIN), "180\xB0 00.000' W");
  // 0.0000083 degrees is below a thousandth of a minute: the text is zero,
  // and the zero text parses to 95, an unset coordinate.
  const std::string lat = TFormMU::FormatLatitude(deg2nrm(0.0000083));
  const std::string lon = TFormMU::FormatLongitude(deg2nrm(0.0000083));
  EXPECT_EQ(lat, "  0\xB0 00.000' N");
  EXPECT_EQ(lon, "  0\xB0 00.000' E");
  EXPECT_EQ(TFormMU::ParseLatitude(lat), 95);
  EXPECT_EQ(TFormMU::ParseLongitude(lon), 95);
  // Every text the window writes reads back within a thousandth of a minute.
  for (double deg : {0.0001, 12.3456, -33.999, 89.99}) {
    EXPECT_NEAR(nrm2deg(TFormMU::ParseLatitude(TFormMU::FormatLatitude(deg2nrm(deg)))), deg, 1.0 / 60000 + 1e-5);
    EXPECT_NEAR(nrm2deg(TFormMU::ParseLongitude(TFormMU::FormatLongitude(deg2nrm(deg * 2)))), deg * 2,
                1.0 / 60000 + 1e-5);
  }
}

// The window alone, its Metrics page active and shown.
class MetricsGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectInspectorLink = {};
    form_ = std::make_unique<TFormMU>(nullptr);
    grid_ = form_->GridMUMetrics;
    form_->Show();
  }
  void TearDown() override {
    form_.reset();
    ObjectInspectorLink = {};
  }
  // A geometry shown on the Metrics page as the window's flows show it.
  void Edit(int kind, std::vector<GeoPoint> points) {
    form_->m_geometryKind = kind;
    form_->PagesMURight->ActivePage = form_->TabMUMetrics;
    form_->ShowMetrics(&points);
    grid_->SetFocus();  // as the operator's click in it does
  }
  static void Key(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }
  // Characters typed on the keyboard into whatever has the focus.
  static void Type(const std::string& text) {
    for (char c : text) Key(static_cast<BYTE>(std::toupper(static_cast<unsigned char>(c))));
  }
  std::string Cell(int col, int row) const { return grid_->Cells[col][row]; }
  // "Save" pressed: the window's own steps, without the manager's save
  // (tested with the manager).
  void Save() {
    ManualUpdateManager* manager = std::exchange(ManualUpdateManagerInstance, nullptr);
    form_->BtnMUMetricsSave->Click();
    ManualUpdateManagerInstance = manager;
  }
  std::unique_ptr<TFormMU> form_;
  TStringGrid* grid_ = nullptr;
  const GeoPoint a_ = MetricsDeg(10.5, 59.25), b_ = MetricsDeg(10.75, 59.5), c_ = MetricsDeg(11, 59.25);
  const GeoPoint unset_{0, 0};
};

TEST_F(MetricsGridTest, TheGridShowsThePointsAndSaveNeedsEnoughSetPoints) {
  Edit(1, {a_, b_, unset_});
  EXPECT_EQ(grid_->RowCount, 5);
  EXPECT_EQ(Cell(0, 0), "Point");
  EXPECT_EQ(Cell(1, 0), "Lat");
  EXPECT_EQ(Cell(2, 0), "Lon");
  EXPECT_EQ(Cell(0, 2), "2");
  EXPECT_EQ(Cell(1, 2), " 59\xB0 30.000' N");
  EXPECT_EQ(Cell(2, 1), " 10\xB0 30.000' E");
  EXPECT_EQ(Cell(0, 4), "*");
  EXPECT_EQ(Cell(1, 4), "");
  // Columns 1 and 2 share the width beside column 0, less the -6 margin.
  EXPECT_EQ(grid_->ColWidths[1], (grid_->Width - grid_->ColWidths[0] - 6) / 2);

  struct Case {
    int kind;
    std::vector<GeoPoint> points;
    bool saveEnabled;
  };
  const GeoPoint typedZero{95, 95};
  const Case cases[] = {
      {0, {unset_}, false},          {0, {a_}, true},
      {1, {a_, typedZero}, false},   {1, {a_, b_, unset_}, true},
      {2, {a_, b_, unset_}, false},  {2, {a_, b_, c_, unset_}, true},
      {2, {a_, b_, GeoPoint{95, 0}}, true},  // 95 and 0 together is a set point
  };
  for (const Case& c : cases) {
    Edit(c.kind, c.points);
    EXPECT_EQ(form_->BtnMUMetricsSave->Enabled.get(), c.saveEnabled) << "kind " << c.kind << ", " << c.points.size();
  }
  // No list: one unset point and an empty row.
  form_->ShowMetrics(nullptr);
  ASSERT_EQ(form_->m_points.size(), 1u);
  EXPECT_EQ(form_->m_points[0], unset_);
  EXPECT_EQ(grid_->RowCount, 3);
  EXPECT_EQ(Cell(1, 1), "");
}

TEST_F(MetricsGridTest, ManyRowsLeaveRoomForTheScrollBar) {
  Edit(1, std::vector<GeoPoint>(30, a_));
  EXPECT_EQ(grid_->ColWidths[1], (grid_->Width - grid_->ColWidths[0] - 22) / 2);
}

TEST_F(MetricsGridTest, TypedPositionsGoIntoThePointsAndEnterMovesOn) {
  Edit(1, {a_, unset_});
  form_->SelectCell(1, 1, true);
  ASSERT_TRUE(grid_->EditorMode);
  Type("4512345s");
  EXPECT_EQ(form_->m_editText, " 45\xB0 12.345' S");
  Key(VK_RETURN);  // on to the longitude: the latitude is committed
  EXPECT_EQ(form_->m_editCol, 2);
  EXPECT_EQ(form_->m_points[0].y, MetricsTypedNrm(-(45 + 12.345 / 60)));
  Type("17959999w");
  Key(VK_RETURN);
  EXPECT_EQ(form_->m_points[0].x, MetricsTypedNrm(-(179 + 59.999 / 60)));
  EXPECT_EQ(Cell(2, 1), "179\xB0 59.999' W");
  // Enter on the longitude of a row before the open row inserts a row
  // after it and opens its latitude.
  ASSERT_EQ(form_->m_points.size(), 3u);
  EXPECT_EQ(form_->m_points[1], unset_);
  EXPECT_EQ(form_->m_editRow, 2);
  EXPECT_EQ(form_->m_editCol, 1);
  EXPECT_EQ(Cell(1, 2), "");
  // Typing into the empty cell opens its editor on the empty mask.
  Type("0500500n");
  Key(VK_RETURN);
  Type("00000100e");
  Key(VK_RETURN);
  EXPECT_EQ(form_->m_points[1], (GeoPoint{MetricsTypedNrm(0.1 / 60), MetricsTypedNrm(5 + 0.5 / 60)}));
  EXPECT_EQ(Cell(1, 2), "  5\xB0 00.500' N");
  EXPECT_EQ(form_->m_points.size(), 4u) << "and a row for the next position";
  // Enter on a selected row (nothing typed) adds a row after it; on the
  // last row it appends.
  form_->SelectRow(1);
  Key(VK_RETURN);
  EXPECT_EQ(form_->m_points.size(), 5u);
  EXPECT_EQ(form_->m_points[1], unset_);
  form_->SelectRow(5);
  Key(VK_RETURN);
  EXPECT_EQ(form_->m_points.size(), 6u);
}

TEST_F(MetricsGridTest, RefusedTextsComeBackAndZeroIsShownButNotStored) {
  struct Case {
    const char* typed;
    const char* shown;
    int32_t stored;
    const char* what;
  };
  const Case cases[] = {
      {"9100000n", " 59\xB0 15.000' N", a_.y, "91 degrees: the stored value comes back"},
      {"9001000n", " 59\xB0 15.000' N", a_.y, "90 degrees 1 minute"},
      {"0000000n", "  0\xB0 00.000' N", a_.y, "zero is shown, the point keeps its latitude"},
      {"3030000n", " 30\xB0 30.000' N", MetricsTypedNrm(30.5), "a valid latitude"},
  };
  for (const Case& c : cases) {
    Edit(1, {a_, b_, unset_});
    form_->SelectCell(1, 1, true);
    Type(c.typed);
    form_->SelectRow(2);  // leaving the cell commits it
    EXPECT_EQ(Cell(1, 1), c.shown) << c.what;
    EXPECT_EQ(form_->m_points[0].y, c.stored) << c.what;
    EXPECT_EQ(form_->m_points[0].x, a_.x) << c.what;
  }
}

// A typed cell left for another cell is committed into its own point; the
// next cell starts with nothing typed, so saving never writes the earlier
// text into another point.
TEST_F(MetricsGridTest, ATypedCellGoesIntoItsOwnPointOnly) {
  Edit(1, {a_, b_, unset_});
  form_->SelectCell(1, 1, true);
  Type("3030000n");
  TRect same = grid_->CellRect(1, 1);
  form_->GridMUMetricsMouseDown(mbLeft, same.Left + 3, same.Top + 3);  // still typing there
  TRect next = grid_->CellRect(1, 2);
  form_->GridMUMetricsMouseDown(mbLeft, next.Left + 3, next.Top + 3);
  EXPECT_EQ(form_->m_editRow, 2);
  Save();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{GeoPoint{a_.x, MetricsTypedNrm(30.5)}, b_}));
}

TEST_F(MetricsGridTest, RowsAreAddedOnlyBesideAValidRow) {
  Edit(1, {a_, b_, unset_});
  // A half-typed latitude: neither Insert nor Enter adds a row.
  form_->SelectCell(2, 1, true);
  Type("45");
  EXPECT_FALSE(form_->IsRowValid(2));
  form_->InsertPoint(2, unset_);
  form_->AppendPoint(unset_);
  EXPECT_EQ(form_->m_points.size(), 3u);
  EXPECT_TRUE(form_->IsRowValid(0));
  EXPECT_FALSE(form_->IsRowValid(grid_->RowCount - 1)) << "the append row";
  // Row selection: Insert puts an unset point before the selected row.
  Edit(1, {a_, b_, unset_});
  form_->SelectRow(2);
  grid_->SetFocus();
  Key(VK_INSERT);
  ASSERT_EQ(form_->m_points.size(), 4u);
  EXPECT_EQ(form_->m_points[1], unset_);
  EXPECT_EQ(form_->m_points[2], b_);
  // Down on the last row appends the open row's follower.
  form_->SelectRow(4);
  grid_->SetFocus();
  Key(VK_DOWN);
  EXPECT_EQ(form_->m_points.size(), 5u);
  // A point has no rows to add.
  Edit(0, {a_});
  form_->AppendPoint(unset_);
  form_->InsertPoint(1, unset_);
  EXPECT_EQ(form_->m_points.size(), 1u);
}

TEST_F(MetricsGridTest, DeleteKeepsTheSmallestGeometries) {
  struct Case {
    int kind;
    std::vector<GeoPoint> points;
    int row;
    size_t left;
    const char* what;
  };
  const Case cases[] = {
      {1, {a_, unset_}, 1, 2, "a line shown in two rows refuses Delete"},
      {1, {a_, b_, unset_}, 1, 2, "a line of two points and the open row loses one"},
      {2, {a_, b_, unset_}, 2, 3, "an area keeps three rows"},
      {2, {a_, b_, c_, unset_}, 2, 3, "an area of three points loses one"},
      {0, {a_}, 1, 1, "a point"},
  };
  for (const Case& c : cases) {
    Edit(c.kind, c.points);
    form_->SelectRow(c.row);
    grid_->SetFocus();
    Key(VK_DELETE);
    EXPECT_EQ(form_->m_points.size(), c.left) << c.what;
  }
  // The deleted entry is the selected one; the row above is selected.
  Edit(1, {a_, b_, c_, unset_});
  form_->SelectRow(2);
  grid_->SetFocus();
  Key(VK_DELETE);
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{a_, c_, unset_}));
  EXPECT_EQ(grid_->Selection.get().Top, 1);
}

TEST_F(MetricsGridTest, CellsOfTheHeaderTheAppendRowAndTheNumbersAreNotSelectable) {
  Edit(1, {a_, b_, unset_});
  form_->SelectCell(1, 1, false);
  EXPECT_FALSE(form_->GridMUMetricsSelectCell(1, 0)) << "header";
  EXPECT_FALSE(form_->GridMUMetricsSelectCell(1, grid_->RowCount - 1)) << "append row";
  EXPECT_FALSE(form_->GridMUMetricsSelectCell(0, 1)) << "column 0 without row selection";
  EXPECT_TRUE(form_->GridMUMetricsSelectCell(2, 2));
  form_->SelectRow(1);
  EXPECT_TRUE(form_->GridMUMetricsSelectCell(0, 1));
  EXPECT_EQ(grid_->Selection.get(), (TGridRect{0, 1, 2, 1}));
  EXPECT_EQ(form_->GridMUMetricsGetEditMask(1), "! 90\xB0 90.999' >L;1;#");
  EXPECT_EQ(form_->GridMUMetricsGetEditMask(2), "!990\xB0 90.999' >L;1;#");
}

TEST_F(MetricsGridTest, AClickOnTheAppendRowAppendsAndOnANumberSelectsTheRow) {
  Edit(1, {a_, b_, unset_});
  TRect append = grid_->CellRect(1, grid_->RowCount - 1);
  form_->GridMUMetricsMouseDown(mbLeft, append.Left + 3, append.Top + 3);
  EXPECT_EQ(form_->m_points.size(), 4u);
  EXPECT_EQ(form_->m_editRow, 4);
  EXPECT_EQ(form_->m_editCol, 1);
  TRect number = grid_->CellRect(0, 2);
  form_->GridMUMetricsMouseDown(mbLeft, number.Left + 3, number.Top + 3);
  EXPECT_EQ(grid_->Selection.get(), (TGridRect{0, 2, 2, 2}));
  EXPECT_EQ(form_->m_editRow, 0);
}

TEST_F(MetricsGridTest, APendingPanelSelectionTakesTheKey) {
  int sent = 0;
  ObjectInspectorLink.sendPanelSelection = [&] { return ++sent > 0; };
  Edit(1, {a_, b_, unset_});
  form_->SelectRow(1);
  WORD key = VK_INSERT;
  form_->GridMUMetricsKeyDown(key);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(form_->m_points.size(), 3u);
}

TEST_F(MetricsGridTest, SavingDropsUnsetPointsAdjacentOnesIncluded) {
  Edit(1, {a_, unset_, GeoPoint{95, 95}, b_, unset_});
  Save();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{a_, b_}));
  // Showing the page starts with the first row selected and nothing grabbed.
  form_->m_grabbedPoint = 1;
  Edit(1, {a_, b_, unset_});
  form_->PagesMURight->ActivePage = form_->TabMUInitial;
  form_->PagesMURight->ActivePage = form_->TabMUMetrics;
  EXPECT_EQ(form_->m_grabbedPoint, -1);
  EXPECT_EQ(grid_->Selection.get().Top, 1);
  EXPECT_TRUE(grid_->Options.get().Contains(goRowSelect));
}

// A real main view of the synthetic chart (800 x 600, 1:20,000) under the
// window: clicks come as positions of its pixels.
class MetricsChartClickTest : public MetricsGridTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    viewForm_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(viewForm_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = MetricsDeg(10.65, 59.09);
    values.scale = 20000;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    MainMapView = &view_;
    MetricsGridTest::SetUp();
  }
  void TearDown() override {
    MetricsGridTest::TearDown();
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
    manager_.RemoveView(27);
  }
  GeoPoint At(int x, int y) {
    GeoPoint g{};
    EXPECT_TRUE(ScreenToGeo(&view_, POINT{x, y}, &g));
    return g;
  }
  POINT PixelOf(GeoPoint g) {
    POINT p{};
    EXPECT_TRUE(GeoToScreen(&view_, g, &p));
    return p;
  }
  test::ChartFolder folder_;
  MapManager manager_;
  MapView view_;
  std::unique_ptr<TForm> viewForm_;
};

TEST_F(MetricsChartClickTest, APointTakesTheClick) {
  Edit(0, {unset_});
  EXPECT_TRUE(form_->ChartClicked(0, At(400, 300)));
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{At(400, 300)}));
  EXPECT_TRUE(form_->BtnMUMetricsSave->Enabled);
  EXPECT_FALSE(form_->ChartClicked(1, At(400, 300))) << "a point has nothing to remove";
  EXPECT_FALSE(form_->ChartClicked(2, At(400, 300)));
  form_->PagesMURight->ActivePage = form_->TabMUInitial;
  EXPECT_FALSE(form_->ChartClicked(0, At(100, 100))) << "not on the Metrics page";
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{At(400, 300)}));
}

TEST_F(MetricsChartClickTest, AClickNearAPointGrabsItAndTheNextPlacesIt) {
  Edit(1, {At(200, 200), At(400, 200), unset_});
  EXPECT_TRUE(form_->ChartClicked(0, At(408, 192)));
  EXPECT_EQ(form_->m_grabbedPoint, 1) << "within 10 pixels on both axes";
  EXPECT_TRUE(form_->IsMetricsEditing());
  EXPECT_TRUE(form_->IsDraggingPoint());
  EXPECT_TRUE(form_->MoveGrabbedPoint(At(450, 250)));
  EXPECT_EQ(form_->m_points[1], At(450, 250));
  EXPECT_TRUE(form_->ChartClicked(0, At(500, 300)));
  EXPECT_EQ(form_->m_points[1], At(500, 300));
  EXPECT_EQ(form_->m_grabbedPoint, -1);
  EXPECT_FALSE(form_->IsDraggingPoint());
  EXPECT_FALSE(form_->MoveGrabbedPoint(At(10, 10)));
  form_->Hide();
  EXPECT_FALSE(form_->IsMetricsEditing()) << "hidden";
  form_->Show();
  EXPECT_EQ(form_->m_points.size(), 3u);
  // 14 pixels away grabs nothing: the open row takes the click.
  EXPECT_TRUE(form_->ChartClicked(0, At(214, 300)));
  EXPECT_EQ(form_->m_grabbedPoint, -1);
  ASSERT_EQ(form_->m_points.size(), 4u);
  EXPECT_EQ(form_->m_points[2], At(214, 300));
  EXPECT_EQ(form_->m_points[3], unset_) << "a new open row";
  EXPECT_EQ(Cell(1, 3), TFormMU::FormatLatitude(At(214, 300).y));
  EXPECT_EQ(grid_->Selection.get().Top, 4);
  EXPECT_EQ(Cell(1, 4), "  0\xB0 00.000' N") << "the new open row shows zero";
  EXPECT_TRUE(form_->BtnMUMetricsSave->Enabled);
}

TEST_F(MetricsChartClickTest, AClickOnAnEdgeInsertsAPointThere) {
  // A line: between its points.
  Edit(1, {At(200, 200), At(400, 200), unset_});
  EXPECT_TRUE(form_->ChartClicked(0, At(300, 203)));
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{At(200, 200), At(300, 203), At(400, 200), unset_}));
  EXPECT_EQ(form_->m_grabbedPoint, 1) << "the inserted point follows the mouse";
  // An area: the closing edge from the last point back to the first.
  form_->m_grabbedPoint = -1;
  Edit(2, {At(200, 200), At(400, 200), At(400, 400), unset_});
  EXPECT_TRUE(form_->ChartClicked(0, At(303, 300)));
  EXPECT_EQ(form_->m_points,
            (std::vector<GeoPoint>{At(303, 300), At(200, 200), At(400, 200), At(400, 400), unset_}));
  EXPECT_EQ(form_->m_grabbedPoint, 0);
  // The same click on a line with those points is no edge: the open row
  // takes it.
  form_->m_grabbedPoint = -1;
  Edit(1, {At(200, 200), At(400, 200), At(400, 400), unset_});
  EXPECT_TRUE(form_->ChartClicked(0, At(303, 300)));
  EXPECT_EQ(form_->m_points.size(), 5u);
  EXPECT_EQ(form_->m_points[3], At(303, 300));
}

TEST_F(MetricsChartClickTest, ARightClickRemovesAPointUnlessOneIsGrabbed) {
  Edit(1, {At(200, 200), At(400, 200), At(400, 400), unset_});
  EXPECT_FALSE(form_->ChartClicked(1, At(300, 300))) << "no point there";
  EXPECT_TRUE(form_->ChartClicked(1, At(405, 205)));
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{At(200, 200), At(400, 400), unset_}));
  ASSERT_TRUE(form_->ChartClicked(0, At(200, 200)));
  ASSERT_EQ(form_->m_grabbedPoint, 0);
  EXPECT_FALSE(form_->ChartClicked(1, At(400, 400))) << "a point is grabbed";
  EXPECT_EQ(form_->m_points.size(), 3u);
}

// A chart click while a cell is typed: the cell is committed into its point
// before the click moves the rows.
TEST_F(MetricsChartClickTest, ACellTypedWhileAClickRemovesARowStaysWithItsPoint) {
  Edit(1, {At(200, 200), At(400, 200), At(400, 400), unset_});
  form_->SelectCell(3, 1, true);
  Type("5930000n");
  EXPECT_TRUE(form_->ChartClicked(1, At(200, 200)));
  Save();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{At(400, 200), GeoPoint{At(400, 400).x, MetricsTypedNrm(59.5)}}));
}

TEST_F(MetricsChartClickTest, AnAreaEnteredCounterClockwiseIsSavedClockwise) {
  const GeoPoint sw = At(200, 400), se = At(400, 400), ne = At(400, 200), nw = At(200, 200);
  Edit(2, {sw, se, ne, nw, unset_});
  Save();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{nw, ne, se, sw}));
  Edit(2, {nw, ne, se, sw, unset_});
  Save();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{nw, ne, se, sw})) << "already clockwise";
  // A clockwise ring over the 180-degree meridian keeps its order.
  const std::vector<GeoPoint> overDateLine{MetricsDeg(179, 1), MetricsDeg(-179, 1), MetricsDeg(-179, -1),
                                           MetricsDeg(179, -1)};
  Edit(2, overDateLine);
  form_->OrientArea();
  EXPECT_EQ(form_->m_points, overDateLine);
  // Without the main view nothing is turned.
  MainMapView = nullptr;
  Edit(2, {sw, se, ne, nw});
  form_->OrientArea();
  EXPECT_EQ(form_->m_points, (std::vector<GeoPoint>{sw, se, ne, nw}));
}

// The inspector, when shown, is filled again with the objects at the last
// chart pick.
TEST_F(MetricsChartClickTest, TheShownInspectorIsRefilledAtTheLastPick) {
  const GeoPoint buoy{deg2nrm(10.675), deg2nrm(59.080)};
  ObjectInspectorLink.lastPickPosition = [&] { return buoy; };
  auto inspector = std::make_unique<TCM93Inspector>(nullptr);
  CM93Inspector = inspector.get();
  form_->RefreshInspector();
  EXPECT_EQ(inspector->XObjectInspector1->ObjectCount(), 0) << "hidden: left alone";
  inspector->Show();
  form_->RefreshInspector();
  EXPECT_GE(inspector->XObjectInspector1->ObjectCount(), 2) << "the buoy and the areas under it";
  CM93Inspector = nullptr;
}

}  // namespace
}  // namespace kovren
