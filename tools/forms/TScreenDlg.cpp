// The screenshot window: the list of the Screens folder, its layout by
// whether files exist and the list is shown, the picture shown for the
// selection, the screenshot and the export.
#include "tools/forms/TScreenDlg.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "shell/ErrorTexts.h"
#include "texts/LngTexts.h"
#include "tools/ScreenshotFiles.h"

namespace kovren {

using namespace vcl;

TScreenDlg* ScreenDlg = nullptr;
ScreenDlgHooks ScreenDlgLink;

namespace {

constexpr int kScreenDlgWidth = 158;
// Used both for the list's rows and for the window height worked out in Update, so the two stay in
// step.
constexpr int kScreenItemHeight = 22;
// Caps the list when Update opens it: 22 files need 22 * 22 + 4 = 488 pixels, while 23 would need
// 510 and get 500.
constexpr int kScreenListMaxHeight = 500;
// The window's frame and caption beyond the bottom panel and the list.
constexpr int kScreenFrame = 33;
constexpr int kScreenButtonHeight = 27;

// Panel heights and the button rows of the three layouts.
struct ScreenDlgLayout {
  // A showTop of -1 means the layout has no such row; Update then leaves the button where it is
  // and hides it.
  int panelHeight, showTop, screenshotTop, closeTop;
};
// Each panel height plus kScreenFrame gives a least height below: 55 + 33 = 88, 81 + 33 = 114, 109
// + 33 = 142. Change them together.
constexpr ScreenDlgLayout kScreenNoFiles{55, -1, 0, 28};
constexpr ScreenDlgLayout kScreenListHidden{81, -1, 28, 55};
constexpr ScreenDlgLayout kScreenListShown{109, 28, 55, 83};
// The least heights the window takes: without files, with files, with
// the list shown.
constexpr int kScreenMinNoFiles = 88, kScreenMinFiles = 114, kScreenMinList = 142;

// The system's error codes of the file errors a copy meets (the texts of
// shell/ErrorTexts.h are keyed by them).
struct ScreenCopyErrorCode {
  int posix;
  uint32_t system;
};
constexpr ScreenCopyErrorCode kScreenCopyErrorCodes[] = {
    {ENOENT, 3}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EBUSY, 32}, {ENOSPC, 112}, {EEXIST, 80}, {EINVAL, 87},
};

// Turns the errno of a failed copy into the system code whose text is shown; EACCES, for example,
// is looked up as 5. Errors outside the table fall back to the C library's text.
std::string ScreenCopyErrorText(int error) {
  for (const ScreenCopyErrorCode& c : kScreenCopyErrorCodes) {
    if (c.posix != error) continue;
    std::string text;
    SystemErrorText(c.system, text);
    return text;
  }
  return std::strerror(error);
}

}  // namespace

TScreenDlg::TScreenDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Screenshots";
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  // The form sees a key before the focused control does, so OnKeyDown below reports operator
  // activity wherever the focus is.
  KeyPreview = true;
  Width = kScreenDlgWidth;
  Height = kScreenMinNoFiles;
  BuildControls();
  SaveDialog = new TSaveDialog(this);
  OnShow = Bind(this, &TScreenDlg::FormShow);
  OnHide = Bind(this, &TScreenDlg::FormHide);
  OnCanResize = Bind(this, &TScreenDlg::FormCanResize);
  OnKeyDown = [](TObject*, WORD&, TShiftState) {
    if (ScreenDlgLink.operatorActivity) ScreenDlgLink.operatorActivity();
  };
}

// The panel keeps to the bottom and the list fills the rest, so a change of the window's height
// goes to the list. The buttons start at top 0 until Update gives them their rows.
void TScreenDlg::BuildControls() {
  PanelBottom = NewChild<TPanel>(this, this, 0, 0, kScreenDlgWidth, kScreenNoFiles.panelHeight);
  PanelBottom->Align = alBottom;
  PanelBottom->BevelOuter = bvNone;
  ListBoxScreens = NewChild<TListBox>(this, this, 0, 0, kScreenDlgWidth, 0);
  ListBoxScreens->Name = "ListBoxScreens";
  ListBoxScreens->Align = alClient;
  ListBoxScreens->MultiSelect = true;
  ListBoxScreens->ItemHeight = kScreenItemHeight;
  ListBoxScreens->Visible = false;
  ListBoxScreens->OnClick = Bind(this, &TScreenDlg::ListBoxScreensClick);
  ListBoxScreens->OnKeyPress = Bind(this, &TScreenDlg::ListBoxScreensKeyPress);
  const auto button = [this](const char* name, const char* caption, TNotifyEvent click) {
    TButton* b = NewChild<TButton>(this, PanelBottom, 2, 0, kScreenDlgWidth - 20, kScreenButtonHeight - 2);
    b->Name = name;
    b->Caption = caption;
    b->OnClick = std::move(click);
    return b;
  };
  ButtonList = button("ButtonList", "Show List", Bind(this, &TScreenDlg::ButtonListClick));
  ButtonShowScreen = button("ButtonShowScreen", "Show", Bind(this, &TScreenDlg::ButtonShowScreenClick));
  ButtonShowScreen->Visible = false;
  ButtonScreenshot = button("ButtonScreenshot", "Take Screenshot", Bind(this, &TScreenDlg::ButtonScreenshotClick));
  ButtonClose = button("ButtonClose", "Close", Bind(this, &TScreenDlg::ButtonCloseClick));
  // Close answers Esc, and also Enter unless another focused button takes it.
  ButtonClose->Cancel = true;
  ButtonClose->Default = true;
}

