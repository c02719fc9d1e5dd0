// The tide and stream diagrams over the stations of the sample tide cell
// (written by the cell tool, imported into a database): the curve's points
// and pixels against the tide component, the calculator's moment kept, the
// colour array, the values under the mouse and what the calls refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/com/SafeArray.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/controls/TCMCLTideDiagrams.h"
#include "platform/zeza/controls/tests/ControlTestSupport.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;
using namespace kovren::vcl;

// Checks the tide and stream diagram controls against the calculator they draw from. The suite
// writes the sample cell and imports it into one database for all its tests, while each test gets
// its own calculator and form. Drawing tests hand a diagram the moment, the calculator and a
// station, then ask for a redraw, which fills samples(). They compare those samples with the
// calculator, and the pixels of PaintTo with the places HourToX and ValueToY give. Diagram and
// test share one calculator, so a height read by the test moves the moment that the diagram left
// there.
constexpr uint32_t kKovhavn = 10, kFloodStream = 20, kStraumen = 22;

class TideDiagramsTest : public ::testing::Test {
 protected:
  // Runs once for the suite, because the import is shared by its tests. The order matters: the
  // folder holds both the cells and the database, and the import needs the path of the cell just
  // written. A failed ASSERT leaves the function at once, with the later pointers still null.
  static void SetUpTestSuite() {
    tmp_ = new testing::TempFolder("tide-diagrams");
    std::string cell;
    util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-tides.txt", cell);
    ASSERT_FALSE(cell.empty());
    std::filesystem::create_directories(tmp_->path() / "cells");
    auto written = tools::WriteS57Cells(cell, (tmp_->path() / "cells").string());
    ASSERT_TRUE(written) << written.error();
    db_ = new ComPtr<GeoDatabase>(test::ImportedDatabase((tmp_->path() / "db").string(), "(S57-DIAGRAMS)",
                                                         {written->front()}));
    ASSERT_TRUE(*db_);
  }
  // The database goes before the folder that holds its files. After a set-up that stopped early
  // the pointers may be null, which delete accepts.
  static void TearDownTestSuite() {
    delete db_;
    delete tmp_;
  }
  void SetUp() override {
    ASSERT_EQ(test::CreateObject(CLSID_CMCLTides2, ICMCLTidalHLW::iid, tides_),
              S_OK);
    // A second interface of the same object, so tides_ and streams_ share one calculator and not
    // two.
    streams_ = tides_.As<ICMCLStreamCalculator>();
    ASSERT_TRUE(streams_);
    form_.BorderStyle = bsNone;
    form_.SetBounds(40, 40, 555, 192);
  }

  // A diagram of type D on the form, 555 x 192 at its top left.
  template <class D>
  D* Place() {
    // The form owns the control and frees it, so tests hold a plain pointer.
    auto* control = new D(&form_);
    control->Parent = &form_;
    control->SetBounds(0, 0, 555, 192);
    return control;
  }
  // The diagram drawn into a 32-bit bitmap of its size.
  static void PaintInto(TBitmap& bmp, TideDiagramBase* control) {
    // 32 bits a pixel let colours be read back exactly, which the equality checks need. The bitmap
    // has the size Place gives the control, so HourToX and ValueToY are also bitmap coordinates.
    bmp.PixelFormat = pf32bit;
    bmp.SetSize(555, 192);
    control->PaintTo(bmp.Canvas->Handle, RECT{0, 0, 555, 192});
  }

  static ComPtr<IGeoObject> Station(uint32_t fidn) {
    return test::WrittenObject((*db_)->geoDatabase(), "xx5tide1", fidn);
  }
  // Leaves the shared calculator at this station and hour of 17 December. A test that looks at the
  // moment the diagram keeps must redraw after calling this. The check is an EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  double HeightAt(IGeoObject* station, double hours) {
    tides_->SetStation(station);
    tides_->SetDateTime(2026, 12, 17, hours);
    double h = 0;
    EXPECT_EQ(tides_->GetHeight(&h), S_OK);
    return h;
  }
  COLORREF Pixel(TBitmap& b, int x, int y) { return ColorToRGB(b.Canvas->Pixels[x][y]); }
  // Looks for the exact colour in a window 3 pixels wide and 5 high around the point, so a curve
  // that is rounded a row or two away still counts.
  bool Near(TBitmap& b, int x, int y, COLORREF c) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(b, x + dx, y + dy) == c) return true;
    return false;
  }

  // Static pointers let the suite functions create and delete these at set times, while the
  // members below are made afresh for each test.
  static testing::TempFolder* tmp_;
  static ComPtr<GeoDatabase>* db_;
  ComPtr<ICMCLTidalHLW> tides_;
  ComPtr<ICMCLStreamCalculator> streams_;
  TForm form_{nullptr};
};
testing::TempFolder* TideDiagramsTest::tmp_ = nullptr;
ComPtr<GeoDatabase>* TideDiagramsTest::db_ = nullptr;

