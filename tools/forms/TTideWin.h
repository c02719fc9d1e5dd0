// TTideWin: the tides and streams window.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren {

class TTideWin : public vcl::TForm {
 public:
  explicit TTideWin(vcl::TComponent* Owner);
};

// The one instance, set by Application->CreateForm; null before.
extern TTideWin* TideWin;

}  // namespace kovren
