// The manual update window's part in the language switch: its controls are
// named as the language table names them (section "FormMU"), and after the
// switch the window keeps the caption it was given as its base caption (the
// caption without a selection suffix).
//
// Threads: main thread only.
#pragma once

namespace kovren {

class TFormMU;

// Names each control by its field name; controls already named keep theirs.
void NameFormMUControls(TFormMU& window);
// The caption the switch set ("FormMU" key 1) becomes the base caption.
void TakeFormMUBaseCaption(TFormMU& window);

}  // namespace kovren
