// The loader window's page controls: a button along the bottom of its
// panel, or in a row of buttons; the heights hold the window's 20-pixel
// font whole.
#pragma once

#include "platform/vcl/TButton.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

inline constexpr int kLoaderButtonHeight = 32;
inline constexpr int kLoaderLineHeight = 28;
// A row of buttons: its height and the width of one button.
inline constexpr int kLoaderRowHeight = kLoaderButtonHeight + 6;
inline constexpr int kLoaderRowButtonWidth = 190;

inline vcl::TButton* AddButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, bool visible) {
  auto* b = new vcl::TButton(owner);
  b->Parent = parent;
  b->Align = vcl::alBottom;
  b->Height = kLoaderButtonHeight;
  b->Caption = caption;
  b->Visible = visible;
  return b;
}

// A button of a row at `left`.
inline vcl::TButton* AddRowButton(vcl::TComponent* owner, vcl::TPanel* row, const char* caption, int left,
                                  bool visible, int width = kLoaderRowButtonWidth) {
  auto* b = new vcl::TButton(owner);
  b->Parent = row;
  b->SetBounds(left, 3, width, kLoaderButtonHeight);
  b->Caption = caption;
  b->Visible = visible;
  return b;
}

}  // namespace kovren
