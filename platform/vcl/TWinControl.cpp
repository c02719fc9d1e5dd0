#include "platform/vcl/TWinControl.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <unordered_map>

#include "platform/util/Ticks.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {

namespace {

std::unordered_map<HWND, TWinControl*>& Handles() {
  static auto* h = new std::unordered_map<HWND, TWinControl*>;
  return *h;
}

// The control that had the focus last (OnEnter / OnExit follow it).
QPointer<QObject> g_focusGuard;
TWinControl* g_focused = nullptr;

std::vector<TWinControl*> Chain(TWinControl* c) {
  std::vector<TWinControl*> v;
  for (; c; c = c->Parent) v.push_back(c);
  return v;
}

void FocusMoved(QWidget* now) {
  TWinControl* to = WinControlOfWidget(now);
  // Leaving the application (or a window going inactive) is no change of
  // the focused control, as in the VCL.
  if (!to || to == g_focused) return;
  TWinControl* from = g_focused;
  g_focused = to;
  auto a = Chain(from), b = Chain(to);
  // Controls left: from the old one up to (not including) the common parent.
  for (TWinControl* c : a) {
    if (std::find(b.begin(), b.end(), c) != b.end()) break;
    if (dynamic_cast<TForm*>(c)) break;
    SafeCall([c] {
      TMessage m{WM_KILLFOCUS, 0, 0, 0};
      c->WndProc(m);
    });
    if (!c->impl()->destroying) SafeCall([c] { c->DoExit(); });
  }
  std::vector<TWinControl*> entered;
  for (TWinControl* c : b) {
    if (std::find(a.begin(), a.end(), c) != a.end()) break;
    if (dynamic_cast<TForm*>(c)) break;
    entered.push_back(c);
  }
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    TWinControl* c = *it;
    SafeCall([c] { c->DoEnter(); });
  }
  if (TForm* f = FormOf(to)) f->FocusChanged(to);
}

void WatchFocus() {
  if (g_focusGuard) return;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  auto* guard = new QObject(app);
  g_focusGuard = guard;
  QObject::connect(app, &QApplication::focusChanged, guard, [](QWidget*, QWidget* now) { FocusMoved(now); });
}

}  // namespace

TWinControl* FocusedControl() { return g_focused; }

QWidget* KeyTargetOf(TWinControl* c) {
  TControl::Impl* d = c->impl();
  if (!d->widget) return nullptr;
  if (QWidget* t = d->keyTarget ? d->keyTarget() : nullptr) return t;
  QWidget* fw = QApplication::focusWidget();
  if (fw && WinControlOfWidget(fw) == c) return fw;
  if (d->widget->focusProxy()) return d->widget->focusProxy();
  return d->widget;
}

TWinControl* FindControl(HWND Handle) {
  auto it = Handles().find(Handle);
  return it == Handles().end() ? nullptr : it->second;
}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner),
      Handle([this] {
        HandleNeeded();
        return handle_;
      }),
      ControlCount([this] { return static_cast<int>(children_.size()); }),
      Controls([this](int i) -> TControl* {
        if (i < 0 || i >= static_cast<int>(children_.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return children_[static_cast<size_t>(i)];
      }),
      TabStop([this] { return d_->focusable; },
              [this](const bool& v) {
                d_->focusable = v;
                if (d_->widget) d_->widget->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
              }),
      TabOrder(
          [this] {
            if (!d_->parent) return -1;
            auto& v = d_->parent->children_;
            int n = 0;
            for (TControl* c : v) {
              if (c == this) return n;
              if (dynamic_cast<TWinControl*>(c)) ++n;
            }
            return -1;
          },
          [this](const int& order) {
            // Qt's tab chain follows the order set here.
            if (!d_->parent || !d_->widget) return;
            std::vector<TWinControl*> wins;
            for (TControl* c : d_->parent->children_)
              if (auto* w = dynamic_cast<TWinControl*>(c); w && w != this) wins.push_back(w);
            int i = std::clamp(order, 0, static_cast<int>(wins.size()));
            wins.insert(wins.begin() + i, this);
            for (size_t k = 1; k < wins.size(); ++k)
              if (wins[k - 1]->d_->widget && wins[k]->d_->widget)
                QWidget::setTabOrder(wins[k - 1]->d_->widget, wins[k]->d_->widget);
          }) {
  WatchFocus();
}

TWinControl::~TWinControl() {
  d_->destroying = true;
  if (g_focused == this) g_focused = nullptr;
  // Child controls go with their parent, whoever owns them.
  while (!children_.empty()) {
    TControl* c = children_.back();
    children_.pop_back();
    c->d_->parent = nullptr;
    c->Free();
  }
  if (handle_) {
    Handles().erase(handle_);
    win::DestroyWindow(handle_);
    handle_ = 0;
  }
}

bool TWinControl::HandleAllocated() const { return handle_ != 0; }

void TWinControl::HandleNeeded() {
  if (handle_) return;
  handle_ = CreateWindowHandle();
  if (handle_) Handles()[handle_] = this;
}

HWND TWinControl::CreateWindowHandle() {
  return win::CreateMessageWindow([this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (d_->destroying) return 0;
    LRESULT r = 0;
    SafeCall([&] {
      MSG m;
      m.hwnd = handle_;
      m.message = msg;
      m.wParam = wp;
      m.lParam = lp;
      m.time = util::GetTickCount();
      if (Application->PreProcessMessage(m)) return;
      TMessage tm{msg, wp, lp, 0};
      WndProc(tm);
      r = tm.Result;
    });
    return r;
  });
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (TForm* f = FormOf(this)) {
    if (f != this) f->FocusChanged(this);
    if (f->impl()->outer) f->impl()->outer->activateWindow();
  }
  if (d_->widget) {
    QWidget* target = d_->widget->focusProxy() ? d_->widget->focusProxy() : d_->widget.data();
    target->setFocus(Qt::OtherFocusReason);
  }
  if (g_focused != this && !dynamic_cast<TForm*>(this)) {
    // Windows that are not active (or a headless session) get no focus
    // event from Qt; the VCL's focus moves all the same.
    FocusMoved(d_->widget);
  }
}

bool TWinControl::Focused() const {
  if (g_focused == this) return true;
  QWidget* fw = QApplication::focusWidget();
  return fw && WinControlOfWidget(fw) == this;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->impl()->parent) {
    if (!c->impl()->visible || !c->impl()->enabled) return false;
    if (c->impl()->isForm) return true;
  }
  return false;
}

bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->impl()->parent)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(const std::string& ControlName) const {
  for (TControl* c : children_)
    if (c->Name.get() == ControlName) return c;
  return nullptr;
}

