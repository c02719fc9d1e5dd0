// TViewGroupsDlg: the "Chart viewing groups" dialog. Shows the viewing-group
// tree of the current display preset with an on or off picture in front of
// every group; a click on a picture switches the group (with its subtree
// and its ancestors); "Reset to ..." gives the preset its default
// selection. It works on a copy of the preset's tree and copies it back
// after every change, synchronising the preset's settings table. The group
// descriptions show as hints.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "chartview/TMapViewingGroup.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TImageList;
class TPanel;
class TTreeNode;
class TTreeView;
}  // namespace vcl

// What the dialog needs of the main window (set by the program).
struct ViewGroupsDlgHooks {
  // The main window exists (its work is the dialog's precondition).
  std::function<bool()> mainWindowExists;
  // The chart settings panel shows the current settings again.
  std::function<void()> showChartSettings;
  // The main window applies the settings two ticks later.
  std::function<void()> startApplyCountdown;
  // Where the dialog goes when shown: the main window's height and its data
  // panel's left edge.
  std::function<void(int* mainHeight, int* dataPanelLeft)> anchor;
  // The dialog was hidden (the main window releases its button).
  std::function<void()> hidden;
};

class TViewGroupsDlg : public vcl::TForm {
 public:
  explicit TViewGroupsDlg(vcl::TComponent* Owner);
  ~TViewGroupsDlg() override;

  vcl::TPanel* PanelBottom;
  vcl::TButton* ButtonClose;
  vcl::TButton* ButtonReset;
  vcl::TTreeView* GroupTree;
  vcl::TImageList* GroupImages;

  ViewGroupsDlgHooks hooks;

  vcl::TTreeNode* HintNode = nullptr;
  TMapViewingGroup WorkingTree;
  int ShownPreset = -1;
  bool Applying = false;

  // Brings the pictures up to date; with force, or when the current preset
  // is another than the shown one, reloads the working tree first.
  void RefreshTree(bool force);
  void SetColours(vcl::TColor background, vcl::TColor text);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);
  void ButtonResetClick(vcl::TObject* Sender);
  void GroupTreeMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GroupTreeMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);

  void LoadFromCurrentPreset(bool force);
  void BuildTree();
  void AddNode(vcl::TTreeNode* parent, const TMapViewingGroup& group);
  void ApplyToPreset();
  static std::string FindDescription(const TMapViewingGroup& tree, int number);

 private:
  void SetNodeImage(vcl::TTreeNode* node, int image);
};

// The one instance, set by Application->CreateForm; null before.
extern TViewGroupsDlg* ViewGroupsDlg;

}  // namespace kovren
