#include "platform/vcl/TVirtualStringTree.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <cstring>
#include <unordered_map>

#include "platform/util/MainThread.h"
#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

// The rows the view shows: a copy of the node structure made on the main
// thread, so workers can change the nodes meanwhile.
struct Row {
  TVirtualNode* node = nullptr;
  Row* parent = nullptr;
  int index = 0;
  std::vector<std::unique_ptr<Row>> children;
};

class VtModel final : public QAbstractItemModel {
 public:
  explicit VtModel(TVirtualStringTree* t) : tree(t) {}
  TVirtualStringTree* tree;
  Row root;
  std::unordered_map<TVirtualNode*, Row*> rows;

  void rebuild(TVirtualNode* first) {
    beginResetModel();
    root.children.clear();
    rows.clear();
    add(&root, first);
    endResetModel();
  }

  QModelIndex indexOf(TVirtualNode* n) const {
    auto it = rows.find(n);
    if (it == rows.end()) return {};
    return createIndex(it->second->index, 0, it->second);
  }

  QModelIndex index(int r, int c, const QModelIndex& parent) const override {
    const Row* p = parent.isValid() ? static_cast<Row*>(parent.internalPointer()) : &root;
    if (r < 0 || r >= static_cast<int>(p->children.size()) || c != 0) return {};
    return createIndex(r, c, p->children[static_cast<size_t>(r)].get());
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid()) return {};
    Row* r = static_cast<Row*>(child.internalPointer());
    if (!r->parent || r->parent == &root) return {};
    return createIndex(r->parent->index, 0, r->parent);
  }
  int rowCount(const QModelIndex& parent) const override {
    const Row* p = parent.isValid() ? static_cast<Row*>(parent.internalPointer()) : &root;
    return static_cast<int>(p->children.size());
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& idx, int role) const override {
    if (!idx.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    Row* r = static_cast<Row*>(idx.internalPointer());
    return QStr(tree->Text(r->node));
  }

 private:
  void add(Row* parent, TVirtualNode* first) {
    int i = 0;
    for (TVirtualNode* n = first; n; n = n->NextSibling) {
      auto row = std::make_unique<Row>();
      row->node = n;
      row->parent = parent;
      row->index = i++;
      rows[n] = row.get();
      add(row.get(), n->FirstChild);
      parent->children.push_back(std::move(row));
    }
  }
};

QTreeView* ViewOf(const TControl::Impl* d) { return static_cast<QTreeView*>(d->widget.data()); }

}  // namespace

