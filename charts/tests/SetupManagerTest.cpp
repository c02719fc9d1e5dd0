// The database set-up manager: the kernel's results as the set-up codes,
// and a medium folder that holds no database.
#include <gtest/gtest.h>

#include "charts/SetupManager.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(SetupManager, KernelResultsBecomeSetupCodes) {
  const std::pair<HRESULT, int> cases[] = {
      {S_OK, 0},
      {S_FALSE, 0},
      {zeza::GEODB_E_DISK_FULL, 2},
      {zeza::GEODB_E_PATH, 3},
      {zeza::GEODB_E_REGISTRY, 4},
      {zeza::GEODB_E_CORRUPT, 5},
      {zeza::GEODB_E_FILESYSTEM, 6},
      {zeza::GEODB_E_SYSTEM, 7},
      {zeza::GEODB_E_SIGNATURE, 1},
      {E_FAIL, 1},
  };
  for (const auto& [hr, code] : cases) EXPECT_EQ(SetupManager::CodeOf(hr), code) << std::hex << hr;
}

TEST(SetupManager, FolderWithoutADatabaseAndCommandsWithoutOne) {
  testing::TempFolder tmp;
  util::SetProgramFolder(tmp.str());
  SetupManager m;
  EXPECT_EQ(m.InstallDatabase(), 1);  // before Init: no administration
  m.Init();
  ASSERT_TRUE(m.Available());
  m.SearchFolder = tmp.str() + "/";
  m.AnalyseMedia();
  EXPECT_EQ(m.State, -1);
  EXPECT_EQ(m.InstalledIndex, -1);
  EXPECT_EQ(m.UpdateDatabase(), 1);  // no installed database identified
  EXPECT_EQ(m.RemoveDatabase(), 1);
  EXPECT_EQ(m.SetDefaultDatabase(), 1);
  EXPECT_EQ(m.CheckSignature(), 9);  // nothing signed there
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
