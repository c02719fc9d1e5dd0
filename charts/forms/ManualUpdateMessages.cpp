// The manual update code's messages and questions, shown in the message
// form placed over the window's right-hand pages while the history side is
// disabled. Without the message form or the window they fall back on the
// application's message box captioned "Manual Update".
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMUMessage.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

namespace {

constexpr const char* kManualUpdateCaption = "Manual Update";

// Shows the text in the message form over the pages; the modal result.
int ShowInMUPanel(const std::string& text, PanelMessageKind kind) {
  TFormMU* window = FormMU;
  TFormMUMessage* message = FormMUMessage;
  const bool enabled = window->PanelMUHistory->Enabled;
  window->EnableHistory(false);
  message->Setup(text, kind);
  PlaceOverManualUpdatePages(message);
  const int result = message->ShowModal();
  window->EnableHistory(enabled);
  return result;
}

}  // namespace

void PlaceOverManualUpdatePages(vcl::TForm* dialog) {
  TFormMU* window = FormMU;
  if (!dialog || !window) return;
  dialog->Top = ::GetSystemMetrics(SM_CYCAPTION) + window->Top + ::GetSystemMetrics(SM_CYDLGFRAME);
  dialog->Left =
      ::GetSystemMetrics(SM_CXDLGFRAME) + window->Left + window->PanelMUHistory->Width;
  dialog->Width = window->PagesMURight->Width;
  dialog->Height = window->PagesMURight->Height;
}

void ManualUpdateManager::ShowPanelMessage(const std::string& text) {
  if (!FormMUMessage || !FormMU) {
    vcl::Application->MessageBox(text, kManualUpdateCaption, MB_OK);
    return;
  }
  ShowInMUPanel(text, PanelMessageKind::Ok);
}

bool ManualUpdateManager::AskPanelQuestion(const std::string& text) {
  if (!FormMUMessage || !FormMU)
    return vcl::Application->MessageBox(text, kManualUpdateCaption, MB_YESNO) == IDYES;
  return ShowInMUPanel(text, PanelMessageKind::YesNo) == vcl::mrYes;
}

}  // namespace kovren
