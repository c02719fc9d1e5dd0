// A program folder of its own for the radar tests: the radar manager reads
// its colour tables and settings there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren::testing {

class RadarFolderTest : public ::testing::Test {
 protected:
  explicit RadarFolderTest(const char* prefix) : folder_{prefix} {}
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
  }
  void TearDown() override { util::SetProgramFolder(""); }
  // Writes `text` to the file `name` of the program folder.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/" + name, text).ok());
  }

  TempFolder folder_;
};

}  // namespace kovren::testing
