#include "mainwindow/DataCopy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

int DataFunctionOfItem(int index, int itemCount) {
  if (index < 0 || index >= itemCount) return kDataCopyIn;
  // The two file functions lead, Delete is last; what lies between sends
  // to a station.
  if (index <= kDataCopyIn) return index;
  if (index == itemCount - 1) return kDataDelete;
  return kDataToStation;
}

std::vector<std::string> DataFunctionItems(const DataFunctionTexts& texts, bool secondSet,
                                           std::string_view secondName, bool thirdSet, std::string_view thirdName) {
  std::vector<std::string> items = {texts.toFile, texts.fromFile};
  // A station's name counts when it sorts after a single blank (by bytes).
  const auto station = [](std::string_view name, const std::string& fallback) {
    return name > std::string_view(" ") ? "to " + std::string(name) : fallback;
  };
  if (secondSet) {
    items.push_back(station(secondName, texts.toSecond));
    if (thirdSet) items.push_back(station(thirdName, texts.toThird));
  }
  items.push_back(texts.deleteData);
  return items;
}

DataCopyChoice ChooseDataCopyOptions(int function, const DataCopyTools& t) {
  DataCopyChoice c;
  const bool all = function == kDataCopyIn || t.allChecked;
  c.kindEnabled[0] = all || t.routeHasWaypoints || t.routePickDown;
  c.kindEnabled[1] = all || t.trackDown;
  c.kindEnabled[2] = all || t.symbolDown;
  c.kindEnabled[3] = c.kindEnabled[2];
  c.shownEnabled = function != kDataCopyIn;
  c.oldFormatShown = function == kDataCopyIn;
  c.areaForced = function == kDataDelete;
  c.areaEnabled = function != kDataDelete;
  return c;
}

std::string CopyOutFileName(const std::string& chosen) {
  if (util::AnsiLowerCase(chosen).find(".zip") != std::string::npos) return chosen;
  return chosen + ".zip";
}

DataCopyArea AreaOfCorners(const GeoPoint& first, const GeoPoint& second) {
  const auto units = [](int32_t normalised) {
    return static_cast<int32_t>(std::lround(nrm2deg(normalised) * 600000.0));
  };
  DataCopyArea a;
  a.north = units(std::max(first.y, second.y));
  a.south = units(std::min(first.y, second.y));
  a.east = units(std::max(first.x, second.x));
  a.west = units(std::min(first.x, second.x));
  return a;
}

std::string DeadReckoningLogName(int year, int month, int day) {
  return util::Format("Log/DR%02d%02d%02d.txt", year - 2000, month, day);
}

const std::vector<LogButtonDef>& LogButtonTable() {
  static const std::vector<LogButtonDef> table = {
      {"btnLogLog", "log/log20min.txt", LogWriter::TwentyMinutes, 550, 400, 3, false},
      {"btnLogNoon", "log/logNoon.txt", LogWriter::Noon, 550, 400, 3, false},
      {"btnLogDetail", "log/logDetail.txt", LogWriter::Details, 550, 400, 5, false},
      {"btn12hENC", "log/ENCused.txt", LogWriter::EncUsage, 550, 400, 3, true},
      {"btnDRfix", "", LogWriter::None, 580, 400, 0, false},
  };
  return table;
}

std::string EtaLabelText(int mode, int offsetHours) {
  switch (mode) {
    case 1: return "ETA (UTC):";
    case 2: return offsetHours < 0 ? util::Format("ETA (%d):", offsetHours) : util::Format("ETA (+%d):", offsetHours);
    default: return "ETA:";
  }
}

HintPlace PlaceHintText(int hintX, int maxWidth, int textWidth, int sidePanelLeft, int sidePanelWidth,
                        int monitorWidth) {
  HintPlace p{hintX, maxWidth};
  if (hintX > sidePanelLeft) {
    p.x = sidePanelLeft;
    p.maxWidth = std::min(maxWidth, sidePanelWidth);
    return p;
  }
  if (hintX + textWidth > monitorWidth) p.maxWidth = monitorWidth - hintX - 4;
  return p;
}

}  // namespace kovren
