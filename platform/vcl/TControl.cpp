#include "platform/vcl/TControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

#include "platform/gdi/FontTable.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TMenu.h"
#include "platform/vcl/TScreen.h"

namespace kovren::vcl {

void SafeCall(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

// --- the event filter ---------------------------------------------------------------------

namespace {

// An input event reaches the filters of several controls when Qt hands an
// unused event on to the parent widget; the VCL gives it to one control.
struct SeenEvent {
  const QEvent* e = nullptr;
  QEvent::Type type = QEvent::None;
  ulong time = 0;
};
SeenEvent g_seen;

bool FirstSight(QEvent* e) {
  ulong t = 0;
  if (e->isInputEvent()) t = static_cast<QInputEvent*>(e)->timestamp();
  if (g_seen.e == e && g_seen.type == e->type() && g_seen.time == t) return false;
  g_seen = {e, e->type(), t};
  return true;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

bool EffectiveShowHint(const TControl* c) {
  while (c) {
    if (!c->impl()->parentShowHint || !c->impl()->parent) return c->impl()->showHint;
    c = c->impl()->parent;
  }
  return false;
}

class ControlFilter final : public QObject {
 public:
  explicit ControlFilter(TControl::Impl* d) : d_(d) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    if (d_->destroying || !d_->widget) return false;
    if (d_->extraEvents && d_->extraEvents(o, e)) return true;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // Inner editors (a grid's cell editor) take their own mouse input.
        if (o->property("kovrenKeysOnly").toBool()) return false;
        if (!FirstSight(e)) return false;
        return mouse(static_cast<QMouseEvent*>(e));
      case QEvent::Wheel:
        if (o->property("kovrenKeysOnly").toBool()) return false;
        if (!FirstSight(e)) return false;
        return wheel(static_cast<QWheelEvent*>(e));
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!FirstSight(e)) return false;
        return key(o, static_cast<QKeyEvent*>(e));
      case QEvent::Enter:
        if (o != d_->place()) return false;
        SafeCall([&] {
          TMessage m{CM_MOUSEENTER, 0, 0, 0};
          d_->self->WndProc(m);
          if (d_->self->OnMouseEnter) d_->self->OnMouseEnter(d_->self);
        });
        return false;
      case QEvent::Leave:
        if (o != d_->place()) return false;
        SafeCall([&] {
          TMessage m{CM_MOUSELEAVE, 0, 0, 0};
          d_->self->WndProc(m);
          if (d_->self->OnMouseLeave) d_->self->OnMouseLeave(d_->self);
        });
        return false;
      case QEvent::ToolTip:
        return toolTip(static_cast<QHelpEvent*>(e));
      case QEvent::ContextMenu:
        if (!FirstSight(e)) return false;
        return contextMenu(static_cast<QContextMenuEvent*>(e));
      default:
        return false;
    }
  }

 private:
  bool mouse(QMouseEvent* me) {
    TControl* c = d_->self;
    QPoint p = d_->widget->mapFromGlobal(me->globalPosition().toPoint());
    TShiftState sh = ShiftOf(me->modifiers(), me->buttons());
    if (me->type() == QEvent::MouseButtonPress && preProcessed(me, p)) return true;
    switch (me->type()) {
      case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) leftDown_ = true;
        SafeCall([&] { c->DoMouseDown(ButtonOf(me->button()), sh, p.x(), p.y()); });
        break;
      case QEvent::MouseButtonDblClick:
        SafeCall([&] {
          if (me->button() == Qt::LeftButton) c->DblClick();
          c->DoMouseDown(ButtonOf(me->button()), sh << ssDouble, p.x(), p.y());
        });
        break;
      case QEvent::MouseButtonRelease: {
        sh = ShiftOf(me->modifiers(), me->buttons());
        bool click = me->button() == Qt::LeftButton && leftDown_ && clickOnRelease() &&
                     QRect(QPoint(0, 0), d_->widget->size()).contains(p);
        if (me->button() == Qt::LeftButton) leftDown_ = false;
        if (click) SafeCall([&] { c->Click(); });
        SafeCall([&] { c->DoMouseUp(ButtonOf(me->button()), sh, p.x(), p.y()); });
        break;
      }
      case QEvent::MouseMove:
        SafeCall([&] { c->DoMouseMove(sh, p.x(), p.y()); });
        break;
      default:
        break;
    }
    return false;
  }

