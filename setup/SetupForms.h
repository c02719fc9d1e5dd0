// The setup program's secondary forms, created at start in the program's
// order after the main window: the wait window of the chart database copy
// (the input log window and the network and route transfer configuration
// dialogs have headers of their own).
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"
// The input test's log and the network and route transfer configuration
// dialogs.
#include "setup/NetConfigWin.h"
#include "setup/NmeaLog.h"
#include "setup/RTZConfigWin.h"

namespace kovren::setup {

class TWaitWin : public vcl::TForm {
 public:
  explicit TWaitWin(vcl::TComponent* Owner);
};

// The one instance of each, set by Application->CreateForm; null before.
extern TWaitWin* WaitWin;

}  // namespace kovren::setup
