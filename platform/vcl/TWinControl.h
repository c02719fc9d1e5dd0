// TWinControl: a control that has a window handle, holds child controls,
// takes the keyboard focus and receives key events.
//
// Handle is a window of platform/win's message bus, made when first
// needed: messages posted to it from any thread (PostMessage) are handed to
// WndProc on the main thread. Forms are top-level windows published with
// their class name and caption (FindWindow finds them from other
// programs); other controls are windows of this process only.
//
// Aligned children (Align) are laid out in the VCL's order: top, bottom,
// left, right, then client. Anchored children keep their distances to the
// anchored sides when the control is resized.
#pragma once

#include <vector>

#include "platform/vcl/TControl.h"

namespace kovren::vcl {

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  ComputedProperty<HWND> Handle;  // read-only; made on first use
  ComputedProperty<int> ControlCount;
  IndexedProperty<TControl*, int> Controls;
  ComputedProperty<bool> TabStop;
  ComputedProperty<int> TabOrder;
  Property<bool> DoubleBuffered{true};
  Property<bool> ParentBackground{false};

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  bool HandleAllocated() const;
  void HandleNeeded();
  // Gives the control the keyboard focus (and activates its form).
  virtual void SetFocus();
  bool Focused() const;
  bool CanFocus() const;
  bool ContainsControl(TControl* Control) const;
  TControl* FindChildControl(const std::string& ControlName) const;
  // Lays out the aligned and anchored children again.
  void Realign();
  void DisableAlign();
  void EnableAlign();

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // Key handling as the message loop does it; true when the key was used up.
  virtual bool DoKeyDown(WORD& Key, TShiftState Shift);
  virtual bool DoKeyPress(char& Key);
  virtual bool DoKeyUp(WORD& Key, TShiftState Shift);
  // The focus came or went (OnEnter, OnExit).
  virtual void DoEnter();
  virtual void DoExit();

 protected:
  // Makes the window handle (forms publish a top-level window).
  virtual HWND CreateWindowHandle();
  virtual void AlignControls(TControl* AControl, TRect& Rect);

  friend class TControl;
  friend class TForm;
  std::vector<TControl*> children_;
  HWND handle_ = 0;
  int alignDisabled_ = 0;
};

// The window control of a handle made by this process; null when none.
TWinControl* FindControl(HWND Handle);

}  // namespace kovren::vcl
