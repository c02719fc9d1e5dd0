// TiKeyBoard: an on-screen keyboard for touch screens. Each key sends its
// virtual key code, as a key press and release, to the target: the window
// TargetHandle names, else the control that has the keyboard focus (the
// keyboard itself never takes the focus). The control receives the key as
// a typed one: OnKeyDown, OnKeyPress with its character, OnKeyUp.
//
// Layouts: the numeric pad (arrows, 0-9, Backspace, Enter, '.'), the
// position pad (Tab, "NSEW", arrows, digits...), or any rows of keys set
// with SetKeys.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::Property;
using vcl::TComponent;

struct TiKey {
  std::string Caption;
  WORD Key = 0;   // virtual key code sent
  int Width = 1;  // in key units
};

enum TiKeyBoardLayout { klNumericPad, klPositionPad, klCustom };

using TiKeyEvent = std::function<void(vcl::TObject* Sender, WORD Key)>;

class TiKeyBoard : public vcl::TCustomControl {
 public:
  explicit TiKeyBoard(TComponent* AOwner);
  // 0: the focused control.
  Property<HWND> TargetHandle{0};
  ComputedProperty<TiKeyBoardLayout> Layout;
  // Fired after a key was sent.
  TiKeyEvent OnKeyClick;

  void SetKeys(const std::vector<std::vector<TiKey>>& Rows);
  // Presses the key as the operator's touch does.
  void PressKey(WORD Key);
  // The key under a client point; 0 when none.
  WORD KeyAt(int X, int Y) const;

  void DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 protected:
  void Paint() override;

 private:
  struct Placed {
    TiKey key;
    vcl::TRect rect;
  };
  std::vector<Placed> placed() const;
  std::vector<std::vector<TiKey>> rows_;
  TiKeyBoardLayout layout_ = klNumericPad;
  WORD pressed_ = 0;
};

}  // namespace kovren::instruments
