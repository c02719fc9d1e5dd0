#include "targets/forms/OperatorInput.h"

#include <utility>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"
#include "sensors/SensorSupervision.h"

namespace kovren {

using namespace vcl;

namespace {

void ChainMouseDown(TControl* control) {
  TMouseEvent before = std::move(control->OnMouseDown);
  control->OnMouseDown = [before = std::move(before)](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                                      int y) {
    NoteOperatorActivity(0);
    if (before) before(sender, button, shift, x, y);
  };
  if (auto* parent = dynamic_cast<TWinControl*>(control))
    for (int i = 0; i < parent->ControlCount; ++i) ChainMouseDown(parent->Controls[i]);
}

}  // namespace

void NoteActivityOnOperatorInput(TForm* form) {
  if (!form) return;
  ChainMouseDown(form);
  form->KeyPreview = true;
  TKeyEvent before = std::move(form->OnKeyDown);
  form->OnKeyDown = [before = std::move(before)](TObject* sender, WORD& key, TShiftState shift) {
    NoteOperatorActivity(0);
    if (before) before(sender, key, shift);
  };
}

}  // namespace kovren
