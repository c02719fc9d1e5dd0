// The reports window offscreen: the wait and page views, paging by buttons,
// keys and wheel, scaling, the print questions, the save dialog's names,
// the options countdown, the database list and the event texts. The route
// report runs the real generator; the paging cases a script that makes a
// given number of pages.
#include "links/forms/TFormReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "links/ReportManager.h"
#include "platform/gdi/Metafile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TScrollBox.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/util/IniFile.h"
#include "routes/RouteTypes.h"
#include "shell/MainSettingsFile.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"
#include "texts/LanguageSwitch.h"
#include "texts/LngTexts.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

class TFormReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    TReportManager::WaitLimitMs = 60000;
    savedRoute_ = std::make_unique<R_typ>(PrimaryRoute);
    R_typ& r = PrimaryRoute;
    r = R_typ{};
    r.number = 12;
    r.state = 1;
    std::snprintf(r.name, sizeof r.name, "%s", "Harbour approach");
    r.count = 3;
    for (int i = 0; i < 3; ++i) {
      r.wp[i].pos = {deg2nrm(10.5 + 0.1 * i), deg2nrm(59.0 + 0.05 * i)};
      r.wp[i].straight = 3.5f;
      r.wp[i].course = 42.0f;
    }
    r.wp[1].notes = "Pilot boards here";
    ActiveRoute = &PrimaryRoute;
    form_ = std::make_unique<TFormReport>(nullptr);
    FormReport = form_.get();
  }
  void TearDown() override {
    if (form_ && form_->Visible) form_->Hide();
    FormReport = nullptr;
    form_.reset();
    ReportFormLink = ReportFormHooks{};
    PrimaryRoute = *savedRoute_;
    util::SetProgramFolder("");
  }

  // A script in the generator's place making `pages` pages of 100 x 141.
  void FakeGenerator(const char* program, int pages) {
    gdi::EmfRecorder rec(100, 141);
    const uint32_t red = rec.CreateSolidBrush(RGB(200, 0, 0));
    rec.SelectObject(red);
    rec.Rectangle(10, 10, 90, 131);
    ASSERT_TRUE(rec.SaveToFile(folder_.str() + "/template.emf"));
    const std::string folderName = std::string(program) == "KovReportRoute" ? "Route" : "Charts";
    // Written beside and renamed into place: a run still going keeps its file.
    const fs::path script = folder_.path() / program;
    const fs::path written = folder_.path() / (std::string(program) + ".new");
    std::ofstream out(written);
    out << "#!/bin/sh\nd=$(dirname \"$0\")\n"
        << "[ \"$1\" = screen ] || exit 0\n"
        << "mkdir -p \"$d/Temp/" << folderName << "/Screen\"\n"
        << "n=1; while [ $n -le " << pages << " ]; do cp \"$d/template.emf\" \"$d/Temp/" << folderName
        << "/Screen/$(printf page%04d.emf $n)\"; n=$((n+1)); done\n";
    out.close();
    fs::permissions(written, fs::perms::owner_all);
    fs::rename(written, script);
  }

  // Ticks the window's timer until the run's result is shown.
  bool TickUntilDone(int seconds = 20) {
    return testing::PumpUntil(
        [&] {
          form_->OnReportTimer();
          return form_->PageViewShown() || form_->LabelWait->Caption.get() != waitText_;
        },
        static_cast<uint32_t>(seconds * 1000));
  }
  void ShowReport(int type) {
    form_->SetReportType(type);
    form_->Show();
    waitText_ = form_->LabelWait->Caption;
  }

  ::kovren::testing::TempFolder folder_{"kovren-report-form"};
  std::unique_ptr<TFormReport> form_;
  std::unique_ptr<R_typ> savedRoute_;
  std::string waitText_;
};

