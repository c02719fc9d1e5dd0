// The display model table of the monitor file: the bridge displays' family
// codes with their resolution factors, screen size and aspect ratio, and
// the model codes with their lowest backlight level.
//
// Threads: any; constant data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovren::profileconv {

// The model lines of the monitor file for a type designation: ResFact,
// ResFactMap where the family has one, ScreenSize (one decimal, comma as
// separator), AspectX, AspectY and BackMin where a model code of the
// family occurs in the type. A type whose first four characters hold no
// family code gets "ResFact=84" and the default's BackMin when its model
// code occurs.
std::vector<std::string> DisplayModelLines(std::string_view type);

}  // namespace kovren::profileconv
