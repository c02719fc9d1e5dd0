// TFormMUMessage: the manual update window's in-panel message box, a
// borderless form placed exactly over the window's right-hand pages while it
// is modal: a text with Ok, Ok and Cancel, or Yes and No.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TLabel;
class TPanel;
}  // namespace vcl

// The buttons a message shows.
enum class PanelMessageKind : int { Ok = 0, OkCancel = 1, YesNo = 2 };

class TFormMUMessage : public vcl::TForm {
 public:
  explicit TFormMUMessage(vcl::TComponent* Owner);

  vcl::TPanel* PanelMessage = nullptr;
  vcl::TLabel* LabelMessage = nullptr;
  vcl::TButton* BtnYes = nullptr;     // "Yes", modal result 6
  vcl::TButton* BtnOk2 = nullptr;     // "Ok" beside Cancel, 1
  vcl::TButton* BtnOk1 = nullptr;     // "Ok" alone, centred, 1
  vcl::TButton* BtnNo = nullptr;      // "No", 7
  vcl::TButton* BtnCancel = nullptr;  // "Cancel", 2

  // The text, and only the buttons of `kind` shown (none for another kind).
  void Setup(const std::string& text, PanelMessageKind kind);

  // The message panel keeps its place relative to the form's centre.
  void FormResize(vcl::TObject* Sender);
};

// The one instance, set by Application->CreateForm; null before.
extern TFormMUMessage* FormMUMessage;

// Places a dialog exactly over the manual update window's right-hand pages
// (below its caption, inside its frame, right of the history side). Nothing
// without the window or the dialog.
void PlaceOverManualUpdatePages(vcl::TForm* dialog);

}  // namespace kovren
