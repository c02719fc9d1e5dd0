// TInt1Dic: the INT-1 dictionary, a small stay-on-top window that lists the
// object classes of the open chart database: each class's acronym next to
// its name, in the dictionary's order. Filled anew each time it is shown;
// without an open database (or when the dictionary cannot be read) it keeps
// the rows it had (none on first use) under its header.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

// What the window needs of the main window (set by the program).
struct Int1DicHooks {
  // Where the window goes when shown (the lower right corner of the chart
  // area): the main window's height and the width of its chart panel.
  std::function<void(int* mainHeight, int* mapPanelWidth)> anchor;
};

class TInt1Dic : public vcl::TForm {
 public:
  explicit TInt1Dic(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;

  Int1DicHooks hooks;

  void FormShow(vcl::TObject* Sender);
  // Frames each cell in the grey-text colour after the grid drew it.
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
};

// The one instance, set by Application->CreateForm; null before.
extern TInt1Dic* Int1Dic;

}  // namespace kovren
