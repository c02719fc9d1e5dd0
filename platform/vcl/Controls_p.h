// The Qt side of the controls. Private to platform/vcl.
#pragma once

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <tuple>
#include <type_traits>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TWinControl.h"

class QPainter;
class QPaintEvent;
class QKeyEvent;

namespace kovren::vcl {

class TForm;
class TGraphic;
class TImageList;

// --- conversions ----------------------------------------------------------------

QString QStr(const std::string& ansi);
std::string AnsiStr(const QString& s);
QColor QCol(TColor c);
// The Qt colour of a drawn colour (COLORREF).
QColor QColOf(COLORREF rgb);
// The lightest (towards the button highlight) or darkest part of a push
// or tool button as the style shades it from its face colour, and the
// colour of a button text that reads on both.
COLORREF ShadedButtonFace(COLORREF face, bool lighter);
QColor ButtonTextColour(TColor color, COLORREF face, bool enabledText);
// The Qt font of a VCL font (faces through the font table, Height in
// pixels as GDI takes it).
QFont QtFontOf(const TFont& f);
// Caption with '&' accelerators as Qt shows them ("&&" stays a '&').
QString QCaption(const std::string& ansi);
// A control's caption in its font: the codes of a symbol face become the
// symbols the face shows.
QString QCaption(const std::string& ansi, const TFont& font);
// Caption as drawn text: '&' markers removed, "&&" as '&'.
std::string StripAccel(const std::string& ansi);
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
// A time stamp for a made-up input event, distinct from every other.
ulong NextSyntheticTime();
// Virtual key code of a Qt key event (0 when it has none).
WORD VkOf(const QKeyEvent* e);
// A Qt key event for a virtual key (and the character it types, when
// `withText`); null for keys Qt cannot express.
std::unique_ptr<QKeyEvent> KeyEventOf(bool press, WORD vk, TShiftState shift, bool withText);
// The character a virtual key types (0 when none), as TranslateMessage.
char CharOfVk(WORD vk, TShiftState shift);

// An image as a Qt image (32-bit ARGB). With `keyTransparent` the colour
// of its bottom-left pixel becomes transparent (the VCL's glyph rule).
QImage QtImageOf(TGraphic* g, bool keyTransparent = false);
// The first of `numGlyphs` (1..4) side-by-side button glyphs, its
// bottom-left colour transparent.
QPixmap FirstGlyphOf(TGraphic* glyph, int numGlyphs);
// The icon of a button's glyph: the first picture, and for the disabled
// state the second when the bitmap holds one (NumGlyphs > 1), else the
// first with its drawn pixels in the shadow grey, as the VCL makes it.
QIcon GlyphIconOf(TGraphic* glyph, int numGlyphs);
// Image `index` of an image list; a null pixmap when there is no list or no
// such image.
QPixmap PixmapOf(TImageList* images, int index);

// True on the offscreen platform (tests, headless runs): no one sees the
// windows and nobody can answer a dialog.
bool HeadlessPlatform();

// False on an X server without a window manager (a bridge station's kiosk,
// a test's Xvfb): no one draws a frame, so a window on the screen is its
// client area alone, and the frame's metrics (caption, borders) are 0.
// True elsewhere, headless too (the frame is counted as drawn there).
// Decided once the GUI application exists (WindowFrames.cpp).
bool WindowFramesDrawn();

// The QApplication, made when missing (main thread). Raises
// EInvalidOperation when the process already holds a non-widget Qt
// application.
void EnsureWidgets();

// --- canvas pixels ---------------------------------------------------------------

class ControlSurface final : public gdi::Surface {
 public:
  ControlSurface(TControl::Impl* owner, int w, int h);
  uint8_t* bits() override;
  int width() const override { return image.width(); }
  int height() const override { return image.height(); }
  int stride() const override { return static_cast<int>(image.bytesPerLine()); }
  void flush() override;
  QImage image;  // Format_RGB32; the top byte is set when shown
  TControl::Impl* owner;  // cleared when the control goes
};

// A widget painted by its control (canvas or Qt painter).
class ControlWidget : public QWidget {
 public:
  ControlWidget(TControl::Impl* impl, QWidget* parent = nullptr);
  TControl::Impl* impl;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

template <class F, class A0, class... A>
void InvokeFirst(const F& f, A0&& first, A&&...) {
  if constexpr (std::is_invocable_v<const F&, A0>)
    f(std::forward<A0>(first));
  else
    f();
}

// Calls a signal's handler with all of the signal's arguments, the first,
// or none, whichever the handler takes.
template <class F, class... A>
void InvokeHandler(const F& f, A&&... args) {
  if constexpr (std::is_invocable_v<const F&, A...>) {
    f(std::forward<A>(args)...);
  } else if constexpr (sizeof...(A) > 0) {
    InvokeFirst(f, std::forward<A>(args)...);
  } else {
    f();
  }
}

// --- the control's Qt state -----------------------------------------------------------

struct TControl::Impl {
  explicit Impl(TControl* s);
  ~Impl();

  TControl* self;
  QPointer<QWidget> widget;  // events, painting, the parent of child controls
  QPointer<QWidget> outer;   // placed in the parent widget; shown and hidden
  std::vector<QPointer<QObject>> filtered;  // widgets with the event filter
  std::unique_ptr<QObject> filter;

