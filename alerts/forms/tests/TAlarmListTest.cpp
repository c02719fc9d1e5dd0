// The alert list window: rows newest first with their times and states,
// the form's height by row count, the row colours of the alert colour
// table in day, dusk and night as rendered (to PNG and read back), and the
// clicks on area alerts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "alerts/AlarmManager.h"
#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "mainwindow/ColourScheme.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPngImage.h"
#include "platform/zeza/S52Colours.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int64_t kStartWallMs = 1797502830000LL;  // 2026-12-17 10:20:30 UTC

// The chart colours of an S-52 palette, as a view hands its table over.
ChartColours PaletteColours(int palette) {
  const auto& table = zeza::s52::DefaultTable(palette);
  uint8_t rgb[189] = {};
  for (int i = 0; i < 63; ++i) {
    rgb[i * 3] = table[i] & 0xFF;
    rgb[i * 3 + 1] = (table[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = (table[i] >> 16) & 0xFF;
  }
  return ChartColoursFromTable(rgb);
}

class TAlarmListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    util::FreezeClockAt(kStartWallMs);
    Settings = Settings_typ{};
    manager_ = std::make_unique<AlarmManager>();
    AlarmManagerInstance = manager_.get();
    AlarmFormsLink = AlarmFormsHooks{};
    AlarmFormsLink.mainWindowHeight = [] { return 1024; };
    list_ = std::make_unique<TAlarmList>(nullptr);
    AlarmList = list_.get();
  }
  void TearDown() override {
    AlarmList = nullptr;
    list_.reset();
    AlarmFormsLink = AlarmFormsHooks{};
    AlarmManagerInstance = nullptr;
    manager_.reset();
    Settings = Settings_typ{};
    util::ReleaseClock();
  }
  void Raise(int id, int seconds = 1) {
    manager_->RaiseAlert(id + 1000, id, "");
    util::AdvanceFrozenClock(seconds * 1000);
  }
  // The five kinds of row, oldest first, and two more alarms: one
  // silenced (its colour stays), one rectified.
  void RaiseFiveKinds(bool twoMore) {
    Raise(1033);                               // caution
    Raise(525);                                // warning, acknowledged below
    Raise(264);                                // alarm, acknowledged below
    Raise(526);                                // warning
    Raise(263);                                // alarm
    manager_->AcknowledgeAlert(1525, 525);
    manager_->AcknowledgeAlert(1264, 264);
    if (!twoMore) return;
    Raise(274);
    manager_->SilenceAlert(manager_->GetAlert(1274, 274)->number);
    Raise(275);
    manager_->ClearAlert(1275, 275);
  }
  // The share of the cell's inner pixels (text included) that have the
  // colour, read from the PNG the form's picture was saved to.
  static double CellShare(const TAlarmList& list, TPngImage& png, int col, int row, uint32_t colour) {
    const TRect r = list.Grid->CellRect(col, row);
    const int ox = list.Grid->ClientOrigin.get().x - list.ClientOrigin.get().x;
    const int oy = list.Grid->ClientOrigin.get().y - list.ClientOrigin.get().y;
    int same = 0, all = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x) {
        if (x + ox >= png.Width.get() || y + oy >= png.Height.get()) continue;
        const uint32_t argb = png.Pixel(x + ox, y + oy);
        // 0xAARRGGBB against 0x00BBGGRR.
        const uint32_t bgr = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
        same += bgr == colour;
        ++all;
      }
    return all ? static_cast<double>(same) / all : 0.0;
  }
  std::unique_ptr<TPngImage> RenderPng(const std::string& name) {
    std::unique_ptr<TBitmap> image(list_->GetFormImage());
    EXPECT_TRUE(image);
    if (!image) return nullptr;
    auto png = std::make_unique<TPngImage>();
    png->Assign(image.get());
    const std::string path = (folder_.path() / name).string();
    png->SaveToFile(path);
    auto back = std::make_unique<TPngImage>();
    back->LoadFromFile(path);
    return back;
  }

  testing::TempFolder folder_{"alarmlist"};
  std::unique_ptr<AlarmManager> manager_;
  std::unique_ptr<TAlarmList> list_;
};

