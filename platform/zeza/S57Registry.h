// The S-57 object and attribute catalogue GDAL's S-57 reader and writer
// work with: GDAL's own catalogue plus the program's supplementary classes
// that chart suppliers deliver in S-57 cells (the piracy incidents 58600
// "pirinc" and the piracy information 58601 "pirinf" with their
// attributes 58600..58603), so cells carrying them are written and read
// like any other class.
//
// GDAL loads its catalogue once, at the first S-57 open of the process;
// UseProgramS57Catalogue must run before it. The reader and the cell
// writer call it before they open anything.
//
// Threads: any (the first call does the work, later calls wait for it).
#pragma once

#include <string>

namespace kovren::zeza {

// Writes the extended catalogue into a private folder of the process
// (removed at exit) and points GDAL's "S57_CSV" option at it. A catalogue
// the option names already (another extension, such as the overlay SDK's)
// is the base, so both extensions hold. When GDAL's
// catalogue files cannot be found or the folder cannot be written, GDAL
// keeps its own catalogue and the supplementary classes are not read; the
// reason is returned by every call (empty on success).
const std::string& UseProgramS57Catalogue();

}  // namespace kovren::zeza
