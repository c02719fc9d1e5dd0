// TFormReadme: the README viewer of the chart loader, showing the
// README.TXT of the examined chart medium (read-only) with a Close button
// that is both the default and the cancel button. The chart loader window
// fills the memo and shows the form modally.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

class TFormReadme : public vcl::TForm {
 public:
  explicit TFormReadme(vcl::TComponent* Owner);

  vcl::TMemo* MemoReadme = nullptr;
  vcl::TPanel* PanelBottom = nullptr;
  vcl::TButton* ButtonClose = nullptr;
};

// The one instance, set by Application->CreateForm; null before.
extern TFormReadme* FormReadme;

}  // namespace kovren
