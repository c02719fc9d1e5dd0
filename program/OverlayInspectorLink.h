// The overlay inspector's links to the main window and the chart: a
// chart click on a notice, the supplementary dialog's "AIO" entry, the
// picture after a presentation switch, and "Query Chart".
#pragma once

namespace kovren {

// Fills the main window's, the inspector's and the supplementary dialog's
// hooks; after the forms exist.
void InstallOverlayInspectorHooks();

}  // namespace kovren
