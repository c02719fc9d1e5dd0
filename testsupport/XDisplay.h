// The screen of an X display in tests of programs shown under Xvfb: the
// root window's pixels, and mouse clicks and keys through the XTest
// extension. Both
// libraries are loaded at run time, so the test binaries link no X library;
// without them (or the display) a capture is empty and a click not sent.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kovren::testing {

// The root window as 0x00RRGGBB pixels, row by row.
struct ScreenCapture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline ScreenCapture CaptureScreen(const std::string& display, int width, int height) {
  ScreenCapture cap;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return cap;
  using OpenDisplay = void* (*)(const char*);
  using RootWindow = unsigned long (*)(void*);
  using GetImage = void* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
  using GetPixel = unsigned long (*)(void*, int, int);
  using DestroyImage = int (*)(void*);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
  auto image = reinterpret_cast<GetImage>(::dlsym(x11, "XGetImage"));
  auto pixel = reinterpret_cast<GetPixel>(::dlsym(x11, "XGetPixel"));
  auto destroy = reinterpret_cast<DestroyImage>(::dlsym(x11, "XDestroyImage"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  void* d = open && root && image && pixel && close ? open(display.c_str()) : nullptr;
  if (d) {
    constexpr int kZPixmap = 2;
    if (void* img = image(d, root(d), 0, 0, unsigned(width), unsigned(height), ~0ul, kZPixmap)) {
      cap.width = width;
      cap.height = height;
      cap.pixels.resize(size_t(width) * size_t(height));
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) cap.pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(pixel(img, x, y)) & 0xFFFFFF;
      // XDestroyImage is a macro in Xlib; the function exists as _XDestroyImage or not at all.
      if (destroy) destroy(img);
    }
    close(d);
  }
  ::dlclose(x11);
  return cap;
}

// A click of mouse button `mouseButton` (1 left, 2 middle, 3 right) at
// (x, y); without `press` the pointer only moves there. False when it
// cannot be sent.
inline bool ClickOnScreen(const std::string& display, int x, int y, bool press = true, unsigned mouseButton = 1) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
  bool sent = false;
  if (x11 && xtst) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
    auto motion = reinterpret_cast<FakeMotion>(::dlsym(xtst, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<FakeButton>(::dlsym(xtst, "XTestFakeButtonEvent"));
    void* d = open && close && flush && motion && button ? open(display.c_str()) : nullptr;
    if (d) {
      sent = motion(d, -1, x, y, 0) && (!press || (button(d, mouseButton, 1, 0) && button(d, mouseButton, 0, 0)));
      flush(d);
      close(d);
    }
  }
  if (xtst) ::dlclose(xtst);
  if (x11) ::dlclose(x11);
  return sent;
}

// The pointer's cursor as the server shows it (XFixes): its size, its hot
// spot and the serial number the server gives each cursor it shows.
struct PointerCursor {
  bool known = false;  // false: no display, or no XFixes
  unsigned long serial = 0;
  int width = 0, height = 0, xhot = 0, yhot = 0;
};

inline PointerCursor CursorOnScreen(const std::string& display) {
  PointerCursor out;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  void* fixes = ::dlopen("libXfixes.so.3", RTLD_NOW);
  if (x11 && fixes) {
    // XFixesCursorImage up to the fields read here.
    struct Image {
      short x, y;
      unsigned short width, height, xhot, yhot;
      unsigned long cursor_serial;
    };
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Free = int (*)(void*);
    using GetCursorImage = Image* (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
    auto image = reinterpret_cast<GetCursorImage>(::dlsym(fixes, "XFixesGetCursorImage"));
    void* d = open && close && free && image ? open(display.c_str()) : nullptr;
    if (d) {
      if (Image* i = image(d)) {
        out = {true, i->cursor_serial, i->width, i->height, i->xhot, i->yhot};
        free(i);
      }
      close(d);
    }
  }
  if (fixes) ::dlclose(fixes);
  if (x11) ::dlclose(x11);
  return out;
}

// Keys typed through the XTest extension: each character of `text`
// (letters, digits, space, "-", "." and ",", capitals with Shift), or with `ctrl`
// the first character with Control held (Ctrl+A). False when they cannot
// be sent.
inline bool TypeOnScreen(const std::string& display, const std::string& text, bool ctrl = false) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
  bool sent = false;
  if (x11 && xtst) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using StringToKeysym = unsigned long (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
    auto keysym = reinterpret_cast<StringToKeysym>(::dlsym(x11, "XStringToKeysym"));
    auto keycode = reinterpret_cast<KeysymToKeycode>(::dlsym(x11, "XKeysymToKeycode"));
    auto key = reinterpret_cast<FakeKey>(::dlsym(xtst, "XTestFakeKeyEvent"));
    void* d = open && close && flush && keysym && keycode && key ? open(display.c_str()) : nullptr;
    if (d) {
      sent = true;
      auto press = [&](const char* name, bool down) {
        const unsigned char code = keycode(d, keysym(name));
        sent = sent && code != 0 && key(d, code, down ? 1 : 0, 0);
      };
      for (const char c : ctrl ? text.substr(0, 1) : text) {
        const std::string name = c == ' '   ? "space"
                                 : c == '-' ? "minus"
                                 : c == '.' ? "period"
                                 : c == ',' ? "comma"
                                            : std::string(1, static_cast<char>(std::tolower(c)));
        const bool shift = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (ctrl) press("Control_L", true);
        if (shift) press("Shift_L", true);
        press(name.c_str(), true);
        press(name.c_str(), false);
        if (shift) press("Shift_L", false);
        if (ctrl) press("Control_L", false);
        flush(d);
      }
      close(d);
    }
  }
  if (xtst) ::dlclose(xtst);
  if (x11) ::dlclose(x11);
  return sent;
}

// The desktop's X resources (the root window's RESOURCE_MANAGER, as xrdb
// sets it) replaced by `resources`, lines of "name:\tvalue\n" such as
// "Xft.dpi:\t120\n" (the desktop's text size). Programs started on the
// display afterwards read them. False when they cannot be set.
inline bool SetDesktopResources(const std::string& display, const std::string& resources) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  bool set = false;
  if (x11) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Sync = int (*)(void*, int);
    using RootWindow = unsigned long (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using ChangeProperty = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int,
                                   const unsigned char*, int);
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto sync = reinterpret_cast<Sync>(::dlsym(x11, "XSync"));
    auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
    auto atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
    auto change = reinterpret_cast<ChangeProperty>(::dlsym(x11, "XChangeProperty"));
    void* d = open && close && sync && root && atom && change ? open(display.c_str()) : nullptr;
    if (d) {
      constexpr int kPropModeReplace = 0;
      const unsigned long manager = atom(d, "RESOURCE_MANAGER", 0), string = atom(d, "STRING", 0);
      change(d, root(d), manager, string, 8, kPropModeReplace,
             reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
      sync(d, 0);
      set = true;
      close(d);
    }
    ::dlclose(x11);
  }
  return set;
}

