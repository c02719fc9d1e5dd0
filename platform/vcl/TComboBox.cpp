#include "platform/vcl/TComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "platform/util/Text.h"
#include "platform/vcl/ControlStrings_p.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TBitmap.h"

namespace kovren::vcl {

// The combo box's widget, telling the control when its list opens and
// closes.
class ComboWidget final : public QComboBox {
 public:
  explicit ComboWidget(TComboBox* c) : combo(c) {}
  TComboBox* combo;
  void showPopup() override {
    if (combo->OnDropDown && !combo->impl()->destroying) SafeCall([this] { combo->OnDropDown(combo); });
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (combo->OnCloseUp && !combo->impl()->destroying) SafeCall([this] { combo->OnCloseUp(combo); });
  }
};

namespace {

QComboBox* ComboOf(const TControl::Impl* d) { return static_cast<QComboBox*>(d->widget.data()); }
QListWidget* ListOf(const TControl::Impl* d) { return static_cast<QListWidget*>(d->widget.data()); }

}  // namespace

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TControlStrings>()),
      Items(items_.get()),
      ItemIndex([this] { return ComboOf(d_.get())->currentIndex(); },
                [this](const int& v) {
                  filling_ = true;
                  auto* c = ComboOf(d_.get());
                  c->setCurrentIndex(std::clamp(v, -1, c->count() - 1));
                  if (v < 0 && c->isEditable()) c->setEditText(QString());
                  filling_ = false;
                }),
      Style([this] { return style_; },
            [this](const TComboBoxStyle& s) {
              style_ = s;
              auto* c = ComboOf(d_.get());
              c->setEditable(s == csDropDown || s == csSimple);
              // An editable box keeps its line edit when the style is set
              // again: it is hooked up once.
              if (c->lineEdit() && !c->lineEdit()->property("kovrenComboEdit").toBool()) {
                c->lineEdit()->setProperty("kovrenComboEdit", true);
                d_->addFiltered(c->lineEdit());
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, d_->guard([this] {
                                   if (!filling_ && OnChange) OnChange(this);
                                 }));
              }
            }),
      Sorted([this] { return static_cast<TControlStrings*>(items_.get())->sorted; },
             [this](const bool& v) {
               auto* s = static_cast<TControlStrings*>(items_.get());
               if (v == s->sorted) return;
               s->sorted = v;
               if (v) s->SortNow();
             }),
      DropDownCount([this] { return ComboOf(d_.get())->maxVisibleItems(); },
                    [this](const int& v) { ComboOf(d_.get())->setMaxVisibleItems(std::max(1, v)); }),
      DroppedDown([this] { return ComboOf(d_.get())->view()->isVisible(); },
                  [this](const bool& v) {
                    if (v)
                      ComboOf(d_.get())->showPopup();
                    else
                      ComboOf(d_.get())->hidePopup();
                  }),
      MaxLength([this] { return ComboOf(d_.get())->lineEdit() ? ComboOf(d_.get())->lineEdit()->maxLength() : 0; },
                [this](const int& v) {
                  if (auto* e = ComboOf(d_.get())->lineEdit()) e->setMaxLength(v <= 0 ? 32767 : v);
                }),
      SelStart([this] { return ComboOf(d_.get())->lineEdit() ? ComboOf(d_.get())->lineEdit()->cursorPosition() : 0; },
               [this](const int& v) {
                 if (auto* e = ComboOf(d_.get())->lineEdit()) e->setCursorPosition(v);
               }),
      SelLength(
          [this] {
            auto* e = ComboOf(d_.get())->lineEdit();
            return e ? static_cast<int>(e->selectedText().size()) : 0;
          },
          [this](const int& v) {
            if (auto* e = ComboOf(d_.get())->lineEdit()) e->setSelection(e->cursorPosition(), v);
          }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base, QPalette::Button};
  d_->fgRoles = {QPalette::Text, QPalette::ButtonText};
  d_->wantsArrows = true;
  d_->width = 145;
  d_->height = 21;
  auto* c = new ComboWidget(this);
  c->setFocusPolicy(Qt::StrongFocus);
  c->setMaxVisibleItems(8);
  c->setInsertPolicy(QComboBox::NoInsert);
  auto* strings = static_cast<TControlStrings*>(items_.get());
  strings->view.insert = [this](int i, const std::string& s) {
    filling_ = true;
    ComboOf(d_.get())->insertItem(i, QStr(s));
    filling_ = false;
  };
  strings->view.remove = [this](int i) {
    filling_ = true;
    ComboOf(d_.get())->removeItem(i);
    filling_ = false;
  };
  strings->view.set = [this](int i, const std::string& s) { ComboOf(d_.get())->setItemText(i, QStr(s)); };
  strings->view.reset = [this] { rebuild(); };
  QObject::connect(c, qOverload<int>(&QComboBox::activated), c, d_->guard([this] {
                     Click();
                     if (OnSelect)
                       OnSelect(this);
                     else if (OnChange)
                       OnChange(this);
                   }));
  d_->attach(c);
  Style = csDropDown;
}

