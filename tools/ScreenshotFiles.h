// The screenshots of the Screens folder under the program folder, as the
// screenshot window lists and exports them. A screenshot is a JPEG named
// "YYMMDDhhmmss.jpg" (shell/Screenshot.h); other JPEG files are not listed.
//
// Threads: main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kovren {

inline constexpr size_t kScreenshotsListed = 100;

// The names of `listing` (file names in the order the folder search gave
// them) that are screenshot names: 16 characters, ".jpg" in any letter
// case, characters 1-6 and 7-12 each a number. Of more than 100 the last
// 100 are kept.
std::vector<std::string> ScreenshotNames(const std::vector<std::string>& listing);

// The list text of a screenshot name: "dd.mmm yy<tab>hh:nn:ss" of the time
// in its name ("05.Mar 17\t07:08:09"); none when a two-digit part is not a
// number or the date or time does not exist.
std::optional<std::string> ScreenshotItemText(const std::string& name);

// The file names of "*.jpg" in `folder` in name order (on the system the
// program comes from the folder search returns them so, and names of
// clock times sort oldest first); empty for a missing folder.
std::vector<std::string> ListJpegFiles(const std::string& folder);

// Copies the screenshots `names` of `folder` out: one to exactly
// `target`, several under their own names into the folder of `target`,
// replacing files there. The first failed copy stops the export.
struct ScreenshotExport {
  int copied = 0;
  bool failed = false;
  int error = 0;  // errno of the failed copy
};
ScreenshotExport ExportScreenshots(const std::string& folder, const std::vector<std::string>& names,
                                   const std::string& target);

}  // namespace kovren
