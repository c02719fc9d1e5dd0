// TObjPic: the picture of a user object's picture link (png, jpg, bmp and
// ico files; other files, emf and wmf among them, do not load). The
// picture fills the window; "+" and "-" (and the mouse wheel) make the
// window 1.2 times larger or smaller, its bottom at the screen's bottom;
// "Remove Picture" drops the link of the object information window after
// asking.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TImage;
class TPanel;
}  // namespace vcl

class TObjPic : public vcl::TForm {
 public:
  explicit TObjPic(vcl::TComponent* Owner);

  vcl::TImage* Image1;
  vcl::TPanel* pnButtons;
  vcl::TButton *Button1, *Button2, *ButtonClose, *ButtonRemovePic;

  // Loads the picture of `path` (a program path) and shows the window with
  // the path as its caption; false (the window stays as it was) when the
  // file is missing or is not a picture the program reads.
  bool ShowPicture(const std::string& path);

  void FormShow(vcl::TObject* Sender);
  void Button1Click(vcl::TObject* Sender);  // "+"
  void Button2Click(vcl::TObject* Sender);  // "-"
  void ButtonCloseClick(vcl::TObject* Sender);
  void ButtonRemovePicClick(vcl::TObject* Sender);
  void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);

 private:
  // Bottom at the screen's bottom, left edge 82 beside the left tool bar.
  void PlaceAtScreenBottom();
};

// The one instance, set by Application->CreateForm; null before.
extern TObjPic* ObjPic;

}  // namespace kovren
