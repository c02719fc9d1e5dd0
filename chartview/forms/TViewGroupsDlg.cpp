#include "chartview/forms/TViewGroupsDlg.h"

#include <exception>
#include <memory>

#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTreeView.h"

namespace kovren {

using namespace vcl;

TViewGroupsDlg* ViewGroupsDlg = nullptr;

namespace {

constexpr int kImageSize = 16;

// The group's number carried as a node's data (0: the base display).
int NumberOf(const TTreeNode* n) { return static_cast<int>(reinterpret_cast<intptr_t>(n->Data.get())); }
void* DataOf(int number) { return reinterpret_cast<void*>(static_cast<intptr_t>(number)); }

// The off (0) and on (1) pictures: a box, filled with a mark when on, in
// the text colour on the background colour.
std::unique_ptr<TBitmap> GroupPicture(bool on, TColor background, TColor text) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(kImageSize, kImageSize);
  TCanvas* c = b->Canvas;
  c->Brush->Color = background;
  c->FillRect(TRect{0, 0, kImageSize, kImageSize});
  c->Pen->Color = text;
  c->Brush->Color = on ? text : background;
  c->Rectangle(2, 2, kImageSize - 2, kImageSize - 2);
  return b;
}

// Runs `step` inside a bulk update of the tree's nodes, ending the update
// whatever happens; an error ends the step.
template <class F>
void InBulkUpdate(TTreeView* tree, const char* where, F step) {
  tree->Items->BeginUpdate();
  try {
    step();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TViewGroupsDlg::") + where + "> " + e.what());
  }
  tree->Items->EndUpdate();
}

}  // namespace

TViewGroupsDlg::TViewGroupsDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Chart viewing groups";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  SetBounds(0, 0, 320, 480);
  PanelBottom = new TPanel(this);
  PanelBottom->Parent = this;
  PanelBottom->Align = alBottom;
  PanelBottom->Height = 30;
  PanelBottom->BevelOuter = bvNone;
  PanelBottom->Caption = "";
  ButtonReset = new TButton(this);
  ButtonReset->Parent = PanelBottom;
  ButtonReset->SetBounds(4, 3, 130, 24);
  ButtonReset->Caption = "Reset to Standard";
  ButtonReset->OnClick = Bind(this, &TViewGroupsDlg::ButtonResetClick);
  ButtonClose = new TButton(this);
  ButtonClose->Parent = PanelBottom;
  ButtonClose->SetBounds(PanelBottom->Width - 84, 3, 80, 24);
  ButtonClose->Anchors = TAnchors() << akTop << akRight;
  ButtonClose->Caption = "Close";
  ButtonClose->Default = true;
  ButtonClose->OnClick = Bind(this, &TViewGroupsDlg::ButtonCloseClick);
  GroupImages = new TImageList(kImageSize, kImageSize, this);
  GroupTree = new TTreeView(this);
  GroupTree->Parent = this;
  GroupTree->Align = alClient;
  GroupTree->ReadOnly = true;
  GroupTree->ShowHint = true;
  GroupTree->Indent = 19;
  GroupTree->OnMouseDown = Bind(this, &TViewGroupsDlg::GroupTreeMouseDown);
  GroupTree->OnMouseMove = Bind(this, &TViewGroupsDlg::GroupTreeMouseMove);
  OnShow = Bind(this, &TViewGroupsDlg::FormShow);
  OnHide = Bind(this, &TViewGroupsDlg::FormHide);
  SetColours(clWindow, clWindowText);
  GroupTree->Images = GroupImages;
}

TViewGroupsDlg::~TViewGroupsDlg() {
  if (ViewGroupsDlg == this) ViewGroupsDlg = nullptr;
}

void TViewGroupsDlg::LoadFromCurrentPreset(bool force) {
  const int p = CurrentPresetIndex;
  if (p < 0 || p >= kPresetCount || (!force && p == ShownPreset)) return;
  ShownPreset = p;
  WorkingTree = ViewingGroupPresets[p];
  ButtonReset->Caption = p == 0 ? "Reset to Base" : (p == 1 ? "Reset to Standard" : "Reset to Other");
}

void TViewGroupsDlg::SetNodeImage(TTreeNode* node, int image) {
  if (node->ImageIndex != image) node->ImageIndex = image;
  if (node->SelectedIndex != image) node->SelectedIndex = image;
}

void TViewGroupsDlg::BuildTree() {
  if (hooks.mainWindowExists && !hooks.mainWindowExists()) return;
  InBulkUpdate(GroupTree, "BuildTree", [this] {
    HintNode = nullptr;
    GroupTree->Items->Clear();
    LoadFromCurrentPreset(true);
    for (const TMapViewingGroup& child : WorkingTree.Children)
      if (child.Number != 2000) AddNode(nullptr, child);
  });
}

