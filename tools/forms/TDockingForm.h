// TDockingForm: the docking conning window.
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

class TDockingForm : public vcl::TForm {
 public:
  explicit TDockingForm(vcl::TComponent* Owner);

  // --- skin: the window shape ("skin3BM.bmp") and the face picture of the
  // palette mode ("skin3B1.bmp" by day, "skin3B3.bmp" at dusk and night)
  // from the skin archive ---
  vcl::TImage* imgCentre;
  // The face entry shown last (empty before the first).
  std::string ShownFace;
  void ApplySkin(bool force);
  void FormShow(vcl::TObject* Sender);
  void FormPaint(vcl::TObject* Sender);
};

// The one instance, set by Application->CreateForm; null before.
extern TDockingForm* DockingForm;

}  // namespace kovren
