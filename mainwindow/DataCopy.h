// The rules of the Data and Log pages of the main window's tool pages,
// apart from their controls: which copy function an item of the function
// group means, which data kinds and selections the page offers, the file
// names the pages use, the area drawn on the chart for a limited copy, and
// the typed numbers of the small numeric edits.
//
// Threads: main thread only (pure functions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "tools/ReplayFile.h"

namespace kovren {

// The copy functions of the Data page.
enum DataFunction : int {
  kDataCopyOut = 0,     // to a file
  kDataCopyIn = 1,      // from a file
  kDataToStation = 2,   // to the second or third station
  kDataDelete = 3,
};

// The function of item `index` of a group of `itemCount` items: the group
// always starts with "to file" and "from file" and ends with "Delete"; the
// stations between are there only when their addresses are set (3, 4 or 5
// items). An index outside the group gives copy in.
int DataFunctionOfItem(int index, int itemCount);

// The items of the function group: "to file", "from file" (the language's
// texts for them), one item per station whose address is set (the second
// station first; the third only with the second), "to <name>" or the
// language's text when the name is blank, and "Delete" last.
struct DataFunctionTexts {
  std::string toFile = "to file", fromFile = "from file", toSecond = "to 1", toThird = "to 2",
              deleteData = "Delete";
};
std::vector<std::string> DataFunctionItems(const DataFunctionTexts& texts, bool secondSet,
                                           std::string_view secondName, bool thirdSet, std::string_view thirdName);

// What the Data page offers for a function and the state of the tools.
struct DataCopyChoice {
  bool kindEnabled[4] = {};  // routes, tracks, symbols, lines and areas
  bool shownEnabled = false;   // "Display selection" (and the start date shown)
  bool oldFormatShown = false;
  bool areaEnabled = false;    // "Limited area" can be changed
  bool areaForced = false;     // "Limited area" is checked (Delete)
};
struct DataCopyTools {
  bool allChecked = false;          // "All"
  bool routeHasWaypoints = false;   // the active route
  bool routePickDown = false;       // the route selection button
  bool trackDown = false;
  bool symbolDown = false;
};
DataCopyChoice ChooseDataCopyOptions(int function, const DataCopyTools& tools);

// The name a save dialog's answer is stored under: ".zip" appended unless
// the name holds ".zip" anywhere (any case).
std::string CopyOutFileName(const std::string& chosen);

// The area drawn on the chart for a limited copy, in 1/600000 degree.
struct DataCopyArea {
  int32_t north = 0, south = 0, east = 0, west = 0;
  friend bool operator==(const DataCopyArea&, const DataCopyArea&) = default;
};
// The area of two corners (normalised coordinates), clicked in any order.
DataCopyArea AreaOfCorners(const GeoPoint& first, const GeoPoint& second);

// What a copy asks of the user data copy routine.
struct UserDataCopyRequest {
  bool confirmOnce = false;    // a delete asks its confirmation once
  bool deleteData = false;
  bool writeOut = false;
  bool displaySelectionOnly = false;
  bool toFile = false;
  bool limitedArea = false;
  bool tracks = false, routes = false, symbols = false, linesAndAreas = false;
  std::string path;            // the copy file (empty for Delete)
  DataCopyArea area;           // with limitedArea
  double fromDate = 0;         // objects since this date (the page's start date)
  bool oldFormat = false;
};

// The Log page's files below the program folder for a date (year with
// century): the replay file "Replay/yymmdd.rpl" (tools/ReplayFile.h) and
// the dead-reckoning log "Log/DRyymmdd.txt".
std::string DeadReckoningLogName(int year, int month, int day);

// The Log page's text logs: the file below the program folder, the writer
// that makes it, and how the text window shows it.
enum class LogWriter { None, TwentyMinutes, Noon, Details, EncUsage };
struct LogButtonDef {
  const char* button;
  const char* file;  // empty: the dead-reckoning log of the chosen date
  LogWriter writer;
  int width, height;
  int headerLines;
  bool encSnapshot;
};
const std::vector<LogButtonDef>& LogButtonTable();

// The text window request of a log or data info file.
struct TextFileRequest {
  std::string path;
  int width = 0, height = 0;
  bool readOnly = true;
  int headerLines = 0;
  bool encSnapshot = false;
  bool routeReport = false;
};

// The route panel's ETA label for the ETA list's time mode (0 local, 1 UTC,
// 2 with the ETA time offset in hours).
std::string EtaLabelText(int mode, int offsetHours);

// Where a hint shows: its x and greatest width. Right of the side panel's
// left edge it starts there and is at most the side panel's width; else
// a hint of `textWidth` that would run past the monitor's right edge is
// wrapped 4 pixels short of it.
struct HintPlace {
  int x = 0;
  int maxWidth = 0;
};
HintPlace PlaceHintText(int hintX, int maxWidth, int textWidth, int sidePanelLeft, int sidePanelWidth,
                        int monitorWidth);

}  // namespace kovren
