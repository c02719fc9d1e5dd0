// Building a form's controls in code: a control owned by the form, placed
// on its parent at given bounds, and a label with its caption at a point.
//
// Threads: main thread only (like every control).
#pragma once

#include "platform/vcl/TControl.h"
#include "platform/vcl/TLabel.h"

namespace kovren::vcl {

template <typename T>
T* NewChild(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* c = new T(owner);
  c->Parent = parent;
  c->SetBounds(left, top, width, height);
  return c;
}

inline TLabel* NewCaptionLabel(TComponent* owner, TWinControl* parent, const char* caption, int left, int top) {
  auto* l = new TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->Left = left;
  l->Top = top;
  return l;
}

}  // namespace kovren::vcl
