// The manual update interface of an open chart database.
#include <gtest/gtest.h>

#include "charts/ManualUpdateAccess.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren::charts {
namespace {

// Takes GetManualUpdateInterface through its outcomes in order: E_POINTER with no map manager,
// E_INVALIDARG for a null result pointer, E_NOINTERFACE for a name that was not opened, and S_OK
// once Init has opened the base.
TEST(ManualUpdateAccess, FromTheMapManagersOpenDatabase) {
  zeza::IManualUpdate* update = nullptr;
  MapManager* before = MapManagerInstance;
  MapManagerInstance = nullptr;
  EXPECT_EQ(GetManualUpdateInterface(&update, ""), E_POINTER);  // no map manager

  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  MapManager manager;
  MapManagerInstance = &manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  EXPECT_EQ(GetManualUpdateInterface(nullptr, test::kS57Name), E_INVALIDARG);
  EXPECT_EQ(GetManualUpdateInterface(&update, "No such base"), E_NOINTERFACE);
  ASSERT_EQ(GetManualUpdateInterface(&update, test::kS57Name), S_OK);
  ASSERT_NE(update, nullptr);
  // Success leaves the caller holding a reference, given back here while manager is still alive.
  update->Release();
  MapManagerInstance = before;
}

}  // namespace
}  // namespace kovren::charts
