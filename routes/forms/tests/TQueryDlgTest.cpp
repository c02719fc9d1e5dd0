// The object information window for route monitoring's critical point: the
// stored route is read, the point selected, the window shown.
#include "routes/forms/TQueryDlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/util/Paths.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(TQueryDlgTest, ACriticalPointShowsItsStoredRouteAndPoint) {
  kovren::testing::TempFolder folder("kovren-querydlg");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = 77;
  IdBuffer.SetName("Fjord");
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  PrimaryRoute = R_typ{};
  PrimaryRoute.wp[3].srcRoute = 77;
  PrimaryRoute.wp[3].srcPoint = 2;
  PrimaryRoute.wp[4].srcRoute = 78;  // not stored
  auto dlg = std::make_unique<TQueryDlg>(nullptr);
  QueryDlg = dlg.get();

  IdBuffer = {};
  ShowCriticalPointObject(3);
  EXPECT_EQ(IdBuffer.id, 77u);
  EXPECT_EQ(IdBuffer.Name(), "Fjord");
  EXPECT_EQ(QueryDlg->selection.index, 3);
  EXPECT_EQ(QueryDlg->selection.number, 3);
  EXPECT_TRUE(QueryDlg->selection.routePoint);
  EXPECT_TRUE(QueryDlg->Visible);

  ShowCriticalPointObject(4);
  EXPECT_EQ(IdBuffer.id, 77u) << "a route not stored leaves the buffer";
  EXPECT_EQ(QueryDlg->selection.index, 4);

  ShowCriticalPointObject(kRouteSlots);
  EXPECT_EQ(QueryDlg->selection.index, 4) << "beyond the route record: refused";

  QueryDlg = nullptr;
  dlg.reset();
  PrimaryRoute = R_typ{};
  CloseUserDatabase();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
