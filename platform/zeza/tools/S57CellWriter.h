// Writes synthetic S-57 cells (a base cell and its updates) from a compact
// text description, with GDAL's S-57 writer. Used by the tests and the demo
// to make chart data; nothing it writes is kept in the source tree.
//
// Description, one statement a line ('#' starts a comment):
//
//   cell <NAME> [scale=N] [edition=N] [issue=CCYYMMDD] [agency=N] [usage=N]
//        [comment="text"]
//       The base cell <NAME>.000 (a name of 1 to 8 characters). Defaults:
//       scale 22000, edition 1, issue 20240101, agency 550, usage 5.
//   <ACRONYM> point lon,lat [attributes]
//   <ACRONYM> line lon,lat lon,lat ... [attributes]
//   <ACRONYM> area lon,lat ... [| lon,lat ... (a hole)] [attributes]
//   <ACRONYM> soundings lon,lat,depth ... [attributes]
//       An object of class <ACRONYM> (an S-57 class: LNDARE, DEPARE,
//       DEPCNT, SOUNDG, WRECKS, UWTROC, BOYLAT, LIGHTS, RESARE, ...) at
//       positions in degrees; an area ring is closed by the writer.
//       Attributes are ACRONYM=value, lists comma-separated (COLOUR=1,3),
//       texts with blanks in double quotes (OBJNAM="Holm light"). Two
//       words are not attributes: id=N gives the object's feature id (FIDN;
//       default: the next after the largest used), slaves=N,M makes the
//       objects with those ids its slaves (master-slave relation).
//   update <N> [issue=CCYYMMDD]
//       The statements after it go into the update file <NAME>.00N
//       (N = 1, 2, ... in order): objects are inserted;
//   delete <id>
//       (in an update) deletes the object of that feature id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza::tools {

// Writes the cell and its updates into `folder` (which must exist) and
// returns the paths written, the base cell first. Errors name the line of
// the description and what is wrong with it, or the file that could not be
// written.
util::Result<std::vector<std::string>> WriteS57Cells(std::string_view description,
                                                     const std::string& folder);

}  // namespace kovren::zeza::tools
