#include "platform/vcl/TCheckBox.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>

#include "platform/vcl/ControlStrings_p.h"
#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

Qt::CheckState QtState(TCheckBoxState s) {
  return s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner)
    : TWinControl(AOwner),
      Checked([this] { return state_ == cbChecked; },
              [this](const bool& v) { setState(v ? cbChecked : cbUnchecked); }),
      State([this] { return state_; }, [this](const TCheckBoxState& s) { setState(s); }),
      AllowGrayed([this] { return static_cast<QCheckBox*>(d_->widget.data())->isTristate(); },
                  [this](const bool& v) { static_cast<QCheckBox*>(d_->widget.data())->setTristate(v); }),
      Alignment(
          [this] {
            return d_->widget->layoutDirection() == Qt::RightToLeft ? taLeftJustify : taRightJustify;
          },
          [this](const TAlignment& a) {
            d_->widget->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
          }) {
  d_->focusable = true;
  d_->parentColor = true;
  d_->width = 97;
  d_->height = 17;
  auto* c = new QCheckBox();
  c->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(c, &QCheckBox::clicked, c, d_->guard([this] {
                     // The user's click: Qt has moved the state on already.
                     auto* cb = static_cast<QCheckBox*>(d_->widget.data());
                     Qt::CheckState q = cb->checkState();
                     state_ = q == Qt::Checked ? cbChecked : q == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
                     Click();
                   }));
  d_->attach(c);
}

void TCheckBox::setState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  auto* cb = static_cast<QCheckBox*>(d_->widget.data());
  if (s == cbGrayed && !cb->isTristate()) cb->setTristate(true);
  cb->setCheckState(QtState(s));
  Click();
}

// The check box and its gap before the caption.
constexpr int kBoxRoom = 19;
int TCheckBox::CaptionRoom() const { return std::max(1, Width.get() - kBoxRoom); }
int TRadioButton::CaptionRoom() const { return std::max(1, Width.get() - kBoxRoom); }

void TCheckBox::TextChanged() { static_cast<QCheckBox*>(d_->widget.data())->setText(QCaption(d_->text, *font_)); }

// --- TRadioButton -----------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner)
    : TWinControl(AOwner),
      Checked([this] { return checked_; }, [this](const bool& v) { setChecked(v, true); }) {
  d_->focusable = true;
  d_->parentColor = true;
  d_->width = 113;
  d_->height = 17;
  auto* r = new QRadioButton();
  r->setAutoExclusive(false);
  r->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(r, &QRadioButton::clicked, r, d_->guard([this] {
                     auto* rb = static_cast<QRadioButton*>(d_->widget.data());
                     // A click always leaves the button checked.
                     rb->setChecked(true);
                     if (!checked_) setChecked(true, true);
                   }));
  d_->attach(r);
}

void TRadioButton::setChecked(bool v, bool click) {
  if (v == checked_) return;
  checked_ = v;
  static_cast<QRadioButton*>(d_->widget.data())->setChecked(v);
  if (!v) return;
  if (d_->parent) {
    for (int i = 0; i < d_->parent->ControlCount; ++i) {
      auto* o = dynamic_cast<TRadioButton*>(d_->parent->Controls[i]);
      if (o && o != this && o->checked_) o->setChecked(false, false);
    }
  }
  if (click) Click();
}

void TRadioButton::TextChanged() {
  static_cast<QRadioButton*>(d_->widget.data())->setText(QCaption(d_->text, *font_));
}

// --- TRadioGroup ------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TControlStrings>()),
      Items(items_.get()),
      ItemIndex([this] { return itemIndex_; },
                [this](const int& v) {
                  int i = std::clamp(v, -1, static_cast<int>(buttons_.size()) - 1);
                  if (i == itemIndex_) return;
                  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->setChecked(false, false);
                  itemIndex_ = i;
                  if (i >= 0) buttons_[static_cast<size_t>(i)]->setChecked(true, true);
                }),
      Columns([this] { return columns_; },
              [this](const int& v) {
                columns_ = std::clamp(v, 1, 16);
                arrange();
              }) {
  d_->parentColor = true;
  d_->width = 185;
  d_->height = 105;
  auto* strings = static_cast<TControlStrings*>(items_.get());
  strings->view.reset = [this] { rebuild(); };
  strings->view.insert = [this](int, const std::string&) { rebuild(); };
  strings->view.remove = [this](int) { rebuild(); };
  strings->view.set = [this](int i, const std::string& s) {
    if (i < static_cast<int>(buttons_.size())) buttons_[static_cast<size_t>(i)]->Caption = s;
  };
  d_->attach(new QGroupBox());
}

TRadioGroup::~TRadioGroup() {
  auto* strings = static_cast<TControlStrings*>(items_.get());
  strings->view = {};
}

TRadioButton* TRadioGroup::Buttons(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(Index)];
}

void TRadioGroup::rebuild() {
  updating_ = true;
  for (TRadioButton* b : buttons_) b->Free();
  buttons_.clear();
  for (int i = 0; i < items_->Count; ++i) {
    auto* b = new TRadioButton(nullptr);
    b->Caption = items_->Strings[i];
    b->Parent = this;
    b->OnClick = [this, b](TObject*) { buttonClicked(b); };
    buttons_.push_back(b);
  }
  if (itemIndex_ >= static_cast<int>(buttons_.size())) itemIndex_ = -1;
  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->setChecked(true, false);
  arrange();
  updating_ = false;
}

void TRadioGroup::arrange() {
  if (buttons_.empty()) return;
  // The VCL's layout: columns of equal width, buttons spread over the
  // height below the caption.
  QFontMetrics fm(QtFontOf(*font_));
  int n = static_cast<int>(buttons_.size());
  int perCol = (n + columns_ - 1) / columns_;
  int buttonWidth = (d_->width - 10) / columns_;
  int space = d_->height - fm.height() - 5;
  int buttonHeight = std::max(1, space / perCol);
  int topMargin = fm.height() + 1 + (space % perCol) / 2;
  for (int i = 0; i < n; ++i)
    buttons_[static_cast<size_t>(i)]->SetBounds((i / perCol) * buttonWidth + 8, (i % perCol) * buttonHeight + topMargin,
                                                buttonWidth, buttonHeight);
}

void TRadioGroup::buttonClicked(TRadioButton* b) {
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), b);
  if (it == buttons_.end() || !b->checked_) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TRadioGroup::TextChanged() { static_cast<QGroupBox*>(d_->widget.data())->setTitle(QCaption(d_->text, *font_)); }

void TRadioGroup::Resize() {
  arrange();
  TWinControl::Resize();
}

void TRadioGroup::FontChanged() {
  TWinControl::FontChanged();
  arrange();
}

}  // namespace kovren::vcl
