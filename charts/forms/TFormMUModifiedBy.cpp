#include "charts/forms/TFormMUModifiedBy.h"

#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"

namespace kovren {

using namespace vcl;

TFormMUModifiedBy* FormMUModifiedBy = nullptr;

namespace {

constexpr win::LONG kMURegistryOk = 0;

// The value names of an open key in enumeration order.
std::vector<std::string> MURespondentValueNames(win::HKEY key) {
  std::vector<std::string> names;
  std::vector<char> name(16384);
  for (win::DWORD i = 0;; ++i) {
    win::DWORD n = static_cast<win::DWORD>(name.size());
    if (win::RegEnumValue(key, i, name.data(), &n, nullptr, nullptr, nullptr) != kMURegistryOk) break;
    names.emplace_back(name.data(), n);
  }
  return names;
}

}  // namespace

TFormMUModifiedBy::TFormMUModifiedBy(TComponent* Owner) : TForm(Owner) {
  Caption = "Modified By";
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons();
  // Over the manual update window, which stays on top of the other windows.
  FormStyle = fsStayOnTop;
  Position = poDefault;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 550;
  ClientHeight = 209;

  PanelControls = new TPanel(this);
  PanelControls->Parent = this;
  PanelControls->Caption = "";
  PanelControls->SetBounds(26, 48, 497, 113);
  LabelInfo = new TLabel(this);
  LabelInfo->Parent = PanelControls;
  LabelInfo->SetBounds(8, 12, 140, 24);
  LabelInfo->Caption = "Update information";
  EditInfo = new TEdit(this);
  EditInfo->Parent = PanelControls;
  EditInfo->SetBounds(156, 8, 333, 28);
  LabelModifiedBy = new TLabel(this);
  LabelModifiedBy->Parent = PanelControls;
  LabelModifiedBy->SetBounds(8, 46, 140, 24);
  LabelModifiedBy->Caption = "Modified By";
  m_list = new TComboBox(this);
  m_list->Parent = PanelControls;
  m_list->Style = csDropDown;
  m_list->SetBounds(156, 42, 333, 28);
  m_ok = new TButton(this);
  m_ok->Parent = PanelControls;
  m_ok->SetBounds(300, 78, 90, 28);
  m_ok->Caption = "OK";
  m_ok->Default = true;
  m_ok->OnClick = [this](TObject* s) { m_okClick(s); };
  m_cancel = new TButton(this);
  m_cancel->Parent = PanelControls;
  m_cancel->SetBounds(399, 78, 90, 28);
  m_cancel->Caption = "Cancel";
  m_cancel->Cancel = true;
  m_cancel->ModalResult = mrCancel;
  m_cancel->OnClick = [this](TObject* s) { m_cancelClick(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  LoadRespondents();
}

void TFormMUModifiedBy::LoadRespondents() {
  respondent.clear();
  updateInformation.clear();
  EditInfo->Text = "";
  m_list->Items->Clear();
  m_list->Text = "";

  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, kRespondentListKey, win::KEY_READ, &key) != kMURegistryOk) return;
  const std::vector<std::string> names = MURespondentValueNames(key);
  win::RegCloseKey(key);
  const std::string last = win::RegReadString(win::HKEY_CURRENT_USER, kRespondentListKey, "").value_or("");

  int chosen = -1, skipped = 0;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[static_cast<size_t>(i)].empty()) {  // the default value
      ++skipped;
      continue;
    }
    m_list->Items->Add(names[static_cast<size_t>(i)]);
    if (!last.empty() && last == names[static_cast<size_t>(i)]) chosen = i - skipped;
  }
  // Nothing is chosen unless the last respondent is listed.
  m_list->ItemIndex = chosen >= 0 && chosen < m_list->Items->Count ? chosen : -1;
}

void TFormMUModifiedBy::FormShow(TObject*) { LoadRespondents(); }

void TFormMUModifiedBy::FormResize(TObject*) {
  PanelControls->Left = ClientWidth / 2 - PanelControls->Width / 2;
  PanelControls->Top = ClientHeight / 2 - PanelControls->Height / 2;
}

void TFormMUModifiedBy::m_okClick(TObject*) {
  std::string name = m_list->Text;
  if (name.empty() && m_list->ItemIndex >= 0) name = m_list->Items->Strings[m_list->ItemIndex];
  respondent = name;
  updateInformation = EditInfo->Text;
  if (name.empty()) {
    Application->MessageBox("Name is Mandatory Attribute", Application->Title, MB_OK);
    return;
  }
  RememberRespondent(name);
  ModalResult = mrOk;
}

void TFormMUModifiedBy::m_cancelClick(TObject*) { ModalResult = mrCancel; }

void TFormMUModifiedBy::RememberRespondent(const std::string& name) {
  win::HKEY key = 0;
  const LONG opened = win::RegCreateKeyEx(win::HKEY_CURRENT_USER, kRespondentListKey, win::KEY_ALL_ACCESS, &key);
  if (opened != kMURegistryOk) {
    util::OutputDebugString("<TFormMUModifiedBy> respondent list not written (" + std::to_string(opened) + ")");
    return;
  }
  const std::vector<std::string> names = MURespondentValueNames(key);
  // A full list (the default value and more than twenty names) forgets its
  // oldest name first, whether or not the name given is already listed.
  if (static_cast<int>(names.size()) > kMaxRespondents) {
    for (const std::string& oldest : names) {
      if (oldest.empty()) continue;  // the default value
      win::RegDeleteValue(key, oldest.c_str());
      break;
    }
  }
  win::RegDeleteValue(key, name.c_str());
  const auto* data = reinterpret_cast<const uint8_t*>(name.c_str());
  win::RegSetValueEx(key, "", win::REG_SZ, data, static_cast<win::DWORD>(name.size() + 1));
  const uint8_t empty = 0;
  win::RegSetValueEx(key, name.c_str(), win::REG_SZ, &empty, 1);
  win::RegCloseKey(key);
}

}  // namespace kovren