  // The application's OnMessage sees a button press before the control
  // does, as the message loop shows it WM_LBUTTONDOWN and its kin.
  bool preProcessed(QMouseEvent* me, const QPoint& p) {
    if (!Application->WantsMessages()) return false;
    UINT msg = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
               : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                  : WM_LBUTTONDOWN;
    MSG m;
    TControl* c = d_->self;
    TWinControl* w = dynamic_cast<TWinControl*>(c);
    if (!w) w = c->impl()->parent;
    if (w && !w->impl()->destroying) m.hwnd = w->Handle;
    m.message = msg;
    WPARAM mk = 0;
    if (me->buttons() & Qt::LeftButton) mk |= 0x0001;
    if (me->buttons() & Qt::RightButton) mk |= 0x0002;
    if (me->modifiers() & Qt::ShiftModifier) mk |= 0x0004;
    if (me->modifiers() & Qt::ControlModifier) mk |= 0x0008;
    if (me->buttons() & Qt::MiddleButton) mk |= 0x0010;
    m.wParam = mk;
    m.lParam = static_cast<LPARAM>((static_cast<uint32_t>(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF));
    QPoint g = me->globalPosition().toPoint();
    m.pt = POINT{g.x(), g.y()};
    bool handled = false;
    SafeCall([&] { handled = Application->PreProcessMessage(m); });
    return handled;
  }

  // Plain widgets (panels, labels, images, paint boxes, forms) click on the
  // release of the left button over them; Qt buttons report their own.
  bool clickOnRelease() const {
    return d_->clickOnRelease || dynamic_cast<ControlWidget*>(d_->widget.data()) != nullptr;
  }

  bool wheel(QWheelEvent* we) {
    TShiftState sh = ShiftOf(we->modifiers(), we->buttons());
    int delta = we->angleDelta().y();
    if (delta == 0) return false;
    QPoint gp = we->globalPosition().toPoint();
    // The focused control of the form first, then its parents, as the
    // VCL's wheel handling of a form.
    TForm* form = FormOf(d_->self);
    TControl* start = d_->self;
    if (form) {
      TWinControl* active = WinControlOfWidget(QApplication::focusWidget());
      start = (active && FormOf(active) == form) ? static_cast<TControl*>(active) : form;
    }
    bool handled = false;
    for (TControl* c = start; c && !handled; c = c->impl()->parent) {
      SafeCall([&] { handled = c->DoMouseWheel(sh, delta, TPoint(gp.x(), gp.y())); });
      if (c == form) break;
    }
    if (handled) we->accept();
    return handled;
  }

  bool key(QObject* o, QKeyEvent* ke) {
    auto* wc = dynamic_cast<TWinControl*>(d_->self);
    if (!wc) return false;
    bool press = ke->type() == QEvent::KeyPress;
    WORD vk = VkOf(ke);
    TShiftState sh = ShiftOf(ke->modifiers());
    bool used = false;
    if (press) {
      if (vk && DispatchHotKey(vk, sh)) return true;
      if (vk) {
        // Dialog keys the control does not take itself go to the form first.
        bool dialogKey = (vk == VK_TAB && !d_->wantsTab) ||
                         ((vk == VK_RETURN || vk == VK_ESCAPE) && !d_->wantsReturn) ||
                         ((vk >= VK_LEFT && vk <= VK_DOWN) && !d_->wantsArrows);
        if (dialogKey && !(sh.Contains(ssAlt) || sh.Contains(ssCtrl))) {
          if (TForm* f = FormOf(wc)) {
            LRESULT r = 0;
            SafeCall([&] { r = f->Perform(CM_DIALOGKEY, vk, 0); });
            if (r) return true;
          }
        }
        WORD k = vk;
        SafeCall([&] { used = wc->DoKeyDown(k, sh); });
        if (used) return true;
        if (k != vk) {
          // The handler gave another key: that key goes on.
          if (auto ne = KeyEventOf(true, k, sh, true)) {
            FirstSight(ne.get());
            QCoreApplication::sendEvent(o, ne.get());
          }
          return true;
        }
      }
      QString t = ke->text();
      if (!t.isEmpty() && t.size() == 1) {
        std::string a = AnsiStr(t);
        if (a.size() == 1 && (static_cast<unsigned char>(a[0]) >= 32 || a[0] == '\r' || a[0] == '\b' ||
                              a[0] == 27 || a[0] == '\t')) {
          char ch = a[0];
          SafeCall([&] { used = wc->DoKeyPress(ch); });
          if (used || ch == 0) return true;
          if (ch != a[0]) {
            auto ne = std::make_unique<QKeyEvent>(QEvent::KeyPress, ke->key(), ke->modifiers(),
                                                  QStr(std::string(1, ch)));
            ne->setTimestamp(ke->timestamp() + 1);
            FirstSight(ne.get());
            QCoreApplication::sendEvent(o, ne.get());
            return true;
          }
        }
      }
      return false;
    }
    if (!vk) return false;
    WORD k = vk;
    SafeCall([&] { used = wc->DoKeyUp(k, sh); });
    return used;
  }

  bool toolTip(QHelpEvent* he) {
    TControl* c = d_->self;
    std::string hint = c->impl()->hint;
    size_t bar = hint.find('|');
    if (bar != std::string::npos) hint.resize(bar);
    if (hint.empty() || !Application->ShowHint || !EffectiveShowHint(c)) {
      QToolTip::hideText();
      he->ignore();
      return true;
    }
    THintInfo info;
    info.HintControl = c;
    info.CursorPos = c->ScreenToClient(TPoint(he->globalPos().x(), he->globalPos().y()));
    info.HintPos = TPoint(he->globalPos().x(), he->globalPos().y() + 20);
    info.HintMaxWidth = Screen->Width;
    info.CursorRect = c->ClientRect;
    info.HideTimeout = Application->HintHidePause;
    bool canShow = true;
    if (Application->OnShowHint) SafeCall([&] { Application->OnShowHint(hint, canShow, info); });
    if (!canShow || hint.empty()) {
      QToolTip::hideText();
      return true;
    }
    QToolTip::setFont(QtFontOf(*Screen->HintFont.get()));
    QPalette tp = QToolTip::palette();
    tp.setColor(QPalette::ToolTipBase, QCol(Application->HintColor));
    tp.setColor(QPalette::ToolTipText, QCol(Screen->HintFont->Color));
    QToolTip::setPalette(tp);
    QToolTip::showText(QPoint(info.HintPos.x, info.HintPos.y), QStr(hint), d_->widget, QRect(),
                       info.HideTimeout);
    return true;
  }

  bool contextMenu(QContextMenuEvent* ce) {
    TControl* c = d_->self;
    TPoint pos(ce->pos().x(), ce->pos().y());
    bool handled = false;
    if (c->OnContextPopup) SafeCall([&] { c->OnContextPopup(c, pos, handled); });
    if (handled) return true;
    // The nearest control with a menu shows it.
    for (TControl* m = c; m; m = m->impl()->parent) {
      if (TPopupMenu* pm = m->impl()->popup) {
        if (!pm->AutoPopup) return false;
        pm->PopupComponent = c;
        SafeCall([&] { pm->Popup(ce->globalPos().x(), ce->globalPos().y()); });
        return true;
      }
    }
    return false;
  }

  TControl::Impl* d_;
  bool leftDown_ = false;
};

}  // namespace

