/*
 * Defines the single hook table shared by the user-object windows.
 */
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

// Hooks start empty; calling an unset one throws std::bad_function_call.
UserObjectFormsHooks UserObjectFormsLink;

}  // namespace kovren
