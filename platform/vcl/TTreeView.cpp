#include "platform/vcl/TTreeView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TImageList.h"

namespace kovren::vcl {

struct TTreeNode::Impl {
  QTreeWidgetItem* item = nullptr;  // owned by the widget (or its parent item)
};

namespace {

QTreeWidget* TreeOf(const TControl::Impl* d) { return static_cast<QTreeWidget*>(d->widget.data()); }

constexpr int kNodeRole = Qt::UserRole + 1;

TTreeNode* NodeOf(QTreeWidgetItem* it) {
  return it ? static_cast<TTreeNode*>(it->data(0, kNodeRole).value<void*>()) : nullptr;
}

QIcon IconOf(TImageList* images, int index) {
  QPixmap pm = PixmapOf(images, index);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace

// --- TTreeNode -----------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent)
    : Text([this] { return text_; },
           [this](const std::string& v) {
             text_ = v;
             n_->item->setText(0, QStr(v));
           }),
      ImageIndex([this] { return imageIndex_; },
                 [this](const int& v) {
                   imageIndex_ = v;
                   owner_->view_->updateIcon(this);
                 }),
      SelectedIndex([this] { return selectedIndex_; },
                    [this](const int& v) {
                      selectedIndex_ = v;
                      owner_->view_->updateIcon(this);
                    }),
      Expanded([this] { return n_->item->isExpanded(); }, [this](const bool& v) { n_->item->setExpanded(v); }),
      Selected([this] { return n_->item->isSelected(); },
               [this](const bool& v) {
                 if (v)
                   owner_->view_->Selected = this;
                 else
                   n_->item->setSelected(false);
               }),
      Focused([this] { return n_->item->treeWidget() && n_->item->treeWidget()->currentItem() == n_->item; },
              [this](const bool& v) {
                if (v) owner_->view_->Selected = this;
              }),
      HasChildren([this] { return !children_.empty(); }),
      Count([this] { return static_cast<int>(children_.size()); }),
      Item([this](int i) -> TTreeNode* {
        if (i < 0 || i >= static_cast<int>(children_.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return children_[static_cast<size_t>(i)].get();
      }),
      Index([this] {
        auto& s = owner_->siblingsOf(parent_);
        for (size_t i = 0; i < s.size(); ++i)
          if (s[i].get() == this) return static_cast<int>(i);
        return -1;
      }),
      Level([this] {
        int l = 0;
        for (TTreeNode* p = parent_; p; p = p->parent_) ++l;
        return l;
      }),
      AbsoluteIndex([this] {
        int i = 0;
        for (TTreeNode* n = owner_->GetFirstNode(); n; n = n->GetNext(), ++i)
          if (n == this) return i;
        return -1;
      }),
      n_(std::make_unique<Impl>()),
      owner_(owner),
      parent_(parent) {
  n_->item = new QTreeWidgetItem();
  n_->item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(this)));
}

TTreeNode::~TTreeNode() {
  children_.clear();
  // The item leaves the widget with the node.
  delete n_->item;
}

TTreeView* TTreeNode::TreeView() const { return owner_->view_; }

TTreeNode* TTreeNode::getFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }

TTreeNode* TTreeNode::getNextSibling() const {
  auto& s = owner_->siblingsOf(parent_);
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i].get() == this) return s[i + 1].get();
  return nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  auto& s = owner_->siblingsOf(parent_);
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i].get() == this) return s[i - 1].get();
  return nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* p = getPrevSibling();
  if (!p) return parent_;
  while (!p->children_.empty()) p = p->children_.back().get();
  return p;
}

void TTreeNode::Expand(bool Recurse) {
  Expanded = true;
  if (Recurse)
    for (auto& c : children_) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  Expanded = false;
  if (Recurse)
    for (auto& c : children_) c->Collapse(true);
}

void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p; p = p->parent_) p->Expanded = true;
  if (auto* w = n_->item->treeWidget()) w->scrollToItem(n_->item);
}

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back().get());
}

// --- TTreeNodes ----------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView* view) : view_(view) {}

TTreeNodes::~TTreeNodes() = default;

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::siblingsOf(TTreeNode* parent) {
  return parent ? parent->children_ : roots_;
}

