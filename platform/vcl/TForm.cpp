#include "platform/vcl/TForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Menu_p.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TMenu.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {

namespace {

// The frame Windows draws around a form of the style: border per side and
// caption height (0 where no window manager draws frames, as the metrics
// say).
struct Frame {
  int border = 0;
  int caption = 0;
};

Frame FrameOf(TBorderStyle s) {
  switch (s) {
    case bsNone: return {0, 0};
    case bsSingle:
    case bsDialog: return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYCAPTION)};
    case bsToolWindow: return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYSMCAPTION)};
    case bsSizeToolWin: return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYSMCAPTION)};
    case bsSizeable: return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYCAPTION)};
  }
  return {};
}

constexpr UINT CM_RELEASE = CM_BASE + 33;
uint64_t g_raiseCounter = 0;

}  // namespace

// The top-level window of a form: its client area and, with a menu, the
// menu bar above it.
class FormWindow final : public QWidget {
 public:
  explicit FormWindow(TForm* f) : form(f) {}
  TForm* form;
  bool settingGeometry = false;
  bool nextChild(bool forward) { return focusNextPrevChild(forward); }
  void layoutClient();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;
  void changeEvent(QEvent* e) override;
};

struct TForm::FormState {
  TFormStyle style = fsNormal;
  TBorderStyle border = bsSizeable;
  TBorderIcons icons = TBorderIcons() << biSystemMenu << biMinimize << biMaximize;
  TPosition position = poDesigned;
  TWindowState state = wsNormal;
  TModalResult modalResult = mrNone;
  bool modal = false;
  // While modal: the form it was shown from (the one highest then), which
  // it stays above as a window owned by it does.
  QWidget* modalParent = nullptr;
  bool shownOnce = false;
  bool created = false;
  bool destroyed = false;
  bool closing = false;
  TWinControl* activeControl = nullptr;
  TMainMenu* menu = nullptr;
  QPointer<QMenuBar> menuBar;
  FormWindow* window = nullptr;
  bool alphaBlend = false;
  int alphaValue = 255;
  std::unique_ptr<TBitmap> image;
  uint64_t raisedAt = 0;  // stacking order: larger is higher
  // A borderless form sized to the work area by maximising, and its bounds
  // before.
  bool maximizedBounds = false;
  TRect normalBounds;

  int menuHeight() const { return menuBar && !menuBar->isHidden() ? menuBar->sizeHint().height() : 0; }
};

void FormWindow::layoutClient() {
  TControl::Impl* d = form->impl();
  int mh = form->f_->menuHeight();
  if (form->f_->menuBar) form->f_->menuBar->setGeometry(0, 0, width(), mh);
  if (d->widget) d->widget->setGeometry(0, mh, width(), std::max(0, height() - mh));
}

void FormWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (form->impl()->destroying) return;
  SafeCall([this] { form->Close(); });
}

void FormWindow::resizeEvent(QResizeEvent*) {
  layoutClient();
  if (settingGeometry || form->impl()->destroying) return;
  // The window manager or the user changed the size.
  Frame fr = FrameOf(form->f_->border);
  int w = width() + 2 * fr.border, h = height() + fr.caption + 2 * fr.border;
  TControl::Impl* d = form->impl();
  if (w == d->width && h == d->height) return;
  int nw = w, nh = h;
  if (!form->CanResize(nw, nh)) {
    d->applyGeometry();
    return;
  }
  d->width = nw;
  d->height = nh;
  if (nw != w || nh != h) d->applyGeometry();
  d->invalid = true;
  form->Realign();
  SafeCall([this] { form->Resize(); });
}

// Windows that stay on top stay above a window brought to the front: a
// window manager keeps them there; without one (a bare X server) they are
// raised again after it.
static void RaiseStayOnTopWindows(const QWidget* raised, const QWidget* except = nullptr) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* fw = dynamic_cast<FormWindow*>(w);
    if (fw && fw != raised && fw != except && fw->isVisible() && fw->form &&
        fw->form->FormStyle.get() == fsStayOnTop)
      fw->raise();
  }
  RaiseAboveWindows();  // the controls that stay above every window
}

