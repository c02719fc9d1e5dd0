// The weather routing client's own settings file, SWRouting.ini in the
// program folder: the switch of the client, the exchange folder shared with
// the optimizer, the last values of the request page and the alarm limits
// of the result manager.
//
// One table of keys serves reading and writing. Reals are written with "."
// and read with "." or "," (a file written under one locale stays readable
// under another). A missing file reads as the defaults and is never created
// by saving; a value that does not read as its type gives its default.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <string_view>

namespace kovren {

struct SWRoutingSettings {
  bool enabled = false;
  std::string vorodoDir;  // read only: the configured exchange folder
  // Loading condition.
  double meanDraught = 9.29, trim = 0, displacement = 40594, lcg = -5.91, tpi = 58.4;
  bool useContainers = false;
  double numContainers = 0;  // written truncated to an integer
  // Optimizer settings: item indexes and up-down positions.
  int optimizeFor = 0;
  bool useMaxWaves = false;
  int maxWaves = 16;   // half metres, 0..40
  int speedMin = 160;  // tenths of a knot, 0..400
  int speedMax = 190;
  int accuracy = 2;    // "Low", "Normal", "High"
  int geoSpread = 1;   // "Narrow", "Normal", "Wide"
  // Costs.
  double fuelCosts = 0, dayCosts = 0, earlyCosts = 0, lateCosts = 0;
  // The result manager's values.
  int relativeDirectionMode = 0;
  double windLimitKn = 40, waveLimitM = 8;
};

// Reads the file (missing: every default). False when it does not exist.
bool LoadSWRoutingSettings(const std::string& path, SWRoutingSettings& settings);
// Writes every key but VorodoDir; nothing when the file does not exist
// (false then, and when a write fails).
bool SaveSWRoutingSettings(const std::string& path, const SWRoutingSettings& settings);

// A real typed by the operator or read from the file: "." and "," both
// serve as the decimal separator. False (value 0) when it does not convert.
bool ParseRoutingReal(std::string_view text, double& value);
// The general float-to-text form with the decimal separator of the
// platform's format settings (9.29 shows "9,29" under a comma separator).
std::string FormatRoutingReal(double value);

// The exchange folder, chosen once at start-up.
struct ExchangeFolderChoice {
  std::string folder;   // file-system path ending in '/'
  bool local = false;   // the program's own "Routing Vorodo Directory": demo cases on
};
// `vorodoDir` the configured folder (empty: none); `installedFolder` the
// exchange folder of an optimizer installed on this computer (empty: none;
// used only when it exists). Creates "Routing" and, when chosen, the local
// folder below the program folder; a configured folder is never created.
ExchangeFolderChoice ChooseExchangeFolder(const std::string& vorodoDir,
                                          const std::string& installedFolder);

}  // namespace kovren