TEST_F(TFormReportTest, RouteReportShowsTheRealGeneratorsPage) {
#ifndef KOVREN_REPORT_ROUTE
  GTEST_SKIP() << "the route report generator is not built";
#else
  fs::copy_file(KOVREN_REPORT_ROUTE, folder_.path() / "KovReportRoute");
  ShowReport(1);
  EXPECT_FALSE(form_->PageViewShown());
  EXPECT_EQ(waitText_, "Loading, please wait...");
  EXPECT_TRUE(form_->PanelBottomWait->Visible);
  ASSERT_TRUE(TickUntilDone()) << form_->LabelWait->Caption.get();
  ASSERT_TRUE(form_->PageViewShown()) << form_->LabelWait->Caption.get();
  EXPECT_EQ(form_->PageCount(), 1);
  EXPECT_EQ(form_->LabelPageRoute->Caption.get(), "Page 1 of 1");
  EXPECT_FALSE(form_->ButtonNextRoute->Enabled);
  // The page is drawn 9 % wider than the view, cut by the margin each side.
  TBitmap* page = form_->PageBitmap();
  const int box = form_->ScrollBoxPage->Width;
  const int margin = (static_cast<int>(box * 1.09) - box) / 2;
  EXPECT_EQ(form_->PaintBoxPage->Width, page->Width - 2 * margin);
  int drawn = 0;
  for (int y = 0; y < page->Height; y += 3)
    for (int x = 0; x < page->Width; x += 3) drawn += (page->Canvas->Pixels[x][y] & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(drawn, 100);  // the table's text and lines
  // The route record is as it was: the report took its defaults locally.
  EXPECT_EQ(PrimaryRoute.stdSpeed, 0);
#endif
}

TEST_F(TFormReportTest, PagingByButtonsKeysAndWheel) {
  FakeGenerator("KovReportRoute", 3);
  ShowReport(1);
  ASSERT_TRUE(TickUntilDone());
  ASSERT_EQ(form_->PageCount(), 3);
  EXPECT_FALSE(form_->ButtonPrevRoute->Enabled);
  EXPECT_TRUE(form_->ButtonNextRoute->Enabled);
  form_->ButtonNextRoute->Click();
  EXPECT_EQ(form_->CurrentPage(), 2);
  EXPECT_EQ(form_->LabelPageRoute->Caption.get(), "Page 2 of 3");
  WORD key = VK_END;
  form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 3);
  EXPECT_FALSE(form_->ButtonNextRoute->Enabled);
  // Page Down at the bottom of the last page does nothing.
  key = VK_NEXT;
  form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 3);
  key = VK_HOME;
  form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 1);
  EXPECT_EQ(form_->ScrollBoxPage->VertScrollBar->Position, 0);
  // Page Up on page 1 at the top does nothing; with Ctrl no key counts.
  key = VK_PRIOR;
  form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 1);
  key = VK_END;
  form_->FormKeyUp(nullptr, key, TShiftState() << ssCtrl);
  EXPECT_EQ(form_->CurrentPage(), 1);
  // The page is taller than the view: Page Down scrolls, then turns.
  ASSERT_GT(form_->ScrollBoxPage->VertScrollBar->Range, form_->ScrollBoxPage->Height);
  key = VK_NEXT;
  form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 1);
  EXPECT_GT(form_->ScrollBoxPage->VertScrollBar->Position, 0);
  for (int i = 0; i < 10 && form_->CurrentPage() == 1; ++i) form_->FormKeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(form_->CurrentPage(), 2);
  EXPECT_EQ(form_->ScrollBoxPage->VertScrollBar->Position, 0);
  // The wheel over the page scrolls 20 pixels a notch.
  bool handled = false;
  const TPoint over = form_->ScrollBoxPage->ClientToScreen(TPoint{10, 10});
  form_->FormMouseWheel(nullptr, TShiftState(), -120, over, handled);
  EXPECT_EQ(form_->ScrollBoxPage->VertScrollBar->Position, 20);
  form_->FormMouseWheel(nullptr, TShiftState(), 120, over, handled);
  EXPECT_EQ(form_->ScrollBoxPage->VertScrollBar->Position, 0);
  // A new run with fewer pages shows the last of them.
  form_->ButtonNextRoute->Click();
  ASSERT_EQ(form_->CurrentPage(), 3);
  FakeGenerator("KovReportRoute", 2);
  waitText_ = "Loading, please wait...";
  form_->UpdateScreenRoute();
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(form_->PageCount(), 2);
  EXPECT_EQ(form_->CurrentPage(), 2);
  // New colours make the shown report again in them.
  form_->UpdateColors(0x00FFFFFF, 0x00202020, 0x00404040);
  EXPECT_FALSE(form_->PageViewShown());
  EXPECT_EQ(form_->LabelWait->Caption.get(), "Updating, please wait...");
  waitText_ = "Updating, please wait...";
  ASSERT_TRUE(TickUntilDone());
  EXPECT_TRUE(form_->PageViewShown());
  EXPECT_EQ(form_->PageBitmap()->Canvas->Pixels[2][2] & 0xFFFFFF, 0x202020);  // the new background
}