void FormWindow::moveEvent(QMoveEvent*) {
  if (settingGeometry || form->impl()->destroying) return;
  form->impl()->left = x();
  form->impl()->top = y();
}

void FormWindow::changeEvent(QEvent* e) {
  if (form->impl()->destroying) return;
  if (e->type() == QEvent::ActivationChange) {
    bool active = isActiveWindow();
    if (active) form->f_->raisedAt = ++g_raiseCounter;
    SafeCall([this, active] {
      TMessage m{active ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0, 0};
      form->WndProc(m);
      if (active && form->OnActivate) form->OnActivate(form);
      if (!active && form->OnDeactivate) form->OnDeactivate(form);
    });
  } else if (e->type() == QEvent::WindowStateChange) {
    Qt::WindowStates s = windowState();
    form->f_->state = (s & Qt::WindowMinimized) ? wsMinimized : (s & Qt::WindowMaximized) ? wsMaximized : wsNormal;
  }
  QWidget::changeEvent(e);
}

TForm* GetParentForm(TControl* Control) { return FormOf(Control); }

std::vector<TForm*>& FormRegistry() {
  static auto* forms = new std::vector<TForm*>;
  return *forms;
}

std::vector<TForm*> FormsInZOrder() {
  std::vector<TForm*> v;
  for (TForm* f : FormRegistry())
    if (!f->impl()->destroying && f->f_->window && f->f_->window->isVisible()) v.push_back(f);
  std::stable_sort(v.begin(), v.end(), [](TForm* a, TForm* b) {
    bool ta = a->f_->style == fsStayOnTop, tb = b->f_->style == fsStayOnTop;
    if (ta != tb) return ta;
    return a->f_->raisedAt > b->f_->raisedAt;
  });
  return v;
}

