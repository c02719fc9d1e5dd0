// The S-57 object and attribute catalogue GDAL's S-57 reader and writer
// work with: GDAL's own catalogue plus the supplementary classes that
// suppliers deliver in S-57 cells, so cells carrying them are written and
// read like any other class:
// - the piracy incidents 58600 "pirinc" and the piracy information 58601
//   "pirinf" with their attributes 58600..58603 (the chart kernel's piracy
//   data set);
// - the information overlay's classes 21384 "aionin" (no-information
//   areas), 21385 "aiotmp" (temporary notices), 21386 "aioprl"
//   (preliminary notices) and their attribute 22284 ENCAFF (the ENC cells a
//   notice concerns; cell names separated by blanks, commas or semicolons).
//
// GDAL loads its catalogue once per process, at the first S-57 open, from
// the folder its "S57_CSV" option names; UseProgramS57Catalogue must run
// before it. Every reader and writer of cells calls it before it opens
// anything, so all classes are known whichever part of the process opens a
// cell first.
//
// Threads: any (the first call does the work, later calls wait for it).
#pragma once

#include <string>

#include "platform/util/Result.h"

namespace kovren::s57 {

// Writes the extended catalogue into a private folder of the process
// (removed at the exit of the process that made it) and points GDAL's
// "S57_CSV" option at it; gives the folder. Fails, with the reason on every
// call, when GDAL's catalogue files cannot be found or the folder cannot be
// written: GDAL then keeps its own catalogue and the supplementary classes
// are not read.
util::Result<std::string> UseProgramS57Catalogue();

}  // namespace kovren::s57
