// The target window's selection globals, shared by every part that opens
// the window: the record shown and the members of its association group.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <functional>

namespace kovren {

// Index into TargetTable of the record the target window shows (2000: the
// own ship's AIS data), -1 none. Callers set it before TArpaDlg::ShowTarget.
extern int32_t SelectedTargetIndex;
// The AIS target associated with the radar target shown, -1 none.
extern int32_t AisPartnerIndex;
// The member of an association group whose track tools are offered, -1 none.
extern int32_t AssociationShownIndex;
// The alarm number of an unacknowledged alarm of the AIS unit that the
// message pane acknowledges, -1 none.
extern int32_t PendingAckNumber;
// The AIS vessel the replay centres the chart on when it reaches it, -1
// none; and the local date-time (days) the replay is to start at, set by
// the ship database window for the replay window.
extern int32_t ReplayFocusMmsi;
extern double ReplayStartTime;
// The sequential message identifier of the next AIS text message, 0..3.
extern int SequentialMessageId;

// The target nearest to the screen point (x, y) of the main view, within
// `radius` pixels: a slot 0..1999 in use for which `drawn` holds; the lower
// slot of two at the same distance; -1 none.
int TargetAtScreenPoint(int x, int y, int radius, const std::function<bool(int slot)>& drawn);

}  // namespace kovren
