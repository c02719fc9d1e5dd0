// The database status export: the notice while it runs, the status file of
// the registered databases, the failure box with its result, and no second
// export while one runs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "charts/forms/TdlgDBexport.h"
#include "chartview/KernelAccess.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/ZezaObjects.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;

class DatabaseExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    notice_ = std::make_unique<TdlgDBexport>(nullptr);
    notice_->mainHeight = [] { return 1024; };
  }
  // Serves the main thread until the notice is hidden again.
  bool WaitForTheEnd() {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (notice_->Visible) {
      if (std::chrono::steady_clock::now() > until) return false;
      vcl::Application->ProcessMessages();
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  test::ChartFolder folder_;
  std::unique_ptr<TdlgDBexport> notice_;
};

TEST_F(DatabaseExportTest, WritesTheStatusFileOfTheInstalledDatabases) {
  std::filesystem::create_directories(folder_.path() / "Data");
  vcl::ScriptedDialogs boxes;
  ASSERT_TRUE(notice_->StartExport());
  EXPECT_TRUE(notice_->Visible);
  EXPECT_EQ(notice_->Left.get(), 0);
  EXPECT_EQ(notice_->Top.get(), 1024 - notice_->Height.get());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_TRUE(boxes.Requests.empty());
  std::string text;
  ASSERT_TRUE(util::ReadFileString((folder_.path() / "Data" / "DBstatus.dix").string(), text).ok());
  EXPECT_NE(text.find("Name=(S57)"), std::string::npos) << text;
  EXPECT_EQ(DatabaseStatusPath(), (folder_.path() / "Data" / "DBstatus.dix").string());
}

TEST_F(DatabaseExportTest, AFailureShowsItsResultInLowerCaseHexadecimal) {
  EXPECT_EQ(DatabaseExportFailureText(static_cast<HRESULT>(0x8007000Eu)),
            "Database Status Export failed! (HR=0x8007000e)");
  // Without a Data folder the file cannot be written.
  vcl::ScriptedDialogs boxes;
  ASSERT_TRUE(notice_->StartExport());
  ASSERT_TRUE(WaitForTheEnd());
  ASSERT_EQ(boxes.Requests.size(), 1u);
  EXPECT_EQ(boxes.Requests[0].caption, "Brisca");
  EXPECT_EQ(boxes.Requests[0].text, "Database Status Export failed! (HR=0xe0000001)");
  EXPECT_TRUE(boxes.Requests[0].flags & MB_ICONERROR);
  // Without the administration component the export ends quietly.
  test::FactoryOverride refuse([](const com::CLSID&, const com::IID&, void** out) {
    *out = nullptr;
    return static_cast<HRESULT>(0x80040154u);
  });
  ASSERT_TRUE(notice_->StartExport());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(boxes.Requests.size(), 1u);
}

TEST_F(DatabaseExportTest, NoSecondExportWhileOneRuns) {
  std::filesystem::create_directories(folder_.path() / "Data");
  util::Event go(true, false);
  std::atomic<int> made{0};
  test::FactoryOverride slow([&](const com::CLSID& clsid, const com::IID& iid, void** out) {
    ++made;
    go.WaitFor(20000);
    return zeza::CreateZezaObject(clsid, iid, out);
  });
  ASSERT_TRUE(notice_->StartExport());
  EXPECT_FALSE(notice_->StartExport());
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(notice_->StartExport());
  go.Set();
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(made.load(), 1);
  // Once it is over, the next one runs.
  EXPECT_TRUE(notice_->StartExport());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(made.load(), 2);
}

// The export runs on a thread of its own at the lowest priority (the
// component is made on that thread).
TEST_F(DatabaseExportTest, TheExportRunsAtTheLowestPriority) {
  std::atomic<int> nice{-100};
  std::atomic<bool> otherThread{false};
  const std::thread::id main = std::this_thread::get_id();
  test::FactoryOverride watch([&](const com::CLSID&, const com::IID&, void** out) {
    nice = getpriority(PRIO_PROCESS, 0);
    otherThread = std::this_thread::get_id() != main;
    *out = nullptr;
    return static_cast<HRESULT>(0x80040154u);
  });
  ASSERT_TRUE(notice_->StartExport());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_TRUE(otherThread);
  EXPECT_EQ(nice, 19);
}

}  // namespace
}  // namespace kovren