TEST_F(TideDiagramsTest, TidalCurveFollowsTheCalculatorInPointsAndPixels) {
  auto* control = Place<TCMCLTidalDiagram>();
  ComPtr<ICMCLTidalDiagram> d = control->GetDefaultInterface();
  ASSERT_TRUE(d);
  auto station = Station(kKovhavn);
  // Input and output get the same status, so the hours passed in and the hours of the samples are
  // on one scale.
  ASSERT_EQ(d->TidalDiagram_SetInputTimeGMTStatus(1), S_OK);
  ASSERT_EQ(d->TidalDiagram_SetOutputTimeGMTStatus(1), S_OK);
  ASSERT_EQ(d->TidalDiagram_InitCurrentDateTime(2026, 12, 17, 14.5), S_OK);
  ASSERT_EQ(d->TidalDiagram_Init(tides_.get()), S_OK);
  ASSERT_EQ(d->TidalDiagram_SetGeoObject(station.get()), S_OK);
  ASSERT_EQ(d->TidalDiagram_RedrawDiagram(), S_OK);

  // A point every five minutes from midnight to midnight, each the height
  // the calculator gives for that moment.
  const auto& curve = control->samples();
  // 24 hours hold 288 steps of five minutes, and both midnights count, which makes 289 points.
  // Twelve points an hour put 06:00 at index 6 * 12 = 72.
  ASSERT_EQ(curve.size(), 289u);
  const double at6 = HeightAt(station.get(), 6.0);
  EXPECT_NEAR(curve[72].hours, 6.0, 1e-9);
  EXPECT_NEAR(curve[72].value, at6, 1e-9);
  EXPECT_NEAR(curve[0].value, HeightAt(station.get(), 0.0), 1e-9);
  // HeightAt asks for 17 December, so the closing midnight is read as hour 0 of the 18th. The
  // station is still the one HeightAt set.
  tides_->SetDateTime(2026, 12, 18, 0.0);
  double nextMidnight = 0;
  ASSERT_EQ(tides_->GetHeight(&nextMidnight), S_OK);
  EXPECT_NEAR(curve.back().value, nextMidnight, 1e-9);

  // The redraw left the calculator at the diagram's current moment.
  ASSERT_EQ(d->TidalDiagram_RedrawDiagram(), S_OK);
  // Read before any new SetDateTime, so this height belongs to the moment the redraw left. The
  // checks above had moved the calculator to the 18th, which is why a second redraw comes first.
  double now = 0;
  ASSERT_EQ(tides_->GetHeight(&now), S_OK);
  tides_->SetDateTime(2026, 12, 17, 14.5);
  double expected = 0;
  tides_->GetHeight(&expected);
  EXPECT_DOUBLE_EQ(now, expected);

  // Drawn: the curve at 06:00 in the curve colour, the time mark at 14:30.
  TBitmap bmp;
  PaintInto(bmp, control);
  const int x6 = control->HourToX(6.0);
  // The column comes from the hour and the row from the calculator's own height, so a wrong scale
  // on either axis misses the curve.
  EXPECT_TRUE(Near(bmp, x6, control->ValueToY(at6), control->colour(DIAGRAM_CURVE)));
  const int mark = control->HourToX(14.5);
  const int middle = (control->plotRect().Top + control->plotRect().Bottom) / 2;
  EXPECT_EQ(Pixel(bmp, mark, middle + 3), control->colour(DIAGRAM_TIME_MARK));
  EXPECT_EQ(Pixel(bmp, 2, 2), control->colour(DIAGRAM_BACKGROUND));
}

