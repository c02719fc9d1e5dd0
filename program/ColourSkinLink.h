// The links of the INT-1 dictionary and the skinned instrument windows to
// the main window: where the dictionary goes when shown, and the palette
// mode the skins follow.
#pragma once

namespace kovren {

// Fills the INT-1 dictionary's hooks and the skin windows' link; called
// once the forms exist.
void InstallColourSkinHooks();

}  // namespace kovren
