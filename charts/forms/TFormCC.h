// TFormCC: the chart loader's chart catalogue form.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren {

class TFormCC : public vcl::TForm {
 public:
  explicit TFormCC(vcl::TComponent* Owner);
};

// The one instance, set by Application->CreateForm; null before.
extern TFormCC* FormCC;

}  // namespace kovren
