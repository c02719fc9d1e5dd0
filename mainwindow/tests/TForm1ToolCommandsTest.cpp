// The tool commands: the symbol numbers, recolouring and the object
// window's time filter as tables, then the symbol and line bars of a
// started main window clicked with the mouse, with lines and areas in its
// user database; the alert box and the alert list button.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/UserObjects.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TCheckBox.h"
#include "mainwindow/DataCopy.h"
#include "mainwindow/BearingTools.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TSymbDlg.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "tools/forms/TMarCalc.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WindowPump.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(ToolCommandsTest, SymbolNumbersOfTheButtonImages) {
  const struct {
    int image;
    int symbol;
  } cases[] = {{0, 30}, {1, 1}, {10, 0}, {25, 11}, {34, 40}, {39, 17}, {40, 7},
               {41, 5}, {42, 6}, {43, 43}, {49, 49}, {50, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(SymbolOfImage(c.image), c.symbol) << c.image;
}

TEST(ToolCommandsTest, RecolouringKeepsAreasAreas) {
  const struct {
    uint16_t stored;
    uint8_t colour;
    uint16_t result;
  } cases[] = {{3, 1, 1}, {13, 1, 11}, {11, 6, 16}, {10, 2, 2}, {16, 4, 14}};
  for (const auto& c : cases) EXPECT_EQ(RecolouredObjectType(c.stored, c.colour), c.result) << c.stored;
}

TEST(ToolCommandsTest, NewObjectsStayInTheObjectWindow) {
  const double now = 1000.5;
  const struct {
    double from, to, after;
    bool moved;
  } cases[] = {
      {990, 999, 1001, true},     // after in the future, now outside from..to
      {990, 1001, 1001, false},   // now within from..to
      {990, 999, 1000, false},    // after already past
  };
  for (const auto& c : cases) {
    double after = c.after;
    EXPECT_EQ(ShowObjectsFromNow(c.from, c.to, &after, now), c.moved) << c.after;
    EXPECT_EQ(after, c.moved ? now : c.after);
  }
}

class ToolBarsTest : public testing::StartedWindowTest {
 protected:
  ToolBarsTest() : StartedWindowTest("kovren-toolbars") {}
  void BeforeStart() override {
    ToolEditing = ToolEditing_typ{};
    RouteEdit = RouteEdit_typ{};
  }
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UserDb.id.isOpen());
  }
  // A left click in the middle of a control; a tool button past the
  // narrower headless screen's edge (or hidden on a station without its
  // sensors) is clicked as its toolbar does.
  void Click(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    if (p.x >= form_->Width || !c->Visible) {
      c->Click();
      return;
    }
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  void ShowBar(TPanel* bar) {
    bar->Visible = true;
    bar->BringToFront();
    Application->ProcessMessages();
  }
  // A stored line (or area, type above 10) with `points` points.
  void StoreLine(uint32_t id, uint16_t type, int points) {
    IdRecord r;
    r.type = kObjLine;
    r.id = id;
    r.kind = type;
    r.count = static_cast<uint16_t>(points);
    r.lat1 = 59 * 600000 + static_cast<int32_t>(id % 1000);  // the key holds the first position
    r.lon1 = 10 * 600000;
    ASSERT_EQ(UserDb.id.AddRecord(r.Encode()), isam::NoError);
    for (int n = 1; n <= points; ++n) {
      PointRecord p;
      p.id = id;
      p.number = static_cast<uint16_t>(n);
      p.lat = r.lat1 + n * 600;
      p.lon = r.lon1 + (n % 2) * 900;
      ASSERT_EQ(UserDb.point.AddRecord(p.Encode()), isam::NoError);
    }
  }
  std::vector<PointRecord> Points(uint32_t id) {
    std::vector<PointRecord> out;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      out.push_back(p);
      return true;
    });
    return out;
  }
  // The line tool drawing object `id` with `clicks` points placed.
  void Drawing(uint32_t id, TSpeedButton* kind, int clicks) {
    Click(kind);
    Click(form_->btnLiDraw);
    ASSERT_TRUE(ToolEditing.objectEdit);
    ASSERT_EQ(RouteEdit.lineToolMode, kLineToolDraw);
    ToolEditing.currentObjectId = id;
    RouteEdit.editPointIndex = clicks;
  }

};