TEST_F(TFormReportTest, PrintAsksOnceUpTo50PagesAndTwiceAbove) {
  for (int pages : {50, 51}) {
    SCOPED_TRACE(pages);
    FakeGenerator("KovReportRoute", pages);
    ShowReport(1);
    ASSERT_TRUE(TickUntilDone(40));
    ASSERT_EQ(form_->PageCount(), pages);
    ScriptedDialogs dialogs;
    dialogs.Answer(IDYES);
    dialogs.Answer(IDNO);
    form_->ButtonPrintClick(nullptr);
    ASSERT_EQ(dialogs.Requests.size(), pages > 50 ? 2u : 1u);
    EXPECT_EQ(dialogs.Requests[0].text, "Print this report?");
    if (pages > 50) {
      EXPECT_EQ(dialogs.Requests[1].text,
                "Warning: This report is 51 pages long.\nAre you sure you want to send it to the printer?");
    }
    ASSERT_TRUE(testing::PumpUntil([&] { return form_->RouteManager().IsReady(); }));
    form_->Hide();
  }
}

TEST_F(TFormReportTest, ChartReportOptionsDatabaseListAndSaveNames) {
  FakeGenerator("KovReportCharts", 1);
  ReportFormLink.databaseNames = [] { return std::vector<std::string>{"ENC", "Professional+", ""}; };
  ReportFormLink.databaseOpen = [](const std::string& n) { return n == "Professional+"; };
  ShowReport(2);
  // The open database is chosen; non-official cells are offered for it.
  EXPECT_EQ(form_->Database(), "Professional+");
  EXPECT_EQ(form_->cmbChartsDB->Items->Count, 2);
  EXPECT_EQ(form_->Caption.get(), "Full ENC update status report for database Professional+");
  ASSERT_TRUE(TickUntilDone());
  ASSERT_TRUE(form_->PageViewShown());
  EXPECT_TRUE(form_->cbChartsNonOfficial->Visible);
  EXPECT_FALSE(form_->cbChartsAllScales->Visible);  // the full report

  // Three quick changes: one run, on the third tick after the last.
  form_->cbChartsNonOfficial->Checked = true;
  form_->OnReportTimer();
  form_->cbChartsAllScales->Checked = false;
  form_->OnReportTimer();
  form_->cbChartsNonOfficial->Checked = false;
  EXPECT_EQ(form_->OptionsCountdown(), 3);
  form_->OnReportTimer();
  form_->OnReportTimer();
  EXPECT_TRUE(form_->PageViewShown());
  form_->OnReportTimer();
  EXPECT_FALSE(form_->PageViewShown());
  EXPECT_EQ(form_->LabelWait->Caption.get(), "Generating ENC update status report, please wait...");
  waitText_ = form_->LabelWait->Caption;
  ASSERT_TRUE(TickUntilDone());
  EXPECT_FALSE(form_->AllScales());

  // The save dialog's proposed names.
  {
    ScriptedDialogs dialogs;
    dialogs.CancelFile();
    form_->ButtonSaveCharts->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].fileName, "Professional full update status.pdf");
    EXPECT_EQ(dialogs.Requests[0].filter, "PDF file (*.pdf)|*.pdf");
  }
  form_->SetRouteFiltered(true);
  EXPECT_EQ(form_->Caption.get(), "Route filtered ENC update status report for database Professional+");
  {
    ScriptedDialogs dialogs;
    dialogs.CancelFile();
    form_->ButtonSaveCharts->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].fileName, "Professional update status.pdf");
  }
  // Choosing ENC hides the non-official box and reports official cells.
  form_->cmbChartsDB->ItemIndex = 0;
  form_->cmbChartsDBChange(nullptr);
  EXPECT_EQ(form_->Database(), "Professional+");  // ENC is not open: the open one stays
  ReportFormLink.databaseOpen = [](const std::string&) { return true; };
  form_->cmbChartsDB->ItemIndex = 0;
  form_->cmbChartsDBChange(nullptr);
  EXPECT_EQ(form_->Database(), "ENC");
  EXPECT_FALSE(form_->cbChartsNonOfficial->Visible);
  EXPECT_TRUE(form_->OfficialOnly());
}

