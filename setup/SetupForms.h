// The setup program's secondary forms, created at start in the program's
// order after the main window: the wait window of the chart database copy,
// the input log window, the network configuration dialog and the route
// transfer configuration dialog. They hold no controls yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren::setup {

class TWaitWin : public vcl::TForm {
 public:
  explicit TWaitWin(vcl::TComponent* Owner);
};

class TNmeaLog : public vcl::TForm {
 public:
  explicit TNmeaLog(vcl::TComponent* Owner);
};

class TNetConfigWin : public vcl::TForm {
 public:
  explicit TNetConfigWin(vcl::TComponent* Owner);
};

class TRTZConfigWin : public vcl::TForm {
 public:
  explicit TRTZConfigWin(vcl::TComponent* Owner);
};

// The one instance of each, set by Application->CreateForm; null before.
extern TWaitWin* WaitWin;
extern TNmeaLog* NmeaLog;
extern TNetConfigWin* NetConfigWin;
extern TRTZConfigWin* RTZConfigWin;

}  // namespace kovren::setup