TComboBox::~TComboBox() { static_cast<TControlStrings*>(items_.get())->view = {}; }

void TComboBox::rebuild() {
  auto* c = ComboOf(d_.get());
  filling_ = true;
  QString text = c->currentText();
  int index = c->currentIndex();
  c->clear();
  for (int i = 0; i < items_->Count; ++i) c->addItem(QStr(items_->Strings[i]));
  // The list of a drop-down list keeps no choice once its items change.
  if (style_ == csDropDownList)
    c->setCurrentIndex(-1);
  else {
    c->setCurrentIndex(-1);
    c->setEditText(text);
  }
  (void)index;
  filling_ = false;
}

std::string TComboBox::GetText() const { return AnsiStr(ComboOf(d_.get())->currentText()); }

void TComboBox::SetText(const std::string& Value) {
  auto* c = ComboOf(d_.get());
  filling_ = true;
  if (c->isEditable()) {
    int i = items_->IndexOf(Value);
    if (i >= 0 && items_->Strings[i] == Value)
      c->setCurrentIndex(i);
    else
      c->setEditText(QStr(Value));
  } else {
    c->setCurrentIndex(items_->IndexOf(Value));
  }
  filling_ = false;
}

void TComboBox::Clear() {
  items_->Clear();
  SetText("");
}

void TComboBox::SelectAll() {
  if (auto* e = ComboOf(d_.get())->lineEdit()) e->selectAll();
}

// --- TListBox -----------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TControlStrings>()),
      measure_(std::make_unique<TBitmap>()),
      Items(items_.get()),
      ItemIndex([this] { return ListOf(d_.get())->currentRow(); },
                [this](const int& v) {
                  filling_ = true;
                  auto* l = ListOf(d_.get());
                  int i = std::clamp(v, -1, l->count() - 1);
                  l->setCurrentRow(i);
                  if (i < 0) l->clearSelection();
                  filling_ = false;
                }),
      Count([this] { return items_->Count.get(); }),
      Sorted([this] { return static_cast<TControlStrings*>(items_.get())->sorted; },
             [this](const bool& v) {
               auto* s = static_cast<TControlStrings*>(items_.get());
               if (v == s->sorted) return;
               s->sorted = v;
               if (v) s->SortNow();
             }),
      MultiSelect([this] { return ListOf(d_.get())->selectionMode() == QAbstractItemView::ExtendedSelection; },
                  [this](const bool& v) {
                    ListOf(d_.get())->setSelectionMode(v ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
                  }),
      Selected(
          [this](int i) {
            auto* it = ListOf(d_.get())->item(i);
            if (!it) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
            return it->isSelected();
          },
          [this](int i, const bool& v) {
            auto* it = ListOf(d_.get())->item(i);
            if (!it) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
            filling_ = true;
            it->setSelected(v);
            filling_ = false;
          }),
      SelCount([this] { return static_cast<int>(ListOf(d_.get())->selectedItems().size()); }),
      TopIndex(
          [this] {
            auto* l = ListOf(d_.get());
            QModelIndex m = l->indexAt(QPoint(1, 1));
            return m.isValid() ? m.row() : 0;
          },
          [this](const int& v) {
            auto* l = ListOf(d_.get());
            if (auto* it = l->item(std::clamp(v, 0, std::max(0, l->count() - 1))))
              l->scrollToItem(it, QAbstractItemView::PositionAtTop);
          }),
      ItemHeight(
          [this] {
            auto* l = ListOf(d_.get());
            int h = l->count() ? l->sizeHintForRow(0) : -1;
            return h > 0 ? h : QFontMetrics(QtFontOf(*font_)).height() + 2;
          },
          [](const int&) {}),
      Columns([this] { return columns_; },
              [this](const int& v) {
                columns_ = std::max(0, v);
                arrangeColumns();
              }),
      Canvas([this] {
        measure_->Canvas->Font->Assign(font_.get());
        return measure_->Canvas.get();
      }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 121;
  d_->height = 97;
  measure_->SetSize(1, 1);
  auto* l = new QListWidget();
  l->setFocusPolicy(Qt::StrongFocus);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setUniformItemSizes(true);
  auto* strings = static_cast<TControlStrings*>(items_.get());
  strings->view.insert = [this](int i, const std::string& s) {
    filling_ = true;
    ListOf(d_.get())->insertItem(i, QStr(s));
    itemInserted(i);
    decorate(i);
    // The first item gives the columns their row height; more items may
    // need the scroll bar.
    if (columns_ > 0) arrangeColumns();
    filling_ = false;
  };
  strings->view.remove = [this](int i) {
    filling_ = true;
    delete ListOf(d_.get())->takeItem(i);
    itemRemoved(i);
    if (columns_ > 0) arrangeColumns();
    filling_ = false;
  };
  strings->view.set = [this](int i, const std::string& s) {
    if (auto* it = ListOf(d_.get())->item(i)) it->setText(QStr(s));
  };
  strings->view.reset = [this] { rebuild(); };
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, d_->guard([this] {
                     if (!filling_) Click();
                   }));
  d_->attach(l);
  d_->addFiltered(l->viewport());
}

