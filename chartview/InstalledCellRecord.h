// The installed-cell record: the value of the installed-cell maps (the
// chart media's installed cells, the main view's installed overlay cells),
// keyed by cell name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kovren {

struct InstalledCellRecord {
  std::string CellName;
  std::string UpdateText;  // "000" when read from a contents file
  int32_t Edition = -1;
  int32_t Update = -1;
  int32_t BaseEdition = -1;
  int32_t BaseUpdate = -1;
  int32_t Reserved = 0;
  double IssueDate = 1.0;
  double UpdateApplicationDate = 1.0;
  bool Flag = false;
};

using InstalledCellMap = std::map<std::string, InstalledCellRecord>;

}  // namespace kovren
