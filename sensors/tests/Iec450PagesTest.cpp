// The pages of the network input window without their widgets: rates and
// counters, the log page, the available-data grid with its sorting and
// tints, the rejected lines with their pause, and the file name rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/NetworkInputPages.h"
#include "sensors/tests/Iec450TestSupport.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren::iec450 {
namespace {

namespace fs = std::filesystem;
using testing::Datagram;
using testing::Tagged;

class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/kovren-pages-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    util::SetProgramFolder(folder_);
    ResetCaptureLibraryForTest();
    Settings = Settings_typ{};
    StartupComplete = true;
  }
  void TearDown() override {
    engine.reset();
    util::MainThread::Drain();
    ResetCaptureLibraryForTest();
    util::SetProgramFolder("");
    Settings = Settings_typ{};
    StartupComplete = false;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Make(bool setup = false) {
    pages = std::make_unique<NetworkInputPages>(setup);
    NetworkInputVariant v;
    v.publishReceiver = false;
    v.settings = [] { return NetworkInputSettings{"EI0001", "203.0.113.1", ""}; };
    engine = std::make_unique<NetworkInputManager>(v, pages.get());
    engine->SetTimerEnabled(false);
    pages->SetEngine(engine.get());
  }
  // The window shown on `page`.
  void ShowPage(NetworkInputPage page) {
    pages->visible = true;
    pages->activePage = page;
    pages->PageShown(page);
  }
  void Feed(const std::string& payload, int32_t port = 60004, bool checksumError = false) {
    testing::ParseText(engine->Receiver(), payload, port, 0, checksumError);
  }
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> out;
    for (size_t r = 1; r < pages->scanRows.size(); ++r) out.push_back(pages->scanRows[r].cells[c]);
    return out;
  }

  std::unique_ptr<NetworkInputPages> pages;
  std::unique_ptr<NetworkInputManager> engine;
  std::string folder_;
};

