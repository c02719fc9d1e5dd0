// TCM93Inspector: the chart object inspector.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren {

class TCM93Inspector : public vcl::TForm {
 public:
  explicit TCM93Inspector(vcl::TComponent* Owner);
};

// The one instance, set by Application->CreateForm; null before.
extern TCM93Inspector* CM93Inspector;

}  // namespace kovren
