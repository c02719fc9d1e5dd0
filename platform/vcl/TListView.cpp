#include "platform/vcl/TListView.h"

#include <QHeaderView>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/ControlStrings_p.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImageList.h"

namespace kovren::vcl {

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

QTreeWidget* ViewOf(const TControl::Impl* d) { return static_cast<QTreeWidget*>(d->widget.data()); }

TListItem* ItemOf(QTreeWidgetItem* it) {
  return it ? static_cast<TListItem*>(it->data(0, kItemRole).value<void*>()) : nullptr;
}

}  // namespace

struct TListView::Impl {
  std::map<const TListItem*, QTreeWidgetItem*> rows;
  std::map<const TListItem*, std::pair<TColor, TColor>> rowColours;  // font, brush of the item stage
  bool selecting = false;
  QTreeWidgetItem* row(const TListItem* i) const {
    auto it = rows.find(i);
    return it == rows.end() ? nullptr : it->second;
  }
};

// Paints items through the custom-draw events. A child of the view it
// paints, freed with it.
class ListDelegate final : public QStyledItemDelegate {
 public:
  ListDelegate(TListView* lv, QTreeWidget* view) : QStyledItemDelegate(view), lv_(lv) {}

  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
    if (lv_->impl()->destroying || (!lv_->OnCustomDrawItem && !lv_->OnCustomDrawSubItem)) {
      QStyledItemDelegate::paint(p, opt, idx);
      return;
    }
    auto* view = ViewOf(lv_->impl());
    TListItem* item = ItemOf(view->topLevelItem(idx.row()));
    if (!item) return;
    int col = idx.column();
    QPoint tl = view->viewport()->mapTo(view, opt.rect.topLeft());
    TRect r = Bounds(tl.x(), tl.y(), opt.rect.width(), opt.rect.height());
    // The canvas is a bitmap of the cell, placed so that the handler's list
    // coordinates land in it.
    TBitmap b;
    b.PixelFormat = pf32bit;
    b.SetSize(std::max(1, r.Width()), std::max(1, r.Height()));
    TCanvas* c = b.Canvas;
    bool selected = opt.state & QStyle::State_Selected;
    TCustomDrawState st;
    if (selected) st << cdsSelected;
    if (opt.state & QStyle::State_HasFocus) st << cdsFocused;
    c->Font->Assign(lv_->Font);
    TColor font = selected ? clHighlightText : lv_->Font->Color.get();
    TColor brush = selected ? clHighlight : lv_->Color.get();
    auto* data = lv_->lv_.get();
    if (col > 0) {
      auto it = data->rowColours.find(item);
      if (it != data->rowColours.end() && !selected) std::tie(font, brush) = it->second;
    }
    c->Font->Color = font;
    c->Brush->Color = brush;
    c->Brush->Style = bsSolid;
    c->FillRect(TRect(0, 0, r.Width(), r.Height()));
    SetViewportOrgEx(c->Handle, -r.Left, -r.Top, nullptr);
    bool def = true;
    SafeCall([&] {
      if (col == 0 && lv_->OnCustomDrawItem) {
        lv_->OnCustomDrawItem(lv_, item, st, def);
        data->rowColours[item] = {c->Font->Color, c->Brush->Color};
      }
      if (def && lv_->OnCustomDrawSubItem) lv_->OnCustomDrawSubItem(lv_, item, col, st, def);
    });
    SetViewportOrgEx(c->Handle, 0, 0, nullptr);
    if (def) {
      const COLORREF cell = SurfaceRGB(c->Brush->Color);
      p->fillRect(opt.rect, QColOf(cell));
      p->setPen(QColOf(TextRGB(c->Font->Color, cell)));
      p->setFont(QtFontOf(*c->Font));
      QRect tr = opt.rect.adjusted(4, 0, -4, 0);
      int align = Qt::AlignVCenter;
      if (col < lv_->Columns->Count()) {
        TAlignment a = lv_->Columns->Items(col)->Alignment;
        align |= a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
      }
      p->drawText(tr, align, idx.data(Qt::DisplayRole).toString());
    } else {
      p->drawImage(opt.rect.topLeft(), QtImageOf(&b));
    }
  }

 private:
  TListView* lv_;
};

