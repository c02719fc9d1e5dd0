// TVirtualStringTree: a tree whose texts are asked for when shown
// (OnGetText), each node carrying NodeDataSize bytes of the program's data
// (GetNodeData), as the virtual tree component the chart library uses.
//
// Nodes may be added and deleted from a worker thread between BeginUpdate
// and EndUpdate (the program holds its own lock around that work, as the
// handlers that read the nodes do): the window shows the tree as it was at
// the last EndUpdate (or, outside an update, as it is at the next turn of
// the message loop), and a deleted node's memory stays valid until then.
// Everything else, and the events, run on the main thread.
//
// Selecting, focusing and expanding from code fire OnChange and
// OnFocusChanged as the user's actions do; AutoExpand expands a node when
// it gets the focus.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

enum TVirtualNodeStateE { vsInitialized, vsHasChildren, vsExpanded, vsSelected, vsVisible, vsDeleting };
using TVirtualNodeStates = Set<TVirtualNodeStateE>;

struct TVirtualNode {
  TVirtualNode* Parent = nullptr;  // null for a top-level node
  TVirtualNode* FirstChild = nullptr;
  TVirtualNode* LastChild = nullptr;
  TVirtualNode* NextSibling = nullptr;
  TVirtualNode* PrevSibling = nullptr;
  unsigned ChildCount = 0;
  unsigned Index = 0;  // among its siblings
  TVirtualNodeStates States;
  std::vector<uint8_t> Data;
};
using PVirtualNode = TVirtualNode*;
using TColumnIndex = int;
inline constexpr TColumnIndex NoColumn = -1;
enum TVSTTextType { ttNormal, ttStatic };

using TVSTGetTextEvent = std::function<void(TObject* Sender, PVirtualNode Node, TColumnIndex Column,
                                            TVSTTextType TextType, std::string& CellText)>;
using TVTChangeEvent = std::function<void(TObject* Sender, PVirtualNode Node)>;
using TVTFocusChangeEvent = std::function<void(TObject* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTScrollEvent = std::function<void(TObject* Sender, int DeltaX, int DeltaY)>;

class TVirtualStringTree : public TWinControl {
 public:
  struct Impl;

 private:
  std::unique_ptr<Impl> vt_;  // first: the properties below use it

 public:
  explicit TVirtualStringTree(TComponent* AOwner);
  ~TVirtualStringTree() override;

  // Bytes of program data per node, zeroed; nodes made afterwards get it.
  ComputedProperty<int> NodeDataSize;
  ComputedProperty<unsigned> RootNodeCount;
  ComputedProperty<PVirtualNode> FocusedNode;
  IndexedRWProperty<bool, PVirtualNode> Selected;
  IndexedRWProperty<bool, PVirtualNode> Expanded;
  ComputedProperty<unsigned> SelectedCount;
  // Horizontal scroll offset in pixels (0 or negative, as the component's).
  ComputedProperty<int> OffsetX;
  ComputedProperty<int> OffsetY;
  ComputedProperty<bool> FullRowSelect;
  ComputedProperty<bool> ShowRoot;
  ComputedProperty<TScrollStyle> ScrollBars;
  Property<bool> AutoExpand{false};

  TVSTGetTextEvent OnGetText;
  TVTChangeEvent OnChange;
  TVTFocusChangeEvent OnFocusChanged;
  TVTScrollEvent OnScroll;
  TVTChangeEvent OnFreeNode;

  // A node at the end of Parent's children (null: a top-level node). A
  // UserData pointer is stored in the first bytes of the node's data.
  PVirtualNode AddChild(PVirtualNode Parent, void* UserData = nullptr);
  void DeleteNode(PVirtualNode Node);
  void DeleteChildren(PVirtualNode Node);
  void Clear();
  void* GetNodeData(PVirtualNode Node) const;
  PVirtualNode GetFirst() const;
  PVirtualNode GetLast() const;
  // The next node in display order (children first), collapsed ones
  // included.
  PVirtualNode GetNext(PVirtualNode Node) const;
  PVirtualNode GetFirstChild(PVirtualNode Node) const;
  PVirtualNode GetNextSibling(PVirtualNode Node) const;
  PVirtualNode GetFirstSelected() const;
  PVirtualNode NodeParent(PVirtualNode Node) const;
  unsigned TotalCount() const;
  bool IsEmpty() const;
  void ClearSelection();
  void FullExpand(PVirtualNode Node = nullptr);
  void FullCollapse(PVirtualNode Node = nullptr);
  // The node shown at a client point; null when none.
  PVirtualNode GetNodeAt(int X, int Y) const;
  void ScrollIntoView(PVirtualNode Node, bool Center);
  // The text the tree shows for the node (asks OnGetText).
  std::string Text(PVirtualNode Node, TColumnIndex Column = NoColumn);
  void BeginUpdate();
  void EndUpdate();
  // Shows the node structure now (main thread).
  void Refresh();

 private:
  friend struct Impl;
  void changed();  // the structure changed
  void publish();  // shows it when it changed (main thread)
};

}  // namespace kovren::vcl
