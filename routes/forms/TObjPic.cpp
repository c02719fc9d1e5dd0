#include "routes/forms/TObjPic.h"

#include <algorithm>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

TObjPic* ObjPic = nullptr;

namespace {

constexpr int kShownHeight = 537;
constexpr int kPictureHeight = 500;
constexpr int kFrameWidth = 12;
constexpr int kPicFrameHeight = 37;
constexpr double kZoomStep = 1.2;
constexpr int kMaxZoomHeight = 900;
constexpr int kMinZoomHeight = 200;

}  // namespace

TObjPic::TObjPic(TComponent* Owner) : TForm(Owner) {
  FormStyle = fsStayOnTop;
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Width = 512;
  Height = kShownHeight;
  pnButtons = new TPanel(this);
  pnButtons->Parent = this;
  pnButtons->Align = alBottom;
  pnButtons->Height = 30;
  auto button = [this](const char* caption, int left, int width) {
    auto* b = new TButton(this);
    b->Parent = pnButtons;
    b->SetBounds(left, 2, width, 26);
    b->Caption = caption;
    return b;
  };
  Button1 = button("+", 2, 30);
  Button2 = button("-", 34, 30);
  ButtonClose = button("Close", 66, 70);
  ButtonRemovePic = button("Remove Picture", 138, 110);
  ButtonRemovePic->Name = "ButtonRemovePic";  // its caption comes from the language file
  Image1 = new TImage(this);
  Image1->Parent = this;
  Image1->Align = alClient;
  Image1->Stretch = true;
  Button1->OnClick = Bind(this, &TObjPic::Button1Click);
  Button2->OnClick = Bind(this, &TObjPic::Button2Click);
  ButtonClose->OnClick = Bind(this, &TObjPic::ButtonCloseClick);
  ButtonRemovePic->OnClick = Bind(this, &TObjPic::ButtonRemovePicClick);
  OnShow = Bind(this, &TObjPic::FormShow);
  OnCanResize = Bind(this, &TObjPic::FormCanResize);
  OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& handled) {
    Button1Click(this);
    handled = true;
  };
  OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& handled) {
    Button2Click(this);
    handled = true;
  };
}

bool TObjPic::ShowPicture(const std::string& path) {
  const std::string file = util::ProgramPath(path);
  if (!std::filesystem::is_regular_file(file)) return false;
  try {
    Image1->Picture->LoadFromFile(file);
  } catch (const std::exception& e) {
    util::OutputDebugString(util::Format("picture '%s' not shown: %s", path.c_str(), e.what()));
    return false;
  }
  if (Image1->Picture->Width <= 0 || Image1->Picture->Height <= 0) return false;
  Caption = path;
  ButtonRemovePic->Visible = true;
  if (Visible) FormShow(this);
  else Show();
  return true;
}

void TObjPic::PlaceAtScreenBottom() {
  const bool leftBar = UserObjectFormsLink.leftToolBarShown && UserObjectFormsLink.leftToolBarShown();
  Left = leftBar ? 82 : 0;
  Top = std::max(0, ScreenHeight - static_cast<int>(Height));
}

void TObjPic::FormShow(TObject*) {
  const int w = Image1->Picture->Width, h = Image1->Picture->Height;
  Height = kShownHeight;
  if (w > 0 && h > 0) Width = static_cast<int>(static_cast<double>(w) / h * kPictureHeight) + kFrameWidth;
  PlaceAtScreenBottom();
}

void TObjPic::Button1Click(TObject*) {
  if (Height > kMaxZoomHeight) return;
  const int w = Image1->Width, h = Image1->Height;
  Height = static_cast<int>(h * kZoomStep) + kPicFrameHeight;
  Width = static_cast<int>(w * kZoomStep) + kFrameWidth;
  PlaceAtScreenBottom();
}

void TObjPic::Button2Click(TObject*) {
  if (Height < kMinZoomHeight) return;
  const int w = Image1->Width, h = Image1->Height;
  Height = static_cast<int>(h / kZoomStep) + kPicFrameHeight;
  Width = static_cast<int>(w / kZoomStep) + kFrameWidth;
  PlaceAtScreenBottom();
}

void TObjPic::ButtonCloseClick(TObject*) { Close(); }

void TObjPic::ButtonRemovePicClick(TObject*) {
  if (MessageBox(0, "Are you sure you want to remove this picture link?", "Remove Picture link?",
                 MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) != IDYES)
    return;
  if (QueryDlg) QueryDlg->RemovePictureLink();
  Close();
}

void TObjPic::FormCanResize(TObject*, int& NewWidth, int&, bool& Resize) {
  const int least = Button2->Width + ButtonClose->Width + ButtonRemovePic->Width;
  if (NewWidth < least) Resize = false;
}

}  // namespace kovren
