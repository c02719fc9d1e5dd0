// TTreeView with its TTreeNodes: a tree of texts, each node with a pointer
// of the program's (Data) and pictures from Images.
//
// OnChange fires whenever the selected node changes, also when code sets
// Selected (as the Windows tree view reports it); OnChanging may refuse the
// change. Nodes are owned by the tree (Items); deleting a node deletes its
// children. AbsoluteIndex counts the nodes in display order, collapsed
// ones included.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TImageList;
class TTreeNodes;
class TTreeView;

// Where a point lies on a tree view's row (GetHitTestInfoAt).
enum THitTest { htNowhere, htOnIndent, htOnIcon, htOnLabel, htToRight };

class TTreeNode {
 public:
  TTreeNode(TTreeNodes* owner, TTreeNode* parent);
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  ComputedProperty<std::string> Text;
  Property<void*> Data{nullptr};
  ComputedProperty<int> ImageIndex;
  ComputedProperty<int> SelectedIndex;
  Property<int> StateIndex{-1};
  ComputedProperty<bool> Expanded;
  ComputedProperty<bool> Selected;
  ComputedProperty<bool> Focused;
  ComputedProperty<bool> HasChildren;  // read-only
  ComputedProperty<int> Count;         // read-only: children
  IndexedProperty<TTreeNode*, int> Item;
  ComputedProperty<int> Index;         // among its siblings
  ComputedProperty<int> Level;         // 0 for a top node
  ComputedProperty<int> AbsoluteIndex;

  TTreeNode* Parent() const { return parent_; }
  TTreeNodes* Owner() const { return owner_; }
  TTreeView* TreeView() const;
  TTreeNode* getFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in display order (children first), collapsed ones
  // included; null after the last.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();
  void Delete();
  void DeleteChildren();

  struct Impl;
  Impl* impl() const { return n_.get(); }

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  std::unique_ptr<Impl> n_;
  TTreeNodes* owner_;
  TTreeNode* parent_;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  std::string text_;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view);
  ~TTreeNodes();
  // A node after the last sibling of Sibling (null: a top node at the end).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& S);
  // A node as the last child of Parent (null: a top node).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& S);
  // A node before Sibling.
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int Count() const;
  // By AbsoluteIndex.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const;
  TTreeView* Owner() const { return view_; }

 private:
  friend class TTreeNode;
  friend class TTreeView;
  TTreeNode* insertAt(TTreeNode* parent, int index, const std::string& s, void* data);
  std::vector<std::unique_ptr<TTreeNode>>& siblingsOf(TTreeNode* parent);
  TTreeView* view_;
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  int updates_ = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TWinControl {
  std::unique_ptr<TTreeNodes> items_;  // first: Items points to it

 public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  TTreeNodes* const Items;
  ComputedProperty<TTreeNode*> Selected;
  ComputedProperty<TTreeNode*> TopItem;
  ComputedProperty<TImageList*> Images;
  ComputedProperty<bool> ReadOnly;
  ComputedProperty<bool> ShowLines;
  ComputedProperty<bool> ShowRoot;
  ComputedProperty<bool> ShowButtons;
  ComputedProperty<bool> RowSelect;
  // Pixels each level is indented by.
  ComputedProperty<int> Indent;
  Property<bool> HideSelection{true};
  Property<bool> AutoExpand{false};
  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;

  TTreeNode* GetNodeAt(int X, int Y) const;
  // The part of the row at (X, Y): the indent and expand button left of
  // the node's picture, the picture, its text, or the row right of it.
  THitTest GetHitTestInfoAt(int X, int Y) const;
  void FullExpand();
  void FullCollapse();

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void updateIcon(TTreeNode* n);
  TImageList* images_ = nullptr;
  bool selecting_ = false;
};

}  // namespace kovren::vcl
