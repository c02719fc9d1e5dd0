// Writes overlay cells: S-57 cells that may hold the overlay's classes
// (aionin, aiotmp, aioprl) and attribute ENCAFF, from the description
// language of zeza's synthetic cell writer (platform/zeza/tools/
// S57CellWriter.h), e.g.
//
//   cell GB800001 scale=90000 agency=540
//   aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM="T 12/26" ENCAFF="GB5X01SW GB5X01NW"
//
// The program's extended S-57 catalogue (platform/s57) is set up first, so
// the overlay classes are written like any other class.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace sdk::tools {

kovren::util::Result<std::vector<std::string>> WriteOverlayCells(std::string_view description,
                                                                 const std::string& folder);

}  // namespace sdk::tools