TEST_F(TideDiagramsTest, StreamDiagramDrawsFloodAndEbbInTheirColours) {
  auto* control = Place<TCMCLStreamDiagram>();
  ComPtr<ICMCLStreamDiagram> d = control->GetDefaultInterface();
  ASSERT_TRUE(d);
  auto station = Station(kStraumen);
  ASSERT_EQ(d->StreamDiagram_InitCurrentDateTime(2026, 12, 17, 3.0), S_OK);
  // The stream diagram takes the stream interface of the calculator, where the tidal one takes
  // ICMCLTidalHLW.
  ASSERT_EQ(d->StreamDiagram_Init(streams_.get()), S_OK);
  ASSERT_EQ(d->StreamDiagram_SetGeoObject(station.get()), S_OK);
  ASSERT_EQ(d->StreamDiagram_SetGraphRepresentationMode(STREAM_GRAPH_SPEED), S_OK);
  ASSERT_EQ(d->StreamDiagram_RedrawDiagram(), S_OK);
  const auto& curve = control->samples();
  ASSERT_EQ(curve.size(), 289u);
  // A harmonic stream both floods and ebbs in a day; in the speed mode an
  // ebb is drawn below the zero line in the ebb colour.
  const auto ebb = std::find_if(curve.begin(), curve.end(),
                                [](const DiagramSample& s) { return s.state == TIDAL_STREAM_EBB && s.value > 0.5; });
  const auto flood = std::find_if(curve.begin(), curve.end(),
                                  [](const DiagramSample& s) { return s.state == TIDAL_STREAM_FLOOD && s.value > 0.5; });
  ASSERT_NE(ebb, curve.end());
  ASSERT_NE(flood, curve.end());
  TBitmap bmp;
  PaintInto(bmp, control);
  // Rows grow downwards, so a greater y means below the zero line. The ebb's speed is negated here
  // because the sample itself carries no sign.
  EXPECT_GT(control->ValueToY(-ebb->value), control->ValueToY(0));
  EXPECT_TRUE(Near(bmp, control->HourToX(ebb->hours), control->ValueToY(-ebb->value), control->colour(DIAGRAM_EBB)));
  EXPECT_TRUE(
      Near(bmp, control->HourToX(flood->hours), control->ValueToY(flood->value), control->colour(DIAGRAM_CURVE)));
  // The fixed flood stream: the same speed all day, flood.
  ASSERT_EQ(d->StreamDiagram_SetGeoObject(Station(kFloodStream).get()), S_OK);
  // The calculator and the moment stay set from before. Only the station changes, and the redraw
  // replaces the old samples.
  ASSERT_EQ(d->StreamDiagram_RedrawDiagram(), S_OK);
  for (const DiagramSample& s : control->samples()) {
    EXPECT_NEAR(s.value, 1.2, 1e-9);
    EXPECT_EQ(s.state, TIDAL_STREAM_FLOOD);
  }
}

TEST_F(TideDiagramsTest, ColourArrayTakesItsIndicesAndRefusesOtherShapes) {
  auto* control = new TCMCLTidalDiagram(&form_);
  control->Parent = &form_;
  ComPtr<IDiagramColours> colours = control->ControlInterface().As<IDiagramColours>();
  ASSERT_TRUE(colours);
  // The accepted shape is one dimension of 32-bit integers, counted from 0, with one element for
  // each diagram colour.
  com::SafeArray a(VT_I4, DIAGRAM_COLOUR_COUNT, 0);
  const std::pair<int32_t, int32_t> set[] = {{DIAGRAM_CURVE, 0x123456}, {DIAGRAM_BACKGROUND, 0}, {3, 0x00FF00}};
  for (const auto& [i, v] : set) {
    const int32_t at[1] = {i};
    ASSERT_EQ(a.PutElement(at, &v), S_OK);
  }
  ASSERT_EQ(colours->SetColourArray(com::Variant::Array(a)), S_OK);
  // Not in effect before ApplyColours; black (0) is a colour like any.
  EXPECT_NE(control->colour(DIAGRAM_CURVE), 0x123456u);
  ASSERT_EQ(colours->ApplyColours(7, 0), S_OK);
  EXPECT_EQ(control->colour(DIAGRAM_CURVE), 0x123456u);
  EXPECT_EQ(control->colour(DIAGRAM_BACKGROUND), 0u);

  // Three wrong shapes: ten elements, a lower bound of 1, and reals in place of integers. A plain
  // integer that is no array is refused as well.
  com::SafeArray shortArray(VT_I4, 10, 0), shifted(VT_I4, 20, 1), reals(VT_R8, 20, 0);
  EXPECT_EQ(colours->SetColourArray(com::Variant::Array(shortArray)), E_INVALIDARG);
  EXPECT_EQ(colours->SetColourArray(com::Variant::Array(shifted)), E_INVALIDARG);
  EXPECT_EQ(colours->SetColourArray(com::Variant::Array(reals)), E_INVALIDARG);
  EXPECT_EQ(colours->SetColourArray(com::Variant::Of<VT_I4>(5)), E_INVALIDARG);
  EXPECT_EQ(colours->ApplyColours(8, 0), E_INVALIDARG);
}

