// TControl: the base of every visual control, over a Qt widget (kept in
// the private part). Position and size are in pixels relative to the
// parent's client area (screen pixels for forms); a control shows when it
// is Visible and has a Parent that shows.
//
// Events fire as in the VCL: mouse and key events from the user, OnClick
// from the user and from the code paths the VCL fires it from (each control
// states which). Exceptions thrown by a handler stop at the handler and go
// to the application's exception handling (TApplication::HandleException),
// as in the VCL's message loop.
//
// Fonts and colours: Font and Color are the control's own; with ParentFont
// (ParentColor) the control takes its parent's, until its own is changed.
// System colours (clBtnFace...) are resolved when drawn, so SetSysColors
// recolours every control.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Messages.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/Types.h"

namespace kovren::vcl {

class TWinControl;
class TPopupMenu;
class TControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateE { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateE>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key: the virtual key code; set it to 0 to swallow the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Key: the Windows-1252 character; 0 swallows it, another character
// replaces it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// WheelDelta: 120 per notch, positive away from the user; MousePos in
// screen pixels. Handled = true stops the default scrolling.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Limits of a control's size; 0 is no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

// The canvas of a control: draws on the control's pixels. During a paint
// handler the drawing shows when the handler returns; drawing at other
// times shows at the next turn of the message loop, and is painted over
// by the control's next paint, as on Windows.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control);
  ~TControlCanvas() override;
  std::string ClassName() const override { return "TControlCanvas"; }
  TControl* Control() const { return control_; }
  // Drops the device context; the next drawing call makes a new one.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* control_;
  HDC own_ = nullptr;
};

class TControl : public TComponent {
 public:
  // The Qt side (private to the layer).
  struct Impl;

 protected:
  // Declared first: the properties below refer to them.
  std::unique_ptr<Impl> d_;
  std::unique_ptr<TFont> font_;

 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  void BeforeDestruction() override;

  ComputedProperty<TWinControl*> Parent;
  ComputedProperty<int> Left;
  ComputedProperty<int> Top;
  ComputedProperty<int> Width;
  ComputedProperty<int> Height;
  ComputedProperty<TRect> BoundsRect;
  ComputedProperty<int> ClientWidth;
  ComputedProperty<int> ClientHeight;
  ComputedProperty<TRect> ClientRect;     // read-only: (0, 0, ClientWidth, ClientHeight)
  ComputedProperty<TPoint> ClientOrigin;  // read-only: screen position of the client area
  ComputedProperty<bool> Visible;
  ComputedProperty<bool> Enabled;
  // The control's text: the caption of buttons, labels, panels, forms, the
  // contents of edits. Both names reach the same text.
  ComputedProperty<std::string> Caption;
  ComputedProperty<std::string> Text;
  ComputedProperty<TColor> Color;
  ObjectProperty<TFont> Font;
  ComputedProperty<bool> ParentFont;
  ComputedProperty<bool> ParentColor;
  // "short|long": the part before '|' is shown as the tool tip.
  ComputedProperty<std::string> Hint;
  ComputedProperty<bool> ShowHint;
  ComputedProperty<bool> ParentShowHint;
  ComputedProperty<TCursor> Cursor;
  ComputedProperty<TAlign> Align;
  ComputedProperty<TAnchors> Anchors;
  ComputedProperty<bool> AutoSize;
  ComputedProperty<TPopupMenu*> PopupMenu;
  ComputedProperty<TSizeConstraints> Constraints;
  // Shown: Visible and every parent up to a visible form.
  ComputedProperty<bool> Showing;  // read-only

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void Show();
  void Hide();
  // Marks the control for painting at the next turn of the message loop.
  void Invalidate();
  // Paints the control now.
  void Repaint();
  void Refresh() { Repaint(); }
  // Paints what is pending now.
  void Update();
  void BringToFront();
  void SendToBack();
  // Shows the control above every other window of the program, over its
  // place in its parent, whatever window opens or is brought to the front:
  // an area that must stay in view and take clicks (the alert box). Its
  // Left, Top, size, visibility and parent stay as they are; it moves with
  // its parent and hides with it.
  void StayAboveWindows(bool on);
  bool StaysAboveWindows() const;
  TPoint ClientToScreen(const TPoint& Point) const;
  TPoint ScreenToClient(const TPoint& Point) const;
  // Runs the click event as a user click does.
  virtual void Click();
  // Width in pixels of one line of text as the control draws it: from its
  // origin to the right edge of its ink, in the font the control draws its
  // caption with (condensed when the caption is too wide for its room).
  int DrawnTextWidth(const std::string& line) const;
  // Sends a message to the control's WndProc and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  // Handles the control's messages; a form or control that handles
  // messages of its own overrides it and passes the others on.
  virtual void WndProc(TMessage& Message);
  // The default handling of a message that WndProc did not take.
  virtual void DefaultHandler(TMessage& Message);

  Impl* impl() const { return d_.get(); }

  // The event paths the layer runs user input through (they fire the On...
  // events); controls override them for their own behaviour.
  virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DoMouseMove(TShiftState Shift, int X, int Y);
  virtual void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DblClick();
  // OnMouseWheel, then OnMouseWheelDown / OnMouseWheelUp; true when handled.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  // Called when the size changed (before OnResize).
  virtual void Resize();
  // Asked before the size changes (SetBounds, the user's resizing); false
  // keeps the old size. NewWidth and NewHeight may be changed.
  virtual bool CanResize(int& NewWidth, int& NewHeight);

 protected:
  virtual TRect GetClientRect() const;
  // The text behind Caption and Text; edits read and write their widget.
  virtual std::string GetText() const;
  virtual void SetText(const std::string& Value);
  // Told when the text changed (after the control shows it).
  virtual void TextChanged() {}
  // Pixels a caption may take in the control: a caption wider than that is
  // drawn condensed to fit (to three quarters of its width at most), so a
  // form laid out for narrower fonts keeps its texts whole. -1: the control
  // draws its text at its font's own width (it sizes itself, or wraps).
  virtual int CaptionRoom() const { return -1; }
  // Told when Font or Color changed (own or from the parent).
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void EnabledChanged() {}
  virtual void VisibleChanged() {}

  friend class TWinControl;
  friend class TForm;
  friend class TControlCanvas;
};

// Runs a handler the way the message loop runs it: an exception stops here
// and goes to the application's exception handling.
void SafeCall(const std::function<void()>& f);

}  // namespace kovren::vcl
