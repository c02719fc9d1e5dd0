// TForm: a top-level window with the VCL's form behaviour.
//
// Geometry: Left and Top place the window's frame on the screen; Width and
// Height include the frame as Windows draws it (caption SM_CYCAPTION, border
// SM_CXDLGFRAME or SM_CXFRAME by BorderStyle, see WinUser.h), so
// ClientWidth/ClientHeight are the inner size, as on Windows, on any
// window manager (and headless, where no frame is drawn but it is counted).
// On an X server without a window manager no frame is drawn, and those
// metrics are 0: the window on the screen is the whole Width x Height, and
// ClientWidth/ClientHeight are Width/Height (less the menu bar).
//
// Showing: Show (or Visible = true) fires OnShow, then shows the window;
// Hide fires OnHide. Close asks OnCloseQuery, then OnClose with caHide
// (caNone keeps the form, caFree frees it later); closing the main form
// ends the application. The close box of the window, WM_CLOSE and
// WM_SYSCOMMAND/SC_CLOSE close the form the same way.
//
// ShowModal shows the form and runs the message loop until ModalResult is
// set (buttons with a ModalResult set it when clicked, Close sets
// mrCancel); OnCloseQuery and OnClose are asked then too. Other windows of
// the program take no input meanwhile.
//
// Handle is a top-level window of the message bus with the form's class
// name ("TForm1") and its caption as title; WM_SHOWWINDOW, WM_ACTIVATE and
// WM_CLOSE from other programs show, raise and close the form.
//
// Keys: CM_DIALOGKEY reaches WndProc before the control sees Tab, Enter,
// Esc and (for controls that do not use them) the arrow keys; by default
// Tab moves the focus, Enter clicks the focused or the Default button, Esc
// the Cancel button. With KeyPreview the form's key events run before the
// focused control's.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TBitmap;
class TMainMenu;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;
inline constexpr TModalResult mrClose = 11;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

class TForm : public TWinControl {
  struct FormState;
  std::unique_ptr<FormState> f_;  // first: the properties below use it
  friend struct FormState;
  friend class TApplication;
  friend class FormWindow;
  friend std::vector<TForm*> FormsInZOrder();

 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  void BeforeDestruction() override;

  ComputedProperty<TFormStyle> FormStyle;
  ComputedProperty<TBorderStyle> BorderStyle;
  ComputedProperty<TBorderIcons> BorderIcons;
  ComputedProperty<TPosition> Position;
  Property<bool> KeyPreview{false};
  ComputedProperty<TWindowState> WindowState;
  ComputedProperty<TModalResult> ModalResult;
  ComputedProperty<TWinControl*> ActiveControl;
  ComputedProperty<TMainMenu*> Menu;
  ComputedProperty<bool> Active;  // read-only: the active window of the program
  ComputedProperty<bool> AlphaBlend;
  ComputedProperty<int> AlphaBlendValue;  // 0..255
  // The canvas of the client area; drawing belongs in OnPaint.
  ComputedProperty<TCanvas*> Canvas;
  ComputedProperty<int> PixelsPerInch;  // read-only: 96

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCanResizeEvent OnCanResize;

  void Show();
  // Raises the window above the others and activates it.
  void BringToFront();
  void Close();
  int ShowModal();
  // Frees the form once the handlers running now have returned.
  void Release();
  bool CloseQuery();
  void SetFocus() override;
  // A bitmap of the client area as it is drawn now (controls included).
  TBitmap* GetFormImage();
  // Fires OnCreate once (Application->CreateForm does it after the
  // constructor; forms made with new call it when their constructor ends).
  void DoCreate();
  // Moves the focus to the next (or previous) control in tab order.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // The focus moved to `control` (called by the layer).
  void FocusChanged(TWinControl* control);

 protected:
  virtual void Paint();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  HWND CreateWindowHandle() override;
  TRect GetClientRect() const override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void TextChanged() override;

 private:
  void applyWindowFlags();
  void applyWindowGeometry();
  void applyWindowVisible();
  void showMaximizedWindow();
  void restoreNormalBounds();
  void placeOnFirstShow();
  void activateFormBelow();
  LRESULT DialogKey(WORD key);
};

// The form a control sits on; null when none.
TForm* GetParentForm(TControl* Control);


}  // namespace kovren::vcl
