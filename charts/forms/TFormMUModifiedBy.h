// TFormMUModifiedBy: the "Modified By" dialog. Before a manual update is
// committed the operator names who makes it, chosen from or added to the
// remembered respondents, and may give update information.
//
// The respondents live in the registry under HKEY_CURRENT_USER,
// kRespondentListKey: one value a respondent (its name the respondent's
// name, its data an empty string) in the order they were last used, the
// oldest first, and the unnamed default value holding the last respondent.
// The list keeps at most kMaxRespondents names.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
}  // namespace vcl

inline constexpr const char* kRespondentListKey = "SOFTWARE\\Kovren\\Brisca\\Manual Updates\\Respondent List";
inline constexpr int kMaxRespondents = 20;

class TFormMUModifiedBy : public vcl::TForm {
 public:
  explicit TFormMUModifiedBy(vcl::TComponent* Owner);

  vcl::TPanel* PanelControls = nullptr;
  vcl::TLabel* LabelInfo = nullptr;
  vcl::TEdit* EditInfo = nullptr;
  vcl::TLabel* LabelModifiedBy = nullptr;
  vcl::TComboBox* m_list = nullptr;  // editable: a new name or a remembered one
  vcl::TButton* m_ok = nullptr;
  vcl::TButton* m_cancel = nullptr;

  // Taken on OK.
  std::string respondent;
  std::string updateInformation;

  // Empties the fields and fills the list from the registry, choosing the
  // last respondent. A missing key gives an empty list.
  void LoadRespondents();

  void FormShow(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  // Takes the name (the typed text, else the chosen item); without one the
  // dialog stays open with "Name is Mandatory Attribute". Otherwise the name
  // goes last in the registry list and becomes the default, and the modal
  // result is 1.
  void m_okClick(vcl::TObject* Sender);
  void m_cancelClick(vcl::TObject* Sender);

 private:
  // Moves the name to the end of the registry list (dropping the oldest
  // when a new name would exceed the limit) and makes it the default.
  void RememberRespondent(const std::string& name);
};

// The one instance, set by Application->CreateForm; null before.
extern TFormMUModifiedBy* FormMUModifiedBy;

}  // namespace kovren
