// TFormMU: the manual chart updates window.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren {

class TFormMU : public vcl::TForm {
 public:
  explicit TFormMU(vcl::TComponent* Owner);

  // The main window's service mode, copied by its service-medium check.
  bool serviceMode = false;
};

// The one instance, set by Application->CreateForm; null before.
extern TFormMU* FormMU;

}  // namespace kovren
