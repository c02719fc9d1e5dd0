// What the past-track dialog needs of the main window: the delayed chart
// redraw, the tolerance edit on the 1 s tick and the recorder's options.
#include "mainwindow/PastTrack.h"
#include "mainwindow/TForm1.h"
#include "routes/forms/TTrackDlg.h"
#include "shell/SettingsBlock.h"

namespace kovren {

namespace {

// The cause a delayed redraw is requested with.
constexpr int kDelayedRedrawCause = 21;

}  // namespace

void TForm1::DelayChartRedraw(int seconds) { delayedRedrawSeconds = seconds; }

void TForm1::PastTrackDialogSecondTick() {
  if (delayedRedrawSeconds > 0 && --delayedRedrawSeconds == 0) RequestChartRedraw(kDelayedRedrawCause);
  if (TrackDlg && TrackDlg->Visible) TrackDlg->SecondTick();
}

void TForm1::ApplyTrackDialogOptions() {
  const TrackDialogBlock_typ b = SettingsBlock.trackDialog;
  PastTrackOptions& o = PastTrack.options;
  o.timeMarks = b.timeMarksShown != 0;
  o.secondaryVisible = b.secondaryVisible != 0;
  o.secondaryTimeMarks = b.secondaryTimeMarks != 0;
  o.secondaryLong = b.secondary12h != 0;
}

}  // namespace kovren