TEST_F(PagesTest, RatesNeedTwoSamples) {
  Make();
  Settings.sensor[1].iecPort = 60004;
  std::snprintf(Settings.sensor[1].iecSfi, 7, "GP0001");
  engine->Timer1SecTimer();  // builds the queue
  pages->visible = true;
  pages->PageShown(NetworkInputPage::Status);
  EXPECT_EQ(pages->processedRate, "");
  for (int i = 0; i < 4; ++i) Feed(Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")}));
  Feed(Datagram({Tagged("s:ZZ0001,n:1", "$GPTXT,01,01,,A")}));
  pages->RefreshStatusCounters(true);  // first sample: totals only
  EXPECT_EQ(pages->processedRate, "");
  for (int i = 0; i < 3; ++i) Feed(Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")}));
  Feed("UdPbC");
  Feed(Datagram({"\\s:GP0001*00\\$X"}));
  pages->RefreshStatusCounters(true);
  // The datagram whose only tag block is bad matched no queue: ignored.
  EXPECT_EQ(pages->processedRate, "3");
  EXPECT_EQ(pages->ignoredRate, "1");
  pages->RefreshStatusCounters(true);
  EXPECT_EQ(pages->processedRate, "2");  // (3 + 0) / 2, "%.0f"
  EXPECT_EQ(pages->ignoredRate, "0");    // (1 + 0) / 2
  EXPECT_EQ(pages->counterLabels[kUdpHeaderError], "1");
  EXPECT_EQ(pages->counterLabels[kTagChecksumError], "1");
  // Reset: both rate labels empty; a total that went down adds no sample.
  pages->ButtonResetClick();
  EXPECT_EQ(pages->processedRate, "");
  EXPECT_EQ(pages->counterLabels[kUdpHeaderError], "0");
  pages->RefreshStatusCounters(true);
  EXPECT_EQ(pages->processedRate, "");
  pages->RefreshStatusCounters(true);
  EXPECT_EQ(pages->processedRate, "0");
}

TEST_F(PagesTest, MissingLibraryIsSaid) {
  const PcapApi none;
  SetCaptureApiSourceForTest(&none);
  Make();
  pages->PageShown(NetworkInputPage::Status);
  EXPECT_EQ(pages->statusPanel, " WinPCap is required, please install.");
  pages->RefreshAvailableData();
  EXPECT_EQ(pages->scanRows.at(1).cells[4], "WinPCap is required, please install.");
  SetCaptureApiSourceForTest(nullptr);
}

TEST_F(PagesTest, LogsPage) {
  Make();
  pages->TabSheetLogShow();
  EXPECT_EQ(pages->logMemo, std::vector<std::string>{"No logged events"});
  pages->visible = true;
  pages->activePage = NetworkInputPage::Logs;
  engine->SetStatus("First", true);
  engine->SetStatus("Second", true);
  ASSERT_EQ(pages->logMemo.size(), 2u);
  EXPECT_NE(pages->logMemo[1].find(" Second"), std::string::npos);
}

TEST_F(PagesTest, AvailableDataSortsByHeaderClicks) {
  Make();
  ShowPage(NetworkInputPage::AvailableData);
  EXPECT_TRUE(engine->Receiver().MonitorAll());
  EXPECT_FALSE(engine->ConfigLoaded());  // reconfigured
  ASSERT_EQ(pages->scanRows.size(), 2u);
  EXPECT_EQ(pages->scanRows[0].cells[4], "Latest data");
  EXPECT_EQ(pages->scanRows[1].cells[4], "Reconfiguring receiver, please wait...");

  Feed(Datagram({Tagged("s:BB0001,n:1", "$HEHDT,1.0,T")}), 60004);
  Feed(Datagram({Tagged("s:AA0001,n:1", "$GPGGA,,,,,,0,,,,,,,,")}), 60004);
  Feed(Datagram({Tagged("s:CC0001,n:1", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0")}), 60002);
  pages->RefreshAvailableData();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"TGTD", "NAVD", "NAVD"}));  // key order
  EXPECT_EQ(Column(1), (std::vector<std::string>{"CC0001", "AA0001", "BB0001"}));
  EXPECT_EQ(pages->scanRows[2].cells[4], testing::Sentence("$GPGGA,,,,,,0,,,,,,,,"));
  EXPECT_EQ(pages->scanRows[1].category, 4);
  EXPECT_EQ(pages->scanRows[2].category, 1);

  pages->ScanMouseDown(1, 0);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"AA0001", "BB0001", "CC0001"}));
  pages->ScanMouseDown(1, 0);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"CC0001", "BB0001", "AA0001"}));
  pages->ScanMouseDown(2, 0);  // talker number ascending: AI 3, GP 23, HE 27
  EXPECT_EQ(Column(2), (std::vector<std::string>{"AI", "GP", "HE"}));
  pages->ScanMouseDown(4, 0);  // "Latest data" does not sort
  pages->ScanMouseDown(1, 2);  // nor does a data row
  EXPECT_EQ(Column(2), (std::vector<std::string>{"AI", "GP", "HE"}));
  EXPECT_EQ(pages->lastClickedRow, 2);
  pages->ScanMouseDown(3, 0);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"GGA", "HDT", "VDM"}));

  pages->PageHidden(NetworkInputPage::AvailableData);
  EXPECT_FALSE(engine->Receiver().MonitorAll());
}

TEST_F(PagesTest, WaitingForActivityOnceReady) {
  Make();
  engine->Timer1SecTimer();
  win::PostMessage(engine->Handle(), WM_CAP_OPENED, 0, 0);
  util::MainThread::Drain();
  engine->Timer1SecTimer();
  ASSERT_TRUE(engine->Ready());
  pages->RefreshAvailableData();
  EXPECT_EQ(pages->scanRows.at(1).cells[4], "Waiting for network activity...");
}

TEST_F(PagesTest, RowTints) {
  EXPECT_FALSE(NetworkInputPages::RowColourOf(0).has_value());
  EXPECT_FALSE(NetworkInputPages::RowColourOf(10).has_value());
  EXPECT_EQ(*NetworkInputPages::RowColourOf(1), (RowColour{255, 225, 225}));
  EXPECT_EQ(*NetworkInputPages::RowColourOf(5), (RowColour{225, 255, 225}));
  EXPECT_EQ(*NetworkInputPages::RowColourOf(9), (RowColour{240, 225, 255}));
}