// --- ControlSurface and ControlWidget ----------------------------------------------------

ControlSurface::ControlSurface(TControl::Impl* o, int w, int h)
    : image(std::max(1, w), std::max(1, h), QImage::Format_RGB32), owner(o) {
  image.fill(Qt::white);
}

uint8_t* ControlSurface::bits() {
  if (owner) owner->drawn();
  return image.bits();
}

void ControlSurface::flush() {
  if (owner) owner->drawn();
}

ControlWidget::ControlWidget(TControl::Impl* i, QWidget* parent) : QWidget(parent), impl(i) {
  setMouseTracking(true);
  // A control's mouse events are its own: the control under the pointer
  // gets them and its parent does not see them again in its coordinates.
  setAttribute(Qt::WA_NoMousePropagation);
}

void ControlWidget::paintEvent(QPaintEvent* e) {
  if (!impl || impl->destroying) return;
  if (impl->canvasPaint) {
    impl->paintCanvas(this, e);
    return;
  }
  QPainter p(this);
  if (impl->fillBackground) p.fillRect(e->rect(), QColOf(impl->surfaceColour()));
  if (impl->paintQt) impl->paintQt(p, e->rect());
}

// --- Impl ---------------------------------------------------------------------------------

std::vector<TControl*>& TControl::Impl::All() {
  static auto* all = new std::vector<TControl*>;
  return *all;
}

