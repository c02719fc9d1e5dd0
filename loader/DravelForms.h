// The chart loader program's own windows: the background window that
// covers the whole desktop behind the loader window, and the splash that
// lists the start-up steps.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren::vcl {
class TButton;
class TImage;
class TLabel;
class TMemo;
class TPanel;
}  // namespace kovren::vcl

namespace kovren::loader {

// The built-in version text of the program.
inline constexpr const char* kDravelVersion = "2.8.3.0";

// A borderless window in the desktop colour over the whole virtual desktop
// (every monitor), disabled for input; when it is activated the keyboard
// goes to the loader window.
class TBgWin : public vcl::TForm {
 public:
  explicit TBgWin(vcl::TComponent* Owner);
  void FormActivate(vcl::TObject* Sender);
};

// A borderless splash on top, centred, client area 439 x 401: the picture
// with the program's name and version, the memo of start-up steps, and
// "Continue" once a step asked to keep the splash up.
class TfrmSplash : public vcl::TForm {
 public:
  explicit TfrmSplash(vcl::TComponent* Owner);

  vcl::TImage* Image1 = nullptr;
  vcl::TLabel* LabelAppName = nullptr;
  vcl::TLabel* txVer = nullptr;
  vcl::TPanel* PanelInfo = nullptr;
  vcl::TMemo* MemoInfo = nullptr;
  vcl::TPanel* PanelContinue = nullptr;
  vcl::TButton* ButtonContinue = nullptr;
  // The splash stays up after start-up.
  bool KeepUp = false;

  // Appends `text` as a line of MemoInfo (repainted at once while the
  // splash is visible); with `keepUp` the splash stays up after start-up
  // and shows "Continue". Each line also goes to the diagnostic output.
  void AddStartupMessage(const std::string& text, bool keepUp);
  // Hides the splash.
  void ButtonContinueClick(vcl::TObject* Sender);
};

extern TBgWin* BgWin;
extern TfrmSplash* frmSplash;

}  // namespace kovren::loader
