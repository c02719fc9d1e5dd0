// The shell's known folders and file dates as Windows programs see them.
//
// The program-files folder and the common application-data folder are
// where other programs of the bridge workstation are installed and keep
// their shared data. Platform.ini in the program folder names them:
//   [Folders] ProgramFiles=<folder>     (default /opt)
//             CommonAppData=<folder>    (default /var/lib)
// Windows paths below them ("%s\NAVTOR\bin\x.exe") map with
// util::ToPosixSeparators.
//
// File dates are local time with the two-second resolution of the Windows
// file-system date (FileSetDate/FileAge): a date set is truncated to an
// even second, a date read likewise.
//
// Threads: any.
#pragma once

#include <string>

#include "platform/util/DateTime.h"

namespace kovren::win {

inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;

// The folder for `csidl` without a trailing '/'; false (out empty) for a
// folder this layer does not know.
bool SHGetFolderPath(int csidl, std::string& out);

// The file's modification date as local TDateTime; false when the file is
// missing.
bool FileDateLocal(const std::string& path, util::TDateTime& out);
// Sets the file's modification date (local time); false when it cannot.
bool SetFileDateLocal(const std::string& path, util::TDateTime local);

}  // namespace kovren::win