TControl::Impl::Impl(TControl* s) : self(s) {
  All().push_back(s);
  filter = std::make_unique<ControlFilter>(this);
}

TControl::Impl::~Impl() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), self), all.end());
  if (surface) surface->owner = nullptr;
}

void TControl::Impl::attach(QWidget* w, QWidget* outerWidget) {
  widget = w;
  outer = outerWidget ? outerWidget : w;
  w->setProperty("kovrenControl", QVariant::fromValue(static_cast<void*>(self)));
  if (outer != widget) outer->setProperty("kovrenControl", QVariant::fromValue(static_cast<void*>(self)));
  addFiltered(w);
  if (outer != widget) addFiltered(outer);
  if (!focusable) w->setFocusPolicy(Qt::NoFocus);
  applyFont();
  applyPalette();
  applyEnabled();
  applyCursor();
  applyToolTip();
  if (parent && parent->impl()->widget && !isForm) {
    if (placeInParent)
      placeInParent(parent);
    else
      outer->setParent(parent->impl()->widget);
  }
  applyGeometry();
  applyVisible();
}

void TControl::Impl::addFiltered(QObject* o) {
  o->installEventFilter(filter.get());
  o->setProperty("kovrenControl", QVariant::fromValue(static_cast<void*>(self)));
  filtered.emplace_back(o);
}

void TControl::Impl::applyGeometry() {
  if (isForm) {
    if (windowGeometry) windowGeometry();
    return;
  }
  if (aboveHost) {
    syncAbove();
    if (self->CaptionRoom() >= 0) applyFont();
    return;
  }
  if (!place() || placedByParent) return;
  place()->setGeometry(left, top, std::max(0, width), std::max(0, height));
  if (self->CaptionRoom() >= 0) applyFont();  // the caption's room changed
}

void TControl::Impl::applyVisible() {
  if (isForm) {
    if (windowVisible) windowVisible();
    return;
  }
  if (aboveHost) {
    syncAbove();
    return;
  }
  if (!place() || placedByParent) return;
  // A control without a parent is never shown (it has no window to be in).
  bool show = visible && parent != nullptr;
  place()->setVisible(show);
}

namespace {

// Right edge of the ink of the widest line of text.
int InkWidth(const QFont& font, const QString& text) {
  QFontMetrics fm(font);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.isEmpty()) continue;
    const int ink = fm.horizontalAdvance(line) - std::min(0, fm.rightBearing(line.back()));
    widest = std::max(widest, ink);
  }
  return widest;
}

QString CaptionLines(const TControl& c, const std::string& text, const TFont& font) {
  QString t = QCaption(StripAccel(text), font);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  (void)c;
  return t;
}

constexpr int kMostCondensed = 75;  // percent of the font's own width

QFont Fitted(QFont f, const TFont& font, const QString& text, int room) {
  if (room <= 0 || text.isEmpty()) return f;
  int ink = InkWidth(f, text);
  if (ink <= room) return f;
  // A bitmap face cannot be condensed: its scalable fallback can.
  if (!gdi::FontTwinIsScalable(font.Name.get())) {
    const gdi::FontFace fallback = gdi::ResolveFontFace(font.Name.get(), 1 << 20);
    f.setFamily(QString::fromLatin1(fallback.family.data(), static_cast<int>(fallback.family.size())));
    ink = InkWidth(f, text);
    if (ink <= room) return f;
  }
  const int base = f.stretch() > 0 ? f.stretch() : 100;
  for (int pct = 100 * room / ink; pct >= kMostCondensed; --pct) {
    f.setStretch(std::max(1, base * pct / 100));
    if (InkWidth(f, text) <= room) return f;
  }
  f.setStretch(std::max(1, base * kMostCondensed / 100));
  return f;
}

}  // namespace

QFont TControl::Impl::fittedFont() const {
  QFont f = QtFontOf(*self->font_);
  const int room = self->CaptionRoom();
  if (room < 0) return f;
  return Fitted(f, *self->font_, CaptionLines(*self, text, *self->font_), room);
}

int TControl::DrawnTextWidth(const std::string& line) const {
  QFont f = d_->fittedFont();
  return InkWidth(f, CaptionLines(*this, line, *font_));
}

