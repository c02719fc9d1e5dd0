// How the settings window acts on the main window's controls it finds by
// name: a tool or speed button's down state, and a control's own event run
// with no sender (a list's change event, else its select event; a click).
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"

namespace kovren::namedcontrols {

inline void SetButtonDown(vcl::TComponent* c, bool down) {
  if (auto* b = dynamic_cast<vcl::TSpeedButton*>(c))
    b->Down = down;
  else if (auto* t = dynamic_cast<vcl::TToolButton*>(c))
    t->Down = down;
}

inline bool ButtonDown(vcl::TComponent* c) {
  if (auto* b = dynamic_cast<vcl::TSpeedButton*>(c)) return b->Down;
  if (auto* t = dynamic_cast<vcl::TToolButton*>(c)) return t->Down;
  return false;
}

inline void RunClickEvent(vcl::TComponent* c) {
  if (auto* control = dynamic_cast<vcl::TControl*>(c); control && control->OnClick) control->OnClick(nullptr);
}

inline void RunListEvent(vcl::TComboBox* box) {
  if (!box) return;
  if (box->OnChange)
    box->OnChange(nullptr);
  else if (box->OnSelect)
    box->OnSelect(nullptr);
}

}  // namespace kovren::namedcontrols