TEST_F(TAlarmListTest, RowsNewestFirstWithTimeTextAndState) {
  Settings.time_zone = 6;  // ship time one hour ahead of the clock
  RaiseFiveKinds(true);
  list_->Show();
  ASSERT_EQ(list_->Grid->RowCount, 8);
  EXPECT_EQ(list_->Grid->Cells[0][0].get(), "Time");
  // Newest first: 275 (rectified), 274 (silenced), 263, 526, 264, 525, 1033.
  EXPECT_EQ(list_->alertCopy.front().id, 275);
  EXPECT_EQ(list_->alertCopy.back().id, 1033);
  EXPECT_EQ(list_->Grid->Cells[2][1].get(), "") << "rectified, not yet acknowledged";
  EXPECT_EQ(list_->Grid->Cells[2][2].get(), "Silenced");
  EXPECT_EQ(list_->Grid->Cells[2][3].get(), "Active");
  // Acknowledged alarms and warnings, and a caution (which starts
  // acknowledged), read "Active" while their condition stands: only the
  // row colours tell the acknowledgement.
  for (const auto& [row, status] : {std::pair{4, "Active"}, std::pair{5, "Active"},
                                    std::pair{6, "Active"}, std::pair{7, "Active"}})
    EXPECT_EQ(list_->Grid->Cells[2][row].get(), status) << "row " << row << " id " << list_->alertCopy[row - 1].id;
  EXPECT_EQ(list_->Grid->Cells[1][3].get(), "Lost Sensor Position 1");
  // The design's columns and size; the Status column holds its longest
  // word whole in the list's font.
  EXPECT_EQ(list_->Grid->ColWidths[0], 69);
  EXPECT_EQ(list_->Grid->ColWidths[1], 296);
  EXPECT_EQ(list_->Grid->ColWidths[2], 91);
  EXPECT_EQ(list_->Width.get(), 452);
  TBitmap probe;
  probe.SetSize(8, 8);
  probe.Canvas->Font->Assign(list_->Grid->Font);
  EXPECT_LE(probe.Canvas->TextWidth("Silenced") + 2, 91);
  // Raised at 10:20:34 on the clock; listed without the ship's offset.
  EXPECT_EQ(list_->Grid->Cells[0][3].get(), "10:20:34");
  EXPECT_EQ(list_->Grid->Cells[0][7].get(), "10:20:30");
}

TEST_F(TAlarmListTest, HeightBySevenOrEightRowsOnTheMainWindowsBottomEdge) {
  EXPECT_EQ(AlertListFormHeight(2), 212);
  EXPECT_EQ(AlertListFormHeight(7), 212);
  EXPECT_EQ(AlertListFormHeight(8), 237);
  EXPECT_EQ(AlertListFormHeight(12), 337);
  for (int i = 0; i < 6; ++i) Raise(263 + i == 267 ? 274 : 263 + i);
  list_->Show();
  EXPECT_EQ(list_->Grid->RowCount, 7);
  EXPECT_EQ(list_->Height, 212);
  EXPECT_EQ(list_->Top, 1024 - 212);
  Raise(275);
  list_->RefreshList();
  EXPECT_EQ(list_->Grid->RowCount, 8);
  EXPECT_EQ(list_->Height, 237);
  EXPECT_EQ(list_->Top, 1024 - 237);
}

// The alert column holds the longest alert text whole: it and the window
// widen for it (the window stays against the data panel), up to the
// chart's room; a short list keeps the design's widths.
TEST_F(TAlarmListTest, TheAlertColumnWidensForItsLongestTextWithinTheChart) {
  int arranged = 0;
  AlarmFormsLink.arrangePanels = [&] { ++arranged; };
  struct Case {
    std::string text;
    int chartWidth;
    bool widens;
  };
  const std::string longText = "Sleeping AIS targets hidden (DIST above 10 NM)";
  const Case cases[] = {
      {"Lost Sensor Position 1", 1020, false},
      {longText, 1020, true},
      {longText + longText + longText, 1020, true},  // held to the chart's room
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    list_.reset();
    manager_ = std::make_unique<AlarmManager>();
    AlarmManagerInstance = manager_.get();
    list_ = std::make_unique<TAlarmList>(nullptr);
    AlarmList = list_.get();
    AlarmFormsLink.chartWidth = [&c] { return c.chartWidth; };
    manager_->RaiseAlert(2028, 1028, c.text);
    const int designWidth = list_->Width, designColumn = list_->Grid->ColWidths[1];
    list_->Show();
    ASSERT_EQ(list_->Grid->Cells[1][1].get(), c.text);
    TBitmap probe;
    probe.SetSize(8, 8);
    probe.Canvas->Font->Assign(list_->Grid->Font);
    const int text = probe.Canvas->TextWidth(c.text);
    const int column = list_->Grid->ColWidths[1];
    EXPECT_EQ(list_->Width - designWidth, column - designColumn) << "the window grows with its column";
    EXPECT_LE(list_->Width.get(), c.chartWidth);
    if (!c.widens) {
      EXPECT_EQ(column, designColumn);
    } else if (text + 6 <= c.chartWidth - (designWidth - designColumn)) {
      EXPECT_GE(column, text + 4) << "the text whole in its column";
    } else {
      EXPECT_EQ(list_->Width.get(), c.chartWidth) << "as wide as the chart, no wider";
    }
    list_->Hide();
  }
  EXPECT_GT(arranged, 0);
}

