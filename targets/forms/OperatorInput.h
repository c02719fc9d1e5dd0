// The bridge watch counts the operator's work in the target windows: every
// mouse press on a window's controls and every key typed in it (the
// on-screen keyboard's keys included) is operator activity. What the
// program itself does to the controls (texts, checks, positions) is not.
//
// Threads: main thread only.
#pragma once

namespace kovren {

namespace vcl {
class TForm;
}  // namespace vcl

// Chains the activity note in front of the mouse-down events of `form` and
// of every control on it, and in front of the form's key preview. Called
// once the form's controls are made; handlers set before are kept.
void NoteActivityOnOperatorInput(vcl::TForm* form);

}  // namespace kovren
