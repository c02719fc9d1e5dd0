// The network input window as a form: its pages rendered offscreen (the
// owner-drawn grid of the available data with its tints), the capture
// messages reaching the engine through the window's handle, the pages
// switching with their Show and Hide work, the 100 ms timer of the rejected
// lines, and the save dialog answered by a script.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/TManage450Win.h"
#include "sensors/tests/FormTestSupport.h"
#include "sensors/tests/Iec450TestSupport.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;
using iec450::NetworkInputPage;
using iec450::testing::Datagram;
using iec450::testing::Tagged;
using kovren::testing::ExpectCells;
using kovren::testing::FormImage;
using vcl::test::PumpUntil;

class Manage450WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    util::SetProgramFolder(folder.str());
    iec450::ResetCaptureLibraryForTest();
    Settings = Settings_typ{};
    StartupComplete = true;
    TManage450Win::Variant = {};
    TManage450Win::Variant.engine.publishReceiver = false;
    TManage450Win::Variant.engine.settings = [] {
      return iec450::NetworkInputSettings{"EI0001", "203.0.113.1", ""};
    };
    kovren::testing::MainWindow();
  }
  void TearDown() override {
    form.reset();
    Application->ProcessMessages();
    TManage450Win::Variant = {};
    iec450::SetCaptureApiSourceForTest(nullptr);
    iec450::ResetCaptureLibraryForTest();
    util::SetProgramFolder("");
    Settings = Settings_typ{};
    StartupComplete = false;
  }
  // The window; its one-second timer is stopped so that the test steps
  // the ticks.
  void Make() {
    form = std::make_unique<TManage450Win>(nullptr);
    form->Engine().SetTimerEnabled(false);
    ASSERT_FALSE(form->Timer1Sec->Enabled);
  }
  void Tick() { form->Timer1SecTimer(form->Timer1Sec); }
  // The capture thread's "input open", posted to the window.
  void Connect() {
    win::PostMessage(form->Handle, iec450::WM_CAP_OPENED, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return form->Engine().Connected(); }));
  }
  void Feed(const std::string& payload, int32_t port = 60004) {
    iec450::testing::ParseText(form->Receiver(), payload, port);
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  kovren::testing::TempFolder folder{"kovren-450win"};
  std::unique_ptr<TManage450Win> form;
};

