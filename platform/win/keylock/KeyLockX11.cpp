// The key lock library for X: each locked combination is a passive key
// grab on the root window (or on the window named), so the window manager
// and other programs never see the key. The grabs belong to this
// library's own connection to the X server: they end when the lock is
// undone, and the server drops them when the process ends, however it
// ends, so a crash never leaves the station's keys locked.
//
// Keys: the virtual keys the lock is asked for map to X key symbols; a
// combination is grabbed with and without Caps Lock and Num Lock. Key 0
// with modifiers is any key with them (the Windows key with any key also
// grabs the Super keys themselves). Every key of a window (key 0,
// modifiers 255) needs a window: asked for window 0 it locks nothing.
// Switches (ordinal 26) are kept but change nothing on X.
//
// Events the grabs deliver are read and dropped by a small thread, so the
// server never stalls on this connection.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/KeyLockLibrary.h"

#define KEYLOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Grab {
  Window window;
  int keycode;
  unsigned modifiers;
};

struct LockState {
  std::mutex m;
  Display* display = nullptr;
  std::vector<Grab> grabs;
  bool switches[32] = {};
  std::thread reader;
  std::atomic<bool> stop{false};
};
// Made on first use; freed when the library is unloaded (EndKeyLock).
LockState* g_state = nullptr;
std::once_flag g_stateMade;
LockState& State() {
  std::call_once(g_stateMade, [] { g_state = new LockState; });
  return *g_state;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A grab another client holds already is refused by the server (BadAccess);
// the lock goes on with the other keys. The program's own error handler
// comes back once the requests are answered (XSync before the end).
class IgnoredXErrors {
 public:
  IgnoredXErrors() : previous_(XSetErrorHandler(IgnoreXError)) {}
  ~IgnoredXErrors() { XSetErrorHandler(previous_); }

 private:
  XErrorHandler previous_;
};

// Reads and drops what the server sends, until told to stop.
void DrainEvents(Display* d) {
  LockState& s = State();
  while (!s.stop) {
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 200);
    std::lock_guard<std::mutex> lk(s.m);
    while (s.display && XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
  }
}

// With s.m held.
Display* OpenDisplay(LockState& s) {
  if (s.display) return s.display;
  s.display = XOpenDisplay(nullptr);
  if (!s.display) return nullptr;
  s.stop = false;
  s.reader = std::thread(DrainEvents, s.display);
  return s.display;
}

struct VirtualKey {
  int32_t vk;
  KeySym sym;
};
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, XK_BackSpace}, {0x09, XK_Tab},    {0x0D, XK_Return}, {0x1B, XK_Escape}, {0x20, XK_space},
    {0x2E, XK_Delete},    {0x5B, XK_Super_L}, {0x5C, XK_Super_R}, {0x5D, XK_Menu},  {0x73, XK_F4},
};

KeySym SymOfVirtualKey(int32_t vk) {
  for (const VirtualKey& k : kVirtualKeys)
    if (k.vk == vk) return k.sym;
  if ((vk >= '0' && vk <= '9')) return XK_0 + (vk - '0');
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);  // F1..F24
  return NoSymbol;
}

unsigned XModifiers(int32_t mods) {
  unsigned m = 0;
  if (mods & 1) m |= Mod1Mask;     // MOD_ALT
  if (mods & 2) m |= ControlMask;  // MOD_CONTROL
  if (mods & 4) m |= ShiftMask;    // MOD_SHIFT
  if (mods & 8) m |= Mod4Mask;     // MOD_WIN
  return m;
}

// With s.m held: grabs (or lets go of) one key with the modifiers, also
// with Caps Lock and Num Lock on.
void GrabOne(LockState& s, Window w, int keycode, unsigned modifiers, bool on) {
  const bool any = modifiers == AnyModifier;
  for (unsigned extra : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
    const unsigned m = any ? AnyModifier : modifiers | extra;
    if (on) {
      XGrabKey(s.display, keycode, m, w, True, GrabModeAsync, GrabModeAsync);
      s.grabs.push_back({w, keycode, m});
    } else {
      XUngrabKey(s.display, keycode, m, w);
    }
    if (any) break;
  }
}

void GrabSym(LockState& s, Window w, KeySym sym, unsigned modifiers, bool on) {
  const KeyCode code = XKeysymToKeycode(s.display, sym);
  if (code) GrabOne(s, w, code, modifiers, on);
}

}  // namespace

KEYLOCK_EXPORT int32_t DWLG_Ordinal26_SetSwitch(int32_t number, int32_t on) {
  LockState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  if (number >= 0 && number < 32) s.switches[number] = on != 0;
  return 1;
}

KEYLOCK_EXPORT int32_t DWLG_Ordinal23_LockKey(int32_t window, int32_t key, int32_t modifiers, int32_t on) {
  LockState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  Display* d = OpenDisplay(s);
  if (!d) return 0;
  IgnoredXErrors ignored;
  const bool wholeWindow = key == 0 && modifiers == 255;
  if (wholeWindow && window == 0) return 0;
  const Window w = window ? Window(uint32_t(window)) : DefaultRootWindow(d);
  if (wholeWindow) {
    GrabOne(s, w, AnyKey, AnyModifier, on != 0);
  } else if (key == 0) {
    GrabOne(s, w, AnyKey, XModifiers(modifiers), on != 0);
    if (modifiers & 8) {
      GrabSym(s, w, XK_Super_L, AnyModifier, on != 0);
      GrabSym(s, w, XK_Super_R, AnyModifier, on != 0);
    }
  } else {
    const KeySym sym = SymOfVirtualKey(key);
    if (sym == NoSymbol) return 0;
    GrabSym(s, w, sym, modifiers == 255 ? AnyModifier : XModifiers(modifiers), on != 0);
  }
  XSync(d, False);
  return 1;
}

KEYLOCK_EXPORT int32_t DWLG_Ordinal8_CanLockCtrlAltDel() {
  LockState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  // On X, Ctrl+Alt+Del is a key combination like any other: it can be
  // locked whenever the display can be reached.
  return OpenDisplay(s) ? 1 : 0;
}

KEYLOCK_EXPORT int32_t DWLG_Ordinal20_UnlockAll() {
  LockState& s = State();
  std::thread reader;
  {
    std::lock_guard<std::mutex> lk(s.m);
    if (!s.display) return 1;
    IgnoredXErrors ignored;
    for (const Grab& g : s.grabs) XUngrabKey(s.display, g.keycode, g.modifiers, g.window);
    s.grabs.clear();
    XSync(s.display, False);
    s.stop = true;
    reader = std::move(s.reader);
  }
  if (reader.joinable()) reader.join();
  std::lock_guard<std::mutex> lk(s.m);
  XCloseDisplay(s.display);
  s.display = nullptr;
  return 1;
}

// When the library is unloaded, or the process ends with locks still on,
// the locks go with it: the reader thread stops before the library's code
// is unmapped, the connection closes and the state is freed.
__attribute__((destructor)) static void EndKeyLock() {
  if (!g_state) return;
  DWLG_Ordinal20_UnlockAll();
  delete g_state;
  g_state = nullptr;
}

static_assert(std::is_same_v<decltype(&DWLG_Ordinal26_SetSwitch), kovren::win::KeyLockLibrary::SetSwitch>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal23_LockKey), kovren::win::KeyLockLibrary::LockKey>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal8_CanLockCtrlAltDel),
                             kovren::win::KeyLockLibrary::CanLockCtrlAltDel>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal20_UnlockAll), kovren::win::KeyLockLibrary::UnlockAll>);
