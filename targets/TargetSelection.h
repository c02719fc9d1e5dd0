// The target window's selection globals, shared by every part that opens
// the window: the record shown and the members of its association group.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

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

}  // namespace kovren
