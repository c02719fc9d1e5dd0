#include "platform/vcl/TScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icons.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"

namespace kovren::vcl {

namespace {

// The primary screen's dots per inch as the desktop's text size sets them,
// the X counterpart of the Windows text size: the logical dots per inch
// that text is laid out at (the desktop's Xft.dpi, or Qt's QT_FONT_DPI),
// times the scale that Qt applies to the windows for it (a desktop at
// Xft.dpi 120 is drawn at 96 scaled by 1.25, QT_SCALE_FACTOR scales the
// same way). A desktop that sets no text size lays text out at 96. The
// physical size of the screen (an X server's -dpi, a monitor's millimetres)
// is not the text size and does not count. 96 without a display.
int ScreenDotsPerInch() {
  EnsureWidgets();
  if (HeadlessPlatform()) return 96;
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return 96;
  return qRound(s->logicalDotsPerInch() * s->devicePixelRatio());
}

std::vector<TMonitor> MonitorList() {
  std::vector<TMonitor> v;
  if (!HeadlessPlatform()) {
    const auto screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary monitor first, as Windows numbers them.
    std::vector<QScreen*> order;
    if (primary) order.push_back(primary);
    for (QScreen* s : screens)
      if (s != primary) order.push_back(s);
    for (QScreen* s : order) {
      TMonitor m;
      m.MonitorNum = static_cast<int>(v.size());
      m.Primary = s == primary;
      QRect g = s->geometry(), a = s->availableGeometry();
      m.Left = g.x();
      m.Top = g.y();
      m.Width = g.width();
      m.Height = g.height();
      m.BoundsRect = TRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
      m.WorkareaRect = TRect(a.x(), a.y(), a.x() + a.width(), a.y() + a.height());
      v.push_back(m);
    }
  }
  if (v.empty()) {
    SIZE s = gdi::ScreenSize();
    TMonitor m;
    m.Primary = true;
    m.Width = s.cx;
    m.Height = s.cy;
    m.BoundsRect = TRect(0, 0, s.cx, s.cy);
    m.WorkareaRect = m.BoundsRect;
    v.push_back(m);
  }
  return v;
}

TRect Desktop() {
  TRect r;
  bool first = true;
  for (const TMonitor& m : MonitorList()) {
    if (first) {
      r = m.BoundsRect;
      first = false;
      continue;
    }
    r.Left = std::min(r.Left, m.BoundsRect.Left);
    r.Top = std::min(r.Top, m.BoundsRect.Top);
    r.Right = std::max(r.Right, m.BoundsRect.Right);
    r.Bottom = std::max(r.Bottom, m.BoundsRect.Bottom);
  }
  return r;
}

std::vector<TForm*> AllForms() {
  std::vector<TForm*> v;
  for (TForm* f : FormRegistry())
    if (!f->impl()->destroying) v.push_back(f);
  return v;
}

}  // namespace

TScreen* GetScreen() {
  static TScreen* s = new TScreen;
  return s;
}

TScreen::TScreen()
    : TComponent(nullptr),
      Width([] { return MonitorList().front().Width; }),
      Height([] { return MonitorList().front().Height; }),
      DesktopLeft([] { return Desktop().Left; }),
      DesktopTop([] { return Desktop().Top; }),
      DesktopWidth([] { return Desktop().Width(); }),
      DesktopHeight([] { return Desktop().Height(); }),
      DesktopRect([] { return Desktop(); }),
      WorkAreaRect([] { return MonitorList().front().WorkareaRect; }),
      WorkAreaWidth([] { return MonitorList().front().WorkareaRect.Width(); }),
      WorkAreaHeight([] { return MonitorList().front().WorkareaRect.Height(); }),
      MonitorCount([] { return static_cast<int>(MonitorList().size()); }),
      Monitors([](int i) {
        auto v = MonitorList();
        if (i < 0 || i >= static_cast<int>(v.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return v[static_cast<size_t>(i)];
      }),
      PixelsPerInch([] { return ScreenDotsPerInch(); }),
      Cursor([this] { return cursor_; },
             [this](const TCursor& c) {
               if (c == cursor_) return;
               auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
               if (app && cursor_ != crDefault) QApplication::restoreOverrideCursor();
               cursor_ = c;
               if (app && c != crDefault) QApplication::setOverrideCursor(CursorOf(c));
             }),
      Cursors([this](int i) -> HCURSOR { return RegisteredCursor(i); },
              [this](int i, HCURSOR const& h) {
                auto it = cursors_.find(i);
                if (it != cursors_.end() && it->second != h) DestroyCursor(it->second);
                if (h)
                  cursors_[i] = h;
                else
                  cursors_.erase(i);
                // Controls showing this cursor take the new picture.
                for (TControl* c : TControl::Impl::All())
                  if (c->impl()->cursor == i) c->impl()->applyCursor();
              }),
      HintFont(hintFont_.get()),
      MenuFont(menuFont_.get()),
      IconFont(iconFont_.get()),
      ActiveForm([] {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        QWidget* w = app ? app->activeWindow() : nullptr;
        for (TForm* f : AllForms())
          if (f->impl()->outer == w) return f;
        return static_cast<TForm*>(nullptr);
      }),
      ActiveControl([this] {
        TForm* f = ActiveForm;
        return f ? f->ActiveControl.get() : static_cast<TWinControl*>(nullptr);
      }),
      FormCount([] { return static_cast<int>(AllForms().size()); }),
      Forms([](int i) {
        auto v = AllForms();
        if (i < 0 || i >= static_cast<int>(v.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return v[static_cast<size_t>(i)];
      }) {
  hintFont_->Color = clInfoText;
  hintFont_->Name = "Tahoma";
  menuFont_->Name = "Tahoma";
  iconFont_->Name = "Tahoma";
}

TScreen::~TScreen() {
  for (auto& [i, h] : cursors_) DestroyCursor(h);
}

HCURSOR TScreen::RegisteredCursor(int index) const {
  auto it = cursors_.find(index);
  return it == cursors_.end() ? nullptr : it->second;
}

QCursor CursorOf(TCursor c) {
  switch (c) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crArrow:
    case crDefault: return QCursor(Qt::ArrowCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: break;
  }
  HCURSOR h = GetScreen()->RegisteredCursor(c);
  gdi::IconImage img;
  if (!h || !gdi::IconPixels(h, &img) || img.width <= 0 || img.height <= 0) return QCursor(Qt::ArrowCursor);
  QImage q(reinterpret_cast<const uchar*>(img.argb.data()), img.width, img.height, img.width * 4,
           QImage::Format_ARGB32);
  return QCursor(QPixmap::fromImage(q.copy()), img.hotX, img.hotY);
}

// --- TMouse -----------------------------------------------------------------------

TMouse::TMouse()
    : CursorPos(
          [] {
            POINT p{};
            GetCursorPos(&p);
            return TPoint(p);
          },
          [](const TPoint& p) { SetCursorPos(p.x, p.y); }),
      MousePresent([] { return true; }),
      WheelScrollLines([] { return 3; }) {}

TMouse* GetMouse() {
  static TMouse* m = new TMouse;
  return m;
}

}  // namespace kovren::vcl