TEST_F(PagesTest, RejectedLinesAreShownCleanedAndPauseAtTheLimit) {
  Make();
  ShowPage(NetworkInputPage::RejectedData);
  EXPECT_TRUE(engine->Receiver().LogRejected());
  EXPECT_TRUE(pages->timer100msEnabled);
  EXPECT_FALSE(pages->rejectedPaused);

  Feed(std::string("UdPbX\t\xB0", 7) + "\r\n");
  pages->Timer100msTimer();
  ASSERT_EQ(pages->rejectedMemo.size(), 2u);
  EXPECT_EQ(pages->rejectedMemo[0], "NAVD (60004), UDP header error:");
  EXPECT_EQ(pages->rejectedMemo[1], "UdPbX..");  // TAB and 0xB0 shown as '.', CR LF end removed

  for (int i = 0; i < 1100; ++i) Feed("x");
  pages->Timer100msTimer();
  EXPECT_EQ(pages->rejectedMemo.size(), NetworkInputPages::kMaxMemoLines + 1);
  EXPECT_TRUE(pages->rejectedPaused);  // paused by itself, "&Pause" ticked
  EXPECT_FALSE(pages->timer100msEnabled);
  EXPECT_FALSE(engine->Receiver().LogRejected());
  pages->RejectedPauseClick();  // resuming clears the overfull memo
  EXPECT_TRUE(pages->rejectedMemo.empty());
  EXPECT_TRUE(engine->Receiver().LogRejected());

  pages->PageHidden(NetworkInputPage::RejectedData);
  EXPECT_TRUE(pages->rejectedPaused);
  EXPECT_FALSE(engine->Receiver().LogRejected());
}

TEST_F(PagesTest, SavingRejectedLines) {
  Make();
  pages->rejectedMemo = {"a", "b"};
  pages->rejectedPaused = false;
  ASSERT_TRUE(pages->RejectedSave(folder_ + "/rejected"));
  EXPECT_TRUE(pages->rejectedPaused);
  std::ifstream in(folder_ + "/rejected.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "a\r\nb\r\n");
  EXPECT_EQ(NetworkInputPages::RejectedFileName("x.log"), "x.log");
  EXPECT_EQ(NetworkInputPages::RejectedFileName("x"), "x.txt");
  pages->rejectedMemo.clear();
  EXPECT_FALSE(pages->RejectedSave(folder_ + "/empty"));
}

TEST_F(PagesTest, CaptureFileNames) {
  EXPECT_EQ(NetworkInputPages::CaptureFileName("TRACE.PCAP"), "TRACE.PCAP");
  EXPECT_EQ(NetworkInputPages::CaptureFileName("trace"), "trace.pcap");
  EXPECT_EQ(NetworkInputPages::CaptureFileName("trace.cap"), "trace.cap.pcap");
  EXPECT_EQ(NetworkInputPages::CaptureFileName("pcap"), "pcap.pcap");
  EXPECT_EQ(NetworkInputPages::CaptureFileName(".pcap"), ".pcap");
}

TEST_F(PagesTest, FileLogButton) {
  Make();
  pages->FileLogClick(true, "");  // dialog cancelled
  EXPECT_FALSE(pages->fileLogDown);
  // Logging captures all groups, so even without a queue the input is
  // asked to open (the outcome comes later from the capture thread).
  pages->FileLogClick(true, folder_ + "/trace");
  EXPECT_TRUE(pages->fileLogDown);
  EXPECT_EQ(engine->FailedOpens(), 0);
  pages->FileLogClick(false, "");  // up again: reopened without the file, and without a queue refused
  EXPECT_EQ(engine->FailedOpens(), 1);
  pages->fileLogDown = true;
  pages->ReleaseFileLogButton();
  EXPECT_FALSE(pages->fileLogDown);
}

TEST_F(PagesTest, TabsAndFirstPage) {
  Make();
  EXPECT_FALSE(pages->TabVisible(NetworkInputPage::AvailableData));
  EXPECT_FALSE(pages->TabVisible(NetworkInputPage::Tools));
  EXPECT_TRUE(pages->TabVisible(NetworkInputPage::RejectedData));
  pages->FormShow();
  EXPECT_EQ(pages->activePage, NetworkInputPage::Status);
  engine.reset();
  Make(true);
  EXPECT_TRUE(pages->TabVisible(NetworkInputPage::Tools));
  pages->FormShow();
  EXPECT_EQ(pages->activePage, NetworkInputPage::AvailableData);
  ShowPage(NetworkInputPage::Tools);
  engine->SetStatus("Tools see it", false);
  EXPECT_EQ(pages->toolsStatusPanel, " Tools see it");
}

}  // namespace
}  // namespace kovren::iec450