TEST_F(TAlarmListTest, EmptyListShowsOneEmptyRowAndNoAlertIsTouched) {
  list_->Grid->RowCount = 5;
  list_->Grid->Row = 4;
  list_->Show();
  EXPECT_EQ(list_->Grid->RowCount, 2);
  EXPECT_EQ(list_->Grid->Row, 1) << "the current row moved onto the last row";
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list_->Grid->Cells[c][1].get(), "");
  // A click on the empty row or the header names no alert.
  const TRect r = list_->Grid->CellRect(1, 1);
  list_->GridMouseDown(nullptr, mbLeft, TShiftState(), r.Left + 3, r.Top + 3);
  list_->GridMouseDown(nullptr, mbLeft, TShiftState(), 3, 3);
  AlarmManagerInstance = nullptr;  // no manager: still one empty row
  list_->RefreshList();
  EXPECT_EQ(list_->Grid->RowCount, 2);
}

// The five row colours as painted, in day, dusk and night, with 7 alerts
// (form height 237) and with 5 (212); the grid takes entry 11's background.
TEST_F(TAlarmListTest, RowColoursOfTheAlertColourTableRenderedToPng) {
  struct Mode {
    int mode;
    int palette;
    const char* name;
  } modes[] = {{kColourDay, 0, "day"}, {kColourDusk, 3, "dusk"}, {kColourNight, 4, "night"}};
  for (bool twoMore : {true, false}) {
    manager_ = std::make_unique<AlarmManager>();
    AlarmManagerInstance = manager_.get();
    RaiseFiveKinds(twoMore);
    const int height = twoMore ? 237 : 212;
    uint32_t dayAlarm = 0;
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(m.name) + (twoMore ? ", 7 alerts" : ", 5 alerts"));
      const ColourScheme scheme = MakeColourScheme(m.mode, false, PaletteColours(m.palette));
      AlarmFormsLink.alertColour = [&scheme](int entry) {
        return AlertColourPair{scheme.panels[entry].text, scheme.panels[entry].background};
      };
      list_->Hide();
      list_->Show();
      ASSERT_EQ(list_->Height, height);
      auto png = RenderPng(std::string("alert-list-") + m.name + "-" + std::to_string(height) + ".png");
      ASSERT_TRUE(png);
      // Row -> colour table entry, newest first.
      std::vector<int> entries = {0, 2, 9, 10, 11};  // 263, 526, 264, 525, 1033
      if (twoMore) entries.insert(entries.begin(), {0, 0});  // 275 rectified, 274 silenced
      for (size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(AlertListColourEntry(list_->alertCopy[i]), entries[i]) << "row " << row;
        for (int col = 0; col < 3; ++col)
          EXPECT_GT(CellShare(*list_, *png, col, row, scheme.panels[entries[i]].background), 0.5)
              << "row " << row << " column " << col;
      }
      EXPECT_EQ(static_cast<uint32_t>(list_->Grid->Color.get()), scheme.panels[11].background);
      if (m.mode == kColourDay) dayAlarm = scheme.panels[0].background;
      if (m.mode == kColourNight) EXPECT_NE(scheme.panels[0].background, dayAlarm) << "night is not day";
    }
  }
}

TEST_F(TAlarmListTest, ClicksOpenTheAreaPageOrTheInspector) {
  auto dlg = std::make_unique<TAlarmDlg>(nullptr);
  AlarmDlg = dlg.get();
  auto inspector = std::make_unique<TCM93Inspector>(nullptr);
  CM93Inspector = inspector.get();
  Raise(263);
  Raise(257);
  Raise(524);
  list_->Show();  // rows: 524, 257, 263
  auto click = [&](int row) {
    const TRect r = list_->Grid->CellRect(1, row);
    list_->GridMouseDown(nullptr, mbLeft, TShiftState(), r.Left + 3, r.Top + 3);
  };
  click(3);
  EXPECT_FALSE(CM93Inspector->Visible) << "a sensor alert: nothing";
  EXPECT_FALSE(InspectorPickFromAlert);
  dlg->page = 2;
  click(2);
  EXPECT_EQ(dlg->page, 0) << "safety contour: the area page";
  click(1);
  EXPECT_TRUE(CM93Inspector->Visible) << "special area: the inspector";
  EXPECT_TRUE(InspectorPickFromAlert);
  InspectorPickFromAlert = false;
  CM93Inspector = nullptr;
  AlarmDlg = nullptr;
}

}  // namespace
}  // namespace kovren
