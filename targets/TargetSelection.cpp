#include "targets/TargetSelection.h"

namespace kovren {

int32_t SelectedTargetIndex = -1;
int32_t AisPartnerIndex = -1;
int32_t AssociationShownIndex = -1;
int32_t PendingAckNumber = -1;

}  // namespace kovren
