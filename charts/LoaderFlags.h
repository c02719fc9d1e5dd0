// Process-wide switches of chart loading.
//
// LoaderBusy: a loading thread runs. StopRequested: the operator asked the
// running thread to stop; a thread clears it when it starts. Each is
// written by one side and polled by the other, so a single atomic byte is
// enough. NavtorLoadingMode: the chart loader program's NAVTOR loading
// switch (Pelagrin.ini [Setup] use_navtor_sdk); the main program never
// sets it.
#pragma once

#include <atomic>

namespace kovren {

extern std::atomic<bool> LoaderBusy;
extern std::atomic<bool> StopRequested;
extern std::atomic<bool> NavtorLoadingMode;

}  // namespace kovren