// A press and release of the key of an X keysym (XK_Return 0xff0d, XK_Down
// 0xff54, the letters' own codes) on the focused window. False when it
// cannot be sent.
inline bool PressKeyOnScreen(const std::string& display, unsigned long keysym) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
  bool sent = false;
  if (x11 && xtst) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
    auto toCode = reinterpret_cast<KeysymToKeycode>(::dlsym(x11, "XKeysymToKeycode"));
    auto key = reinterpret_cast<FakeKey>(::dlsym(xtst, "XTestFakeKeyEvent"));
    void* d = open && close && flush && toCode && key ? open(display.c_str()) : nullptr;
    if (d) {
      const unsigned code = toCode(d, keysym);
      sent = code != 0 && key(d, code, 1, 0) && key(d, code, 0, 0);
      flush(d);
      close(d);
    }
  }
  if (xtst) ::dlclose(xtst);
  if (x11) ::dlclose(x11);
  return sent;
}

// The title of the top-level window that holds the keyboard (the X input
// focus): the window the next key goes to. "<none>" without a focus window,
// "<pointer>" when the keys go to whatever is under the pointer (the focus
// on the root window, or PointerRoot: where it reverts when a focused
// window goes); empty when the display cannot be asked.
inline std::string FocusedWindowTitle(const std::string& display) {
  std::string title;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return title;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using RootWindow = unsigned long (*)(void*);
  using GetInputFocus = int (*)(void*, unsigned long*, int*);
  using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using GetWindowProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                    unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
  auto focus = reinterpret_cast<GetInputFocus>(::dlsym(x11, "XGetInputFocus"));
  auto tree = reinterpret_cast<QueryTree>(::dlsym(x11, "XQueryTree"));
  auto atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
  auto property = reinterpret_cast<GetWindowProperty>(::dlsym(x11, "XGetWindowProperty"));
  auto free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
  void* d = open && close && root && focus && tree && atom && property && free ? open(display.c_str()) : nullptr;
  if (d) {
    constexpr unsigned long kPointerRoot = 1;
    unsigned long w = 0;
    int revert = 0;
    focus(d, &w, &revert);
    const unsigned long top = root(d);
    if (w == 0) {
      title = "<none>";
    } else if (w == kPointerRoot || w == top) {
      title = "<pointer>";
    } else {
      // Up to the child of the root window: the program's own window.
      for (;;) {
        unsigned long r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!tree(d, w, &r, &parent, &children, &count)) break;
        if (children) free(children);
        if (parent == 0 || parent == top) break;
        w = parent;
      }
      for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char* data = nullptr;
        constexpr unsigned long kAnyPropertyType = 0;
        if (property(d, w, atom(d, name, 0), 0, 1024, 0, kAnyPropertyType, &type, &format, &items, &after, &data) == 0 &&
            data) {
          if (format == 8) title.assign(reinterpret_cast<const char*>(data), items);
          free(data);
        }
        if (!title.empty()) break;
      }
      if (title.empty()) title = "<untitled>";
    }
    close(d);
  }
  ::dlclose(x11);
  return title;
}

