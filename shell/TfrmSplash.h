// The splash window: the start-up progress display of the main program.
// The program entry shows it (unless the command line holds /NOSPLASH); the
// start-up steps write their names into it; it is freed by the start-up
// stages when start-up has finished, by a numbered message, by the screen
// resolution warning, or by the program entry at its end, whichever comes
// first. Whoever frees it clears `frmSplash` (FreeSplash does both).
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TImage;
class TLabel;
}  // namespace vcl

class TfrmSplash : public vcl::TForm {
 public:
  // A borderless window of 439 x 286 client pixels that stays on top,
  // centred on the screen, with the splash picture filling it.
  explicit TfrmSplash(vcl::TComponent* Owner);

  vcl::TImage* Image1;
  vcl::TLabel* txVer;   // version, right-aligned
  vcl::TLabel* txInfo;  // the step that begins
  vcl::TLabel* txInfo1;
  vcl::TLabel* txInfo2;

  // Shows `text` in txInfo while the splash is visible, and repaints the
  // label at once in every case (most of the start-up runs before the
  // message loop could paint it).
  void SetProgressText(const std::string& text);
  // Closes the splash (the start-up stages call it when start-up has
  // finished).
  void btnOKClick(vcl::TObject* Sender);
  // Puts the version text into txVer.
  void FormShow(vcl::TObject* Sender);
};

// The one splash instance; null when none exists (not made, or freed).
extern TfrmSplash* frmSplash;

// Shows `text` on the splash when it exists.
void SplashProgress(const std::string& text);
// Frees the splash when it exists and clears `frmSplash`.
void FreeSplash();

// The version text for the splash: every ".x." (in any letter case) of
// `text` becomes ".2." for a chart kernel product version of 502 or more,
// else ".1.".
std::string SplashVersionText(const std::string& text, int productVersion);

}  // namespace kovren