// --- columns ----------------------------------------------------------------------------

TListColumn::TListColumn(TListView* view)
    : Caption([this] { return AnsiStr(ViewOf(view_->impl())->headerItem()->text(Index())); },
              [this](const std::string& v) { ViewOf(view_->impl())->headerItem()->setText(Index(), QStr(v)); }),
      Width([this] { return ViewOf(view_->impl())->columnWidth(Index()); },
            [this](const int& v) { ViewOf(view_->impl())->setColumnWidth(Index(), v); }),
      Alignment(
          [this] {
            Qt::Alignment a = Qt::Alignment(ViewOf(view_->impl())->headerItem()->textAlignment(Index()));
            return (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
          },
          [this](const TAlignment& v) {
            Qt::Alignment a = v == taRightJustify ? Qt::AlignRight : v == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
            ViewOf(view_->impl())->headerItem()->setTextAlignment(Index(), a | Qt::AlignVCenter);
          }),
      view_(view) {}

int TListColumn::Index() const {
  auto& v = view_->Columns->cols_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

TListColumn* TListColumns::Add() {
  cols_.push_back(std::make_unique<TListColumn>(view_));
  auto* t = ViewOf(view_->impl());
  t->setColumnCount(Count());
  t->headerItem()->setText(Count() - 1, QString());
  t->setColumnWidth(Count() - 1, 50);
  return cols_.back().get();
}

void TListColumns::Clear() {
  cols_.clear();
  ViewOf(view_->impl())->setColumnCount(1);
}

TListColumn* TListColumns::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return cols_[static_cast<size_t>(Index)].get();
}

// --- items -------------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner)
    : sub_(std::make_unique<TControlStrings>()),
      Caption([this] { return caption_; },
              [this](const std::string& v) {
                caption_ = v;
                if (auto* r = owner_->view_->lv_->row(this)) r->setText(0, QStr(v));
              }),
      SubItems(sub_.get()),
      ImageIndex([this] { return imageIndex_; },
                 [this](const int& v) {
                   imageIndex_ = v;
                   Update();
                 }),
      Selected([this] { auto* r = owner_->view_->lv_->row(this); return r && r->isSelected(); },
               [this](const bool& v) {
                 if (auto* r = owner_->view_->lv_->row(this)) {
                   if (v && !ViewOf(owner_->view_->impl())->selectionModel()) return;
                   r->setSelected(v);
                   if (v) ViewOf(owner_->view_->impl())->setCurrentItem(r);
                 }
               }),
      Checked([this] { return checked_; },
              [this](const bool& v) {
                checked_ = v;
                if (auto* r = owner_->view_->lv_->row(this))
                  if (owner_->view_->Checkboxes) r->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
              }),
      Focused([this] { auto* r = owner_->view_->lv_->row(this); return r && ViewOf(owner_->view_->impl())->currentItem() == r; },
              [this](const bool& v) {
                if (auto* r = owner_->view_->lv_->row(this); r && v) ViewOf(owner_->view_->impl())->setCurrentItem(r);
              }),
      Index([this] { return owner_->IndexOf(this); }),
      owner_(owner) {
  auto* s = static_cast<TControlStrings*>(sub_.get());
  s->view.changed = [this] { Update(); };
}

TListItem::~TListItem() { static_cast<TControlStrings*>(sub_.get())->view = {}; }

TListView* TListItem::ListView() const { return owner_->view_; }

void TListItem::Update() {
  auto* r = owner_->view_->lv_->row(this);
  if (!r) return;
  r->setText(0, QStr(caption_));
  for (int i = 0; i < SubItems->Count; ++i) r->setText(i + 1, QStr(SubItems->Strings[i]));
  for (int i = SubItems->Count + 1; i < r->columnCount(); ++i) r->setText(i, QString());
  QPixmap pm = PixmapOf(owner_->view_->smallImages_, imageIndex_);
  r->setIcon(0, pm.isNull() ? QIcon() : QIcon(pm));
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  auto* lv = owner_->view_;
  auto* r = lv->lv_->row(this);
  if (!r) return TRect();
  auto* t = ViewOf(lv->impl());
  QRect vr = t->visualItemRect(r);
  if (Code == drLabel || Code == drIcon) vr.setWidth(t->columnWidth(0));
  QPoint tl = t->viewport()->mapTo(t, vr.topLeft());
  return Bounds(tl.x(), tl.y(), vr.width(), vr.height());
}

void TListItem::MakeVisible(bool) {
  if (auto* r = owner_->view_->lv_->row(this)) ViewOf(owner_->view_->impl())->scrollToItem(r);
}

void TListItem::Delete() { owner_->Delete(Index); }

TListItems::~TListItems() = default;

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  Index = std::clamp(Index, 0, Count());
  items_.insert(items_.begin() + Index, std::make_unique<TListItem>(this));
  TListItem* item = items_[static_cast<size_t>(Index)].get();
  auto* row = new QTreeWidgetItem();
  row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
  if (view_->Checkboxes) row->setCheckState(0, Qt::Unchecked);
  view_->lv_->rows[item] = row;
  view_->lv_->selecting = true;
  ViewOf(view_->impl())->insertTopLevelItem(Index, row);
  view_->lv_->selecting = false;
  return item;
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TListItem* item = items_[static_cast<size_t>(Index)].get();
  view_->lv_->selecting = true;
  delete view_->lv_->row(item);
  view_->lv_->selecting = false;
  view_->lv_->rows.erase(item);
  view_->lv_->rowColours.erase(item);
  items_.erase(items_.begin() + Index);
}

