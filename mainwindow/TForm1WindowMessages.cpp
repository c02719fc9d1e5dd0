// Blocks that outside programs send to the main window (WM_COPYDATA): the
// route planning program's link and the chart synchronizer's link both get
// every block and each recognises its own. The message bus has checked the
// sender window against the sending process and the block's size. And the
// screenshot key, which reaches the window as a hot key.
#include <exception>
#include <string>

#include "mainwindow/TForm1.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "shell/Screenshot.h"
#include "tools/forms/TScreenDlg.h"

namespace kovren {

using namespace vcl;

void TForm1::HandleCopyData(TMessage& Message) {
  const auto* cds = reinterpret_cast<const win::COPYDATASTRUCT*>(Message.LParam);
  Message.Result = 0;
  if (!cds || cds->cbData == 0 || !cds->lpData) return;
  const std::string block(static_cast<const char*>(cds->lpData), cds->cbData);
  const auto sender = static_cast<HWND>(Message.WParam);
  const auto kind = static_cast<uint32_t>(cds->dwData);
  if (copyDataHooks.routePlanning) {
    copyDataHooks.routePlanning(sender, kind, block);
    Message.Result = 1;
  }
  if (copyDataHooks.chartSync) {
    copyDataHooks.chartSync(sender, kind, block);
    Message.Result = 1;
  }
}

void TForm1::InstallScreenshotKey() {
  keyHooks.saveScreenshot = [] {
    try {
      SaveScreenshot();
    } catch (const std::exception& e) {
      Application->ShowException(e);
    }
  };
  // The screenshot window lists the new picture.
  keyHooks.screenshotWindowRefresh = [] {
    if (ScreenDlg && ScreenDlg->Visible) {
      ScreenDlg->RefreshList();
      ScreenDlg->Update();
    }
  };
}

}  // namespace kovren