namespace {

Qt::WindowFlags FlagsOf(TBorderStyle b, TBorderIcons icons, TFormStyle style) {
  Qt::WindowFlags f = (b == bsToolWindow || b == bsSizeToolWin) ? Qt::Tool : Qt::Window;
  if (b == bsNone) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.Contains(biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Contains(biSystemMenu) && icons.Contains(biMinimize) && b != bsDialog)
      f |= Qt::WindowMinimizeButtonHint;
    if (icons.Contains(biSystemMenu) && icons.Contains(biMaximize) && b != bsDialog)
      f |= Qt::WindowMaximizeButtonHint;
  }
  if (style == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  return f;
}

}  // namespace

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner),
      f_(std::make_unique<FormState>()),
      FormStyle([this] { return f_->style; },
                [this](const TFormStyle& v) {
                  if (v == f_->style) return;
                  f_->style = v;
                  applyWindowFlags();
                }),
      BorderStyle([this] { return f_->border; },
                  [this](const TBorderStyle& v) {
                    if (v == f_->border) return;
                    // The client area keeps its size; the frame changes.
                    TRect cr = ClientRect;
                    f_->border = v;
                    applyWindowFlags();
                    Frame fr = FrameOf(v);
                    SetBounds(d_->left, d_->top, cr.Width() + 2 * fr.border,
                              cr.Height() + fr.caption + 2 * fr.border + f_->menuHeight());
                    d_->applyGeometry();
                  }),
      BorderIcons([this] { return f_->icons; },
                  [this](const TBorderIcons& v) {
                    f_->icons = v;
                    applyWindowFlags();
                  }),
      Position([this] { return f_->position; }, [this](const TPosition& v) { f_->position = v; }),
      WindowState([this] { return f_->state; },
                  [this](const TWindowState& v) {
                    f_->state = v;
                    if (!d_->visible) return;
                    switch (v) {
                      case wsMinimized: restoreNormalBounds(); f_->window->showMinimized(); break;
                      case wsMaximized: showMaximizedWindow(); break;
                      case wsNormal: restoreNormalBounds(); f_->window->showNormal(); break;
                    }
                  }),
      ModalResult([this] { return f_->modalResult; }, [this](const TModalResult& v) { f_->modalResult = v; }),
      ActiveControl([this] { return f_->activeControl; },
                    [this](TWinControl* const& c) {
                      f_->activeControl = c;
                      if (c && Showing && c->CanFocus()) c->SetFocus();
                    }),
      Menu([this] { return f_->menu; },
           [this](TMainMenu* const& m) {
             if (m == f_->menu) return;
             TRect cr = ClientRect;
             if (f_->menuBar) delete f_->menuBar.data();
             f_->menu = m;
             if (m) f_->menuBar = MakeMenuBar(m, f_->window);
             if (f_->menuBar) f_->menuBar->show();
             // The client area keeps its size; the window grows by the menu.
             Frame fr = FrameOf(f_->border);
             d_->height = cr.Height() + fr.caption + 2 * fr.border + f_->menuHeight();
             d_->applyGeometry();
           }),
      Active([this] { return f_->window && f_->window->isActiveWindow(); }),
      AlphaBlend([this] { return f_->alphaBlend; },
                 [this](const bool& v) {
                   f_->alphaBlend = v;
                   f_->window->setWindowOpacity(v ? f_->alphaValue / 255.0 : 1.0);
                 }),
      AlphaBlendValue([this] { return f_->alphaValue; },
                      [this](const int& v) {
                        f_->alphaValue = std::clamp(v, 0, 255);
                        if (f_->alphaBlend) f_->window->setWindowOpacity(f_->alphaValue / 255.0);
                      }),
      Canvas([this] { return static_cast<TCanvas*>(d_->canvas.get()); }),
      PixelsPerInch([] { return 96; }) {
  FormRegistry().push_back(this);
  d_->isForm = true;
  d_->focusable = false;
  d_->visible = false;
  d_->parentFont = false;
  d_->color = clBtnFace;
  d_->canvasPaint = true;
  d_->width = 320;
  d_->height = 240;
  d_->paintCallback = [this] { Paint(); };
  d_->paintsNothing = [this] { return !OnPaint; };
  d_->canvas = std::make_unique<TControlCanvas>(this);
  d_->windowGeometry = [this] { applyWindowGeometry(); };
  d_->windowVisible = [this] { applyWindowVisible(); };

  f_->window = new FormWindow(this);
  f_->window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* client = new ControlWidget(d_.get(), f_->window);
  client->setFocusPolicy(Qt::NoFocus);
  f_->window->setWindowFlags(FlagsOf(f_->border, f_->icons, f_->style));
  d_->attach(client, f_->window);
  f_->window->setWindowTitle(QString());
}

TForm::~TForm() {
  auto& forms = FormRegistry();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  d_->destroying = true;
  Application->FormGone(this);
}

void TForm::BeforeDestruction() {
  if (!f_->destroyed) {
    f_->destroyed = true;
    if (OnDestroy) SafeCall([this] { OnDestroy(this); });
  }
  TWinControl::BeforeDestruction();
}

void TForm::applyWindowFlags() {
  if (!f_->window) return;
  bool vis = f_->window->isVisible();
  f_->window->setWindowFlags(FlagsOf(f_->border, f_->icons, f_->style));
  d_->applyGeometry();
  if (vis) f_->window->show();
}

void TForm::applyWindowGeometry() {
  FormWindow* w = f_->window;
  if (!w) return;
  Frame fr = FrameOf(f_->border);
  int cw = std::max(0, d_->width - 2 * fr.border);
  int ch = std::max(0, d_->height - fr.caption - 2 * fr.border);
  w->settingGeometry = true;
  w->move(d_->left, d_->top);
  bool fixed = f_->border != bsSizeable && f_->border != bsSizeToolWin;
  if (fixed) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  w->resize(cw, ch);
  if (fixed) w->setFixedSize(cw, ch);
  w->layoutClient();
  w->settingGeometry = false;
}