TEST_F(TideDiagramsTest, WhatTheDiagramsRefuse) {
  auto* tidal = new TCMCLTidalDiagram(&form_);
  auto* stream = new TCMCLStreamDiagram(&form_);
  ComPtr<ICMCLTidalDiagram> t = tidal->GetDefaultInterface();
  ComPtr<ICMCLStreamDiagram> s = stream->GetDefaultInterface();
  EXPECT_EQ(t->TidalDiagram_RedrawDiagram(), E_UNEXPECTED);  // nothing set yet
  EXPECT_EQ(t->TidalDiagram_SetGeoObject(nullptr), E_POINTER);
  // Each diagram checks the kind of station: the tidal one refuses a stream station, and the
  // stream one below refuses a tide station.
  EXPECT_EQ(t->TidalDiagram_SetGeoObject(Station(kStraumen).get()), E_INVALIDARG);
  EXPECT_EQ(s->StreamDiagram_SetGeoObject(Station(kKovhavn).get()), E_INVALIDARG);
  EXPECT_EQ(t->TidalDiagram_Init(nullptr), E_POINTER);
  // The date must exist, and 30 February does not. The hour must be below 24, so the end of a day
  // is given as hour 0 of the next.
  EXPECT_EQ(t->TidalDiagram_InitCurrentDateTime(2026, 2, 30, 1.0), E_INVALIDARG);
  EXPECT_EQ(t->TidalDiagram_InitCurrentDateTime(2026, 2, 3, 24.0), E_INVALIDARG);
  EXPECT_EQ(t->TidalDiagram_SetInputTimeGMTStatus(2), E_INVALIDARG);
  EXPECT_EQ(s->StreamDiagram_SetGraphRepresentationMode(2), E_INVALIDARG);
  // After a reset the station is gone until set again.
  ASSERT_EQ(t->TidalDiagram_Init(tides_.get()), S_OK);
  ASSERT_EQ(t->TidalDiagram_InitCurrentDateTime(2026, 12, 17, 1.0), S_OK);
  ASSERT_EQ(t->TidalDiagram_SetGeoObject(Station(kKovhavn).get()), S_OK);
  ASSERT_EQ(t->TidalDiagram_RedrawDiagram(), S_OK);
  ASSERT_EQ(t->TidalDiagram_ResetDiagram(), S_OK);
  // A reset empties the curve as well as dropping the station, so the redraw after it fails as it
  // did before any set-up.
  EXPECT_TRUE(tidal->samples().empty());
  EXPECT_EQ(t->TidalDiagram_RedrawDiagram(), E_UNEXPECTED);
  // The interface outlives its control.
  delete tidal;
  EXPECT_EQ(t->TidalDiagram_RedrawDiagram(), E_UNEXPECTED);
}

TEST_F(TideDiagramsTest, MouseOverThePlotReportsTheCurveUnderIt) {
  auto* control = new TCMCLTidalDiagram(&form_);
  control->Parent = &form_;
  control->Align = alClient;
  std::vector<std::pair<double, double>> reports;
  control->OnMouseAction = [&](TObject*, double h, double m) { reports.emplace_back(h, m); };
  ComPtr<ICMCLTidalDiagram> d = control->GetDefaultInterface();
  auto station = Station(kKovhavn);
  ASSERT_EQ(d->TidalDiagram_InitCurrentDateTime(2026, 12, 17, 1.0), S_OK);
  ASSERT_EQ(d->TidalDiagram_Init(tides_.get()), S_OK);
  ASSERT_EQ(d->TidalDiagram_SetGeoObject(station.get()), S_OK);
  ASSERT_EQ(d->TidalDiagram_RedrawDiagram(), S_OK);
  form_.Show();
  Application->ProcessMessages();
  // Read after the form is shown and its messages are handled, because alClient takes the
  // control's size from the form and the plot follows that size.
  const vcl::TRect plot = control->plotRect();
  ASSERT_GT(plot.Right, plot.Left);
  const int x = control->HourToX(9.0);
  test::MovePointerTo(control, x, (plot.Top + plot.Bottom) / 2);
  ASSERT_FALSE(reports.empty());
  // The hours one pixel stands for, which is as near as the mouse can aim. A plot 480 pixels wide
  // would give 24 / 480 = 0.05 hours, or three minutes.
  const double perPixel = 24.0 / (plot.Right - plot.Left);
  EXPECT_NEAR(reports.back().first, 9.0, perPixel);
  // The height is asked for at the reported hour and not at 9.0, so the rounding to a pixel does
  // not enter the comparison.
  EXPECT_NEAR(reports.back().second, HeightAt(station.get(), reports.back().first), 0.01);
  form_.Hide();
}

}  // namespace
}  // namespace kovren::zeza
