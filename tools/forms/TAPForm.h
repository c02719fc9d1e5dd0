// TAPForm: the autopilot panel.
// So far the form and its skin: the program entry creates its one
// instance, in the order of the program's forms, before the settings are
// read; its instruments are not built yet.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TImage;
}

class TAPForm : public vcl::TForm {
 public:
  explicit TAPForm(vcl::TComponent* Owner);

  // --- skin: the window shape ("skin3CM.bmp") and the face picture of the
  // palette mode ("skin3C1.bmp" by day, "skin3C3.bmp" at dusk and night)
  // from the skin archive ---
  vcl::TImage* imgAP;
  // The face entry shown last (empty before the first).
  std::string ShownFace;
  void ApplySkin(bool force);
  void FormShow(vcl::TObject* Sender);
  void FormPaint(vcl::TObject* Sender);
};

// The one instance, set by Application->CreateForm; null before.
extern TAPForm* APForm;

}  // namespace kovren
