// The main window's part in the route transfer: with [RTZ]
// rtz_transfer_enabled, the transfer window's timers are started from the
// 1 s tick (they stay on from the first call); alert 547 follows the
// window's remote-lost state in the 10 s tick (TForm1TenSecondTick.cpp).
#include "mainwindow/TForm1.h"
#include "routes/TRTZTransferDlg.h"
#include "shell/NetworkSettings.h"

namespace kovren {

void TForm1::RouteTransferSecondTick() {
  if (RtzTransferEnabled && RTZTransferDlg) RTZTransferDlg->StartTransfer();
}

}  // namespace kovren
