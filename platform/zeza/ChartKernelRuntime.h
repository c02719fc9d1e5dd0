// The chart kernel's start in a program: what the kernel's libraries need
// before the first database, presentation or import is made. The main
// program runs it once on the main thread as the first step of its
// start-up initialisation; a failure there is fatal for the program, since
// no chart could be read or drawn.
#pragma once

#include "platform/util/Result.h"

namespace kovren::zeza {

// Initialises the libraries under the chart kernel: SQLite (the chart
// databases and the ISAM files) and GDAL's S-57 reader (chart import).
// Safe to call more than once and from any thread; later calls return the
// first call's result. The error names the library that failed.
util::Result<void> InitializeChartKernel();

}  // namespace kovren::zeza