void TListItems::Clear() {
  view_->lv_->selecting = true;
  ViewOf(view_->impl())->clear();
  view_->lv_->selecting = false;
  view_->lv_->rows.clear();
  view_->lv_->rowColours.clear();
  items_.clear();
}

void TListItems::BeginUpdate() {
  if (updates_++ == 0) ViewOf(view_->impl())->setUpdatesEnabled(false);
}

void TListItems::EndUpdate() {
  if (updates_ > 0 && --updates_ == 0) ViewOf(view_->impl())->setUpdatesEnabled(true);
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[static_cast<size_t>(Index)].get();
}

int TListItems::IndexOf(const TListItem* Item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == Item) return static_cast<int>(i);
  return -1;
}

// --- TListView --------------------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)),
      cell_(std::make_unique<TBitmap>()),
      Columns(columns_.get()),
      Items(items_.get()),
      ViewStyle([] { return vsReport; }, [](const TViewStyle&) {}),
      RowSelect([this] { return ViewOf(d_.get())->selectionBehavior() == QAbstractItemView::SelectRows; },
                [this](const bool& v) {
                  ViewOf(d_.get())->setSelectionBehavior(v ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
                }),
      GridLines([] { return false; }, [](const bool&) {}),
      MultiSelect([this] { return ViewOf(d_.get())->selectionMode() == QAbstractItemView::ExtendedSelection; },
                  [this](const bool& v) {
                    ViewOf(d_.get())->setSelectionMode(v ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
                  }),
      Checkboxes([this] { return ViewOf(d_.get())->property("kovrenChecks").toBool(); },
                 [this](const bool& v) {
                   ViewOf(d_.get())->setProperty("kovrenChecks", v);
                   for (auto& i : items_->items_)
                     if (auto* r = lv_->row(i.get()))
                       r->setData(0, Qt::CheckStateRole, v ? QVariant(i->checked_ ? Qt::Checked : Qt::Unchecked) : QVariant());
                 }),
      ShowColumnHeaders([this] { return !ViewOf(d_.get())->isHeaderHidden(); },
                        [this](const bool& v) { ViewOf(d_.get())->setHeaderHidden(!v); }),
      ReadOnly([] { return true; }, [](const bool&) {}),
      SmallImages([this] { return smallImages_; },
                  [this](TImageList* const& v) {
                    smallImages_ = v;
                    for (auto& i : items_->items_) i->Update();
                  }),
      Selected([this] { return ItemOf(ViewOf(d_.get())->currentItem()); },
               [this](TListItem* const& i) {
                 auto* t = ViewOf(d_.get());
                 if (!i) {
                   t->clearSelection();
                   return;
                 }
                 i->Selected = true;
               }),
      ItemIndex(
          [this] {
            TListItem* s = Selected;
            return s ? items_->IndexOf(s) : -1;
          },
          [this](const int& v) {
            if (v < 0 || v >= items_->Count())
              Selected = nullptr;
            else
              Selected = items_->Item(v);
          }),
      TopItem([this] { return ItemOf(ViewOf(d_.get())->itemAt(QPoint(1, 1))); },
              [this](TListItem* const& i) {
                if (auto* r = i ? lv_->row(i) : nullptr)
                  ViewOf(d_.get())->scrollToItem(r, QAbstractItemView::PositionAtTop);
              }),
      VisibleRowCount([this] {
        auto* t = ViewOf(d_.get());
        int h = t->topLevelItemCount() ? t->visualItemRect(t->topLevelItem(0)).height() : 17;
        return h > 0 ? t->viewport()->height() / h : 0;
      }),
      Canvas([this] {
        cell_->Canvas->Font->Assign(font_.get());
        return cell_->Canvas.get();
      }),
      lv_(std::make_unique<Impl>()) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 250;
  d_->height = 150;
  cell_->SetSize(1, 1);
  auto* t = new QTreeWidget();
  t->setFocusPolicy(Qt::StrongFocus);
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  t->setColumnCount(1);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->header()->setStretchLastSection(false);
  t->setItemDelegate(new ListDelegate(this, t));
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, d_->guard([this] {
                     if (lv_->selecting || !OnSelectItem) return;
                     TListItem* s = Selected;
                     OnSelectItem(this, s, s && s->Selected);
                   }));
  QObject::connect(t, &QTreeWidget::itemChanged, t, d_->guard([this](QTreeWidgetItem* r, int col) {
                     if (col != 0 || !Checkboxes) return;
                     if (TListItem* i = ItemOf(r)) i->checked_ = r->checkState(0) == Qt::Checked;
                   }));
  QObject::connect(t->header(), &QHeaderView::sectionClicked, t, d_->guard([this](int i) {
                     if (OnColumnClick && i < columns_->Count()) OnColumnClick(this, columns_->Items(i));
                   }));
  d_->attach(t);
  d_->addFiltered(t->viewport());
  d_->extraEvents = [this, t](QObject* o, QEvent* e) {
    return o == t->viewport() && e->type() == QEvent::Paint && OnCustomDraw && !d_->destroying && PaintCustom();
  };
}