TEST_F(Manage450WinTest, StatusPageFollowsTheEngineAndItsMessages) {
  Settings.sensor[1].iecPort = 60004;
  std::snprintf(Settings.sensor[1].iecSfi, 7, "GP0001");
  form = std::make_unique<TManage450Win>(nullptr);
  // With the capture library the engine switches the window's timer on.
  EXPECT_TRUE(form->Timer1Sec->Enabled);
  form->Engine().SetTimerEnabled(false);
  EXPECT_FALSE(form->Timer1Sec->Enabled);
  EXPECT_EQ(form->Caption.get(), "IEC 61162-450 network utilities");
  EXPECT_EQ(form->ClientWidth, 1105);
  EXPECT_EQ(form->ClientHeight, 253);
  EXPECT_EQ(form->PanelStatus->Caption.get(), " Starting up...");
  // The main program shows Status, Logs and Rejected data.
  EXPECT_TRUE(form->TabSheetStatus->TabVisible);
  EXPECT_FALSE(form->TabSheetScan->TabVisible);
  EXPECT_FALSE(form->TabSheetTools->TabVisible);
  EXPECT_EQ(form->TabSheetRejected->TabIndex, 2);

  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(form->PageControlMain->ActivePage.get(), form->TabSheetStatus);
  EXPECT_EQ(form->lbProcessed->Caption.get(), "");  // rates reset by the page's Show
  // At the main window's bottom-left corner.
  TForm* main = kovren::testing::MainWindow();
  EXPECT_EQ(form->Left, main->Left);
  EXPECT_EQ(form->Top + form->Height, main->Top + main->Height);

  Tick();
  EXPECT_EQ(form->PanelStatus->Caption.get(), " Config loaded");
  EXPECT_EQ(form->Engine().QueueCount(), 1);
  Connect();
  EXPECT_EQ(form->PanelStatus->Caption.get(), " Input connected");
  Tick();
  EXPECT_EQ(form->PanelStatus->Caption.get(), " Ready");
  EXPECT_EQ(form->lbProcessed->Caption.get(), "");  // the first sample takes the totals only
  for (int i = 0; i < 3; ++i) Feed(Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")}));
  Feed(Datagram({Tagged("s:ZZ0001,n:1", "$GPTXT,01,01,,A")}));
  Feed("UdPbC");
  Feed(Datagram({"\\s:GP0001*00\\$X"}));
  Tick();
  EXPECT_EQ(form->lbProcessed->Caption.get(), "3");
  EXPECT_EQ(form->lbIgnored->Caption.get(), "2");
  EXPECT_EQ(form->lbUdpHeaderErrors->Caption.get(), "1");
  EXPECT_EQ(form->lbTagChecksumErrors->Caption.get(), "1");
  EXPECT_EQ(form->lbUdpChecksumErrors->Caption.get(), "0");
  EXPECT_EQ(form->lbNmeaChecksumErrors->Hint.get(), "Lines with wrong or missing NMEA checksums");
  FormImage img(form.get(), "Manage450Win-status");
  EXPECT_EQ(img.Width(), 1105);
  // The status panel's text is drawn.
  EXPECT_TRUE(img.Holds(form->PanelStatus, TRect(0, 0, 120, 25), ColorToRGB(clWindowText)));

  form->ButtonReset->Click();
  EXPECT_EQ(form->lbProcessed->Caption.get(), "");
  EXPECT_EQ(form->lbIgnored->Caption.get(), "");
  EXPECT_EQ(form->lbUdpHeaderErrors->Caption.get(), "0");

  // Other messages still reach the form: another program's WM_CLOSE hides it.
  win::PostMessage(form->Handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([this] { return !form->Visible; }));
}

TEST_F(Manage450WinTest, WithoutTheCaptureLibraryTheStatusPageSaysSo) {
  const iec450::PcapApi none;
  iec450::SetCaptureApiSourceForTest(&none);
  form = std::make_unique<TManage450Win>(nullptr);
  EXPECT_FALSE(form->Timer1Sec->Enabled);
  form->Show();
  EXPECT_EQ(form->PanelStatus->Caption.get(), " WinPCap is required, please install.");
}

// The setup program's window: all tabs, centred, and with no queue it opens
// on the owner-drawn grid of the streams seen, tinted by data category.
TEST_F(Manage450WinTest, AvailableDataGridIsOwnerDrawnWithTints) {
  int configureCalls = 0;
  TManage450Win::Variant.setup = true;
  TManage450Win::Variant.engine.waitForStartup = false;
  TManage450Win::Variant.engine.timerEnabledAtStart = false;
  TManage450Win::Variant.engine.filterAllGroups = true;
  TManage450Win::Variant.configureNetworks = [&] { ++configureCalls; };
  form = std::make_unique<TManage450Win>(nullptr);
  EXPECT_FALSE(form->Timer1Sec->Enabled);  // Setup switches it on itself
  EXPECT_TRUE(form->TabSheetScan->TabVisible);
  EXPECT_TRUE(form->TabSheetTools->TabVisible);

  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(form->Left, (Screen->Width - form->Width) / 2);
  EXPECT_EQ(form->PageControlMain->ActivePage.get(), form->TabSheetScan);
  EXPECT_TRUE(form->Receiver().MonitorAll());
  EXPECT_EQ(form->sgScan->Cells[4][1], "Reconfiguring receiver, please wait...");
  const int last = form->sgScan->ClientWidth - 38 - 54 - 28 - 58 - 5;
  EXPECT_EQ(form->sgScan->ColWidths[4], last);

  Tick();
  Connect();
  Feed(Datagram({Tagged("s:BB0001,n:1", "$HEHDT,1.0,T")}), 60004);
  Feed(Datagram({Tagged("s:AA0001,n:1", "$GPGGA,,,,,,0,,,,,,,,")}), 60004);
  Feed(Datagram({Tagged("s:CC0001,n:1", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0")}), 60002);
  Tick();  // "Ready", and the shown grid refreshes
  TStringGrid* g = form->sgScan;
  ASSERT_EQ(g->RowCount, 4);
  ExpectCells(g, {{0, 0, "Grp"},
                  {4, 0, "Latest data"},
                  {1, 1, "CC0001"},
                  {1, 2, "AA0001"},
                  {0, 2, "NAVD"},
                  {3, 3, "HDT"}});

  auto tint = [&](int row) {
    auto c = iec450::NetworkInputPages::RowColourOf(form->Pages().scanRows.at(static_cast<size_t>(row)).category);
    return c ? RGB(c->r, c->g, c->b) : ColorToRGB(clWindow);
  };
  {
    FormImage img(form.get(), "Manage450Win-scan");
    auto inside = [&](int col, int row) {
      const TRect r = g->CellRect(col, row);
      return img.At(g, r.Right - 3, r.Top + 2);
    };
    EXPECT_EQ(inside(2, 0), ColorToRGB(g->FixedColor));
    EXPECT_EQ(inside(2, 1), ColorToRGB(clHighlight));  // the selected row
    EXPECT_EQ(inside(2, 2), RGB(255, 225, 225));        // GGA: category 1
    EXPECT_EQ(inside(4, 2), RGB(255, 225, 225));
    EXPECT_EQ(inside(2, 3), tint(3));
    // The texts: highlight text on the selected row, the grid's font
    // colour elsewhere, 4 pixels in from the cell's left edge.
    const TRect r1 = g->CellRect(1, 1), r2 = g->CellRect(1, 2);
    EXPECT_TRUE(img.Holds(g, TRect(r1.Left + 4, r1.Top, r1.Right, r1.Bottom), ColorToRGB(clHighlightText)));
    EXPECT_TRUE(img.Holds(g, TRect(r2.Left + 4, r2.Top, r2.Right, r2.Bottom), ColorToRGB(g->Font->Color)));
    EXPECT_FALSE(img.Holds(g, TRect(r2.Left, r2.Top, r2.Left + 3, r2.Bottom), ColorToRGB(g->Font->Color)));
  }

  // A click on the "Source" title sorts by source id; the tints follow
  // their rows.
  TRect title = g->CellRect(1, 0);
  g->DoMouseDown(mbLeft, TShiftState() << ssLeft, title.Left + 5, title.Top + 5);
  EXPECT_EQ(g->Cells[1][1], "AA0001");
  EXPECT_EQ(g->Cells[1][3], "CC0001");
  {
    FormImage img(form.get(), "Manage450Win-scan-sorted");
    const TRect r = g->CellRect(2, 3);
    EXPECT_EQ(img.At(g, r.Right - 3, r.Top + 2), RGB(255, 225, 255));  // VDM: category 4
  }
  g->DoMouseDown(mbLeft, TShiftState() << ssLeft, title.Left + 5, title.Top + 5);
  EXPECT_EQ(g->Cells[1][1], "CC0001");

  form->PageControlMain->ActivePage = form->TabSheetTools;
  EXPECT_FALSE(form->Receiver().MonitorAll());  // the grid's page was left
  EXPECT_EQ(form->PanelStatusTools->Caption.get(), form->PanelStatus->Caption.get());
  form->ButtonConfigureNet->Click();
  EXPECT_EQ(configureCalls, 1);
}

// In the setup program a second click on the selected data row hands
// that stream's port, source and formatter to Setup; the first click and a
// header click do not.
TEST_F(Manage450WinTest, ASecondClickOnADataRowAssignsItsStreamInSetup) {
  std::vector<std::string> assigned;
  TManage450Win::Variant.setup = true;
  TManage450Win::Variant.engine.waitForStartup = false;
  TManage450Win::Variant.engine.timerEnabledAtStart = false;
  TManage450Win::Variant.assignNetworkSource = [&](uint16_t port, const std::string& sfi, const std::string& f) {
    assigned.push_back(std::to_string(port) + " " + sfi + " " + f);
  };
  form = std::make_unique<TManage450Win>(nullptr);
  form->Show();
  Application->ProcessMessages();
  Tick();
  Connect();
  Feed(Datagram({Tagged("s:BB0001,n:1", "$HEHDT,1.0,T")}), 60004);
  Feed(Datagram({Tagged("s:AA0001,n:1", "$GPGGA,,,,,,0,,,,,,,,")}), 60003);
  Tick();
  TStringGrid* g = form->sgScan;
  ASSERT_EQ(g->RowCount, 3);
  auto click = [&](int col, int row) {
    const TRect r = g->CellRect(col, row);
    g->DoMouseDown(mbLeft, TShiftState() << ssLeft, r.Left + 5, r.Top + 5);
  };
  click(1, 0);  // sorted by source
  ASSERT_EQ(g->Cells[1][1], "AA0001");
  click(2, 1);
  EXPECT_TRUE(assigned.empty()) << "header clicks and a first click";
  click(3, 1);
  ASSERT_EQ(assigned.size(), 1u);
  // The click on the header sorted by source: row 1 is AA0001's stream.
  EXPECT_EQ(assigned[0], "60003 AA0001 GGA");
  click(3, 2);
  EXPECT_EQ(assigned.size(), 1u) << "another row is a first click";
  click(0, 2);
  ASSERT_EQ(assigned.size(), 2u);
  EXPECT_EQ(assigned[1], "60004 BB0001 HDT");
}

TEST_F(Manage450WinTest, RejectedLinesArriveByTheTimerPauseAndAreSaved) {
  Make();
  form->Show();
  EXPECT_FALSE(form->Timer100ms->Enabled);
  EXPECT_TRUE(form->RejectedPause->Checked);
  form->PageControlMain->ActivePage = form->TabSheetRejected;
  EXPECT_TRUE(form->Timer100ms->Enabled);
  EXPECT_FALSE(form->RejectedPause->Checked);
  EXPECT_TRUE(form->Receiver().LogRejected());
  EXPECT_EQ(form->MemoOutput->PopupMenu.get(), form->PopupMenuRejected);

  Feed(std::string("UdPbX\t\xB0", 7) + "\r\n");
  ASSERT_TRUE(PumpUntil([this] { return form->MemoOutput->Lines->Count == 2; }));
  EXPECT_EQ(std::string(form->MemoOutput->Lines->Strings[0]), "NAVD (60004), UDP header error:");
  EXPECT_EQ(std::string(form->MemoOutput->Lines->Strings[1]), "UdPbX..");
  {
    FormImage img(form.get(), "Manage450Win-rejected");
    EXPECT_TRUE(img.HoldsNear(form->MemoOutput, TRect(2, 2, 300, 40), ColorToRGB(clWindowText), 96))
        << "no text in the memo";
  }

  // "&Save to file...": pauses, asks for the name, adds ".txt".
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile((folder / "rejected").string());
    form->RejectedSave->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.Requests[0].caption, "Save rejected data to file");
    EXPECT_EQ(dialogs.Requests[0].filter, "Text file (*.txt)|*.txt");
    EXPECT_EQ(FileText((folder / "rejected.txt").string()), "NAVD (60004), UDP header error:\r\nUdPbX..\r\n");
    EXPECT_TRUE(form->RejectedPause->Checked);
    EXPECT_FALSE(form->Timer100ms->Enabled);
    EXPECT_FALSE(form->Receiver().LogRejected());
    dialogs.CancelFile();
    form->RejectedSave->Click();
    EXPECT_EQ(dialogs.Requests.size(), 2u);
  }
  form->RejectedClear->Click();
  EXPECT_EQ(form->MemoOutput->Lines->Count, 0);
  {
    ScriptedDialogs dialogs;  // an empty memo asks for no file
    form->RejectedSave->Click();
    EXPECT_TRUE(dialogs.Requests.empty());
  }

  // Resumed, the 2049th line pauses the page by itself.
  form->RejectedPause->Click();
  EXPECT_TRUE(form->Timer100ms->Enabled);
  for (int i = 0; i < 1100; ++i) Feed("x");
  ASSERT_TRUE(PumpUntil([this] { return form->RejectedPause->Checked.get(); }));
  EXPECT_EQ(form->MemoOutput->Lines->Count, 2049);
  EXPECT_FALSE(form->Timer100ms->Enabled);
  form->RejectedPause->Click();  // resuming clears the overfull memo
  EXPECT_EQ(form->MemoOutput->Lines->Count, 0);

  // Leaving the page pauses it; the Logs page loads the log file and
  // follows each logged status.
  form->PageControlMain->ActivePage = form->TabSheetLog;
  EXPECT_TRUE(form->RejectedPause->Checked);
  EXPECT_FALSE(form->Receiver().LogRejected());
  ASSERT_EQ(form->MemoLog->Lines->Count, 1);
  EXPECT_EQ(std::string(form->MemoLog->Lines->Strings[0]), "No logged events");
  form->SetStatus("First", true);
  form->SetStatus("Second", true);
  ASSERT_EQ(form->MemoLog->Lines->Count, 2);
  EXPECT_NE(std::string(form->MemoLog->Lines->Strings[1]).find(" Second"), std::string::npos);
  FormImage(form.get(), "Manage450Win-logs");

  // Hiding the window runs the active page's Hide; showing it again its
  // Show, once.
  form->PageControlMain->ActivePage = form->TabSheetRejected;
  form->Hide();
  EXPECT_FALSE(form->Receiver().LogRejected());
  form->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(form->Receiver().LogRejected());
  EXPECT_TRUE(form->Timer100ms->Enabled);
}

TEST_F(Manage450WinTest, FileLogButtonAsksForTheCaptureFile) {
  Make();
  form->Show();
  form->PageControlMain->ActivePage = form->TabSheetTools;
  ScriptedDialogs dialogs;
  dialogs.CancelFile();
  form->sbFileLog->Down = true;
  form->sbFileLog->Click();
  EXPECT_FALSE(form->sbFileLog->Down);  // cancelled: up again
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Log network activity to file");
  EXPECT_EQ(dialogs.Requests[0].filter, "PCAP file (*.pcap)|*.pcap");

  // Confirmed: the input reopens over all groups with the capture file
  // (asked of the capture thread, so no failed open).
  dialogs.AnswerFile((folder / "trace.PCAP").string());
  form->sbFileLog->Down = true;
  form->sbFileLog->Click();
  EXPECT_TRUE(form->sbFileLog->Down);
  EXPECT_TRUE(form->Pages().fileLogDown);
  EXPECT_EQ(form->Engine().FailedOpens(), 0);
  FormImage(form.get(), "Manage450Win-tools");
  // The engine releases the button when the 60 seconds are over.
  static_cast<iec450::NetworkInputView&>(form->Pages()).ReleaseFileLogButton();
  EXPECT_FALSE(form->sbFileLog->Down);

  // Released by hand: reopened without the file, which with no queue is
  // refused.
  form->sbFileLog->Down = false;
  form->sbFileLog->Click();
  EXPECT_FALSE(form->Pages().fileLogDown);
  EXPECT_EQ(form->Engine().FailedOpens(), 1);
  EXPECT_EQ(form->PanelStatusTools->Caption.get(), " Configure a sensor for SF input fully to start reception");
}

}  // namespace
}  // namespace kovren