void TViewGroupsDlg::AddNode(TTreeNode* parent, const TMapViewingGroup& group) {
  const bool base = group.Number == 10000;
  if (!group.Selectable && !base) return;
  TTreeNode* node = GroupTree->Items->AddChildObject(parent, group.Caption, base ? nullptr : DataOf(group.Number));
  SetNodeImage(node, base || group.On ? 1 : 0);
  if (!base)
    for (const TMapViewingGroup& child : group.Children) AddNode(node, child);
  if (!parent) node->Expand(false);
}

void TViewGroupsDlg::RefreshTree(bool force) {
  InBulkUpdate(GroupTree, "RefreshTree", [&] {
    LoadFromCurrentPreset(force);
    for (TTreeNode* n = GroupTree->Items->GetFirstNode(); n; n = n->GetNext()) {
      const int number = NumberOf(n);
      SetNodeImage(n, number == 0 || WorkingTree.IsOn(number, false) ? 1 : 0);
    }
  });
}

void TViewGroupsDlg::ApplyToPreset() {
  if (hooks.mainWindowExists && !hooks.mainWindowExists()) return;
  if (ShownPreset < 0 || ShownPreset >= kPresetCount) return;
  try {
    TMapViewingGroup& preset = ViewingGroupPresets[ShownPreset];
    preset = WorkingTree;
    if (CurrentMapConfig && CurrentMapConfig->SyncFromViewingGroup(preset) && hooks.showChartSettings)
      hooks.showChartSettings();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TViewGroupsDlg::ApplyToPreset> ") + e.what());
    return;
  }
  DisplayConfigChanged = true;
  if (hooks.startApplyCountdown) hooks.startApplyCountdown();
}

void TViewGroupsDlg::GroupTreeMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbRight) return;
  TTreeNode* node = GroupTree->GetNodeAt(X, Y);
  if (!node) return;
  Applying = true;
  try {
    const int number = NumberOf(node);
    if (GroupTree->GetHitTestInfoAt(X, Y) == htOnIcon && number > 0) {
      if (node->ImageIndex != 0)
        WorkingTree.SwitchOff(number, true, true);
      else
        WorkingTree.SwitchOn(number, true, true);
      RefreshTree(false);
      ApplyToPreset();
      GroupTree->Repaint();
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TViewGroupsDlg::GroupTreeMouseDown> ") + e.what());
  }
  Applying = false;
}

void TViewGroupsDlg::ButtonResetClick(TObject*) {
  const int category = PresetCategory(ShownPreset);
  WorkingTree.SwitchOn(10000, true, false);
  const std::pair<int32_t, bool> groups[] = {{20000, category >= 1}, {30000, category >= 2}};
  for (auto [number, on] : groups) {
    if (on)
      WorkingTree.SwitchOn(number, true, false);
    else
      WorkingTree.SwitchOff(number, true, false);
  }
  RefreshTree(false);
  ApplyToPreset();
  GroupTree->Repaint();
}

void TViewGroupsDlg::GroupTreeMouseMove(TObject*, TShiftState, int X, int Y) {
  TTreeNode* node = GroupTree->GetNodeAt(X, Y);
  if (!node || node == HintNode) return;
  Application->CancelHint();
  const THitTest where = GroupTree->GetHitTestInfoAt(X, Y);
  if (where == htOnIcon || where == htOnLabel) {
    HintNode = node;
    GroupTree->Hint = FindDescription(WorkingTree, NumberOf(node));
  }
}

std::string TViewGroupsDlg::FindDescription(const TMapViewingGroup& tree, int number) {
  if (number == -1 || number == tree.Number) return tree.Description;
  for (const TMapViewingGroup& child : tree.Children) {
    std::string found = FindDescription(child, number);
    if (!found.empty()) return found;
  }
  return {};
}

void TViewGroupsDlg::SetColours(TColor background, TColor text) {
  GroupTree->Color = background;
  GroupTree->Font->Color = text;
  GroupImages->Clear();
  for (bool on : {false, true}) GroupImages->Add(GroupPicture(on, background, text).get(), nullptr);
  GroupTree->Repaint();
}

void TViewGroupsDlg::FormShow(TObject*) {
  int mainHeight = 0, dataLeft = 0;
  if (hooks.anchor) {
    hooks.anchor(&mainHeight, &dataLeft);
    Top = mainHeight - Height;
    Left = dataLeft - Width;
  }
  BuildTree();
}

void TViewGroupsDlg::FormHide(TObject*) {
  if (hooks.hidden) hooks.hidden();
}

void TViewGroupsDlg::ButtonCloseClick(TObject*) { Close(); }

}  // namespace kovren