TEST_F(ToolBarsTest, FinishingAOnePointLineDeletesIt) {
  ShowBar(form_->LineBar);
  StoreLine(4000001, 3, 1);
  Drawing(4000001, form_->btnLine, 1);
  Click(form_->btnLiOk);
  IdRecord r;
  EXPECT_NE(ReadIdRecord(kObjLine, 4000001, r), isam::NoError) << "no line of one point";
  EXPECT_TRUE(Points(4000001).empty());
  // The first press ended the tool; the bar stays until the second.
  EXPECT_FALSE(ToolEditing.objectEdit);
  EXPECT_EQ(RouteEdit.lineToolMode, kLineToolNone);
  EXPECT_EQ(ToolEditing.currentObjectId, 0u);
  EXPECT_TRUE(form_->LineBar->Visible);
  Click(form_->btnLiOk);
  EXPECT_FALSE(form_->LineBar->Visible);
}

// A position line started on the chart shows the typed-bearing panel at its
// start and the leg readout; finishing the line takes both away.
TEST_F(ToolBarsTest, FinishingAPositionLineTakesItsPanelsAway) {
  ShowBar(form_->LineBar);
  Click(form_->btnPosLine);
  Click(form_->btnLiDraw);
  ASSERT_EQ(RouteEdit.lineToolMode, kLineToolDraw);
  // A press on the chart, away from the panels over it.
  const TPoint at = form_->MapBox->ClientToScreen(TPoint(300, 400));
  SetCursorPos(at.x, at.y);
  mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Application->ProcessMessages();
  ASSERT_EQ(RouteEdit.editPointIndex, 1) << "the first point of the position line";
  ASSERT_TRUE(form_->CrossPanel->Visible);
  ASSERT_TRUE(form_->readouts.RoutePanel->Visible);
  Click(form_->btnLiOk);
  EXPECT_FALSE(form_->CrossPanel->Visible);
  EXPECT_FALSE(BearingTools.crossPanelShown);
  EXPECT_FALSE(form_->readouts.RoutePanel->Visible);
}

TEST_F(ToolBarsTest, FinishingAnAreaClosesItWithItsFirstPoint) {
  ShowBar(form_->LineBar);
  StoreLine(4000002, 13, 3);
  Drawing(4000002, form_->btnPoly, 3);
  Click(form_->btnLiOk);
  const std::vector<PointRecord> points = Points(4000002);
  ASSERT_EQ(points.size(), 4u) << "an area of three clicks has four points";
  EXPECT_EQ(points[3].number, 4);
  EXPECT_EQ(points[3].lat, points[0].lat);
  EXPECT_EQ(points[3].lon, points[0].lon);
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjLine, 4000002, r), isam::NoError);
  EXPECT_EQ(r.count, 4);
}

TEST_F(ToolBarsTest, EditedLinesAndAreasTakeTheChosenColour) {
  ShowBar(form_->LineBar);
  const struct {
    uint32_t id;
    uint16_t stored, recoloured;
    TSpeedButton* kind;
  } cases[] = {{4000003, 13, 11, form_->btnPoly}, {4000004, 3, 1, form_->btnLine}};
  for (const auto& c : cases) {
    StoreLine(c.id, c.stored, 3);
    Click(c.kind);
    Click(form_->btnLiEdit);
    EXPECT_EQ(ToolEditing.objectListPickMode, 3);
    Click(form_->btnLiColour[1]);  // red
    ToolEditing.currentObjectId = c.id;
    Click(form_->btnLiOk);
    IdRecord r;
    ASSERT_EQ(ReadIdRecord(kObjLine, c.id, r), isam::NoError);
    EXPECT_EQ(r.kind, c.recoloured) << c.stored;
    EXPECT_EQ(r.length, 0);
    EXPECT_NE(r.time, 0u);
  }
}