// The chart report's choices are the [Reports] keys: the settings read of
// the start-up gives the window the last database and options, and a
// choice the operator changes is what the settings write stores.
TEST_F(TFormReportTest, ChartReportChoicesAreTheReportsKeys) {
  const Settings_typ saved = Settings;
  SettingsContext.reportFormExists = true;
  std::ofstream(fs::path(folder_.str()) / "Pelagrin.ini")
      << "[Reports]\r\ncharts_report_last_db_name=World\r\ncharts_report_official_only=0\r\n"
         "charts_report_all_scales=0\r\n";
  ASSERT_TRUE(ReadMainSettings(MainSettingsPath()));
  EXPECT_EQ(form_->Database(), "World");
  EXPECT_FALSE(form_->OfficialOnly());
  EXPECT_FALSE(form_->AllScales());

  form_->cbChartsAllScales->Checked = true;
  EXPECT_TRUE(form_->AllScales());
  std::string error;
  ASSERT_TRUE(WriteMainSettingsFile(MainSettingsPath(), &error)) << error;
  const util::TIniFile written(MainSettingsPath());
  EXPECT_EQ(written.ReadString("Reports", "charts_report_all_scales", ""), "1");
  EXPECT_EQ(written.ReadString("Reports", "charts_report_last_db_name", ""), "World");
  SettingsContext.reportFormExists = false;
  Settings = saved;
}

TEST_F(TFormReportTest, EventTexts) {
  // No generator at all: the error event's text in the wait area.
  ShowReport(1);
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(form_->LabelWait->Caption.get(), "Route reporter error: KovReportRoute.exe is missing.");
  EXPECT_TRUE(form_->PanelBottomWait->Visible);
  // A run without pages.
  FakeGenerator("KovReportRoute", 0);
  waitText_ = "Loading, please wait...";
  form_->UpdateScreenRoute();
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(form_->LabelWait->Caption.get(), "No pages generated.");
  // Hidden: a failure comes as a box.
  form_->Hide();
  fs::remove(folder_.path() / "KovReportRoute");
  ScriptedDialogs dialogs;
  std::string error;
  ASSERT_TRUE(form_->SaveToPDF(folder_.str() + "/x.pdf", error)) << error;
  ASSERT_TRUE(testing::PumpUntil([&] {
    form_->OnReportTimer();
    return !dialogs.Requests.empty();
  }));
  EXPECT_EQ(dialogs.Requests[0].caption, "Route Reporter error");
  EXPECT_EQ(dialogs.Requests[0].text, "KovReportRoute.exe is missing.");
}

