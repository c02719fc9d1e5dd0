// The update files of a base cell, checked one after another before GDAL's
// S-57 reader is given them (S57Import.cpp): GDAL's own application stops
// without a word at a file it cannot open and applies the records of a
// damaged one up to the damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/zeza/S57Import.h"

namespace kovren::zeza::detail {

// One update file that follows the ones before it.
struct CheckedUpdate {
  std::string name;  // "US4MD81M.001"
  uint16_t number = 0;
  std::string edition, issueDate;  // its DSID EDTN and ISDT, blanks trimmed
  std::string bytes;               // the whole file
};

struct S57UpdatePlan {
  // Read failure of the base cell itself (only looked at when update files
  // lie beside it); the plan is empty then.
  std::string error;
  // Files NAME.001 to NAME.999 beside the base cell (any case).
  bool hasUpdateFiles = false;
  std::string baseName;   // the base cell's file name
  std::string baseBytes;  // the whole base cell, when there are update files
  // The base cell's DSID, when it reads as ISO 8211 (else the edition is
  // not checked and the sequence starts at update 1).
  bool baseKnown = false;
  std::string baseEdition, baseIssueDate;
  uint16_t baseUpdate = 0;
  std::vector<CheckedUpdate> updates;  // in order, each following the one before
  std::optional<S57UpdateRefusal> refused;
};

// Lists and checks the update files beside `basePath` (a real path or one
// under /vsimem/, read through GDAL's file layer).
S57UpdatePlan PlanS57Updates(const std::string& basePath);

}  // namespace kovren::zeza::detail
