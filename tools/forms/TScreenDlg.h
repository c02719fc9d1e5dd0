// TScreenDlg ("Screenshots"): takes screenshots, lists the newest 100 of
// the Screens folder by their time ("Show List"), shows one in the picture
// window and exports the chosen ones ("Export": one to the chosen file,
// several under their names into its folder). The window keeps to the
// main window's bottom right corner, 158 pixels wide.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TListBox;
class TPanel;
class TSaveDialog;
}  // namespace vcl

// What the window needs of the program; an unset hook does nothing.
struct ScreenDlgHooks {
  // The main window's bounds, and the width of its side panel (0 while
  // the panel is hidden).
  std::function<vcl::TRect()> mainWindowBounds;
  std::function<int()> mainPanelWidth;
  // Takes a screenshot of the screen (shell/Screenshot.h).
  std::function<void()> takeScreenshot;
  // The picture window: shown?, a file-system path shown with its caption
  // (the remove button hidden), hidden.
  std::function<bool()> pictureShown;
  std::function<void(const std::string& path, const std::string& caption)> showPicture;
  std::function<void()> hidePicture;
  // The window was hidden: the main window's screenshot button released.
  std::function<void()> hidden;
  std::function<void()> operatorActivity;
};
extern ScreenDlgHooks ScreenDlgLink;

class TScreenDlg : public vcl::TForm {
 public:
  explicit TScreenDlg(vcl::TComponent* Owner);

  vcl::TListBox* ListBoxScreens = nullptr;
  vcl::TPanel* PanelBottom = nullptr;
  vcl::TButton *ButtonList = nullptr, *ButtonShowScreen = nullptr, *ButtonScreenshot = nullptr,
               *ButtonClose = nullptr;
  // The export's file dialog.
  vcl::TSaveDialog* SaveDialog = nullptr;

  // The listed screenshots' file names, oldest first, parallel to the
  // list's items.
  std::vector<std::string> Names;

  // Reads the Screens folder again.
  void RefreshList();
  // Sizes and places the window and its buttons.
  void Update();
  bool ListShown() const;
  // The Screens folder (file-system path).
  static std::string ScreensFolder();

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  void ButtonListClick(vcl::TObject* Sender);
  void ListBoxScreensClick(vcl::TObject* Sender);
  void ListBoxScreensKeyPress(vcl::TObject* Sender, char& Key);
  void ButtonShowScreenClick(vcl::TObject* Sender);
  void ButtonScreenshotClick(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);

 private:
  void BuildControls();
  void Export();
  std::string Text(const char* name, const char* fallback) const;
};

// The one instance, set by Application->CreateForm; null before.
extern TScreenDlg* ScreenDlg;

}  // namespace kovren