// Waits until two captures a second apart are the same (the program has
// drawn what it was asked to), for at most `timeout`. `cap` is left with the
// last capture, `previous` with the one compared to the next.
// The main window's clock on the navigation panel (its date, hours and
// minutes on a 1280 x 1024 screen): its separator blinks every second and
// its minutes move on, so a still screen is still apart from it.
inline constexpr int kClockLeft = 1200, kClockTop = 550, kClockRight = 1280, kClockBottom = 600;

inline bool InClockArea(int x, int y) { return x >= kClockLeft && x < kClockRight && y >= kClockTop && y < kClockBottom; }

// Two captures of one screen show the same picture, the clock left out.
inline bool SameScreen(const ScreenCapture& a, const ScreenCapture& b) {
  if (a.pixels.empty() || a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
    return false;
  for (int y = 0; y < a.height; ++y) {
    const size_t row = size_t(y) * size_t(a.width);
    for (int x = 0; x < a.width; ++x)
      if (a.pixels[row + size_t(x)] != b.pixels[row + size_t(x)] && !InClockArea(x, y)) return false;
  }
  return true;
}

inline bool SettleScreen(const std::string& display, ScreenCapture& cap, ScreenCapture& previous,
                         std::chrono::seconds timeout = std::chrono::seconds(120)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    cap = CaptureScreen(display, 1280, 1024);
    const bool same = SameScreen(cap, previous);
    previous = cap;
    if (same) return true;
    if (std::chrono::steady_clock::now() > end) return false;
  }
}

// Captures the screen until `shows` holds for a capture, for at most
// `timeout`; `cap` is left with the last capture. For waits on what the
// program draws (a window mapped, a symbol at its place, a colour).
inline bool WaitForScreen(const std::string& display, const std::function<bool(const ScreenCapture&)>& shows,
                          ScreenCapture& cap, std::chrono::milliseconds timeout = std::chrono::seconds(120),
                          int width = 1280, int height = 1024) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    cap = CaptureScreen(display, width, height);
    if (!cap.pixels.empty() && shows(cap)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// A rectangle [x0, x1) x [y0, y1) of the screen.
struct ScreenRect {
  int x0, y0, x1, y1;
};

// Whether any pixel of `r` differs between two captures of one screen (the
// clock's ticking is no change).
inline bool RegionChanged(const ScreenCapture& a, const ScreenCapture& b, const ScreenRect& r) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty() || b.pixels.empty()) return true;
  for (int y = std::max(0, r.y0); y < std::min(a.height, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(a.width, r.x1); ++x)
      if (a.At(x, y) != b.At(x, y) && !InClockArea(x, y)) return true;
  return false;
}

// Waits until `r` differs from `before` (the visible effect of a click or
// a key, where the test knows where it shows), for at most `timeout`; `cap`
// is left with the last capture.
inline bool WaitForRegionChange(const std::string& display, const ScreenCapture& before, const ScreenRect& r,
                                ScreenCapture& cap, std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
  return WaitForScreen(
      display, [&](const ScreenCapture& c) { return RegionChanged(before, c, r); }, cap, timeout, before.width,
      before.height);
}

// Waits until `r` is the same in two captures `interval` apart (the
// program has drawn it), for at most `timeout`; `cap` is left with the
// last capture. Only the rectangle counts: a blinking alert or a clock
// elsewhere does not keep it from settling.
inline bool SettleRegion(const std::string& display, const ScreenRect& r, ScreenCapture& cap,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(500),
                         std::chrono::milliseconds timeout = std::chrono::seconds(120), int width = 1280,
                         int height = 1024) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  ScreenCapture previous = CaptureScreen(display, width, height);
  for (;;) {
    std::this_thread::sleep_for(interval);
    cap = CaptureScreen(display, width, height);
    if (!cap.pixels.empty() && !previous.pixels.empty() && !RegionChanged(previous, cap, r)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    previous = cap;
  }
}

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) has colour `rgb`.
inline bool RegionHasColour(const ScreenCapture& cap, int x0, int y0, int x1, int y1, uint32_t rgb) {
  for (int y = std::max(0, y0); y < std::min(cap.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(cap.width, x1); ++x)
      if (cap.At(x, y) == rgb) return true;
  return false;
}

}  // namespace kovren::testing