// A borderless form is maximised by sizing it to the work area as well: its
// size is fixed for the window manager (as every form's but a sizeable
// one's), it has no frame for a window manager to manage, and a bare X
// server (no window manager at all) would not honour the request.
void TForm::showMaximizedWindow() {
  FormWindow* w = f_->window;
  if (f_->border == bsNone) {
    const TRect area = Screen->WorkAreaRect;
    if (!f_->maximizedBounds) f_->normalBounds = BoundsRect;
    f_->maximizedBounds = true;
    SetBounds(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
  }
  w->showMaximized();
}

void TForm::restoreNormalBounds() {
  if (!f_->maximizedBounds) return;
  f_->maximizedBounds = false;
  const TRect r = f_->normalBounds;
  SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TForm::applyWindowVisible() {
  FormWindow* w = f_->window;
  if (!w) return;
  if (d_->visible) {
    HandleNeeded();
    if (!f_->created) DoCreate();
    placeOnFirstShow();
    SafeCall([this] { DoShow(); });
    if (!d_->visible) return;  // OnShow hid it again
    d_->invalid = true;
    switch (f_->state) {
      case wsMinimized: w->showMinimized(); break;
      case wsMaximized: showMaximizedWindow(); break;
      case wsNormal: w->show(); break;
    }
    // While a window is first shown its frame becomes known, and the move
    // events on the way may report passing positions; Left and Top are
    // where it settled.
    d_->left = w->pos().x();
    d_->top = w->pos().y();
    if (!HeadlessPlatform()) w->raise();
    // A modal window stays above the window it was shown from, as one owned
    // by it does; the other windows that stay on top go back above it.
    if (!HeadlessPlatform() && f_->style != fsStayOnTop) RaiseStayOnTopWindows(w, f_->modal ? f_->modalParent : nullptr);
    if (!HeadlessPlatform() && f_->style == fsStayOnTop) RaiseAboveWindows();
    f_->raisedAt = ++g_raiseCounter;
    if (!(w->windowFlags() & Qt::Tool)) w->activateWindow();
    if (f_->activeControl && f_->activeControl->CanFocus()) f_->activeControl->SetFocus();
    if (handle_) win::SetWindowVisible(handle_, true);
  } else {
    const bool hadKeyboard = w->isActiveWindow();
    SafeCall([this] { DoHide(); });
    w->hide();
    if (handle_) win::SetWindowVisible(handle_, false);
    if (hadKeyboard && !HeadlessPlatform()) activateFormBelow();
  }
}

// The keyboard goes to the window below when the window that had it goes:
// the frontmost form left on the screen, one that does not stay on top
// first (a small panel that stays above the others is not where the keys
// of the work go). A window manager would do it; on a bare X server the
// input focus falls back to the root window, and a key then goes to
// whatever lies under the pointer, or nowhere.
void TForm::activateFormBelow() {
  TForm* below = nullptr;
  for (TForm* f : FormsInZOrder()) {
    if (f == this || !f->Enabled) continue;
    if (!below || (below->f_->style == fsStayOnTop && f->f_->style != fsStayOnTop)) below = f;
  }
  if (below && below->f_->window) below->f_->window->activateWindow();
}

void TForm::placeOnFirstShow() {
  if (f_->shownOnce) return;
  f_->shownOnce = true;
  TRect area;
  switch (f_->position) {
    case poScreenCenter:
    case poDesktopCenter:
      area = TRect(0, 0, Screen->Width, Screen->Height);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TForm* c = f_->position == poMainFormCenter ? Application->MainForm.get() : dynamic_cast<TForm*>(Owner.get());
      if (!c || c == this) c = nullptr;
      area = c ? c->BoundsRect.get() : TRect(0, 0, Screen->Width, Screen->Height);
      break;
    }
    default:
      return;
  }
  SetBounds(area.Left + (area.Width() - d_->width) / 2, area.Top + (area.Height() - d_->height) / 2, d_->width,
            d_->height);
}

void TForm::DoCreate() {
  if (f_->created) return;
  f_->created = true;
  HandleNeeded();
  if (OnCreate) SafeCall([this] { OnCreate(this); });
}

void TForm::Show() {
  Visible = true;
  BringToFront();
}

void TForm::BringToFront() {
  if (f_->window && f_->window->isVisible()) {
    if (!HeadlessPlatform()) f_->window->raise();
    if (!HeadlessPlatform() && f_->style != fsStayOnTop)
      RaiseStayOnTopWindows(f_->window, f_->modal ? f_->modalParent : nullptr);
    f_->raisedAt = ++g_raiseCounter;
    f_->window->activateWindow();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TForm::Close() {
  if (f_->modal) {
    f_->modalResult = mrCancel;
    return;
  }
  if (f_->closing) return;
  f_->closing = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{f_->closing};
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application->MainForm == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: WindowState = wsMinimized; break;
    case caFree: Release(); break;
    default: break;
  }
}

void TForm::Release() {
  if (!handle_) HandleNeeded();
  win::PostMessage(handle_, CM_RELEASE, 0, 0);
}

int TForm::ShowModal() {
  if (d_->visible || !d_->enabled || f_->modal)
    throw EInvalidOperation("Cannot make a visible window modal");
  f_->modalResult = mrNone;
  f_->modal = true;
  f_->modalParent = nullptr;
  {
    uint64_t highest = 0;
    for (TForm* other : FormRegistry())
      if (other != this && !other->impl()->destroying && other->f_->window && other->f_->window->isVisible() &&
          other->f_->raisedAt >= highest) {
        highest = other->f_->raisedAt;
        f_->modalParent = other->f_->window;
      }
  }
  f_->window->setWindowModality(Qt::ApplicationModal);
  Application->ModalStarted();
  struct End {
    TForm* f;
    ~End() {
      f->f_->modal = false;
      f->f_->modalParent = nullptr;
      if (!f->d_->destroying) {
        f->Hide();
        f->f_->window->setWindowModality(Qt::NonModal);
      }
      Application->ModalFinished();
    }
  } end{this};
  Show();
  QEventLoop loop;
  for (;;) {
    if (f_->modalResult != mrNone) {
      // The modal end asks the form as a close does.
      TCloseAction action = caNone;
      if (CloseQuery()) {
        action = caHide;
        DoClose(action);
      }
      if (action != caNone) {
        if (action == caFree) Release();
        break;
      }
      f_->modalResult = mrNone;
    }
    if (Application->Terminated || d_->destroying) {
      if (f_->modalResult == mrNone) f_->modalResult = mrCancel;
      break;
    }
    if (!d_->visible) {
      f_->modalResult = mrCancel;
      break;
    }
    loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  }
  return f_->modalResult;
}

void TForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  BringToFront();
  if (f_->activeControl && f_->activeControl->CanFocus()) f_->activeControl->SetFocus();
}

void TForm::FocusChanged(TWinControl* control) {
  if (control != this) f_->activeControl = control;
}

void TForm::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // The tab chain of the window: the controls that take the focus, in
  // their tab order.
  std::vector<TWinControl*> chain;
  std::function<void(TWinControl*)> collect = [&](TWinControl* p) {
    for (TControl* c : p->children_) {
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w || !w->d_->visible || !w->d_->enabled) continue;
      if (!CheckTabStop || w->d_->focusable) chain.push_back(w);
      collect(w);
    }
  };
  collect(this);
  chain.erase(std::remove_if(chain.begin(), chain.end(), [](TWinControl* w) { return !w->d_->focusable; }),
              chain.end());
  if (chain.empty()) return;
  auto it = std::find(chain.begin(), chain.end(), CurControl);
  size_t i;
  if (it == chain.end())
    i = GoForward ? 0 : chain.size() - 1;
  else if (GoForward)
    i = (static_cast<size_t>(it - chain.begin()) + 1) % chain.size();
  else
    i = (static_cast<size_t>(it - chain.begin()) + chain.size() - 1) % chain.size();
  SafeCall([&] { chain[i]->SetFocus(); });
}

