// The piracy window in morvo3: its hooks filled from the main view and the
// chart manager (the view's piracy filter, the incidents of a pick, the
// data set's note, the highlight, the redraws and the window's placement),
// and the chart click that opens it on the incidents near the clicked
// point. The program calls InstallPiracyFormsHooks once the forms and the
// main window exist, after InstallTargetFormsHooks (a click on a target
// goes to the target window first).
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallPiracyFormsHooks();

// The supplementary data list's switch of the piracy data set: on shows the
// window in its compact layout, off hides it.
void PiracyDataSetSwitched(bool on);

// The main view's piracy period and type switches written into the view
// (the window keeps them in its filter; the view draws by them).
void ApplyPiracyFilterToMainView();

}  // namespace kovren
