// The loader window's page buttons: a button along the bottom of its panel.
#pragma once

#include "platform/vcl/TButton.h"

namespace kovren {

inline vcl::TButton* AddButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, bool visible) {
  auto* b = new vcl::TButton(owner);
  b->Parent = parent;
  b->Align = vcl::alBottom;
  b->Caption = caption;
  b->Visible = visible;
  return b;
}

}  // namespace kovren
