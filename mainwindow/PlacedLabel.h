// A caption placed on a panel or page of the main window's forms: the one
// label-making helper of the window's panels, tabs and pages.
#pragma once

#include "platform/vcl/TLabel.h"
#include "platform/vcl/TWinControl.h"

namespace kovren {

inline vcl::TLabel* PlaceLabel(vcl::TComponent* owner, vcl::TWinControl* parent, int left, int top,
                               const char* caption = "") {
  auto* label = new vcl::TLabel(owner);
  label->Parent = parent;
  label->Left = left;
  label->Top = top;
  if (caption && *caption) label->Caption = caption;
  return label;
}

}  // namespace kovren
