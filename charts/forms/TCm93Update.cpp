#include "charts/forms/TCm93Update.h"

#include <exception>

#include "charts/forms/TUpdateMsgDlg.h"
#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "shell/ErrorTexts.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

TCm93Update* Cm93Update = nullptr;

namespace {

constexpr const char* kUpdateBoxCaption = "Z-Eza Update";
// The panel's application states that ask the user (a cell that needs an
// answer before it is applied).
constexpr int32_t kAskStates[] = {2, 8};
// Message 107 of section "Z-Eza": the updates were applied.
constexpr int32_t kUpdatesAppliedMessage = 107;

void ShowUpdatesApplied() { ShowLngMessage("Z-Eza", kUpdatesAppliedMessage, kLngIconWarning); }

}  // namespace

std::string Cm93UpdateCaption(const std::string& address) {
  return util::Format("Z-Eza CM93/3 update (send email update orders to %s)", address.c_str());
}

TCm93Update::TCm93Update(TComponent* Owner) : TForm(Owner) {
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Width = 748;
  Height = 450;
  Color = clTeal;
  Font->Name = "MS Sans Serif";
  Font->Height = -11;
  Panel1 = new TPanel(this);
  Panel1->Parent = this;
  Panel1->Align = alClient;
  UpdatesPanelAX1 = new zeza::TUpdatesPanelAX(this);
  UpdatesPanelAX1->Parent = Panel1;
  UpdatesPanelAX1->Align = alClient;
  UpdatesPanelAX1->OnDatabaseChanged = Bind(this, &TCm93Update::UpdatesPanelAX1DatabaseChanged);
  UpdatesPanelAX1->OnNotify = Bind(this, &TCm93Update::UpdatesPanelAX1Notify);
  UpdatesPanelAX1->OnS57Updates = Bind(this, &TCm93Update::UpdatesPanelAX1S57Updates);
  UpdatesPanelAX1->OnS57UpdatesProgress = Bind(this, &TCm93Update::UpdatesPanelAX1S57UpdatesProgress);
  UpdatesPanelAX1->OnGoToFrame = Bind(this, &TCm93Update::UpdatesPanelAX1GoToFrame);
  OnShow = Bind(this, &TCm93Update::FormShow);
  OnHide = Bind(this, &TCm93Update::FormHide);
  CloseOnEscape(this);
}

TCm93Update::~TCm93Update() { OnHide = nullptr; }

void TCm93Update::FormShow(TObject*) {
  std::string address = ReadRegistryString(zeza::kDatabaseEnumKey, "UpdatesEMAIL");
  if (address.empty() && hooks.defaultUpdatesAddress) address = hooks.defaultUpdatesAddress();
  Caption = Cm93UpdateCaption(address);
  int left = 0, width = 0, mainHeight = 0;
  if (hooks.placement && hooks.placement(left, width, mainHeight)) {
    Left = left;
    Width = width;
    Top = mainHeight - Height;
  }
  if (MapManagerInstance) {
    com::IUnknown* control = UpdatesPanelAX1->ControlInterface().get();
    MapManagerInstance->ApplyFonts(&control);
    UpdatesPanelAX1->SetDatabaseList(MapManagerInstance->GetDatabaseList());
  }
  movedChart = false;
  // The panel takes the keyboard after a click into it.
  SetCursorPos(Left + 100, Top + 100);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

void TCm93Update::FormHide(TObject*) {
  try {
    UpdatesPanelAX1->Cancel();
    if (databaseName_.rfind("(S57", 0) == 0) ReloadDatabase();
    if (hooks.chartTaskEnded) hooks.chartTaskEnded();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCm93Update::FormHide> ") + e.what());
  }
}

void TCm93Update::ReloadDatabase() {
  if (MapManagerInstance && !databaseName_.empty()) MapManagerInstance->ReloadBase(databaseName_);
}

void TCm93Update::UpdatesPanelAX1DatabaseChanged(TObject*, const std::u16string& name) {
  if (!MapManagerInstance || !UpdatesPanelAX1) return;
  databaseName_ = util::Utf16ToAnsi(name);
  zeza::IGeoDatabase* database = nullptr;
  com::IUnknown* companion = nullptr;
  if (MapManagerInstance->GetDatabaseInterface(databaseName_, &database, &companion) < 0) return;
  // The manager's own references: not released here.
  if (companion)
    UpdatesPanelAX1->SetUpdatesDatabase(companion);
  else if (database)
    UpdatesPanelAX1->SetUpdatesDatabase(database);
}

void TCm93Update::UpdatesPanelAX1Notify(TObject*, int32_t code, const com::Variant& extra) {
  if (code == 0) {
    ReloadDatabase();
    ShowUpdatesApplied();
  } else if (code == 1 && extra.vt() == VT_BSTR) {
    std::string text = util::Utf16ToAnsi(*extra.bstr());
    if (text.empty()) text = "No Remark";
    MessageBox(0, text, kUpdateBoxCaption, MB_OK);
  }
}

void TCm93Update::UpdatesPanelAX1S57Updates(TObject*, int32_t code) {
  if (code == -1) return;
  if (code < 0) {
    std::string text;
    SystemErrorText(static_cast<uint32_t>(code), text);
    MessageBox(0, text, kUpdateBoxCaption, MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
    return;
  }
  ShowUpdatesApplied();
}

void TCm93Update::UpdatesPanelAX1S57UpdatesProgress(TObject*, int32_t state, int32_t* answer,
                                                    const std::u16string& text, const std::u16string&) {
  if (!answer || text.empty()) return;
  bool asks = false;
  for (int32_t s : kAskStates) asks = asks || s == state;
  if (!asks || !UpdateMsgDlg) return;
  *answer = UpdateMsgDlg->Ask(util::Utf16ToAnsi(text));
}

void TCm93Update::UpdatesPanelAX1GoToFrame(TObject*, const std::u16string& key) {
  if (MapView* view = MainMapView.load()) view->SetHighlightedObject(key.c_str(), true);
  if (hooks.viewChanged) hooks.viewChanged();
  movedChart = true;
}

}  // namespace kovren