// The language file's section of the window: the buttons of all three
// bottom panels, the chart options, and the texts the window shows later
// (wait text, page label); the route bar's title is the route report's
// caption, also after the chart report was shown in between.
TEST_F(TFormReportTest, LanguageFileTextsAndTheRouteTitle) {
  const std::string lng = folder_.str() + "/norsk.lng";
  std::ofstream(lng) << "[FormReport]\n1=Lukk\n2=Lagre\n3=Skriv ut\n4=ENC-status\n5=Base\n6=Alle skalaer\n"
                        "7=Uoffisielle\n8=Side %d av %d\n9=Laster %s %n %x...\n15=Utskrift\n"
                        "16=Skrive ut?|Sikker?\n";
  const util::TIniFile file(lng);
  LngContext context;
  context.findForm = [this](const std::string& name) -> TComponent* {
    return name == "FormReport" ? form_.get() : nullptr;
  };
  ApplyLanguageRows(file, LanguageTable(), context);
  for (TButton* b : {form_->ButtonCloseRoute, form_->ButtonCloseCharts, form_->ButtonCloseWait})
    EXPECT_EQ(b->Caption.get(), "Lukk");
  EXPECT_EQ(form_->ButtonSaveCharts->Caption.get(), "Lagre");
  EXPECT_EQ(form_->ButtonPrintRoute->Caption.get(), "Skriv ut");
  EXPECT_EQ(form_->ButtonChartReport->Caption.get(), "ENC-status");
  EXPECT_EQ(form_->LabelDBCharts->Caption.get(), "Base");
  EXPECT_EQ(form_->cbChartsNonOfficial->Caption.get(), "Uoffisielle");
  // The page buttons keep their glyphs.
  EXPECT_EQ(form_->ButtonPrevRoute->Caption.get(), "3");
  EXPECT_EQ(form_->ButtonNextCharts->Caption.get(), "4");

  FakeGenerator("KovReportRoute", 3);
  form_->SetRouteTitle("North /--/ South");
  ShowReport(1);
  // A text without values is shown as the file has it.
  EXPECT_EQ(waitText_, "Laster %s %n %x...");
  EXPECT_EQ(form_->Caption.get(), "North /--/ South");
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(form_->LabelPageRoute->Caption.get(), "Side 1 av 3");
  form_->ButtonChartReportClick(nullptr);
  EXPECT_NE(form_->Caption.get(), "North /--/ South");
  form_->SetReportType(1);
  EXPECT_EQ(form_->Caption.get(), "North /--/ South");
  // The print question in the file's words, its "|" a line break.
  ASSERT_TRUE(TickUntilDone());
  {
    ScriptedDialogs dialogs;
    dialogs.Answer(IDNO);
    form_->ButtonPrintClick(nullptr);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text, "Skrive ut?\nSikker?");
    EXPECT_EQ(dialogs.Requests[0].caption, "Utskrift");
  }

  for (const char* name : {"pageOf", "loading", "updating", "printing", "savingPdf", "generating", "noPages",
                           "printCaption", "printQuestion"})
    SetLngKeptText("FormReport", name, "");
}

// The page buttons draw the triangles of their symbol face, not the digits
// of their captions: Prev's ink is Next's mirrored left to right (a "3" is
// no mirrored "4").
TEST_F(TFormReportTest, PageButtonsDrawMirroredTriangles) {
  FakeGenerator("KovReportRoute", 3);
  ShowReport(1);
  ASSERT_TRUE(TickUntilDone());
  form_->ButtonNextRoute->Click();  // page 2 of 3: both buttons enabled
  ASSERT_TRUE(form_->ButtonPrevRoute->Enabled && form_->ButtonNextRoute->Enabled);
  vcl::Application->ProcessMessages();
  std::unique_ptr<TBitmap> image(form_->GetFormImage());
  ASSERT_TRUE(image && image->Width > 0);
  const TPoint origin = form_->ClientOrigin;
  // Dark ink of a button's face, as rows of booleans.
  auto ink = [&](TButton* b) {
    const TPoint at = b->ClientToScreen(TPoint(0, 0));
    const int left = at.x - origin.x, top = at.y - origin.y;
    std::vector<std::vector<bool>> rows(static_cast<size_t>(b->Height.get()),
                                        std::vector<bool>(static_cast<size_t>(b->Width.get())));
    for (int y = 3; y + 3 < b->Height; ++y)
      for (int x = 3; x + 3 < b->Width; ++x) {
        const uint32_t p = static_cast<const uint32_t*>(image->ScanLine[top + y])[left + x];
        const int luminance = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = luminance < 300;
      }
    return rows;
  };
  const auto prev = ink(form_->ButtonPrevRoute), next = ink(form_->ButtonNextRoute);
  ASSERT_EQ(prev.size(), next.size());
  int inked = 0, mismatched = 0;
  for (size_t y = 0; y < prev.size(); ++y) {
    const size_t w = prev[y].size();
    for (size_t x = 0; x < w; ++x) {
      inked += prev[y][x];
      // One pixel of slack for a glyph centred on a half pixel.
      const bool mirrored = next[y][w - 1 - x] || (x > 0 && next[y][w - x]) || (x + 1 < w && next[y][w - 2 - x]);
      mismatched += prev[y][x] && !mirrored;
    }
  }
  EXPECT_GT(inked, 20) << "the button shows no glyph";
  EXPECT_LT(mismatched, inked / 10) << mismatched << " of " << inked << " ink pixels have no mirror image";
}

}  // namespace
}  // namespace kovren
