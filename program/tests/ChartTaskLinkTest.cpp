// The chart maintenance task of a detected chart medium as the program
// opens it on the synchronizer's grant: the loader starts on the two
// remembered folders only while one of them is still there.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TFormCC.h"
#include "links/KovrenSyncManager.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "program/ChartCatalogueLink.h"
#include "program/OutsideLinks.h"
#include "shell/GlobalTables.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class ChartTaskLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    Form1 = new TForm1(nullptr);
    loader_ = std::make_unique<TCIMainWin>(nullptr);
    CIMainWin = loader_.get();
    Form1->messagePanelHooks.autoLoadCharts = [this](const std::string& a, const std::string& b) {
      loads_.push_back(a + "|" + b);
    };
  }
  void TearDown() override {
    ChartMediaFolders[0].clear();
    ChartMediaFolders[1].clear();
    CIMainWin = nullptr;
    loader_.reset();
    if (Form1) Form1->Free();
    Form1 = nullptr;
    util::SetProgramFolder("");
  }

  kovren::testing::TempFolder folder_{"kovren-charttask"};
  std::unique_ptr<TCIMainWin> loader_;
  std::vector<std::string> loads_;
};

TEST_F(ChartTaskLinkTest, DetectedMediumLoadsOnlyWhileOneOfItsFoldersIsThere) {
  std::filesystem::create_directory(folder_.str() + "/Medium");
  const struct {
    const char* first;
    const char* second;
    bool opens;
  } cases[] = {
      {"", "", false},
      {"Gone", "AlsoGone", false},
      {"Medium", "", true},
      {"Gone", "Medium", true},
  };
  for (const auto& c : cases) {
    loads_.clear();
    ChartMediaFolders[0] = c.first;
    ChartMediaFolders[1] = c.second;
    EXPECT_EQ(OpenChartTask(5), c.opens) << c.first << " / " << c.second;
    ASSERT_EQ(loads_.size(), c.opens ? 1u : 0u) << c.first << " / " << c.second;
    if (c.opens) EXPECT_EQ(loads_[0], std::string(c.first) + "|" + c.second);
  }
  EXPECT_FALSE(CIMainWin->Visible) << "a medium taken out opens no loader";
}

// The chart library's task lasts until the window is closed: hiding it for
// the chart loader keeps the task (the loader works inside it); closing it
// ends the task with the synchronizer.
TEST_F(ChartTaskLinkTest, TheChartLibraryEndsItsTaskWhenClosedNotWhenHidden) {
  static kovren::testing::TempFolder bus("kovren-charttask-bus");
  ::setenv("XDG_RUNTIME_DIR", bus.str().c_str(), 1);
  std::vector<std::array<uint8_t, 15>> sent;
  win::HWND synchronizer =
      win::CreateTopLevelWindow("#32770", "Kovren Synchronizer", [&](win::UINT msg, win::WPARAM, win::LPARAM l) {
        if (msg != win::WM_COPYDATA) return win::LRESULT{0};
        const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
        std::array<uint8_t, 15> b{};
        std::memcpy(b.data(), c->lpData, std::min<size_t>(15, c->cbData));
        sent.push_back(b);
        return win::LRESULT{1};
      });
  ASSERT_NE(synchronizer, win::HWND{0});
  auto library = std::make_unique<TFormCC>(nullptr);
  FormCC = library.get();
  InstallChartCatalogueHooks();
  auto link = std::make_unique<KovrenSyncManager>();
  ChartSyncLink = link.get();
  link->hooks.mainWindow = [] { return win::HWND{42}; };
  link->hooks.chartManagerExists = [] { return true; };
  link->hooks.openTask = &OpenChartTask;
  const auto receive = [&](std::array<uint8_t, 8> peer) {
    std::string b(15, '\0');
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(peer[i]);
    for (int i = 0; i < 7; ++i) b[8 + i] = static_cast<char>(link->own()[i]);
    return link->HandleCopyData(synchronizer, kChartSyncBlockKind, b);
  };
  ASSERT_TRUE(link->Register());
  ASSERT_TRUE(receive({1, 0, 1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(link->own()[kSyncRegistered], 1);
  link->RequestChartTask(3);
  ASSERT_TRUE(receive({1, 0, 1, 0, 1, 0, 0, 0}));
  ASSERT_TRUE(FormCC->Visible) << "opened at the grant";
  ASSERT_EQ(link->own()[kSyncTaskRequested], 1);

  FormCC->Hide();
  EXPECT_EQ(link->own()[kSyncTaskRequested], 1) << "hidden, not closed: the task goes on";
  FormCC->Show();
  FormCC->Close();
  EXPECT_FALSE(FormCC->Visible);
  EXPECT_EQ(link->own()[kSyncTaskRequested], 0) << "closed: the task ended";

  ChartSyncLink = nullptr;
  link.reset();
  FormCC = nullptr;
  library.reset();
  win::DestroyWindow(synchronizer);
}

}  // namespace
}  // namespace kovren
