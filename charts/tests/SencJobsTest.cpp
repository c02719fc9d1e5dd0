// The SENC worker and its listeners with the SDK's real builder: an import
// of an S-57 exchange set, the validation of the installed copy and of a
// copy with one changed byte, a cancelled build, the jobs that are not
// supported, and the SDK's result texts.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "charts/SencJobs.h"
#include "charts/tests/S63TestSets.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/S63.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

// In a 0x810000xx code the low byte is read as two decimal digits: 0x81000016 gives text 16, not
// 22. 0x8100001A has a digit that is not decimal, and 0x81000000 and 0x81000028 lie just outside 1
// to 27, so these three get the default text.
TEST(SencResultTexts, TheSdkTable) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "Operation completed successfully"},
      {6, "Process was stopped"},
      {0x80000008, "Not supported"},
      {0x80000029, "Not enough parameters"},
      {0x81000001, zeza::s63::SseText(1)},
      {0x81000016, zeza::s63::SseText(16)},
      {0x81000027, zeza::s63::SseText(27)},
      {0x8100001A, "SDKResult do not have case in sdk_result_output"},
      {0x81000028, "SDKResult do not have case in sdk_result_output"},
      {0x81000000, "SDKResult do not have case in sdk_result_output"},
      {0x80000030, "SDKResult do not have case in sdk_result_output"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(SdkResultText(static_cast<sdk::SDKResult>(code)), text) << std::hex << code;
}

class SencJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_ / "geodatabase";
    fs::create_directories(root_);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before its path is handed to the SDK and before the worker starts.
    std::ofstream(tmp_ / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << root_.string()
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((tmp_ / "sdk_config.xml").string());
    worker_ = std::make_unique<TProcessSENCThread>();
    worker_->Start();
  }
  void TearDown() override {
    // The worker goes first, while its configuration and folder still exist; tmp_ is destroyed
    // only after TearDown.
    worker_.reset();
    sdk::base::SDKSetConfigFile("");
  }
  // Polls every 20 ms and gives up after 120 s, so a job that hangs fails the caller's ASSERT_TRUE
  // instead of blocking the run.
  bool WaitDone() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!worker_->IsDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Compares the worker's text with the table for the same code, so every job whose code is read
  // here has its text tested too.
  sdk::SDKResult Result() {
    std::string text;
    sdk::SDKResult code = 0;
    worker_->GetResult(text, code);
    EXPECT_EQ(text, SdkResultText(code));
    return code;
  }
  std::string S57Set() {
    const std::string root = (tmp_ / "set").string();
    auto set = zeza::WriteExchangeSet(root, {testsets::MakeCell(tmp_ / "cells", "XX5NEWA1", 10.0)}, {});
    // EXPECT, because an ASSERT returns without a value and does not compile in a function that
    // returns a string.
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root;
  }
  testing::TempFolder tmp_;
  fs::path root_;
  std::unique_ptr<TProcessSENCThread> worker_;
};

TEST_F(SencJobsTest, ImportValidateAndACorruptedByte) {
  const std::string set = S57Set();
  auto build = sdk::SDKMakeRef<SENCBuilderEventsListener>();
  worker_->QueueBuild(1, build, false, {set}, "S57", "");
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  // The lambda runs only when the comparison fails; the builder's messages are taken from the
  // listener just for that report.
  ASSERT_EQ(Result(), 0) << [&] {
    std::string all;
    for (const auto& m : build->TakeMessages()) all += m.text + "\n";
    return all;
  }();
  EXPECT_EQ(build->TakeProgress().sources, 1u);
  ASSERT_TRUE(fs::exists(root_ / "S57" / "root.cat"));

  // The installed copy, through the folder of a medium naming it.
  auto validation = sdk::SDKMakeRef<SENCValidationEventsListener>();
  worker_->QueueValidation(validation, false, (root_ / "S57").string());
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(Result(), 0);

  // One changed byte in the database file: a digit of the checksum the
  // build recorded for the cell (the first run of 32 hexadecimal digits).
  std::string file;
  for (const auto& e : fs::directory_iterator(root_ / "S57"))
    if (e.path().extension() == ".sqlite") file = e.path().string();
  ASSERT_FALSE(file.empty());
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(file, bytes).ok());
  size_t at = std::string::npos;
  // The run grows with each digit or lower-case a to f and falls to 0 at any other byte. The
  // search ends on the 32nd digit: a run that starts at byte 100 gives at = 131.
  for (size_t i = 0, run = 0; i < bytes.size() && at == std::string::npos; ++i) {
    run = std::isxdigit(static_cast<unsigned char>(bytes[i])) && !std::isupper(static_cast<unsigned char>(bytes[i]))
              ? run + 1
              : 0;
    if (run == 32) at = i;
  }
  ASSERT_NE(at, std::string::npos);
  // The new character is always a different hexadecimal digit ('0' becomes '1', '7' becomes '0'),
  // so the file keeps its length and the checksum its form; only its value changes.
  bytes[at] = bytes[at] == '0' ? '1' : '0';
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  worker_->QueueValidation(validation, false, (root_ / "S57").string());
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  // The top bit marks a failure, and the test accepts any such code. The 6 of a stopped job would
  // not pass here.
  EXPECT_TRUE(static_cast<uint32_t>(Result()) & 0x80000000u);
}

TEST_F(SencJobsTest, CancelledAndUnsupportedJobs) {
  const std::string set = S57Set();
  // A cancel requested before the job: handed over with the first progress.
  auto build = sdk::SDKMakeRef<SENCBuilderEventsListener>();
  build->RequestCancel();
  worker_->QueueBuild(1, build, false, {set}, "S57", "");
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(Result(), 6) << "stopped";
  // The import test finds this file after a complete build, so its absence shows that the stopped
  // job installed no catalogue.
  EXPECT_FALSE(fs::exists(root_ / "S57" / "root.cat"));

  // The set is one that job 1 accepts, so the refusal can only come from the job number.
  for (int job : {2, 3}) {
    worker_->QueueBuild(job, sdk::SDKMakeRef<SENCBuilderEventsListener>(), false, {set}, "S57", "");
    worker_->Poke();
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(Result(), static_cast<sdk::SDKResult>(kSencNotSupported));
  }
  // Job 4 without a source and a validation without a folder end as wrong arguments, not as
  // unsupported jobs.
  worker_->QueueBuild(4, sdk::SDKMakeRef<SENCBuilderEventsListener>(), false, {}, "S57", "");
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(Result(), static_cast<sdk::SDKResult>(kSencWrongArgument));
  worker_->QueueValidation(sdk::SDKMakeRef<SENCValidationEventsListener>(), true, "");
  worker_->Poke();
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(Result(), static_cast<sdk::SDKResult>(kSencWrongArgument));
}

}  // namespace
}  // namespace kovren