TBitmap* TForm::GetFormImage() {
  f_->image = std::make_unique<TBitmap>();
  QWidget* client = d_->widget;
  QImage img = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
  TBitmap* b = f_->image.get();
  b->PixelFormat = pf32bit;
  b->SetSize(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    auto* dst = static_cast<uint32_t*>(b->ScanLine[y]);
    auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
  // The caller frees the bitmap, as in the VCL.
  return f_->image.release();
}

TRect TForm::GetClientRect() const {
  Frame fr = FrameOf(f_->border);
  return TRect(0, 0, std::max(0, d_->width - 2 * fr.border),
               std::max(0, d_->height - fr.caption - 2 * fr.border - f_->menuHeight()));
}

bool TForm::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

void TForm::TextChanged() {
  if (f_->window) f_->window->setWindowTitle(QStr(d_->text));
  if (handle_) win::SetWindowText(handle_, d_->text);
}

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}

HWND TForm::CreateWindowHandle() {
  return win::CreateTopLevelWindow(
      ClassName(), d_->text,
      [this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (d_->destroying) return 0;
        LRESULT r = 0;
        SafeCall([&] {
          MSG m;
          m.hwnd = handle_;
          m.message = msg;
          m.wParam = wp;
          m.lParam = lp;
          if (Application->PreProcessMessage(m)) return;
          TMessage tm{msg, wp, lp, 0};
          WndProc(tm);
          r = tm.Result;
        });
        return r;
      },
      d_->visible);
}