// The handler draws the whole list on a bitmap of the viewport placed so
// that list client coordinates land in it; true when it took the drawing.
bool TListView::PaintCustom() {
  auto* t = ViewOf(d_.get());
  QWidget* port = t->viewport();
  const QPoint at = port->mapTo(t, QPoint(0, 0));
  cell_->PixelFormat = pf32bit;
  cell_->SetSize(std::max(1, port->width()), std::max(1, port->height()));
  TCanvas* c = cell_->Canvas;
  c->Font->Assign(font_.get());
  c->Brush->Color = d_->color;
  c->Brush->Style = bsSolid;
  c->FillRect(TRect(0, 0, port->width(), port->height()));
  SetViewportOrgEx(c->Handle, -at.x(), -at.y(), nullptr);
  bool def = true;
  SafeCall([&] { OnCustomDraw(this, Bounds(at.x(), at.y(), port->width(), port->height()), def); });
  SetViewportOrgEx(c->Handle, 0, 0, nullptr);
  if (def) return false;
  QPainter p(port);
  p.drawImage(QPoint(0, 0), QtImageOf(cell_.get()));
  return true;
}

TListView::~TListView() {
  d_->destroying = true;
  items_->items_.clear();
}

TListItem* TListView::GetItemAt(int X, int Y) const {
  auto* t = ViewOf(d_.get());
  return ItemOf(t->itemAt(t->viewport()->mapFrom(t, QPoint(X, Y))));
}

}  // namespace kovren::vcl