TTreeNode* TTreeNodes::insertAt(TTreeNode* parent, int index, const std::string& s, void* data) {
  auto& sib = siblingsOf(parent);
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  auto node = std::make_unique<TTreeNode>(this, parent);
  TTreeNode* n = node.get();
  n->text_ = s;
  n->n_->item->setText(0, QStr(s));
  n->Data.setSilently(data);
  sib.insert(sib.begin() + index, std::move(node));
  view_->selecting_ = true;
  if (parent)
    parent->n_->item->insertChild(index, n->n_->item);
  else
    TreeOf(view_->impl())->insertTopLevelItem(index, n->n_->item);
  view_->selecting_ = false;
  return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->parent_ : nullptr;
  return insertAt(parent, static_cast<int>(siblingsOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
  return insertAt(Sibling ? Sibling->parent_ : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return insertAt(Parent, static_cast<int>(siblingsOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) { return insertAt(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  if (!Sibling) return Add(nullptr, S);
  return insertAt(Sibling->parent_, Sibling->Index, S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  auto& sib = siblingsOf(Node->parent_);
  auto it = std::find_if(sib.begin(), sib.end(), [Node](auto& p) { return p.get() == Node; });
  if (it == sib.end()) return;
  std::unique_ptr<TTreeNode> gone = std::move(*it);
  sib.erase(it);
  gone.reset();
}

void TTreeNodes::Clear() {
  view_->selecting_ = true;
  roots_.clear();
  view_->selecting_ = false;
}

void TTreeNodes::BeginUpdate() {
  if (updates_++ == 0) TreeOf(view_->impl())->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  if (updates_ > 0 && --updates_ == 0) TreeOf(view_->impl())->setUpdatesEnabled(true);
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  int i = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
    if (i == Index) return p;
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TTreeNode* TTreeNodes::GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }

// --- TTreeView ----------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TTreeNodes>(this)),
      Items(items_.get()),
      Selected([this] { return NodeOf(TreeOf(d_.get())->currentItem()); },
               [this](TTreeNode* const& n) {
                 auto* t = TreeOf(d_.get());
                 if (n)
                   t->setCurrentItem(n->n_->item);
                 else
                   t->setCurrentItem(nullptr);
               }),
      TopItem(
          [this] {
            auto* t = TreeOf(d_.get());
            return NodeOf(t->itemAt(QPoint(1, 1)));
          },
          [this](TTreeNode* const& n) {
            if (n) TreeOf(d_.get())->scrollToItem(n->n_->item, QAbstractItemView::PositionAtTop);
          }),
      Images([this] { return images_; },
             [this](TImageList* const& v) {
               images_ = v;
               for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext()) updateIcon(n);
             }),
      ReadOnly([this] { return TreeOf(d_.get())->editTriggers() == QAbstractItemView::NoEditTriggers; },
               [this](const bool& v) {
                 TreeOf(d_.get())->setEditTriggers(v ? QAbstractItemView::NoEditTriggers
                                                     : QAbstractItemView::EditKeyPressed);
               }),
      ShowLines([] { return true; }, [](const bool&) {}),
      ShowRoot([this] { return TreeOf(d_.get())->rootIsDecorated(); },
               [this](const bool& v) { TreeOf(d_.get())->setRootIsDecorated(v); }),
      ShowButtons([this] { return TreeOf(d_.get())->itemsExpandable(); },
                  [this](const bool& v) { TreeOf(d_.get())->setItemsExpandable(v); }),
      RowSelect([this] { return TreeOf(d_.get())->allColumnsShowFocus(); },
                [this](const bool& v) { TreeOf(d_.get())->setAllColumnsShowFocus(v); }),
      Indent([this] { return TreeOf(d_.get())->indentation(); },
             [this](const int& v) { TreeOf(d_.get())->setIndentation(v); }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 121;
  d_->height = 97;
  auto* t = new QTreeWidget();
  t->setFocusPolicy(Qt::StrongFocus);
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                   d_->guard([this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                     if (selecting_) return;
                     if (OnChanging && now) {
                       bool allow = true;
                       OnChanging(this, NodeOf(now), allow);
                       if (!allow) {
                         selecting_ = true;
                         TreeOf(d_.get())->setCurrentItem(before);
                         selecting_ = false;
                         return;
                       }
                     }
                     if (TTreeNode* n = NodeOf(now)) {
                       updateIcon(n);
                       if (AutoExpand) n->Expanded = true;
                     }
                     if (TTreeNode* b = NodeOf(before)) updateIcon(b);
                     if (OnChange) OnChange(this, NodeOf(now));
                   }));
  QObject::connect(t, &QTreeWidget::itemExpanded, t, d_->guard([this](QTreeWidgetItem* it) {
                     if (OnExpanded) OnExpanded(this, NodeOf(it));
                   }));
  QObject::connect(t, &QTreeWidget::itemCollapsed, t, d_->guard([this](QTreeWidgetItem* it) {
                     if (OnCollapsed) OnCollapsed(this, NodeOf(it));
                   }));
  d_->attach(t);
  d_->addFiltered(t->viewport());
}

TTreeView::~TTreeView() {
  d_->destroying = true;
  items_->roots_.clear();
}

void TTreeView::updateIcon(TTreeNode* n) {
  bool sel = n->n_->item->treeWidget() && n->n_->item->treeWidget()->currentItem() == n->n_->item;
  int index = sel && n->selectedIndex_ >= 0 ? n->selectedIndex_ : n->imageIndex_;
  n->n_->item->setIcon(0, IconOf(images_, index));
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const {
  auto* t = TreeOf(d_.get());
  QPoint p = t->viewport()->mapFrom(t, QPoint(X, Y));
  return NodeOf(t->itemAt(p));
}

THitTest TTreeView::GetHitTestInfoAt(int X, int Y) const {
  auto* t = TreeOf(d_.get());
  const QPoint p = t->viewport()->mapFrom(t, QPoint(X, Y));
  QTreeWidgetItem* item = t->itemAt(p);
  TTreeNode* node = NodeOf(item);
  if (!item || !node) return htNowhere;
  const QRect row = t->visualItemRect(item);
  if (p.x() < row.left()) return htOnIndent;
  int x = row.left();
  if (images_ && node->ImageIndex >= 0) {
    QSize icon = t->iconSize();
    if (!icon.isValid() || icon.isEmpty()) icon = QSize(images_->Width, images_->Height);
    // The picture with the item's frame margin on each side.
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    x += icon.width() + 2 * margin;
    if (p.x() < x) return htOnIcon;
  }
  const int text = t->fontMetrics().horizontalAdvance(item->text(0)) + 8;
  return p.x() < x + text ? htOnLabel : htToRight;
}

void TTreeView::FullExpand() { TreeOf(d_.get())->expandAll(); }
void TTreeView::FullCollapse() { TreeOf(d_.get())->collapseAll(); }

}  // namespace kovren::vcl