void TControl::Impl::applyFont() {
  if (!widget) return;
  QFont f = fittedFont();
  widget->setFont(f);
  if (outer && outer != widget) outer->setFont(f);
  applyPalette();
}

COLORREF TControl::Impl::surfaceColour() const { return SurfaceRGB(color); }

COLORREF TControl::Impl::backgroundUnderText() const {
  const Impl* d = this;
  // A see-through control shows what its parent fills with.
  for (int depth = 0; d && d->seeThrough && d->seeThrough() && d->parent && depth < 64; ++depth)
    d = d->parent->d_.get();
  return d ? d->surfaceColour() : surfaceColour();
}

QColor TControl::Impl::textColour(TColor c, bool enabledText) const {
  const COLORREF rgb = TextRGB(c, backgroundUnderText(), enabledText);
  return QColOf(rgb);
}

void TControl::Impl::applyPalette() {
  if (!widget) return;
  QPalette p = widget->palette();
  const COLORREF surface = surfaceColour();
  QColor bg = QColOf(surface);
  QColor fg = textColour(self->font_->Color, true), grey = textColour(self->font_->Color, false);
  // Button texts stand on the style's shaded face.
  if (std::find(fgRoles.begin(), fgRoles.end(), QPalette::ButtonText) != fgRoles.end()) {
    fg = ButtonTextColour(self->font_->Color, backgroundUnderText(), true);
    grey = ButtonTextColour(self->font_->Color, backgroundUnderText(), false);
  }
  for (auto role : bgRoles) {
    p.setColor(QPalette::Active, role, bg);
    p.setColor(QPalette::Inactive, role, bg);
    p.setColor(QPalette::Disabled, role, bg);
  }
  for (auto role : fgRoles) {
    p.setColor(QPalette::Active, role, fg);
    p.setColor(QPalette::Inactive, role, fg);
    p.setColor(QPalette::Disabled, role, grey);
  }
  widget->setPalette(p);
  if (outer && outer != widget) outer->setPalette(p);
  widget->update();
}

void TControl::Impl::applyCursor() {
  if (!widget) return;
  if (cursor == crDefault)
    widget->unsetCursor();
  else
    widget->setCursor(CursorOf(cursor));
}

void TControl::Impl::applyEnabled() {
  if (place()) place()->setEnabled(enabled);
}

void TControl::Impl::applyToolTip() {
  // Hints are shown by the event filter (QEvent::ToolTip); Qt asks only
  // widgets that have a tool tip or take the event, and the filter takes it.
}

void TControl::Impl::ensureSurface() {
  QSize sz = widget ? widget->size() : QSize(width, height);
  int w = std::max(1, sz.width()), h = std::max(1, sz.height());
  if (surface && surface->width() == w && surface->height() == h) return;
  freeCanvasDC();
  if (surface) surface->owner = nullptr;
  surface = std::make_shared<ControlSurface>(this, w, h);
  invalid = true;
}

void TControl::Impl::drawn() {
  if (inPaint || presentPending || !widget) return;
  presentPending = true;
  if (util::MainThread::IsCurrent()) {
    widget->update();
  } else {
    QPointer<QWidget> w = widget;
    util::MainThread::Post([w] {
      if (w) w->update();
    });
  }
}

HDC TControl::Impl::makeDC() {
  ensureSurface();
  // Drawing from outside a paint goes over what the control shows, so a
  // control not painted yet is painted first (a shown window on Windows
  // has been).
  if (!inPaint && invalid && widget && widget->isVisible()) render();
  return gdi::CreateSurfaceDC(surface);
}

void TControl::Impl::render() {
  invalid = false;
  // Every paint starts with a new device context, as BeginPaint gives.
  freeCanvasDC();
  surface->image.fill(QColOf(SurfaceRGB(eraseColor ? eraseColor() : color)));
  inPaint = true;
  SafeCall([&] {
    if (paintCallback) paintCallback();
  });
  inPaint = false;
  freeCanvasDC();
}

void TControl::Impl::freeCanvasDC() {
  if (canvas) canvas->FreeHandle();
}

