#include "platform/vcl/WinUser.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/win/MessageBus.h"

using namespace kovren::vcl;

namespace {

// The pointer where the program put it, for sessions without a real one.
POINT g_cursor{0, 0};
bool g_cursorSet = false;

TWinControl* ControlOf(HWND h) { return FindControl(h); }

struct HotKey {
  HWND hwnd;
  int id;
  UINT mods;
  UINT vk;
};
std::vector<HotKey>& HotKeys() {
  static auto* v = new std::vector<HotKey>;
  return *v;
}

}  // namespace

namespace kovren::vcl {

bool DispatchHotKey(WORD vk, TShiftState shift) {
  UINT mods = (shift.Contains(ssAlt) ? MOD_ALT : 0) | (shift.Contains(ssCtrl) ? MOD_CONTROL : 0) |
              (shift.Contains(ssShift) ? MOD_SHIFT : 0);
  for (const HotKey& h : HotKeys()) {
    if (h.vk != vk || h.mods != mods) continue;
    MSG m;
    m.hwnd = h.hwnd;
    m.message = WM_HOTKEY;
    m.wParam = static_cast<WPARAM>(h.id);
    m.lParam = static_cast<LPARAM>((h.vk << 16) | h.mods);
    if (!Application->PreProcessMessage(m) && h.hwnd) kovren::win::PostMessage(h.hwnd, WM_HOTKEY, m.wParam, m.lParam);
    return true;
  }
  return false;
}

}  // namespace kovren::vcl

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  UINT mods = fsModifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
  for (const HotKey& h : HotKeys())
    if ((h.vk == vk && h.mods == mods) || (h.hwnd == hWnd && h.id == id)) return FALSE;
  HotKeys().push_back(HotKey{hWnd, id, mods, vk});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  auto& v = HotKeys();
  auto it = std::find_if(v.begin(), v.end(), [&](const HotKey& h) { return h.hwnd == hWnd && h.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  SIZE s = kovren::gdi::ScreenSize();
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return s.cx;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return s.cy;
    case SM_CYFULLSCREEN: return s.cy - GetSystemMetrics(SM_CYCAPTION);
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    // The window frame: none without a window manager to draw it.
    case SM_CYCAPTION: return WindowFramesDrawn() ? 22 : 0;
    case SM_CYSMCAPTION: return WindowFramesDrawn() ? 16 : 0;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return WindowFramesDrawn() ? 3 : 0;
    case SM_CXFRAME:
    case SM_CYFRAME: return WindowFramesDrawn() ? 4 : 0;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CMONITORS: return HeadlessPlatform() ? 1 : static_cast<int>(QGuiApplication::screens().size());
    default: return 0;
  }
}

BOOL GetCursorPos(POINT* lpPoint) {
  if (!lpPoint) return FALSE;
  if (HeadlessPlatform() || !QCoreApplication::instance()) {
    *lpPoint = g_cursor;
    return TRUE;
  }
  QPoint p = QCursor::pos();
  *lpPoint = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  SIZE s = kovren::gdi::ScreenSize();
  X = std::clamp(X, 0, std::max(0, static_cast<int>(s.cx) - 1));
  Y = std::clamp(Y, 0, std::max(0, static_cast<int>(s.cy) - 1));
  g_cursor = POINT{X, Y};
  g_cursorSet = true;
  if (!HeadlessPlatform() && QCoreApplication::instance()) QCursor::setPos(X, Y);
  return TRUE;
}

HWND WindowFromPoint(POINT Point) {
  if (!QCoreApplication::instance()) return 0;
  // The controls that stay above every window first.
  for (QWidget* host : AboveWindowsShown()) {
    const QPoint local = host->mapFromGlobal(QPoint(Point.x, Point.y));
    if (!host->rect().contains(local)) continue;
    if (TWinControl* c = WinControlOfWidget(host->childAt(local))) return c->Handle;
  }
  for (TForm* f : FormsInZOrder()) {
    QWidget* win = f->impl()->outer;
    if (!win) continue;
    QPoint local = win->mapFromGlobal(QPoint(Point.x, Point.y));
    if (!win->rect().contains(local)) continue;
    if (!win->mask().isEmpty() && !win->mask().contains(local)) continue;
    QWidget* w = win->childAt(local);
    TWinControl* c = w ? WinControlOfWidget(w) : f;
    if (!c) c = f;
    return c->Handle;
  }
  return 0;
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  TWinControl* c = ControlOf(hWnd);
  if (!c) {
    if (hRgn) DeleteObject(hRgn);
    return 0;
  }
  QWidget* w = c->impl()->place();
  if (!w) return 0;
  if (!hRgn) {
    w->clearMask();
    return 1;
  }
  QRegion region;
  DWORD need = GetRegionData(hRgn, 0, nullptr);
  if (need >= sizeof(RGNDATAHEADER)) {
    std::vector<uint8_t> buf(need);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    if (GetRegionData(hRgn, need, data) == need) {
      const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; ++i)
        region += QRect(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    }
  }
  DeleteObject(hRgn);
  w->setMask(region);
  if (bRedraw) w->update();
  return 1;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  TWinControl* c = ControlOf(hWnd);
  if (!c || !lpRect) return FALSE;
  *lpRect = c->ClientRect.get();
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
  TWinControl* c = ControlOf(hWnd);
  if (!c || !lpRect) return FALSE;
  if (dynamic_cast<TForm*>(c)) {
    *lpRect = c->BoundsRect.get();
    return TRUE;
  }
  TPoint tl = c->ClientToScreen(TPoint(0, 0));
  *lpRect = RECT{tl.x, tl.y, tl.x + c->Width, tl.y + c->Height};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
  TWinControl* c = ControlOf(hWnd);
  if (!c || !lpPoint) return FALSE;
  *lpPoint = c->ClientToScreen(TPoint(*lpPoint));
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
  TWinControl* c = ControlOf(hWnd);
  if (!c || !lpPoint) return FALSE;
  *lpPoint = c->ScreenToClient(TPoint(*lpPoint));
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL) {
  TWinControl* c = ControlOf(hWnd);
  if (!c) return FALSE;
  c->Invalidate();
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  TWinControl* c = ControlOf(hWnd);
  if (!c) return FALSE;
  c->Update();
  return TRUE;
}

