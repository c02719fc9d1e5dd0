// The chart maintenance task of a detected chart medium as the program
// opens it on the synchronizer's grant: the loader starts on the two
// remembered folders only while one of them is still there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/forms/TCIMainWin.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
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

}  // namespace
}  // namespace kovren
