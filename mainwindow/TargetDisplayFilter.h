// Which targets are drawn and listed, and the cautions that tell the
// operator that sleeping AIS targets are hidden by range.
//
// Threads: main thread only.
#pragma once

namespace kovren {

// Whether target slot `index` (0..2000) is drawn and listed: a used slot
// on the screen (the horizontal test skipped with `skipHorizontal`); a
// target in CPA alarm always; aids to navigation, SART devices and SAR
// aircraft only when their display settings allow; a sleeping AIS target
// only within the sleeping-target range (class B also within the class B
// range when class B is limited); a position target not in the standard
// display category (`displayCategory` 1); an associated target as the
// target connector decides.
bool IsTargetShown(int index, bool skipHorizontal, int displayCategory);

// Caution 1028 while sleeping AIS targets beyond a range are hidden, and
// caution 1029 while class B targets beyond the class B range are hidden;
// cleared when there is no limit. Nothing without the alert manager.
void ReportSleepingTargetsHidden();
void ReportClassBHidden();

}  // namespace kovren
