// TScreen (`Screen`): the screen's size and monitors, the cursors of the
// program (stock ones and those it registers by number), the global cursor
// and the hint font; TMouse (`Mouse`) gives the pointer's position.
//
// Headless sessions have one monitor of platform/gdi's ScreenSize.
// Threads: main thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TFont.h"

namespace kovren::vcl {

class TForm;

struct TMonitor {
  int MonitorNum = 0;
  bool Primary = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TRect BoundsRect;
  TRect WorkareaRect;
};

class TScreen : public TComponent {
  // First: the properties below use them.
  std::unique_ptr<TFont> hintFont_ = std::make_unique<TFont>();
  std::unique_ptr<TFont> menuFont_ = std::make_unique<TFont>();
  std::unique_ptr<TFont> iconFont_ = std::make_unique<TFont>();
  std::map<int, HCURSOR> cursors_;
  TCursor cursor_ = crDefault;

 public:
  TScreen();
  ~TScreen() override;

  ComputedProperty<int> Width;
  ComputedProperty<int> Height;
  ComputedProperty<int> DesktopLeft;
  ComputedProperty<int> DesktopTop;
  ComputedProperty<int> DesktopWidth;
  ComputedProperty<int> DesktopHeight;
  ComputedProperty<TRect> DesktopRect;
  ComputedProperty<TRect> WorkAreaRect;
  ComputedProperty<int> WorkAreaWidth;
  ComputedProperty<int> WorkAreaHeight;
  ComputedProperty<int> MonitorCount;
  IndexedProperty<TMonitor, int> Monitors;
  ComputedProperty<int> PixelsPerInch;
  // The cursor over every window while not crDefault (crHourGlass while
  // busy).
  ComputedProperty<TCursor> Cursor;
  // Registered cursors: `Screen->Cursors[5] = LoadCursor(...)`. The screen
  // owns the cursors given to it (destroyed when replaced). Reading an
  // unregistered number gives the arrow.
  IndexedRWProperty<HCURSOR, int> Cursors;
  ObjectProperty<TFont> HintFont;
  ObjectProperty<TFont> MenuFont;
  ObjectProperty<TFont> IconFont;
  ComputedProperty<TForm*> ActiveForm;
  ComputedProperty<TWinControl*> ActiveControl;
  ComputedProperty<int> FormCount;
  IndexedProperty<TForm*, int> Forms;

  // The registered cursor of a number (null when none).
  HCURSOR RegisteredCursor(int index) const;
};

TScreen* GetScreen();
struct ScreenRef {
  TScreen* operator->() const { return GetScreen(); }
  operator TScreen*() const { return GetScreen(); }
};
inline constexpr ScreenRef Screen{};

class TMouse {
 public:
  TMouse();
  ComputedProperty<TPoint> CursorPos;
  ComputedProperty<bool> MousePresent;
  ComputedProperty<int> WheelScrollLines;
};
TMouse* GetMouse();
struct MouseRef {
  TMouse* operator->() const { return GetMouse(); }
};
inline constexpr MouseRef Mouse{};

}  // namespace kovren::vcl
