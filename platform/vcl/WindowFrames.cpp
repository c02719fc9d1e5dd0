// Whether the windows of the program get a frame: the window manager draws
// it; an X server without one (a bridge station's kiosk set-up, a test's
// Xvfb) shows each window as its bare client area.
#include <QCoreApplication>
#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

// True when a client of the X server holds the redirection of the root
// window's children, which is what makes a window manager one (every
// window manager must, EWMH or not): the root window's attributes name
// the events all clients selected on it. Read-only, on a connection of its
// own through libxcb loaded at run time. True as well when the server
// cannot be asked: frames are then counted as a window manager would draw
// them.
bool XWindowManagerRunning() {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return true;
  struct ScreenIterator {
    const uint32_t* screen;  // xcb_screen_t: its root window comes first
    int rem;
    int index;
  };
  struct Cookie {
    unsigned int sequence;
  };
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  using GetSetup = const void* (*)(void*);
  using Roots = ScreenIterator (*)(const void*);
  using NextScreen = void (*)(ScreenIterator*);
  using GetAttributes = Cookie (*)(void*, uint32_t);
  using AttributesReply = const uint8_t* (*)(void*, Cookie, void**);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  auto setup = reinterpret_cast<GetSetup>(::dlsym(xcb, "xcb_get_setup"));
  auto roots = reinterpret_cast<Roots>(::dlsym(xcb, "xcb_setup_roots_iterator"));
  auto next = reinterpret_cast<NextScreen>(::dlsym(xcb, "xcb_screen_next"));
  auto attributes = reinterpret_cast<GetAttributes>(::dlsym(xcb, "xcb_get_window_attributes"));
  auto reply = reinterpret_cast<AttributesReply>(::dlsym(xcb, "xcb_get_window_attributes_reply"));
  bool running = true;
  if (connect && hasError && disconnect && setup && roots && next && attributes && reply) {
    int screen = 0;
    void* c = connect(nullptr, &screen);
    if (c && !hasError(c)) {
      ScreenIterator it = roots(setup(c));
      for (int i = 0; i < screen && it.rem > 0; ++i) next(&it);
      if (it.rem > 0 && it.screen) {
        void* error = nullptr;
        const uint8_t* r = reply(c, attributes(c, it.screen[0]), &error);
        if (r) {
          // The reply's all_event_masks, at byte 32 of the protocol's reply.
          uint32_t all = 0;
          std::memcpy(&all, r + 32, sizeof all);
          constexpr uint32_t kSubstructureRedirect = 1u << 20;
          running = (all & kSubstructureRedirect) != 0;
        }
        std::free(const_cast<uint8_t*>(r));
        std::free(error);
      }
    }
    if (c) disconnect(c);
  }
  ::dlclose(xcb);
  return running;
}

}  // namespace

bool WindowFramesDrawn() {
  // Before the GUI application exists nothing is known yet, and nothing
  // is kept.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  static const bool drawn =
      QGuiApplication::platformName() != QLatin1String("xcb") || XWindowManagerRunning();
  return drawn;
}

}  // namespace kovren::vcl