std::string TScreenDlg::Text(const char* name, const char* fallback) const {
  std::string text = LngKeptText("ScreenDlg", name);
  return text.empty() ? fallback : text;
}

std::string TScreenDlg::ScreensFolder() { return util::ProgramPath("Screens"); }

// The button's caption is the only record of whether the list is open, so it must be set with the
// same text that is compared here.
bool TScreenDlg::ListShown() const { return ButtonList->Caption.get() == Text("hideList", "Hide List"); }

void TScreenDlg::RefreshList() {
  Names.clear();
  ListBoxScreens->Clear();
  std::vector<std::string> found = ScreenshotNames(ListJpegFiles(ScreensFolder()));
  for (const std::string& n : found) {
    const std::optional<std::string> text = ScreenshotItemText(n);
    if (!text) continue;  // list and names stay parallel
    Names.push_back(n);
    ListBoxScreens->Items->Add(*text);
  }
  if (Names.empty()) return;
  const int last = static_cast<int>(Names.size()) - 1;
  // Names run oldest first, so the newest shot is scrolled into view and selected. In a
  // multi-select list ItemIndex only moves the focus, hence the separate Selected.
  ListBoxScreens->TopIndex = last;
  ListBoxScreens->ItemIndex = last;
  ListBoxScreens->Selected[last] = true;
}

// Derives the whole layout from Names and the list button's caption, so it has to run after either
// of them changes.
void TScreenDlg::Update() {
  const bool files = !Names.empty();
  // Without files the caption must go back to its closed state, else ListShown would stay true and
  // the screenshot button would export from an empty list.
  if (!files) {
    ButtonList->Visible = false;
    ButtonList->Caption = Text("showList", "Show List");
  }
  const bool shown = files && ListShown();
  const ScreenDlgLayout& l = !files ? kScreenNoFiles : shown ? kScreenListShown : kScreenListHidden;
  ButtonList->Visible = files;
  ButtonList->Top = 0;
  PanelBottom->Height = l.panelHeight;
  if (l.showTop >= 0) ButtonShowScreen->Top = l.showTop;
  ButtonScreenshot->Top = l.screenshotTop;
  ButtonClose->Top = l.closeTop;
  ListBoxScreens->Visible = shown;
  ButtonShowScreen->Visible = shown;
  if (!shown) {
    Height = l.panelHeight + kScreenFrame;
    ButtonScreenshot->Caption = Text("takeScreenshot", "Take Screenshot");
  } else {
    ButtonScreenshot->Caption = Text("export", "Export");
    // A height of at most 114 comes from a layout without the list, so room is made for it: three
    // files give 3 * 22 + 4 = 70, and 70 + 109 + 33 = 212. A taller window keeps its height.
    if (Height <= kScreenMinFiles) {
      const int list = std::min(kScreenItemHeight * static_cast<int>(Names.size()) + 4, kScreenListMaxHeight);
      Height = list + l.panelHeight + kScreenFrame;
    }
  }
  // Aligns the bottom edges, so this must follow the height changes above.
  if (ScreenDlgLink.mainWindowBounds) Top = ScreenDlgLink.mainWindowBounds().Bottom - Height;
}

// A showing starts with the list closed and the folder read anew. The captions go first because
// Update reads the list's state from them.
void TScreenDlg::FormShow(TObject*) {
  ButtonScreenshot->Caption = Text("takeScreenshot", "Take Screenshot");
  ButtonList->Caption = Text("showList", "Show List");
  RefreshList();
  Update();
  if (!ScreenDlgLink.mainWindowBounds) return;
  const int panel = ScreenDlgLink.mainPanelWidth ? ScreenDlgLink.mainPanelWidth() : 0;
  Left = ScreenDlgLink.mainWindowBounds().Right - panel - Width;
}

