// The links to outside programs in morvo3: the RuvOvaruro route planning
// link, the chart synchronizer link and the VDR screen sender link, made
// once the forms exist and connected to the main window.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallOutsideLinks();
// Opens the window of chart maintenance task 1-5 (the synchronizer link's
// grant); false when it did not open.
bool OpenChartTask(int task);
// At the end of the program: the synchronizer is told to let it go.
void ShutdownOutsideLinks();

}  // namespace kovren
