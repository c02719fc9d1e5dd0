// Shared by the route tests: a program folder of their own and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/util/Paths.h"

namespace rtztest {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}
inline std::string Fixture(const char* name) {
  return std::string(KOVREN_SOURCE_DIR) + "/routes/tests/data/" + name;
}

// Each test runs with a fresh program folder (the scratch folder lives in
// it).
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In the temporary folder ($TMPDIR when set).
    std::string tmpl = (std::filesystem::temp_directory_path() / "rtztest.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    kovren::util::SetProgramFolder(dir_);
  }
  void TearDown() override {
    kovren::util::SetProgramFolder("");
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace rtztest
