// TFormMUModifiedBy: the manual update window's list of the updates that changed an object.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

class TFormMUModifiedBy : public vcl::TForm {
 public:
  explicit TFormMUModifiedBy(vcl::TComponent* Owner);

  std::string respondent;         // the name taken on OK
  std::string updateInformation;  // the update information taken on OK
};

// The one instance, set by Application->CreateForm; null before.
extern TFormMUModifiedBy* FormMUModifiedBy;

}  // namespace kovren