void TForm::WndProc(TMessage& Message) { TWinControl::WndProc(Message); }

void TForm::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      Free();
      return;
    case WM_SHOWWINDOW:
      switch (static_cast<int>(Message.LParam)) {
        case win::SW_HIDE: Hide(); break;
        case win::SW_SHOWMINIMIZED:
        case win::SW_MINIMIZE: WindowState = wsMinimized; Show(); break;
        case win::SW_SHOWMAXIMIZED: WindowState = wsMaximized; Show(); break;
        case win::SW_RESTORE: WindowState = wsNormal; Show(); break;
        default:
          if (Message.WParam) Show(); else Hide();
      }
      return;
    case WM_ACTIVATE:
      if (Message.WParam != win::WA_INACTIVE && d_->visible) BringToFront();
      return;
    case WM_SYSCOMMAND:
      switch (Message.WParam & 0xFFF0) {
        case SC_CLOSE: Close(); break;
        case SC_MINIMIZE: WindowState = wsMinimized; break;
        case SC_MAXIMIZE: WindowState = wsMaximized; break;
        case SC_RESTORE: WindowState = wsNormal; break;
      }
      return;
    case WM_QUERYENDSESSION:
      Message.Result = CloseQuery() ? 1 : 0;
      return;
    case WM_ENDSESSION:
      if (Message.WParam) Application->Terminate();
      return;
    case CM_DIALOGKEY:
      Message.Result = DialogKey(static_cast<WORD>(Message.WParam));
      return;
    default:
      TWinControl::DefaultHandler(Message);
  }
}

LRESULT TForm::DialogKey(WORD key) {
  bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  TWinControl* cur = f_->activeControl;
  switch (key) {
    case VK_TAB:
      SelectNext(cur, !shift, true);
      return 1;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (!cur) return 0;
      SelectNext(cur, key == VK_RIGHT || key == VK_DOWN, false);
      return 1;
    case VK_RETURN:
    case VK_ESCAPE: {
      // The focused button takes Enter; otherwise the Default button, and
      // the Cancel button takes Esc.
      if (key == VK_RETURN)
        if (auto* b = dynamic_cast<TButton*>(cur); b && b->Visible && b->Enabled) {
          b->Click();
          return 1;
        }
      TButton* found = nullptr;
      std::function<void(TWinControl*)> scan = [&](TWinControl* p) {
        for (TControl* c : p->children_) {
          if (found) return;
          if (auto* b = dynamic_cast<TButton*>(c)) {
            if (b->Showing && b->Enabled && (key == VK_RETURN ? b->Default.get() : b->Cancel.get())) found = b;
          }
          if (auto* w = dynamic_cast<TWinControl*>(c)) scan(w);
        }
      };
      scan(this);
      if (!found) return 0;
      found->Click();
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace kovren::vcl