void TWinControl::DisableAlign() { ++alignDisabled_; }

void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || d_->destroying) return;
  ++alignDisabled_;
  TRect r = ClientRect;
  AlignControls(nullptr, r);
  --alignDisabled_;
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  TRect cr = ClientRect;
  // Anchored controls keep their distances to the right and bottom edges.
  for (TControl* c : children_) {
    Impl* cd = c->impl();
    if (cd->align != alNone) continue;
    bool r = cd->anchors.Contains(akRight), b = cd->anchors.Contains(akBottom);
    if (!r && !b) continue;
    int l = cd->left, t = cd->top, w = cd->width, h = cd->height;
    if (r) {
      if (cd->anchors.Contains(akLeft))
        w = cr.Width() - cd->anchorRight - l;
      else
        l = cr.Width() - cd->anchorRight - w;
    }
    if (b) {
      if (cd->anchors.Contains(akTop))
        h = cr.Height() - cd->anchorBottom - t;
      else
        t = cr.Height() - cd->anchorBottom - h;
    }
    int keepR = cd->anchorRight, keepB = cd->anchorBottom;
    c->SetBounds(l, t, w, h);
    cd->anchorRight = keepR;
    cd->anchorBottom = keepB;
  }
  auto placeAll = [&](TAlign a) {
    std::vector<TControl*> v;
    for (TControl* c : children_)
      if (c->impl()->align == a && c->impl()->visible) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [a](TControl* x, TControl* y) {
      const Impl *p = x->impl(), *q = y->impl();
      switch (a) {
        case alTop: return p->top < q->top;
        case alBottom: return p->top + p->height > q->top + q->height;
        case alLeft: return p->left < q->left;
        case alRight: return p->left + p->width > q->left + q->width;
        default: return false;
      }
    });
    for (TControl* c : v) {
      Impl* cd = c->impl();
      switch (a) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), cd->height);
          Rect.Top += cd->height;
          break;
        case alBottom:
          c->SetBounds(Rect.Left, Rect.Bottom - cd->height, Rect.Width(), cd->height);
          Rect.Bottom -= cd->height;
          break;
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, cd->width, Rect.Height());
          Rect.Left += cd->width;
          break;
        case alRight:
          c->SetBounds(Rect.Right - cd->width, Rect.Top, cd->width, Rect.Height());
          Rect.Right -= cd->width;
          break;
        case alClient:
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
          break;
        default:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) placeAll(a);
}

void TWinControl::WndProc(TMessage& Message) { TControl::WndProc(Message); }

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR: {
      // Keys sent to the control (on-screen keyboards, other programs) go
      // through the same path as typed ones.
      QWidget* target = KeyTargetOf(this);
      if (!target) return;
      TShiftState sh;
      std::unique_ptr<QKeyEvent> e;
      if (Message.Msg == WM_CHAR) {
        e = std::make_unique<QKeyEvent>(QEvent::KeyPress, 0, Qt::NoModifier,
                                        QStr(std::string(1, static_cast<char>(Message.WParam))));
        e->setTimestamp(NextSyntheticTime());
      } else {
        bool press = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
        e = KeyEventOf(press, static_cast<WORD>(Message.WParam), sh, press);
      }
      if (e) QCoreApplication::sendEvent(target, e.get());
      return;
    }
    default:
      TControl::DefaultHandler(Message);
  }
}

bool TWinControl::DoKeyDown(WORD& Key, TShiftState Shift) {
  TForm* f = FormOf(this);
  if (f && f != this && f->KeyPreview && f->OnKeyDown) {
    f->OnKeyDown(f, Key, Shift);
    if (Key == 0) return true;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  return Key == 0;
}

bool TWinControl::DoKeyPress(char& Key) {
  TForm* f = FormOf(this);
  if (f && f != this && f->KeyPreview && f->OnKeyPress) {
    f->OnKeyPress(f, Key);
    if (Key == 0) return true;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
  return Key == 0;
}

bool TWinControl::DoKeyUp(WORD& Key, TShiftState Shift) {
  TForm* f = FormOf(this);
  if (f && f != this && f->KeyPreview && f->OnKeyUp) {
    f->OnKeyUp(f, Key, Shift);
    if (Key == 0) return true;
  }
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
  return Key == 0;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

}  // namespace kovren::vcl
