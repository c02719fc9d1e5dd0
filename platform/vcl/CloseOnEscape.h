// Esc closes a window as its close box does: for the tool windows that have
// no button of their own to leave them, since a bridge station runs without
// a window manager that would give them a close box. The form sees the key
// before its controls (KeyPreview); `allowed`, when given, says whether Esc
// closes now (a page with its own Cancel keeps the key). The form's
// OnClose still decides (a window may refuse while it works).
//
// Threads: GUI thread.
#pragma once

#include <functional>
#include <utility>

#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"

namespace kovren::vcl {

inline void CloseOnEscape(TForm* form, std::function<bool()> allowed = nullptr) {
  form->KeyPreview = true;
  form->OnKeyDown = [form, allowed = std::move(allowed)](TObject*, WORD& key, TShiftState shift) {
    if (key != VK_ESCAPE || !shift.Empty() || (allowed && !allowed())) return;
    key = 0;
    form->Close();
  };
}

}  // namespace kovren::vcl