TListBox::~TListBox() { static_cast<TControlStrings*>(items_.get())->view = {}; }

void TListBox::rebuild() {
  auto* l = ListOf(d_.get());
  filling_ = true;
  l->clear();
  for (int i = 0; i < items_->Count; ++i) {
    l->addItem(QStr(items_->Strings[i]));
    decorate(i);
  }
  filling_ = false;
}

void TListBox::decorate(int) {}

void TListBox::Clear() { items_->Clear(); }

void TListBox::ClearSelection() {
  filling_ = true;
  ListOf(d_.get())->clearSelection();
  filling_ = false;
}

void TListBox::SelectAll() {
  filling_ = true;
  ListOf(d_.get())->selectAll();
  filling_ = false;
}

int TListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
  auto* l = ListOf(d_.get());
  QPoint p = l->viewport()->mapFrom(l, QPoint(Pos.x, Pos.y));
  QModelIndex m = l->indexAt(p);
  if (m.isValid()) return m.row();
  return Existing ? -1 : l->count();
}

TRect TListBox::ItemRect(int Index) const {
  auto* l = ListOf(d_.get());
  auto* it = l->item(Index);
  if (!it) return TRect();
  QRect r = l->visualItemRect(it);
  QPoint tl = l->viewport()->mapTo(l, r.topLeft());
  return Bounds(tl.x(), tl.y(), r.width(), r.height());
}

void TListBox::MoveSelection(TListBox* Destination) {
  if (!Destination) return;
  auto* l = ListOf(d_.get());
  // The selection is taken before anything moves: deleting a selected item
  // of a single-selection list selects the next one.
  std::vector<int> chosen;
  for (int i = 0; i < items_->Count; ++i)
    if (l->item(i) && l->item(i)->isSelected()) chosen.push_back(i);
  items_->BeginUpdate();
  Destination->Items->BeginUpdate();
  for (int i : chosen) Destination->Items->AddObject(items_->Strings[i], items_->Objects[i]);
  for (auto i = chosen.rbegin(); i != chosen.rend(); ++i) items_->Delete(*i);
  Destination->Items->EndUpdate();
  items_->EndUpdate();
}

void TListBox::FontChanged() {
  TWinControl::FontChanged();
  measure_->Canvas->Font->Assign(font_.get());
  arrangeColumns();
}

void TListBox::Resize() {
  TWinControl::Resize();
  arrangeColumns();
}