// The alert box stands below the bars open along the chart's top, so it
// covers none of their buttons (a standing caution, such as collision
// alerts off, shows there on a new station).
TEST_F(ToolBarsTest, TheAlertBoxStandsBelowTheOpenSymbolAndLineBars) {
  AlertBoxView v;
  v.text = "CPA/TCPA alert\ndisabled";
  for (TPanel* bar : {form_->SymbBar, form_->LineBar}) {
    ShowBar(bar);
    if (bar == form_->SymbBar) Click(form_->SymbSelBtn);  // its choice bar opens below it
    ShowAlertBox(v);
    ASSERT_TRUE(form_->Notice->Visible);
    for (TPanel* open : {form_->SymbBar, form_->SymbSelection, form_->LineBar})
      if (open->Visible) EXPECT_GE(form_->Notice->Top, open->Top + open->Height) << open->Width;
    bar->Visible = false;
    form_->SymbSelection->Visible = false;
    form_->SymbSelBtn->Down = false;
  }
  ShowAlertBox(v);
  EXPECT_EQ(form_->Notice->Top, 8) << "back in its corner with no bar open";
}

// "Symb" opens the object window below the tool bar from its first
// showing on, and the pointer it sets lands in the window, not on a tool
// button (a click meant for "Selection" would otherwise press "Exit").
TEST_F(ToolBarsTest, TheObjectWindowFirstOpensBelowTheToolBar) {
  auto window = std::make_unique<TSymbDlg>(nullptr);
  SymbDlg = window.get();
  ASSERT_EQ(window->Top, 0) << "the window is made at the screen's top";
  const int chartTop = form_->MapPanel->Top;
  ASSERT_GE(chartTop, form_->ToolBar1->Height.get());
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press == 0 ? "first showing" : "second showing");
    form_->SymbolExecute(form_->SymbolBtn);
    ASSERT_TRUE(window->Visible);
    EXPECT_GE(window->Top, chartTop);
    EXPECT_GE(window->Left, form_->MapPanel->Left.get());
    if (form_->MainPanel->Visible) EXPECT_LE(window->Left + window->Width, form_->MainPanel->Left.get());
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_GE(pointer.y, chartTop) << "the pointer stays off the tool bar";
    EXPECT_GE(pointer.y, window->Top.get());
    form_->SymbolExecute(form_->SymbolBtn);  // closes it
    EXPECT_FALSE(window->Visible);
  }
  SymbDlg = nullptr;
}

TEST_F(ToolBarsTest, SymbolBarChoosesSymbolsAndFinishesInTwoPresses) {
  ShowBar(form_->SymbBar);
  Click(form_->SymbSelBtn);
  EXPECT_TRUE(form_->SymbSelection->Visible);
  EXPECT_TRUE(form_->SymbSelBtn->Down);
  Click(form_->SymbSelBtn);
  EXPECT_FALSE(form_->SymbSelection->Visible);

  Click(form_->SyBtn[2]);
  EXPECT_EQ(ToolEditing.symbol, 51);
  EXPECT_EQ(ToolEditing.symbolColour, kToolYellow);
  EXPECT_TRUE(form_->btnSyColour[kToolYellow]->Down);
  Click(form_->btnSyColour[5]);
  EXPECT_EQ(ToolEditing.symbolColour, 5);

  Click(form_->btnSyDel);
  EXPECT_EQ(CursorMode, kCursorSymbol);
  Click(form_->btnSyDraw);
  EXPECT_TRUE(ToolEditing.symbolDraw);
  EXPECT_EQ(CursorMode, kCursorNothing);
  Click(form_->btnSyOk);
  EXPECT_FALSE(ToolEditing.objectEdit);
  EXPECT_FALSE(ToolEditing.symbolDraw);
  EXPECT_TRUE(form_->SymbBar->Visible);
  Click(form_->btnSyOk);
  EXPECT_FALSE(form_->SymbBar->Visible);
}

