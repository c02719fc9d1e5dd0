#include "platform/vcl/TUpDown.h"

#include <QSpinBox>
#include <QToolButton>

#include <climits>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {
QToolButton* Child(const TControl::Impl* d, int i) {
  auto list = d->widget->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  return i < list.size() ? list[i] : nullptr;
}
QSpinBox* SpinOf(const TControl::Impl* d) { return static_cast<QSpinBox*>(d->widget.data()); }
}  // namespace

TUpDown::TUpDown(TComponent* AOwner)
    : TWinControl(AOwner),
      Min([this] { return min_; }, [this](const short& v) { min_ = v; }),
      Max([this] { return max_; }, [this](const short& v) { max_ = v; }),
      Position([this] { return pos_; },
               [this](const short& v) {
                 if (v == pos_) return;
                 if (!canChange(v, updNone)) return;
                 pos_ = v;
                 showInAssociate();
               }),
      Orientation([this] { return orientation_; },
                  [this](const TUDOrientation& v) {
                    orientation_ = v;
                    layoutButtons();
                  }),
      AlignButton([this] { return alignButton_; }, [this](const TUDAlignButton& v) { alignButton_ = v; }),
      Associate([this] { return associate_; },
                [this](TWinControl* const& c) {
                  if (associate_) RemoveFreeNotification(associate_);
                  associate_ = c;
                  if (!c) return;
                  FreeNotification(c);
                  // The buttons sit at the edit's side; the edit gives up the room.
                  int w = d_->width;
                  if (alignButton_ == udRight) {
                    c->Width = c->Width - w;
                    SetBounds(c->Left + c->Width, c->Top, w, c->Height);
                  } else {
                    SetBounds(c->Left, c->Top, w, c->Height);
                    c->SetBounds(c->Left + w, c->Top, c->Width - w, c->Height);
                  }
                  showInAssociate();
                }) {
  d_->width = 17;
  d_->height = 25;
  d_->parentColor = true;
  auto* w = new ControlWidget(d_.get());
  for (int i = 0; i < 2; ++i) {
    auto* b = new QToolButton(w);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(100);
    QObject::connect(b, &QToolButton::clicked, b, d_->guard([this, i] { ClickButton(i == 0 ? btNext : btPrev); }));
    d_->addFiltered(b);
  }
  d_->attach(w);
  layoutButtons();
}

TUpDown::~TUpDown() = default;

void TUpDown::layoutButtons() {
  QToolButton* up = Child(d_.get(), 0);
  QToolButton* down = Child(d_.get(), 1);
  if (!up || !down) return;
  int w = std::max(1, d_->width), h = std::max(1, d_->height);
  if (orientation_ == udVertical) {
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setGeometry(0, 0, w, h / 2);
    down->setGeometry(0, h / 2, w, h - h / 2);
  } else {
    // Left lowers, right raises.
    up->setArrowType(Qt::RightArrow);
    down->setArrowType(Qt::LeftArrow);
    down->setGeometry(0, 0, w / 2, h);
    up->setGeometry(w / 2, 0, w - w / 2, h);
  }
}

void TUpDown::Resize() {
  layoutButtons();
  TWinControl::Resize();
}

bool TUpDown::canChange(int value, TUpDownDirection dir) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (allow && OnChangingEx) OnChangingEx(this, allow, static_cast<short>(value), dir);
  return allow;
}

void TUpDown::ClickButton(TUDBtnType Button) {
  int v = pos_ + (Button == btNext ? Increment.get() : -Increment.get());
  if (v > max_) v = Wrap ? min_ : max_;
  if (v < min_) v = Wrap ? max_ : min_;
  if (v != pos_ && canChange(v, Button == btNext ? updUp : updDown)) {
    pos_ = static_cast<short>(v);
    showInAssociate();
  }
  if (OnClick) OnClick(this, Button);
}

void TUpDown::showInAssociate() {
  if (!associate_) return;
  std::string s = std::to_string(pos_);
  if (Thousands && (pos_ >= 1000 || pos_ <= -1000)) {
    std::string digits = std::to_string(std::abs(int(pos_)));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i && (digits.size() - i) % 3 == 0) grouped += ',';
      grouped += digits[i];
    }
    s = (pos_ < 0 ? "-" : "") + grouped;
  }
  associate_->Text = s;
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == associate_) associate_ = nullptr;
}

// --- TSpinEdit --------------------------------------------------------------------------

TSpinEdit::TSpinEdit(TComponent* AOwner)
    : TWinControl(AOwner),
      Value([this] { return SpinOf(d_.get())->value(); }, [this](const int& v) { SpinOf(d_.get())->setValue(v); }),
      MinValue([this] { return min_; },
               [this](const int& v) {
                 min_ = v;
                 applyRange();
               }),
      MaxValue([this] { return max_; },
               [this](const int& v) {
                 max_ = v;
                 applyRange();
               }),
      Increment([this] { return SpinOf(d_.get())->singleStep(); },
                [this](const int& v) { SpinOf(d_.get())->setSingleStep(v); }),
      EditorEnabled([this] { return !SpinOf(d_.get())->isReadOnly(); },
                    [this](const bool& v) { SpinOf(d_.get())->setReadOnly(!v); }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->clickOnRelease = true;
  d_->width = 121;
  d_->height = 22;
  auto* s = new QSpinBox();
  s->setFocusPolicy(Qt::StrongFocus);
  s->setRange(INT_MIN, INT_MAX);
  s->setValue(0);
  QObject::connect(s, &QSpinBox::valueChanged, s, d_->guard([this] {
                     if (OnChange) OnChange(this);
                   }));
  d_->attach(s);
}

void TSpinEdit::applyRange() {
  auto* s = SpinOf(d_.get());
  if (min_ == max_)
    s->setRange(INT_MIN, INT_MAX);
  else
    s->setRange(std::min(min_, max_), std::max(min_, max_));
}

std::string TSpinEdit::GetText() const { return AnsiStr(SpinOf(d_.get())->text()); }

void TSpinEdit::SetText(const std::string& Value) {
  int v = 0;
  try {
    v = std::stoi(Value);
  } catch (...) {
    return;
  }
  SpinOf(d_.get())->setValue(v);
}

}  // namespace kovren::vcl