void TControl::Impl::paintCanvas(QWidget* w, QPaintEvent* e) {
  if (!surface && paintsNothing && paintsNothing()) {
    // What render() would leave: the background alone, opaque.
    presentPending = false;
    QPainter p(w);
    p.fillRect(e->rect(), QColOf(SurfaceRGB(eraseColor ? eraseColor() : color)));
    return;
  }
  ensureSurface();
  if (invalid) render();
  presentPending = false;
  QRect r = e->rect() & surface->image.rect();
  // GDI leaves the top byte of a pixel as it likes; Qt shows it as alpha.
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(surface->image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) row[x] |= 0xFF000000u;
  }
  QPainter p(w);
  p.drawImage(r.topLeft(), surface->image, r);
}

void TControl::Impl::SystemColoursChanged() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setPalette(SystemPalette());
  for (TControl* c : All()) {
    Impl* d = c->d_.get();
    if (d->destroying) continue;
    d->applyPalette();
    d->invalid = true;
    if (d->widget) d->widget->update();
    SafeCall([c] {
      TMessage m{WM_SYSCOLORCHANGE, 0, 0, 0};
      c->WndProc(m);
    });
  }
}

TControl* ControlOfWidget(const QWidget* w) {
  if (!w) return nullptr;
  QVariant v = w->property("kovrenControl");
  return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

TWinControl* WinControlOfWidget(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* c = dynamic_cast<TWinControl*>(ControlOfWidget(w))) return c;
  return nullptr;
}