// Every button of the symbol bar and its choice bar shows the symbol it
// places, as the chart draws it: the four fixed marks in yellow, and each
// choice button the sheet's symbol of its image in the chosen colour,
// drawn again for a new colour and for the night scheme.
TEST_F(ToolBarsTest, EverySymbolButtonShowsTheSymbolItPlaces) {
  // Images whose symbols all differ (image 10 is symbol 0, no picture).
  const int images[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
  for (int n = 5; n <= kSymbolButtonCount; ++n) Settings.symb_imsge[n] = static_cast<uint8_t>(images[n - 5]);
  // A picture as the pixels that are not its transparent colour (the
  // bottom-left pixel's), in reading order.
  using Picture = std::vector<std::pair<int, COLORREF>>;
  auto inkOf = [](TBitmap* g) {
    Picture ink;
    if (g->Empty()) return ink;
    HDC dc = g->Canvas->Handle;
    const COLORREF clear = GetPixel(dc, 0, g->Height - 1);
    for (int y = 0; y < g->Height; ++y)
      for (int x = 0; x < g->Width; ++x)
        if (const COLORREF c = GetPixel(dc, x, y); c != clear) ink.emplace_back(y * g->Width + x, c);
    return ink;
  };
  // The symbol as the chart draws it, centred on a picture of the button's.
  auto drawn = [&](int code, int colour, int size) {
    TBitmap b;
    b.PixelFormat = pf24bit;
    b.SetSize(size, size);
    b.Canvas->Brush->Color = clFuchsia;
    b.Canvas->FillRect(TRect(0, 0, size, size));
    DrawUserSymbol(b.Canvas, code, colour, size / 2, size / 2);
    return inkOf(&b);
  };
  auto check = [&](const char* when) -> std::vector<Picture> {
    SCOPED_TRACE(when);
    std::vector<Picture> shown(kSymbolButtonCount + 1);
    for (int n = 1; n <= kSymbolButtonCount; ++n) {
      SCOPED_TRACE(n);
      TBitmap* g = form_->SyBtn[static_cast<size_t>(n)]->Glyph;
      EXPECT_FALSE(g->Empty()) << "the button shows a picture";
      if (g->Empty()) continue;
      shown[static_cast<size_t>(n)] = inkOf(g);
      EXPECT_GT(shown[static_cast<size_t>(n)].size(), 20u);
      const int code = n <= 4 ? 49 + n : SymbolOfImage(images[n - 5]);
      const int colour = n <= 4 ? kToolYellow : ToolEditing.symbolColour;
      EXPECT_EQ(shown[static_cast<size_t>(n)], drawn(code, colour, g->Width)) << "symbol " << code;
      for (int m = 1; m < n && n <= 4; ++m)
        EXPECT_NE(shown[static_cast<size_t>(n)], shown[static_cast<size_t>(m)]) << "the same as button " << m;
    }
    return shown;
  };
  form_->SetColourMode(kColourDay);
  ShowBar(form_->SymbBar);
  form_->RecolourGlyphs(kGlyphSetSymbolBar);
  const std::vector<Picture> yellow = check("day, yellow");
  // Another colour: the choice buttons follow it, the fixed marks stay.
  Click(form_->btnSyColour[1]);
  ASSERT_EQ(ToolEditing.symbolColour, 1);
  const std::vector<Picture> red = check("day, red");
  for (int n = 1; n <= kSymbolButtonCount; ++n)
    EXPECT_EQ(red[static_cast<size_t>(n)] == yellow[static_cast<size_t>(n)], n <= 4) << n;
  form_->SetColourMode(kColourNight);
  form_->RecolourGlyphs(kGlyphSetSymbolBar);
  check("night");
  form_->SetColourMode(kColourDay);
}

// The picker under the choice buttons gives the choice button pressed last
// (the first one before any) the picked image: the settings keep it, the
// button shows its symbol, and that symbol is placed from then on. The
// sheet's last ten images place their own symbols.
TEST_F(ToolBarsTest, ThePickedImageGoesToTheChosenButton) {
  form_->SetColourMode(kColourDay);
  ShowBar(form_->SymbBar);
  Click(form_->SymbSelBtn);
  ASSERT_TRUE(testing::PumpWindowUntil([&] { return form_->SymbSelection->Visible.get(); }))
      << "the picker opens";
  for (int image = 0; image < kSymbolImageCount; ++image) {
    ASSERT_NE(form_->SymbToolBtn[static_cast<size_t>(image)], nullptr);
    EXPECT_TRUE(form_->SymbToolBtn[static_cast<size_t>(image)]->Visible) << image;
  }
  const struct {
    int pressed;  // the choice button pressed first (0 none)
    int image, button, symbol;
  } cases[] = {{0, 45, 5, 45}, {7, 42, 7, 6}, {12, 40, 12, 7}, {17, 49, 17, 49}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Settings.symb_btn = 0;
    ToolEditing.symbolButtonTag = 0;
    // Another image there before the pick, so that the wait below sees the
    // pick itself.
    Settings.symb_imsge[c.button] = static_cast<uint8_t>((c.image + 1) % kSymbolImageCount);
    if (c.pressed) {
      Click(form_->SyBtn[static_cast<size_t>(c.pressed)]);
      ASSERT_TRUE(testing::PumpWindowUntil([&] { return ToolEditing.symbolButtonTag == c.pressed; }))
          << "choice button " << c.pressed << " taken";
    }
    Click(form_->SymbToolBtn[static_cast<size_t>(c.image)]);
    EXPECT_TRUE(testing::PumpWindowUntil([&] { return Settings.symb_imsge[c.button] == c.image; }))
        << "the pick reaches the settings";
    EXPECT_EQ(Settings.symb_imsge[c.button], c.image);
    EXPECT_EQ(ToolEditing.symbol, c.symbol);
    TBitmap* shown = form_->SyBtn[static_cast<size_t>(c.button)]->Glyph;
    TBitmap expected;
    expected.PixelFormat = pf24bit;
    expected.SetSize(shown->Width, shown->Height);
    expected.Canvas->Brush->Color = clFuchsia;
    expected.Canvas->FillRect(TRect(0, 0, shown->Width, shown->Height));
    ASSERT_TRUE(DrawUserSymbol(expected.Canvas, c.symbol, ToolEditing.symbolColour, shown->Width / 2,
                               shown->Height / 2));
    int differing = 0;
    for (int y = 0; y < shown->Height; ++y)
      for (int x = 0; x < shown->Width; ++x)
        if (GetPixel(shown->Canvas->Handle, x, y) != GetPixel(expected.Canvas->Handle, x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "the button shows symbol " << c.symbol;
  }
}

// The symbol sheet's own colours (its yellow among them), which do not
// follow the chart's palette, dim at dusk and night to the scheme's red,
// hue kept, and are as loaded again by day.
TEST_F(ToolBarsTest, TheSymbolSheetsFixedColoursDimAtNight) {
  TBitmap* sheet = form_->SymbolImages;
  ASSERT_TRUE(sheet && !sheet->Empty());
  ASSERT_EQ(form_->symbolSheetLoadedColours.size(), 256u);
  auto entry = [&](int i) {
    RGBQUAD q{};
    GetDIBColorTable(sheet->Canvas->Handle, static_cast<UINT>(i), 1, &q);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  auto loaded = [&](int i) {
    const uint32_t v = form_->symbolSheetLoadedColours[static_cast<size_t>(i)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  };
  const int kYellowRow = 4;  // the entry of the yellow symbols' row
  ASSERT_GT(vcl::RelativeLuminance(loaded(kYellowRow)), 0.5) << "a bright yellow as loaded";
  for (int mode : {kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    const double red = vcl::RelativeLuminance(static_cast<COLORREF>(CurrentColourScheme.glyphs[kGlyphRed]));
    ASSERT_LT(red, 0.2126) << "darker than pure red";
    for (int i = 1; i < 245; ++i) {
      EXPECT_LE(vcl::RelativeLuminance(entry(i)), red + 1e-3)
          << "entry " << i;
      if (vcl::RelativeLuminance(loaded(i)) <= red) EXPECT_EQ(entry(i), loaded(i)) << "entry " << i << " kept";
    }
    const COLORREF y = entry(kYellowRow);
    EXPECT_GT(GetRValue(y), GetBValue(y)) << "still yellow";
    EXPECT_GT(GetGValue(y), GetBValue(y)) << "still yellow";
  }
  form_->SetColourMode(kColourDay);
  for (int i = 1; i < 245; ++i) EXPECT_EQ(entry(i), loaded(i)) << "entry " << i;
}

TEST_F(ToolBarsTest, OpeningTheRouteBarFinishesTheSymbolTool) {
  bool routeBar = false;
  form_->toolHooks.routeBarVisible = [&] { return routeBar; };
  form_->toolHooks.showRouteBar = [&](bool show) { routeBar = show; };
  ShowBar(form_->SymbBar);
  Click(form_->btnSyDraw);
  ASSERT_TRUE(ToolEditing.symbolDraw);
  Click(form_->RouteBtn);
  EXPECT_TRUE(routeBar);
  EXPECT_TRUE(form_->RouteBtn->Down);
  EXPECT_TRUE(form_->RouteBtn2->Down);
  EXPECT_FALSE(ToolEditing.symbolDraw);
  EXPECT_FALSE(form_->SymbBar->Visible);
  EXPECT_EQ(CursorMode, kCursorNothing);
  Click(form_->RouteBtn);
  EXPECT_FALSE(routeBar);
  EXPECT_FALSE(form_->RouteBtn2->Down);
}

TEST_F(ToolBarsTest, ToolPagesFollowAnyOfTheThreeToolButtons) {
  std::vector<bool> shown;
  form_->toolHooks.toolPages = [&](bool show) { shown.push_back(show); };
  form_->ToolBtnX->Visible = true;
  Click(form_->ToolBtnX);
  EXPECT_TRUE(form_->ToolBtn->Down);
  EXPECT_TRUE(form_->ToolBtn2->Down);
  EXPECT_FALSE(form_->ToolBtnX->Visible) << "hidden while the pages show";
  Click(form_->ToolBtn);
  EXPECT_FALSE(form_->ToolBtn2->Down);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// Opened from a toolbar the pages take the pointer (60 pixels into the
// data panel, 10 below the pages' top); from the overview's small button it
// stays where the hand is.
TEST_F(ToolBarsTest, ToolPagesOpenedFromAToolbarTakeThePointer) {
  const auto pointer = [] {
    POINT p{};
    GetCursorPos(&p);
    return p;
  };
  const auto pages = [&] {
    return TPoint(form_->MainPanel->ClientToScreen(TPoint(0, 0)).x + 60,
                  form_->ToolDlg->ClientToScreen(TPoint(0, 0)).y + 10);
  };
  for (TToolButton* b : {form_->ToolBtn, form_->ToolBtn2}) {
    SCOPED_TRACE(b->Name.get());
    SetCursorPos(5, 5);
    b->Down = true;
    form_->ToolsExecute(b);
    ASSERT_TRUE(form_->ToolDlg->Visible);
    EXPECT_EQ(pointer().x, pages().x);
    EXPECT_EQ(pointer().y, pages().y);
    b->Down = false;
    form_->ToolsExecute(b);
  }
  SetCursorPos(5, 5);
  form_->ToolsExecute(form_->ToolBtnX);
  ASSERT_TRUE(form_->ToolDlg->Visible);
  EXPECT_EQ(pointer().x, 5);
  EXPECT_EQ(pointer().y, 5);
  form_->ToolsExecute(form_->ToolBtnX);
}

// "Delete" chosen on the Data page goes back to copying in when a tool is
// opened, so the page's button does not delete what the tool works on.
TEST_F(ToolBarsTest, OpeningAToolTakesTheDataPageOffDelete) {
  form_->toolHooks.toolPages = [](bool) {};
  bool routeBar = false;
  form_->toolHooks.routeBarVisible = [&] { return routeBar; };
  form_->toolHooks.showRouteBar = [&](bool show) { routeBar = show; };
  TRadioGroup* data = form_->rgDataData;
  for (TToolButton* b : {form_->ToolBtn, form_->RouteBtn, form_->SymbolBtn}) {
    SCOPED_TRACE(b->Name.get());
    data->ItemIndex = data->Items->Count - 1;
    form_->rgDataDataClick(data);
    ASSERT_EQ(form_->dataFunction, kDataDelete);
    Click(b);
    EXPECT_EQ(data->ItemIndex.get(), kDataCopyIn);
    EXPECT_EQ(form_->dataFunction, kDataCopyIn);
  }
  // Another function is left as chosen.
  data->ItemIndex = 0;
  form_->rgDataDataClick(data);
  Click(form_->ToolBtn);
  EXPECT_EQ(data->ItemIndex.get(), 0);
}

TEST_F(ToolBarsTest, EachArpaButtonClosesTheTargetWindowOfItsSet) {
  auto dialog = std::make_unique<TArpaDlg>(nullptr);
  ArpaDlg = dialog.get();
  const struct {
    int target;
    TToolButton* TForm1::*button;
    bool closes;
  } cases[] = {{1500, &TForm1::Arpa2Btn, false}, {1500, &TForm1::Arpa1Btn, true},
               {2000, &TForm1::Arpa1Btn, false}, {2500, &TForm1::Arpa2Btn2, true}};
  for (const auto& c : cases) {
    SelectedTargetIndex = c.target;
    ArpaDlg->Show();
    Click(form_->*c.button);
    EXPECT_EQ(ArpaDlg->Visible, !c.closes) << c.target;
  }
  EXPECT_EQ(form_->Arpa2Btn->Down, form_->Arpa2Btn2->Down.get()) << "twins in step";
  ArpaDlg = nullptr;
  SelectedTargetIndex = -1;
}

// "Query" pressed again ends the query: the pick report, the overlay's
// notices and the calculator's fix-by-query button all go with it, so no
// window is left that looks like a query still on.
TEST_F(ToolBarsTest, QueryReleasedClosesEveryWindowTheQueryOpened) {
  auto inspector = std::make_unique<TCM93Inspector>(nullptr);
  auto notices = std::make_unique<TNavtorAIOInspector>(nullptr);
  auto calculator = std::make_unique<TMarCalc>(nullptr);
  CM93Inspector = inspector.get();
  NavtorAIOInspector = notices.get();
  MarCalc = calculator.get();
  Click(form_->QueryBtn);
  ASSERT_TRUE(form_->QueryBtn->Down);
  EXPECT_TRUE(form_->QueryBtn2->Down);
  inspector->Show();
  notices->Show();
  calculator->btnSetDR->Down = true;
  Click(form_->QueryBtn);
  EXPECT_FALSE(form_->QueryBtn->Down);
  EXPECT_FALSE(inspector->Visible);
  EXPECT_FALSE(notices->Visible);
  EXPECT_FALSE(calculator->btnSetDR->Down);
  CM93Inspector = nullptr;
  NavtorAIOInspector = nullptr;
  MarCalc = nullptr;
}

// The alert box and the alert list button: the button is there while any
// alert stands and follows the list; a click on the box acknowledges what
// waits for an answer, and once nothing does it shows and hides the list,
// which stays reachable for review.
class AlertListButtonTest : public testing::StartedWindowTest {
 protected:
  AlertListButtonTest() : StartedWindowTest("kovren-alertbutton") {}
  void FormMade() override { AlarmList = new TAlarmList(nullptr); }
  void TearDown() override {
    StartedWindowTest::TearDown();
    delete AlarmList;
    AlarmList = nullptr;
  }
  bool ListShown() const { return AlarmList->Visible; }
  // What the start raised (the sensors not heard yet) cleared and answered.
  static void ClearStandingAlerts() {
    std::vector<std::pair<int, int>> standing;
    for (const TAlarm& a : AlarmManagerInstance->Alerts()) standing.emplace_back(a.instance, a.id);
    for (const auto& [instance, id] : standing) {
      AlarmManagerInstance->ClearAlert(instance, id);
      AlarmManagerInstance->AcknowledgeAlert(instance, id);
    }
  }
};

TEST_F(AlertListButtonTest, BoxAndButtonKeepTheListReachableOnceEveryAlertIsAnswered) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  ClearStandingAlerts();  // what the start raised gone first
  RefreshAlertBox();
  ASSERT_TRUE(AlarmManagerInstance->Alerts().empty());
  EXPECT_FALSE(form_->btnAlert->Visible) << "no alert: no button";

  // The GPS lost: an alarm waits for its answer.
  AlarmManagerInstance->RaiseAlert(1263, 263, "");
  RefreshAlertBox();
  ASSERT_TRUE(form_->Notice->Visible);
  EXPECT_TRUE(form_->btnAlert->Visible);
  EXPECT_TRUE(form_->btnAlert->Enabled);
  EXPECT_GT(form_->btnAlert->Left, form_->Notice->Left + form_->Notice->Width) << "right of the box";
  EXPECT_EQ(form_->btnAlert->Top, form_->Notice->Top);
  // The first click answers it and opens nothing.
  form_->NoticeClick(form_->Notice);
  RefreshAlertBox();
  ASSERT_TRUE(AlarmManagerInstance->GetAlert(1263, 263));
  EXPECT_TRUE(AlarmManagerInstance->GetAlert(1263, 263)->acknowledged);
  EXPECT_FALSE(ListShown());
  ASSERT_TRUE(form_->Notice->Visible) << "the acknowledged alarm stays in the box";

  // Nothing waits: the box opens and closes the list, the button follows.
  for (bool shown : {true, false, true, false}) {
    SCOPED_TRACE(shown);
    form_->NoticeClick(form_->Notice);
    EXPECT_EQ(ListShown(), shown);
    EXPECT_EQ(form_->btnAlert->Down, shown);
  }
  // The button itself, whichever way the list came: shown by the box,
  // hidden by the button.
  form_->btnAlertClick(form_->btnAlert);
  EXPECT_TRUE(ListShown());
  EXPECT_TRUE(form_->btnAlert->Down);
  form_->NoticeClick(form_->Notice);
  EXPECT_FALSE(ListShown());
  form_->btnAlertClick(form_->btnAlert);
  EXPECT_TRUE(ListShown());
  form_->btnAlertClick(form_->btnAlert);
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(form_->btnAlert->Down);
  EXPECT_TRUE(AlarmManagerInstance->GetAlert(1263, 263)->acknowledged) << "looking changes no alert";

  // The GPS back: nothing stands, the list and the button go.
  form_->btnAlertClick(form_->btnAlert);
  ASSERT_TRUE(ListShown());
  AlarmManagerInstance->ClearAlert(1263, 263);
  RefreshAlertBox();
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(form_->btnAlert->Visible);
  EXPECT_FALSE(form_->btnAlert->Down);
}

// A chart panel shown over the alert area goes under it: the box stays in
// view.
TEST_F(AlertListButtonTest, TheAlertAreaStaysAbovePanelsOfTheChart) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  AlarmManagerInstance->RaiseAlert(1263, 263, "");
  RefreshAlertBox();
  ASSERT_TRUE(form_->Notice->Visible);

  // The key help panel over the box: the box above it.
  form_->pnF1Help->Visible = true;
  form_->pnF1Help->BringToFront();
  form_->PlaceAlertBox();
  TWinControl* parent = form_->Notice->Parent;
  int noticeAt = -1, helpAt = -1;
  for (int i = 0; i < parent->ControlCount; ++i) {
    if (parent->Controls[i] == form_->Notice) noticeAt = i;
    if (parent->Controls[i] == form_->pnF1Help) helpAt = i;
  }
  ASSERT_GE(noticeAt, 0);
  ASSERT_GE(helpAt, 0);
  EXPECT_GT(noticeAt, helpAt) << "the box is drawn over the key help";
  form_->pnF1Help->Visible = false;
}

// The box answers as the acknowledge key does: one alarm a click, the one
// on top first, never every alarm that waits at once.
TEST_F(AlertListButtonTest, EachClickOnTheBoxAcknowledgesOneAlarm) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  ClearStandingAlerts();
  const std::pair<int, int> alarms[] = {{1263, 263}, {1257, 257}, {1258, 257}};
  for (const auto& [instance, id] : alarms) AlarmManagerInstance->RaiseAlert(instance, id, "");
  RefreshAlertBox();
  auto waiting = [&] {
    int n = 0;
    for (const auto& [instance, id] : alarms) {
      const auto a = AlarmManagerInstance->GetAlert(instance, id);
      if (a && !a->acknowledged) ++n;
    }
    return n;
  };
  ASSERT_EQ(waiting(), 3);
  for (int left : {2, 1, 0}) {
    SCOPED_TRACE(left);
    form_->NoticeClick(form_->Notice);
    RefreshAlertBox();
    EXPECT_EQ(waiting(), left);
  }
}

}  // namespace
}  // namespace kovren
