// Up and down buttons: TUpDown (arrows stepping a Position, optionally
// shown in an associated edit) and TSpinEdit (an edit with arrows).
//
// TUpDown: every change of Position asks OnChanging and OnChangingEx first
// (AllowChange = false keeps the old value): a change from code with
// direction updNone (and no range check: the value is taken as it is), an
// arrow click with updUp or updDown (within Min..Max, or around with Wrap);
// an arrow click then fires OnClick with the button.
// TSpinEdit: Value from code or typing fires OnChange; MinValue = MaxValue
// means no limits.
#pragma once

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

enum TUDOrientation { udHorizontal, udVertical };
enum TUDAlignButton { udLeft, udRight };
enum TUDBtnType { btNext, btPrev };
enum TUpDownDirection { updNone, updUp, updDown };

using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    std::function<void(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction)>;
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

class TUpDown : public TWinControl {
 public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;
  ComputedProperty<short> Min;
  ComputedProperty<short> Max;
  ComputedProperty<short> Position;
  Property<int> Increment{1};
  Property<bool> Wrap{false};
  Property<bool> ArrowKeys{true};
  Property<bool> Thousands{true};
  ComputedProperty<TUDOrientation> Orientation;
  ComputedProperty<TUDAlignButton> AlignButton;
  // The edit showing the position; the buttons move to its side.
  ComputedProperty<TWinControl*> Associate;
  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;
  // Hides TControl::OnClick: the up-down's click names its button.
  TUDClickEvent OnClick;

  // An arrow click as the user's (used by the layer and by tests).
  void ClickButton(TUDBtnType Button);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 public:
  void Resize() override;

 private:
  bool canChange(int value, TUpDownDirection dir);
  void showInAssociate();
  void layoutButtons();
  short min_ = 0, max_ = 100, pos_ = 0;
  TUDOrientation orientation_ = udVertical;
  TUDAlignButton alignButton_ = udRight;
  TWinControl* associate_ = nullptr;
};

class TSpinEdit : public TWinControl {
 public:
  explicit TSpinEdit(TComponent* AOwner);
  ComputedProperty<int> Value;
  ComputedProperty<int> MinValue;
  ComputedProperty<int> MaxValue;
  ComputedProperty<int> Increment;
  ComputedProperty<bool> EditorEnabled;
  TNotifyEvent OnChange;

 protected:
  std::string GetText() const override;
  void SetText(const std::string& Value) override;

 private:
  void applyRange();
  int min_ = 0, max_ = 0;
};
using TCSpinEdit = TSpinEdit;

}  // namespace kovren::vcl