  TWinControl* parent = nullptr;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool enabled = true;
  std::string text;
  TColor color = clBtnFace;
  bool parentFont = true;
  bool parentColor = false;
  bool parentShowHint = true;
  bool showHint = false;
  std::string hint;
  TCursor cursor = crDefault;
  TAlign align = alNone;
  TAnchors anchors = TAnchors() << akLeft << akTop;
  bool autoSize = false;
  TPopupMenu* popup = nullptr;
  TSizeConstraints constraints;
  int anchorRight = 0, anchorBottom = 0;  // distances kept by akRight / akBottom
  bool destroying = false;
  bool copyingFont = false;
  bool symbolFace = false;  // the font's face shows symbols for its codes
  // The control's font, condensed for its caption when it has a room.
  QFont fittedFont() const;
  bool isForm = false;
  // Forms place and show their top-level window themselves.
  std::function<void()> windowGeometry;
  std::function<void()> windowVisible;
  bool focusable = false;
  bool clickOnRelease = false;  // OnClick on a left click (edits, memos)
  // Where keys sent to the control go (a grid's cell editor); null: the
  // focused widget of the control, else its widget.
  std::function<QWidget*()> keyTarget;
  // Events the control handles before the common ones; true ends them.
  std::function<bool(QObject*, QEvent*)> extraEvents;
  // The parent's widget places this control itself (tab sheets).
  bool placedByParent = false;
  std::function<void(TWinControl*)> placeInParent;  // called when the parent changes
  // While the control stays above the program's windows: the frameless
  // window that holds its widget over its place, and the watch on the
  // parent's widgets that keeps it there (AboveWindows.cpp).
  std::unique_ptr<QWidget> aboveHost;
  std::unique_ptr<QObject> aboveWatch;
  void syncAbove();

  // Palette roles the control's Color and Font.Color set.
  std::vector<QPalette::ColorRole> bgRoles{QPalette::Window};
  std::vector<QPalette::ColorRole> fgRoles{QPalette::WindowText};
  bool fillBackground = false;  // plain container widgets fill with Color
  // True while the control leaves its background to its parent (a
  // transparent label): its text is then measured against the parent's.
  std::function<bool()> seeThrough;

  // The colour the control's surface shows (Color under the legibility
  // rule) and the colour its text lies on (its own surface, or the
  // parent's when it is see-through).
  COLORREF surfaceColour() const;
  COLORREF backgroundUnderText() const;
  // The colour its text in `color` is drawn in, enabled or not.
  QColor textColour(TColor color, bool enabledText) const;

  // Key handling: keys the control uses itself before dialog handling.
  bool wantsArrows = false;
  bool wantsTab = false;
  bool wantsReturn = false;

  // Painting: through the canvas (Paint of the control) or a Qt painter.
  bool canvasPaint = false;
  std::function<TColor()> eraseColor;  // canvas background before Paint
  std::function<void(QPainter&, const QRect&)> paintQt;
  std::shared_ptr<ControlSurface> surface;
  bool invalid = true;
  bool inPaint = false;
  bool presentPending = false;
  std::unique_ptr<TControlCanvas> canvas;
  std::function<void()> paintCallback;  // Paint() of the control
  // True while Paint() would draw nothing over the background (a form
  // without OnPaint): such a control is painted with its background colour
  // straight into the window and keeps no canvas surface of its size until
  // something asks for its canvas.
  std::function<bool()> paintsNothing;

  // Sets the widget (outer: what the parent holds; null = the widget) and
  // applies the stored state to it.
  void attach(QWidget* w, QWidget* outerWidget = nullptr);
  // Adds the event filter to another widget of the control (inner edits).
  void addFiltered(QObject* o);
  QWidget* place() const { return outer ? outer.data() : widget.data(); }

  void applyGeometry();
  void applyVisible();
  void applyFont();
  void applyPalette();
  void applyCursor();
  void applyEnabled();
  void applyToolTip();

  // Canvas painting.
  void paintCanvas(QWidget* w, QPaintEvent* e);
  void ensureSurface();
  void render();  // erase and Paint into the pixels
  void drawn();  // drawing outside a paint: show it soon
  HDC makeDC();
  void freeCanvasDC();

  // Runs `f` unless the control is being destroyed; exceptions go to the
  // application.
  template <class F>
  auto guard(F f) {
    return [this, f](auto&&... args) {
      if (destroying) return;
      SafeCall([&] { InvokeHandler(f, args...); });
    };
  }

  // Every live control (for system colour changes).
  static std::vector<TControl*>& All();
  // Recolours every control after SetSysColors.
  static void SystemColoursChanged();
};

// The control whose widget (or one of its widgets) `w` is; null when none.
TControl* ControlOfWidget(const QWidget* w);
// The nearest window control at or above `w`.
TWinControl* WinControlOfWidget(const QWidget* w);
// The form a control sits on (the control itself for a form).
TForm* FormOf(const TControl* c);

// The Qt cursor of a cursor number (stock or registered in Screen->Cursors).
QCursor CursorOf(TCursor c);

// The control that has the keyboard focus as the VCL counts it (also in a
// window that is not active, or headless); null when none.
TWinControl* FocusedControl();
// The widget a key for the control goes to (its cell editor, the focused
// widget inside it, or the control's widget).
QWidget* KeyTargetOf(TWinControl* c);

// Runs a registered hot key (WinUser.h RegisterHotKey); true when the key
// was one.
bool DispatchHotKey(WORD vk, TShiftState shift);

// Gives platform/gdi the window DCs of the controls and the screen's
// pixels (called once the widget application exists).
void InstallGdiProviders();

// Raises the windows of the controls that stay above the program's
// windows (after another window was brought to the front).
void RaiseAboveWindows();
// The windows of those controls that show, for a picture of the screen.
std::vector<QWidget*> AboveWindowsShown();

// The visible forms, the topmost first (stay-on-top forms above the
// others, then the most recently raised).
std::vector<TForm*> FormsInZOrder();
// Every form made and not yet destroyed, in the order they were made
// (a search for forms need not look through every control).
std::vector<TForm*>& FormRegistry();

// The application palette from the system colours.
QPalette SystemPalette();

}  // namespace kovren::vcl
