// The daily import logs "Log\S63Import yymmdd.log" of the program folder:
// which days have one.
#pragma once

#include <string>
#include <vector>

namespace kovren {

struct ImportLogDay {
  double Date = 0;  // the day (date-time, no time part)
  std::string Path;
};

// The logs of the folder, in name order: names of at least 20 characters
// whose characters 11 to 16 are "yymmdd" of a real date (year 2000 + yy),
// non-empty files only. A name that fails is left out alone.
std::vector<ImportLogDay> ListImportLogs(const std::string& logFolder);

// The log file of a day in that folder.
std::string ImportLogPath(const std::string& logFolder, double date);

}  // namespace kovren
