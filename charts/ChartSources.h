// What kind of chart source a folder holds: the kind tests of the
// exchange-set layouts and the order in which the chart loader applies
// them (the first test that holds decides).
//
// Names on chart media are matched without regard to letter case, since
// media are written on systems that ignore it.
//
// Threads: any (file-system reads only).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kovren {

enum class ChartSourceKind {
  None,
  NavtorSencStick,     // NAVTOR loading mode only
  NavtorSencDatabase,  // NAVTOR loading mode only
  Aio,
  NavStick,
  Nautisk,
  ChartCo,
  S63MediaListing,
  S63,
  S57,
  Cm93Database,
};

const char* ChartSourceKindName(ChartSourceKind kind);

// The folder's entry of that name in any letter case; empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name);
// The same for a relative path of several components ("INFO/NAVTOR/x").
std::string FindPathNoCase(const std::string& folder, const std::string& relative);

// The kind tests (each on the folder as chosen).
bool IsS63ExchangeSet(const std::string& folder);      // SERIAL.ENC + CATALOG.031
bool IsAIOExchangeSet(const std::string& folder);      // SERIAL.AIO + CATALOG.031, or AIO cells
bool IsNavStickExchangeSet(const std::string& folder);
bool IsNautiskExchangeSet(const std::string& folder);
bool IsChartCoExchangeSet(const std::string& folder);
bool HasMediaListing(const std::string& folder);       // MEDIA.TXT
// Any S-57 data: CATALOG.031 in the folder or ENC_ROOT, else at most 51
// entries of ENC_ROOT (or the folder) scanned for cell files (8.3 names
// whose extension is a number), none of them encrypted or an AIO cell.
bool FindExchangeSetCatalogue(const std::string& folder);

// The fixed sub-folder of the ChartCo layout.
inline constexpr const char* kChartCoFolder = "INFO/CHARTCO";
// Entries scanned for S-57 cells without a catalogue.
inline constexpr int kCellScanLimit = 51;
// Directory entries one folder down searched for a CM93v3 database medium,
// "." and ".." counted among them.
inline constexpr int kDatabaseSearchEntries = 5;

struct ChartSourceContext {
  bool navtorReady = false;  // NAVTOR loading mode with its manager ready
  std::function<bool(const std::string&)> isSencNavStick;
  std::function<bool(const std::string&)> isSencDatabase;
  // Whether a folder holds a CM93v3 database medium.
  std::function<bool(const std::string&)> isDatabaseMedium;
};

// The kind of source in `folder`, tested in the chart loader's order; for
// Cm93Database `databaseFolder` gets the folder holding the medium (the
// folder itself or one of the first entries below it).
ChartSourceKind ClassifyChartSource(const std::string& folder, const ChartSourceContext& context,
                                    std::string* databaseFolder = nullptr);

}  // namespace kovren