struct TVirtualStringTree::Impl {
  mutable std::recursive_mutex m;
  TVirtualNode* first = nullptr;
  TVirtualNode* last = nullptr;
  unsigned rootCount = 0;
  int dataSize = 0;
  std::atomic<int> updates{0};
  std::atomic<bool> dirty{false};
  std::atomic<bool> publishQueued{false};
  std::vector<std::unique_ptr<TVirtualNode>> owned;  // every live node
  std::vector<std::unique_ptr<TVirtualNode>> graveyard;  // deleted, freed at the next publish
  TVirtualNode* focused = nullptr;
  VtModel* model = nullptr;
  bool syncing = false;  // the view is being told about the nodes' states
  int lastOffsetX = 0, lastOffsetY = 0;
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

// --- construction ---------------------------------------------------------------------

TVirtualStringTree::TVirtualStringTree(TComponent* AOwner)
    : TWinControl(AOwner),
      vt_(std::make_unique<Impl>()),
      NodeDataSize([this] { return vt_->dataSize; }, [this](const int& v) { vt_->dataSize = std::max(0, v); }),
      RootNodeCount([this] { return vt_->rootCount; },
                    [this](const unsigned& v) {
                      while (vt_->rootCount > v) DeleteNode(vt_->last);
                      while (vt_->rootCount < v) AddChild(nullptr);
                    }),
      FocusedNode([this] { return vt_->focused; },
                  [this](const PVirtualNode& n) {
                    if (n == vt_->focused) return;
                    publish();
                    QModelIndex i = vt_->model->indexOf(n);
                    if (i.isValid()) {
                      // The view reports the change (OnFocusChanged).
                      ViewOf(d_.get())->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
                    } else {
                      vt_->focused = n;
                      if (OnFocusChanged) OnFocusChanged(this, n, NoColumn);
                    }
                  }),
      Selected(
          [](PVirtualNode n) { return n && n->States.Contains(vsSelected); },
          [this](PVirtualNode n, const bool& v) {
            if (!n || n->States.Contains(vsSelected) == v) return;
            publish();
            QModelIndex i = vt_->model->indexOf(n);
            auto* view = ViewOf(d_.get());
            auto* sm = view->selectionModel();
            if (i.isValid()) {
              // One node at a time unless the tree selects several.
              bool single = view->selectionMode() == QAbstractItemView::SingleSelection;
              sm->select(i, v ? (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                              : QItemSelectionModel::Deselect);
            } else {
              if (v) n->States << vsSelected; else n->States >> vsSelected;
              if (OnChange) OnChange(this, n);
            }
          }),
      Expanded(
          [](PVirtualNode n) { return n && n->States.Contains(vsExpanded); },
          [this](PVirtualNode n, const bool& v) {
            if (!n) return;
            if (v) n->States << vsExpanded; else n->States >> vsExpanded;
            publish();
            QModelIndex i = vt_->model->indexOf(n);
            if (i.isValid()) ViewOf(d_.get())->setExpanded(i, v);
          }),
      SelectedCount([this] {
        std::lock_guard<std::recursive_mutex> g(vt_->m);
        unsigned n = 0;
        for (auto& p : vt_->owned)
          if (p->States.Contains(vsSelected)) ++n;
        return n;
      }),
      OffsetX([this] { return -ViewOf(d_.get())->horizontalScrollBar()->value(); },
              [this](const int& v) { ViewOf(d_.get())->horizontalScrollBar()->setValue(-v); }),
      OffsetY([this] { return -ViewOf(d_.get())->verticalScrollBar()->value(); },
              [this](const int& v) { ViewOf(d_.get())->verticalScrollBar()->setValue(-v); }),
      FullRowSelect([this] { return ViewOf(d_.get())->selectionBehavior() == QAbstractItemView::SelectRows; },
                    [this](const bool& v) {
                      ViewOf(d_.get())->setSelectionBehavior(v ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
                    }),
      ShowRoot([this] { return ViewOf(d_.get())->rootIsDecorated(); },
               [this](const bool& v) { ViewOf(d_.get())->setRootIsDecorated(v); }),
      ScrollBars(
          [this] {
            auto* t = ViewOf(d_.get());
            bool h = t->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            bool v = t->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            return h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone;
          },
          [this](const TScrollStyle& s) {
            auto* t = ViewOf(d_.get());
            t->setHorizontalScrollBarPolicy(s == ssBoth || s == ssHorizontal ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
            t->setVerticalScrollBarPolicy(s == ssBoth || s == ssVertical ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
          }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 200;
  d_->height = 100;
  auto* t = new QTreeView();
  t->setFocusPolicy(Qt::StrongFocus);
  t->setHeaderHidden(true);
  t->setUniformRowHeights(true);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  vt_->model = new VtModel(this);
  vt_->model->setParent(t);
  t->setModel(vt_->model);
  QObject::connect(t, &QTreeView::expanded, t, d_->guard([this](const QModelIndex& i) {
                     if (vt_->syncing || !i.isValid()) return;
                     static_cast<Row*>(i.internalPointer())->node->States << vsExpanded;
                   }));
  QObject::connect(t, &QTreeView::collapsed, t, d_->guard([this](const QModelIndex& i) {
                     if (vt_->syncing || !i.isValid()) return;
                     static_cast<Row*>(i.internalPointer())->node->States >> vsExpanded;
                   }));
  QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, t,
                   d_->guard([this](const QItemSelection& sel, const QItemSelection& desel) {
                     if (vt_->syncing) return;
                     TVirtualNode* changed = nullptr;
                     for (const QModelIndex& i : desel.indexes()) {
                       changed = static_cast<Row*>(i.internalPointer())->node;
                       changed->States >> vsSelected;
                     }
                     for (const QModelIndex& i : sel.indexes()) {
                       changed = static_cast<Row*>(i.internalPointer())->node;
                       changed->States << vsSelected;
                     }
                     if (OnChange) OnChange(this, changed);
                   }));
  QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged, t,
                   d_->guard([this](const QModelIndex& now) {
                     if (vt_->syncing) return;
                     TVirtualNode* n = now.isValid() ? static_cast<Row*>(now.internalPointer())->node : nullptr;
                     vt_->focused = n;
                     if (n && AutoExpand && n->FirstChild) Expanded[n] = true;
                     if (OnFocusChanged) OnFocusChanged(this, n, NoColumn);
                   }));
  auto scrolled = [this] {
    auto* v = ViewOf(d_.get());
    int x = -v->horizontalScrollBar()->value(), y = -v->verticalScrollBar()->value();
    int dx = x - vt_->lastOffsetX, dy = y - vt_->lastOffsetY;
    vt_->lastOffsetX = x;
    vt_->lastOffsetY = y;
    if ((dx || dy) && OnScroll) OnScroll(this, dx, dy);
  };
  QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, t, d_->guard(scrolled));
  QObject::connect(t->verticalScrollBar(), &QScrollBar::valueChanged, t, d_->guard(scrolled));
  d_->attach(t);
  d_->addFiltered(t->viewport());
}

TVirtualStringTree::~TVirtualStringTree() {
  d_->destroying = true;
  *vt_->alive = false;
  if (OnFreeNode)
    for (auto& n : vt_->owned) OnFreeNode(this, n.get());
}

// --- nodes --------------------------------------------------------------------------------

PVirtualNode TVirtualStringTree::AddChild(PVirtualNode Parent, void* UserData) {
  PVirtualNode n;
  {
    std::lock_guard<std::recursive_mutex> g(vt_->m);
    auto node = std::make_unique<TVirtualNode>();
    n = node.get();
    n->Data.assign(static_cast<size_t>(std::max(vt_->dataSize, UserData ? int(sizeof(void*)) : 0)), 0);
    if (UserData) std::memcpy(n->Data.data(), &UserData, sizeof(void*));
    n->Parent = Parent;
    n->States << vsInitialized << vsVisible;
    TVirtualNode*& first = Parent ? Parent->FirstChild : vt_->first;
    TVirtualNode*& last = Parent ? Parent->LastChild : vt_->last;
    n->PrevSibling = last;
    if (last) last->NextSibling = n; else first = n;
    last = n;
    if (Parent) {
      n->Index = Parent->ChildCount++;
      Parent->States << vsHasChildren;
    } else {
      n->Index = vt_->rootCount++;
    }
    vt_->owned.push_back(std::move(node));
  }
  changed();
  return n;
}

void TVirtualStringTree::DeleteChildren(PVirtualNode Node) {
  if (!Node) return;
  while (Node->LastChild) DeleteNode(Node->LastChild);
}

void TVirtualStringTree::DeleteNode(PVirtualNode Node) {
  if (!Node) return;
  {
    std::lock_guard<std::recursive_mutex> g(vt_->m);
    while (Node->LastChild) DeleteNode(Node->LastChild);
    Node->States << vsDeleting;
    if (OnFreeNode) OnFreeNode(this, Node);
    TVirtualNode*& first = Node->Parent ? Node->Parent->FirstChild : vt_->first;
    TVirtualNode*& last = Node->Parent ? Node->Parent->LastChild : vt_->last;
    if (Node->PrevSibling) Node->PrevSibling->NextSibling = Node->NextSibling; else first = Node->NextSibling;
    if (Node->NextSibling) Node->NextSibling->PrevSibling = Node->PrevSibling; else last = Node->PrevSibling;
    for (TVirtualNode* s = Node->NextSibling; s; s = s->NextSibling) --s->Index;
    if (Node->Parent) {
      if (--Node->Parent->ChildCount == 0) Node->Parent->States >> vsHasChildren;
    } else {
      --vt_->rootCount;
    }
    if (vt_->focused == Node) vt_->focused = nullptr;
    auto it = std::find_if(vt_->owned.begin(), vt_->owned.end(), [Node](auto& p) { return p.get() == Node; });
    if (it != vt_->owned.end()) {
      vt_->graveyard.push_back(std::move(*it));
      vt_->owned.erase(it);
    }
  }
  changed();
}

void TVirtualStringTree::Clear() {
  {
    std::lock_guard<std::recursive_mutex> g(vt_->m);
    if (OnFreeNode)
      for (auto& n : vt_->owned) OnFreeNode(this, n.get());
    for (auto& n : vt_->owned) vt_->graveyard.push_back(std::move(n));
    vt_->owned.clear();
    vt_->first = vt_->last = nullptr;
    vt_->rootCount = 0;
    vt_->focused = nullptr;
  }
  changed();
}

void* TVirtualStringTree::GetNodeData(PVirtualNode Node) const {
  return Node && !Node->Data.empty() ? Node->Data.data() : nullptr;
}

PVirtualNode TVirtualStringTree::GetFirst() const { return vt_->first; }

PVirtualNode TVirtualStringTree::GetLast() const {
  TVirtualNode* n = vt_->last;
  while (n && n->LastChild) n = n->LastChild;
  return n;
}

PVirtualNode TVirtualStringTree::GetNext(PVirtualNode Node) const {
  if (!Node) return nullptr;
  if (Node->FirstChild) return Node->FirstChild;
  for (TVirtualNode* n = Node; n; n = n->Parent)
    if (n->NextSibling) return n->NextSibling;
  return nullptr;
}

PVirtualNode TVirtualStringTree::GetFirstChild(PVirtualNode Node) const {
  return Node ? Node->FirstChild : vt_->first;
}

PVirtualNode TVirtualStringTree::GetNextSibling(PVirtualNode Node) const { return Node ? Node->NextSibling : nullptr; }

PVirtualNode TVirtualStringTree::GetFirstSelected() const {
  for (TVirtualNode* n = vt_->first; n; n = GetNext(n))
    if (n->States.Contains(vsSelected)) return n;
  return nullptr;
}

PVirtualNode TVirtualStringTree::NodeParent(PVirtualNode Node) const { return Node ? Node->Parent : nullptr; }

unsigned TVirtualStringTree::TotalCount() const {
  std::lock_guard<std::recursive_mutex> g(vt_->m);
  return static_cast<unsigned>(vt_->owned.size());
}

bool TVirtualStringTree::IsEmpty() const { return vt_->first == nullptr; }

void TVirtualStringTree::ClearSelection() {
  publish();
  ViewOf(d_.get())->selectionModel()->clearSelection();
  std::lock_guard<std::recursive_mutex> g(vt_->m);
  for (auto& n : vt_->owned) n->States >> vsSelected;
}

void TVirtualStringTree::FullExpand(PVirtualNode Node) {
  for (TVirtualNode* n = Node ? Node : vt_->first; n; n = GetNext(n)) {
    if (Node && n != Node && !NodeParent(n)) break;
    if (n->FirstChild) Expanded[n] = true;
  }
}

void TVirtualStringTree::FullCollapse(PVirtualNode Node) {
  for (TVirtualNode* n = Node ? Node : vt_->first; n; n = GetNext(n)) {
    if (Node && n != Node && !NodeParent(n)) break;
    if (n->FirstChild) Expanded[n] = false;
  }
}

PVirtualNode TVirtualStringTree::GetNodeAt(int X, int Y) const {
  const_cast<TVirtualStringTree*>(this)->publish();
  auto* t = ViewOf(d_.get());
  QModelIndex i = t->indexAt(t->viewport()->mapFrom(t, QPoint(X, Y)));
  return i.isValid() ? static_cast<Row*>(i.internalPointer())->node : nullptr;
}

void TVirtualStringTree::ScrollIntoView(PVirtualNode Node, bool Center) {
  publish();
  QModelIndex i = vt_->model->indexOf(Node);
  if (i.isValid())
    ViewOf(d_.get())->scrollTo(i, Center ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

std::string TVirtualStringTree::Text(PVirtualNode Node, TColumnIndex Column) {
  std::string text;
  if (Node && OnGetText) SafeCall([&] { OnGetText(this, Node, Column, ttNormal, text); });
  return text;
}

void TVirtualStringTree::BeginUpdate() { ++vt_->updates; }

void TVirtualStringTree::EndUpdate() {
  if (vt_->updates > 0 && --vt_->updates == 0 && vt_->dirty) changed();
}

// --- showing the nodes --------------------------------------------------------------------

void TVirtualStringTree::Refresh() {
  vt_->dirty = true;
  publish();
  Invalidate();
}

void TVirtualStringTree::changed() {
  vt_->dirty = true;
  if (vt_->updates > 0) return;
  // The change shows at the next turn of the message loop (or when a query
  // needs the rows), so many changes cost one rebuild.
  if (vt_->publishQueued.exchange(true)) return;
  std::weak_ptr<std::atomic<bool>> alive = vt_->alive;
  util::MainThread::Post([this, alive] {
    auto a = alive.lock();
    if (!a || !*a) return;
    vt_->publishQueued = false;
    publish();
  });
}

void TVirtualStringTree::publish() {
  if (!util::MainThread::IsCurrent() || vt_->updates > 0) return;
  if (!vt_->dirty.exchange(false)) return;
  auto* t = ViewOf(d_.get());
  std::lock_guard<std::recursive_mutex> g(vt_->m);
  vt_->syncing = true;
  vt_->model->rebuild(vt_->first);
  vt_->graveyard.clear();
  // The view takes the nodes' states again.
  for (auto& [node, row] : vt_->model->rows) {
    QModelIndex i = vt_->model->indexOf(node);
    if (node->States.Contains(vsExpanded)) t->setExpanded(i, true);
    if (node->States.Contains(vsSelected)) t->selectionModel()->select(i, QItemSelectionModel::Select);
  }
  if (vt_->focused) t->selectionModel()->setCurrentIndex(vt_->model->indexOf(vt_->focused), QItemSelectionModel::NoUpdate);
  vt_->syncing = false;
}

}  // namespace kovren::vcl