void TListBox::arrangeColumns() {
  auto* l = ListOf(d_.get());
  if (columns_ == 0) {
    if (!l->isWrapping()) return;
    l->setWrapping(false);
    l->setGridSize(QSize());
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return;
  }
  // The VCL's multi-column list: the client width shared by the columns,
  // as many rows of the item height as the client height holds, and a
  // horizontal scroll bar only when more columns than fit are filled.
  // The bar is decided here: left to itself the view keeps room for it
  // even while it is hidden, which costs a row.
  l->setFlow(QListView::TopToBottom);
  l->setWrapping(true);
  l->setResizeMode(QListView::Adjust);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * l->frameWidth();
  const int rowHeight = std::max(1, ItemHeight.get());
  l->setGridSize(QSize(std::max(1, (d_->width - frame) / columns_), rowHeight));
  const int rows = std::max(1, (d_->height - frame) / rowHeight);
  l->setHorizontalScrollBarPolicy(l->count() > rows * columns_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TListBox::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_VSCROLL) {
    QScrollBar* sb = ListOf(d_.get())->verticalScrollBar();
    switch (Message.WParam & 0xFFFF) {
      case SB_LINEUP: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
      case SB_LINEDOWN: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
      case SB_PAGEUP: sb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
      case SB_PAGEDOWN: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
      case SB_TOP: sb->setValue(sb->minimum()); break;
      case SB_BOTTOM: sb->setValue(sb->maximum()); break;
      default: break;
    }
    return;
  }
  TWinControl::DefaultHandler(Message);
}

// --- TCheckListBox ---------------------------------------------------------------------

TCheckListBox::TCheckListBox(TComponent* AOwner)
    : TListBox(AOwner),
      Checked(
          [this](int i) {
            items_->Strings[i];  // index check
            return marks_[static_cast<size_t>(i)].state == cbChecked;
          },
          [this](int i, const bool& v) {
            items_->Strings[i];
            marks_[static_cast<size_t>(i)].state = v ? cbChecked : cbUnchecked;
            decorate(i);
          }),
      State(
          [this](int i) {
            items_->Strings[i];
            return marks_[static_cast<size_t>(i)].state;
          },
          [this](int i, const TCheckBoxState& v) {
            items_->Strings[i];
            marks_[static_cast<size_t>(i)].state = v;
            decorate(i);
          }),
      ItemEnabled(
          [this](int i) {
            items_->Strings[i];
            return marks_[static_cast<size_t>(i)].enabled;
          },
          [this](int i, const bool& v) {
            items_->Strings[i];
            marks_[static_cast<size_t>(i)].enabled = v;
            decorate(i);
          }) {
  auto* l = ListOf(d_.get());
  QObject::connect(l, &QListWidget::itemChanged, l, d_->guard([this](QListWidgetItem* it) {
                     if (filling_) return;
                     int i = ListOf(d_.get())->row(it);
                     if (i < 0 || i >= static_cast<int>(marks_.size())) return;
                     Qt::CheckState q = it->checkState();
                     TCheckBoxState s = q == Qt::Checked ? cbChecked : q == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
                     if (s == marks_[static_cast<size_t>(i)].state) return;
                     marks_[static_cast<size_t>(i)].state = s;
                     if (OnClickCheck) OnClickCheck(this);
                   }));
}

void TCheckListBox::itemInserted(int index) {
  marks_.insert(marks_.begin() + std::min(index, static_cast<int>(marks_.size())), Mark{});
}

void TCheckListBox::itemRemoved(int index) {
  if (index >= 0 && index < static_cast<int>(marks_.size())) marks_.erase(marks_.begin() + index);
}

void TCheckListBox::decorate(int index) {
  auto* it = ListOf(d_.get())->item(index);
  if (!it) return;
  // A list rebuilt from its items keeps the marks it has.
  if (index >= static_cast<int>(marks_.size())) marks_.resize(static_cast<size_t>(items_->Count.get()));
  const Mark& m = marks_[static_cast<size_t>(index)];
  bool was = filling_;
  filling_ = true;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  if (m.enabled) f |= Qt::ItemIsEnabled;
  if (AllowGrayed) f |= Qt::ItemIsUserTristate;
  it->setFlags(f);
  it->setCheckState(m.state == cbChecked ? Qt::Checked : m.state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  filling_ = was;
}

}  // namespace kovren::vcl