TForm* FormOf(const TControl* c) {
  while (c) {
    if (auto* f = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return f;
    c = c->impl()->parent;
  }
  return nullptr;
}

// --- TControlCanvas ---------------------------------------------------------------------

TControlCanvas::TControlCanvas(TControl* control) : control_(control) { KeepCanvasLegible(this); }

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::CreateHandle() {
  if (!control_->d_->widget) return;
  own_ = control_->d_->makeDC();
  SetHandleValue(own_);
}

void TControlCanvas::FreeHandle() {
  if (!own_) return;
  HDC dc = own_;
  own_ = nullptr;
  SetHandleValue(nullptr);
  DeleteDC(dc);
}

// --- TControl -----------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      d_(std::make_unique<Impl>(this)),
      font_(std::make_unique<TFont>()),
      Parent([this] { return d_->parent; },
             [this](TWinControl* const& p) {
               if (p == d_->parent) return;
               if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
               if (d_->parent) {
                 auto& v = d_->parent->children_;
                 v.erase(std::remove(v.begin(), v.end(), this), v.end());
               }
               TWinControl* old = d_->parent;
               d_->parent = p;
               if (p) {
                 p->children_.push_back(this);
                 if (d_->parentFont) {
                   d_->copyingFont = true;
                   font_->Assign(p->Font);
                   d_->copyingFont = false;
                 }
                 if (d_->parentColor) d_->color = p->d_->color;
                 TRect cr = p->ClientRect;
                 d_->anchorRight = cr.Width() - (d_->left + d_->width);
                 d_->anchorBottom = cr.Height() - (d_->top + d_->height);
               }
               if (d_->place() && !d_->isForm) {
                 if (d_->placeInParent)
                   d_->placeInParent(p);
                 else
                   d_->place()->setParent(p ? p->d_->widget.data() : nullptr);
                 d_->applyFont();
                 d_->applyPalette();
                 d_->applyGeometry();
                 d_->applyVisible();
               }
               if (old) old->Realign();
               if (p) p->Realign();
             }),
      Left([this] { return d_->left; }, [this](const int& v) { SetBounds(v, d_->top, d_->width, d_->height); }),
      Top([this] { return d_->top; }, [this](const int& v) { SetBounds(d_->left, v, d_->width, d_->height); }),
      Width([this] { return d_->width; },
            [this](const int& v) { SetBounds(d_->left, d_->top, v, d_->height); }),
      Height([this] { return d_->height; },
             [this](const int& v) { SetBounds(d_->left, d_->top, d_->width, v); }),
      BoundsRect([this] { return Bounds(d_->left, d_->top, d_->width, d_->height); },
                 [this](const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }),
      ClientWidth([this] { return ClientRect->Right; },
                  [this](const int& v) { SetBounds(d_->left, d_->top, d_->width + v - ClientRect->Right, d_->height); }),
      ClientHeight([this] { return ClientRect->Bottom; },
                   [this](const int& v) {
                     SetBounds(d_->left, d_->top, d_->width, d_->height + v - ClientRect->Bottom);
                   }),
      ClientRect([this] { return GetClientRect(); }),
      ClientOrigin([this] { return ClientToScreen(TPoint(0, 0)); }),
      Visible([this] { return d_->visible; },
              [this](const bool& v) {
                if (v == d_->visible) return;
                d_->visible = v;
                d_->applyVisible();
                VisibleChanged();
                if (d_->parent) d_->parent->Realign();
              }),
      Enabled([this] { return d_->enabled; },
              [this](const bool& v) {
                if (v == d_->enabled) return;
                d_->enabled = v;
                d_->applyEnabled();
                EnabledChanged();
                Invalidate();
              }),
      Caption([this] { return GetText(); }, [this](const std::string& v) { SetText(v); }),
      Text([this] { return GetText(); }, [this](const std::string& v) { SetText(v); }),
      Color([this] { return d_->color; },
            [this](const TColor& v) {
              d_->parentColor = false;
              if (v == d_->color) return;
              d_->color = v;
              ColorChanged();
            }),
      Font(font_.get()),
      ParentFont([this] { return d_->parentFont; },
                 [this](const bool& v) {
                   d_->parentFont = v;
                   if (v && d_->parent) {
                     d_->copyingFont = true;
                     font_->Assign(d_->parent->Font);
                     d_->copyingFont = false;
                     d_->parentFont = true;
                   }
                 }),
      ParentColor([this] { return d_->parentColor; },
                  [this](const bool& v) {
                    d_->parentColor = v;
                    if (v && d_->parent && d_->color != d_->parent->d_->color) {
                      d_->color = d_->parent->d_->color;
                      ColorChanged();
                    }
                  }),
      Hint([this] { return d_->hint; }, [this](const std::string& v) { d_->hint = v; }),
      ShowHint([this] { return d_->showHint; },
               [this](const bool& v) {
                 d_->showHint = v;
                 d_->parentShowHint = false;
               }),
      ParentShowHint([this] { return d_->parentShowHint; }, [this](const bool& v) { d_->parentShowHint = v; }),
      Cursor([this] { return d_->cursor; },
             [this](const TCursor& v) {
               d_->cursor = v;
               d_->applyCursor();
             }),
      Align([this] { return d_->align; },
            [this](const TAlign& v) {
              if (v == d_->align) return;
              d_->align = v;
              if (d_->parent) d_->parent->Realign();
            }),
      Anchors([this] { return d_->anchors; },
              [this](const TAnchors& v) {
                d_->anchors = v;
                if (d_->parent) {
                  TRect cr = d_->parent->ClientRect;
                  d_->anchorRight = cr.Width() - (d_->left + d_->width);
                  d_->anchorBottom = cr.Height() - (d_->top + d_->height);
                }
              }),
      AutoSize([this] { return d_->autoSize; },
               [this](const bool& v) {
                 d_->autoSize = v;
                 if (v) TextChanged();
               }),
      PopupMenu([this] { return d_->popup; }, [this](TPopupMenu* const& m) { d_->popup = m; }),
      Constraints([this] { return d_->constraints; },
                  [this](const TSizeConstraints& c) {
                    d_->constraints = c;
                    SetBounds(d_->left, d_->top, d_->width, d_->height);
                  }),
      Showing([this] {
        if (!d_->visible) return false;
        if (d_->isForm) return d_->outer && d_->outer->isVisible();
        // A page its parent places (a tab sheet) shows only while it is
        // the parent's current one.
        if (d_->placedByParent && d_->place() && d_->parent && d_->parent->d_->widget &&
            !d_->place()->isVisibleTo(d_->parent->d_->widget))
          return false;
        return d_->parent && d_->parent->Showing;
      }) {
  EnsureWidgets();
  font_->OnChange = [this](TObject*) {
    if (!d_->copyingFont) d_->parentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  d_->destroying = true;
  for (auto& o : d_->filtered)
    if (o) o->removeEventFilter(d_->filter.get());
  if (d_->widget) QObject::disconnect(d_->widget, nullptr, nullptr, nullptr);
  if (d_->parent) {
    auto& v = d_->parent->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    d_->parent = nullptr;
  }
  d_->canvas.reset();
  if (d_->surface) d_->surface->owner = nullptr;
  if (QWidget* w = d_->place()) {
    w->setProperty("kovrenControl", QVariant());
    delete w;
  }
  font_->OnChange = nullptr;
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const TSizeConstraints& c = d_->constraints;
  if (c.MinWidth > 0) AWidth = std::max(AWidth, c.MinWidth);
  if (c.MaxWidth > 0) AWidth = std::min(AWidth, c.MaxWidth);
  if (c.MinHeight > 0) AHeight = std::max(AHeight, c.MinHeight);
  if (c.MaxHeight > 0) AHeight = std::min(AHeight, c.MaxHeight);
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if ((AWidth != d_->width || AHeight != d_->height) && !d_->destroying) {
    int w = AWidth, h = AHeight;
    if (CanResize(w, h)) {
      AWidth = std::max(0, w);
      AHeight = std::max(0, h);
    } else {
      AWidth = d_->width;
      AHeight = d_->height;
    }
  }
  bool sized = AWidth != d_->width || AHeight != d_->height;
  bool moved = ALeft != d_->left || ATop != d_->top;
  if (!sized && !moved) return;
  d_->left = ALeft;
  d_->top = ATop;
  d_->width = AWidth;
  d_->height = AHeight;
  d_->applyGeometry();
  if (d_->parent) {
    TRect cr = d_->parent->ClientRect;
    d_->anchorRight = cr.Width() - (ALeft + AWidth);
    d_->anchorBottom = cr.Height() - (ATop + AHeight);
    d_->parent->Realign();
  }
  if (sized) {
    if (auto* wc = dynamic_cast<TWinControl*>(this)) wc->Realign();
    d_->invalid = true;
    Resize();
  }
}

bool TControl::CanResize(int&, int&) { return true; }

std::string TControl::GetText() const { return d_->text; }

void TControl::SetText(const std::string& Value) {
  if (Value == d_->text) return;
  d_->text = Value;
  TextChanged();
  if (CaptionRoom() >= 0) d_->applyFont();
}

TRect TControl::GetClientRect() const {
  if (d_->widget && d_->outer && d_->widget != d_->outer)
    return TRect(0, 0, d_->widget->width(), d_->widget->height());
  return TRect(0, 0, d_->width, d_->height);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Show() { Visible = true; }
void TControl::Hide() { Visible = false; }

void TControl::Invalidate() {
  d_->invalid = true;
  if (d_->widget) d_->widget->update();
}

void TControl::Repaint() {
  d_->invalid = true;
  if (d_->widget && d_->widget->isVisible()) d_->widget->repaint();
}

void TControl::Update() {
  if (d_->widget && d_->widget->isVisible()) d_->widget->repaint();
}

void TControl::BringToFront() {
  if (d_->place()) d_->place()->raise();
  if (d_->isForm && !HeadlessPlatform()) RaiseAboveWindows();
  if (d_->parent) {
    auto& v = d_->parent->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
  }
}

void TControl::SendToBack() {
  if (d_->place()) d_->place()->lower();
  if (d_->parent) {
    auto& v = d_->parent->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.insert(v.begin(), this);
  }
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  if (d_->widget) {
    QPoint g = d_->widget->mapToGlobal(QPoint(Point.x, Point.y));
    return TPoint(g.x(), g.y());
  }
  return Point;
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  if (d_->widget) {
    QPoint l = d_->widget->mapFromGlobal(QPoint(Point.x, Point.y));
    return TPoint(l.x(), l.y());
  }
  return Point;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) { DefaultHandler(Message); }

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETREDRAW:
      if (d_->widget) {
        d_->widget->setUpdatesEnabled(Message.WParam != 0);
        if (Message.WParam) Invalidate();
      }
      break;
    case WM_PAINT:
      Repaint();
      break;
    default:
      break;
  }
}

void TControl::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::DoMouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  }
  return handled;
}

void TControl::FontChanged() {
  d_->applyFont();
  // A caption turns into symbols, or back into letters, when the face does.
  const bool symbol = gdi::IsSymbolFace(font_->Name.get());
  if (symbol != d_->symbolFace) {
    d_->symbolFace = symbol;
    TextChanged();
  }
  Invalidate();
  if (auto* wc = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : wc->children_) {
      if (!c->d_->parentFont) continue;
      c->d_->copyingFont = true;
      c->font_->Assign(font_.get());
      c->d_->copyingFont = false;
    }
  }
}

void TControl::ColorChanged() {
  d_->applyPalette();
  Invalidate();
  if (auto* wc = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : wc->children_) {
      if (!c->d_->parentColor || c->d_->color == d_->color) continue;
      c->d_->color = d_->color;
      c->ColorChanged();
    }
  }
}

}  // namespace kovren::vcl