HWND GetFocus() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 0;
  TWinControl* c = WinControlOfWidget(QApplication::focusWidget());
  return c ? static_cast<HWND>(c->Handle) : 0;
}

HWND GetActiveWindow() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 0;
  TWinControl* c = WinControlOfWidget(QApplication::activeWindow());
  return c ? static_cast<HWND>(c->Handle) : 0;
}

void keybd_event(BYTE bVk, BYTE, DWORD dwFlags, ULONG_PTR) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  bool press = !(dwFlags & KEYEVENTF_KEYUP);
  // The modifier keys sent before stay held for the keys after them.
  static TShiftState held;
  switch (bVk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
      held = press ? held << ssShift : held >> ssShift;
      return;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
      held = press ? held << ssCtrl : held >> ssCtrl;
      return;
    case VK_MENU:
      held = press ? held << ssAlt : held >> ssAlt;
      return;
    default:
      break;
  }
  QWidget* target = QApplication::focusWidget();
  if (!target)
    if (TWinControl* c = FocusedControl()) target = KeyTargetOf(c);
  if (!target) {
    auto z = FormsInZOrder();
    if (z.empty()) return;
    target = z.front()->impl()->widget;
  }
  if (auto e = KeyEventOf(press, bVk, held, press)) QCoreApplication::sendEvent(target, e.get());
}

void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  POINT p{};
  GetCursorPos(&p);
  if (dwFlags & MOUSEEVENTF_MOVE) {
    SIZE s = kovren::gdi::ScreenSize();
    if (dwFlags & MOUSEEVENTF_ABSOLUTE)
      SetCursorPos(static_cast<int>(int64_t(dx) * s.cx / 65536), static_cast<int>(int64_t(dy) * s.cy / 65536));
    else
      SetCursorPos(p.x + static_cast<int32_t>(dx), p.y + static_cast<int32_t>(dy));
    GetCursorPos(&p);
  }
  HWND h = WindowFromPoint(p);
  TWinControl* c = ControlOf(h);
  if (!c || !c->impl()->widget) return;
  QWidget* win = c->impl()->widget;
  QPoint global(p.x, p.y);
  QWidget* target = win->childAt(win->mapFromGlobal(global));
  if (!target) target = win;
  QPointF local = target->mapFromGlobal(QPointF(global));
  // Synthetic events made on the stack may reuse an address: a fresh time
  // stamp keeps the controls from taking one for an event already seen.
  static ulong stamp = 0;
  static Qt::MouseButtons held;
  // A window system reports the move of its pointer to the widget under it
  // by itself (X warps the pointer and sends the motion); without one the
  // move event is given here, before the buttons.
  if ((dwFlags & MOUSEEVENTF_MOVE) && HeadlessPlatform()) {
    QMouseEvent e(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, held, QApplication::keyboardModifiers());
    e.setTimestamp(++stamp);
    QCoreApplication::sendEvent(target, &e);
  }
  struct Step {
    DWORD flag;
    QEvent::Type type;
    Qt::MouseButton button;
  };
  const Step steps[] = {
      {MOUSEEVENTF_LEFTDOWN, QEvent::MouseButtonPress, Qt::LeftButton},
      {MOUSEEVENTF_LEFTUP, QEvent::MouseButtonRelease, Qt::LeftButton},
      {MOUSEEVENTF_RIGHTDOWN, QEvent::MouseButtonPress, Qt::RightButton},
      {MOUSEEVENTF_RIGHTUP, QEvent::MouseButtonRelease, Qt::RightButton},
      {MOUSEEVENTF_MIDDLEDOWN, QEvent::MouseButtonPress, Qt::MiddleButton},
      {MOUSEEVENTF_MIDDLEUP, QEvent::MouseButtonRelease, Qt::MiddleButton},
  };
  for (const Step& s : steps) {
    if (!(dwFlags & s.flag)) continue;
    if (s.type == QEvent::MouseButtonPress)
      held |= s.button;
    else
      held &= ~s.button;
    QMouseEvent e(s.type, local, QPointF(global), s.button, held, QApplication::keyboardModifiers());
    e.setTimestamp(++stamp);
    QCoreApplication::sendEvent(target, &e);
  }
  if (dwFlags & MOUSEEVENTF_WHEEL) {
    int delta = static_cast<int32_t>(dwData);
    QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, delta), held, QApplication::keyboardModifiers(),
                  Qt::NoScrollPhase, false);
    e.setTimestamp(++stamp);
    QCoreApplication::sendEvent(target, &e);
  }
}
