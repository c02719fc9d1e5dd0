#include "routes/forms/TQueryDlg.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"

namespace kovren {

TQueryDlg* QueryDlg = nullptr;

TQueryDlg::TQueryDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

void TQueryDlg::DoShow() {
  panelEntry_.Enter(2);
  vcl::TForm::DoShow();
}

void TQueryDlg::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

void ShowCriticalPointObject(int index) {
  if (index < 0 || index >= kRouteSlots) {
    util::OutputDebugString(util::Format("object information: critical point %d refused (0..%d)", index, kRouteSlots - 1));
    return;
  }
  const WP_typ& wp = PrimaryRoute.wp[index];
  IdRecord route;
  const int rc = UserDb.id.isOpen() ? ReadIdRecord(kObjRoute, static_cast<uint32_t>(wp.srcRoute), route) : isam::NotOpen;
  if (rc == isam::NoError) IdBuffer = route;
  else util::OutputDebugString(util::Format("object information: route %d of critical point %d not read (%d)", wp.srcRoute, index, rc));
  if (!QueryDlg) return;
  QueryDlg->selection = {index, wp.srcPoint + 1, true};
  QueryDlg->Show();
}

}  // namespace kovren
