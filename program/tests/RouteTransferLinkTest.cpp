// The program joins the route library to the route transfer: a route taken
// while the transfer link is ready goes out as the alternate route once it
// has been loaded into the route record, and only then.
#include <gtest/gtest.h>

#include <cstdio>

#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/Geodesy.h"
#include "program/ProgramEntry.h"
#include "routes/RouteTypes.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(RouteTransferLink, ALoadedRouteGoesOutWhenATransferWaitsForIt) {
  testing::TempFolder folder("kovren-transfer-link");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(RTZTransferDlg, nullptr);
  ASSERT_TRUE(UserObjectFormsLink.routeLoaded) << "the program leaves it empty";
  ASSERT_TRUE(UserObjectFormsLink.markRouteTransferChanged);
  R_typ& r = SecondaryRoute;
  r = R_typ{};
  r.number = 12;
  std::snprintf(r.name, sizeof r.name, "%s", "Alternate");
  r.count = 3;
  r.state = 1;
  for (int i = 0; i < r.count; ++i) r.wp[i].pos = {deg2nrm(5.0 + 0.1 * i), deg2nrm(60.0 + 0.05 * i)};
  R_typ* const was = ActiveRoute;
  ActiveRoute = &r;
  const bool linkWas = g_rtz_link_ready;
  g_rtz_link_ready = true;
  const size_t queued = RTZTransferDlg->sendQueue.size();

  UserObjectFormsLink.routeLoaded(r);
  EXPECT_EQ(RTZTransferDlg->sendQueue.size(), queued) << "no transfer waits";
  UserObjectFormsLink.markRouteTransferChanged();
  UserObjectFormsLink.routeLoaded(r);
  ASSERT_EQ(RTZTransferDlg->sendQueue.size(), queued + 1) << "the taken route goes out once loaded";
  UserObjectFormsLink.routeLoaded(r);
  EXPECT_EQ(RTZTransferDlg->sendQueue.size(), queued + 1) << "once";

  g_rtz_link_ready = linkWas;
  ActiveRoute = was;
  r = R_typ{};
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
