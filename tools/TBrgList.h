// TBrgList: the bearing list.
// So far the list's table and its files: the program entry creates the one
// instance, in the order of the program's forms, before the settings are
// read; the start-up loads the list from "\Log\bearings.csv" and every
// settings save writes it back. The window's controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"
#include "tools/BearingFiles.h"

namespace kovren {

class TBrgList : public vcl::TForm {
 public:
  explicit TBrgList(vcl::TComponent* Owner);

  int32_t NextId = 0;
  int32_t SelectedIndex = -1;
  int32_t ReAnchorIndex = -1;

  // Empties the list and reads it back: at start-up from the program
  // folder's "\Log\bearings.csv" (a missing or unreadable file leaves the
  // list empty); otherwise Import from `path`, whose first line must be
  // the header (else the message box says so and the list stays empty).
  // Rows that cannot be read are skipped and named in the debug output.
  // Returns the number of lines read.
  int LoadBearings(bool atStartUp, const std::string& path = {});
  // Writes the CSV file: all lines to "\Log\bearings.csv" (the settings
  // save), or the selected lines to `path` (Export). A refused write names
  // the path and cause in the debug output and leaves the list as it is.
  bool SaveCsv(bool all, const std::string& path = {});
  // Writes the listing of the selected lines; nothing when the list is empty.
  bool WriteListing(const std::string& path);
};

// The one instance, set by Application->CreateForm; null before.
extern TBrgList* BrgList;

// The default list file in the program folder.
std::string BearingListPath();

}  // namespace kovren
