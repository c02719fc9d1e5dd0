// Writes the SDK's portrayal files: for each of the symbolizations "s52"
// and "aio" a PCT catalogue file (naming its PSC file in both the older
// <symbol_sets_path> and the newer <symbol_set><path> form, so every SDK
// level reads it) and a PSC symbol-set file (platform/navtor/Sdl.h) with the
// symbols the overlay draws and the S-52 colours of the DAY, DUSK and NIGHT
// palettes (the chart presentation's day bright, dusk and night tables).
//
//   <folder>/s52/s52.pct, s52.psc     portrayal/s52/path = s52/s52.pct
//   <folder>/aio/aio.pct, aio.psc     portrayal/aio/path = aio/aio.pct
#pragma once

#include <string>

#include "platform/util/Result.h"

namespace sdk::tools {

kovren::util::Result<void> WritePortrayalFiles(const std::string& folder);

}  // namespace sdk::tools
