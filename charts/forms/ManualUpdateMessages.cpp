// The manual update code's messages and questions. Without the window's
// message form (or the window) they fall back on the application's
// message box captioned "Manual Update".
#include "charts/forms/ManualUpdateManager.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

void ManualUpdateManager::ShowPanelMessage(const std::string& text) {
  vcl::Application->MessageBox(text, "Manual Update", MB_OK);
}

bool ManualUpdateManager::AskPanelQuestion(const std::string& text) {
  return vcl::Application->MessageBox(text, "Manual Update", MB_YESNO) == IDYES;
}

}  // namespace kovren
