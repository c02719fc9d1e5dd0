// TUpdateMsgDlg ("Update Message"): the question the vendor update window
// asks when the updates panel reports a cell it cannot apply as it stands:
// "Continue" (Enter, modal result 1), "Skip" (Esc, 2) or "Stop" (3).
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"

namespace kovren {

class TUpdateMsgDlg : public vcl::TForm {
 public:
  explicit TUpdateMsgDlg(vcl::TComponent* Owner);

  vcl::TLabel* txInfo = nullptr;
  vcl::TButton* Button1 = nullptr;  // "Continue"
  vcl::TButton* Button2 = nullptr;  // "Skip"
  vcl::TButton* Button3 = nullptr;  // "Stop"

  // Shows `text` modally; the panel's answer: 0 continue, 1 skip, 2 stop
  // (any other result).
  int Ask(const std::string& text);
};

// The panel's answer of a modal result.
int UpdateMessageAnswer(int modalResult);

// The one instance, set by Application->CreateForm; null before.
extern TUpdateMsgDlg* UpdateMsgDlg;

}  // namespace kovren