// Also reached from the Close button, which only hides the form; an open picture goes away with
// it.
void TScreenDlg::FormHide(TObject*) {
  if (ScreenDlgLink.hidePicture) ScreenDlgLink.hidePicture();
  if (ScreenDlgLink.hidden) ScreenDlgLink.hidden();
}

// Refuses a height below the least of the current layout. Otherwise only the height can vary, as
// the width is forced back to 158.
void TScreenDlg::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool& Resize) {
  const bool files = !Names.empty();
  const int least = !files ? kScreenMinNoFiles : ListShown() ? kScreenMinList : kScreenMinFiles;
  if (NewHeight < least) {
    Resize = false;
    return;
  }
  NewWidth = kScreenDlgWidth;
}

void TScreenDlg::ButtonListClick(TObject*) {
  // The caption flips before Update, which reads it to choose the layout.
  ButtonList->Caption = ListShown() ? Text("showList", "Show List") : Text("hideList", "Hide List");
  Update();
}

void TScreenDlg::ListBoxScreensClick(TObject*) {
  if (!ListShown()) return;
  // Export needs at least one selected item, Show exactly one.
  const int selected = ListBoxScreens->SelCount;
  ButtonScreenshot->Enabled = selected > 0;
  ButtonShowScreen->Enabled = selected == 1;
  if (selected == 0) return;
  // With several items selected this is the focused one, and an open picture shows that.
  const int i = ListBoxScreens->ItemIndex;
  if (i < 0 || i >= static_cast<int>(Names.size())) return;
  // An open picture follows the selection.
  if (ScreenDlgLink.pictureShown && ScreenDlgLink.pictureShown() && ScreenDlgLink.showPicture)
    ScreenDlgLink.showPicture(ScreensFolder() + "/" + util::NativeFromAnsi(Names[size_t(i)]), Names[size_t(i)]);
}

// Keys can change the selection too, so the buttons and an open picture are updated as after a
// click.
void TScreenDlg::ListBoxScreensKeyPress(TObject* Sender, char&) { ListBoxScreensClick(Sender); }

void TScreenDlg::ButtonShowScreenClick(TObject*) {
  const int i = ListBoxScreens->ItemIndex;
  if (ListBoxScreens->SelCount > 1 || i < 0 || i >= static_cast<int>(Names.size())) return;
  if (ScreenDlgLink.showPicture)
    ScreenDlgLink.showPicture(ScreensFolder() + "/" + util::NativeFromAnsi(Names[size_t(i)]), Names[size_t(i)]);
}

void TScreenDlg::ButtonScreenshotClick(TObject*) {
  // The button has two jobs: it exports while the list is open and takes a screenshot while it is
  // closed.
  if (ListShown()) {
    Export();
    return;
  }
  if (ScreenDlgLink.takeScreenshot) ScreenDlgLink.takeScreenshot();
  RefreshList();
  Update();
}

void TScreenDlg::Export() {
  std::vector<std::string> chosen;
  // Runs in list order, so back() below proposes the newest of the chosen names.
  for (int i = 0; i < ListBoxScreens->Count && i < static_cast<int>(Names.size()); ++i)
    if (ListBoxScreens->Selected[i]) chosen.push_back(Names[size_t(i)]);
  if (chosen.empty()) return;
  SaveDialog->FileName = chosen.back();
  SaveDialog->Filter = "Jpg Image (*.jpg)|*.jpg";
  if (!SaveDialog->Execute()) return;
  const ScreenshotExport done =
      ExportScreenshots(ScreensFolder(), chosen, util::ProgramPath(SaveDialog->FileName.get()));
  // A partly failed export shows two messages: the failure first, then the number of files that
  // were copied.
  if (done.failed)
    MessageBox(0, util::Format("Could not export screenshots\n Reason: %s", ScreenCopyErrorText(done.error).c_str()),
               "Screenshot Export Error", MB_OK | MB_ICONERROR);
  if (done.copied == 1)
    MessageBox(0, "Screenshot successfully exported.", "Brisca", MB_OK | MB_ICONINFORMATION);
  else if (done.copied > 1)
    MessageBox(0, util::Format("%d screenshots successfully exported.", done.copied), "Brisca",
               MB_OK | MB_ICONINFORMATION);
}

void TScreenDlg::ButtonCloseClick(TObject*) { Hide(); }

}  // namespace kovren
