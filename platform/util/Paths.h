// The program folder and the mapping of the program's Windows-style paths
// (".\dta4.res", "\Screens\x.jpg", "Log\") onto it. Chart media use
// upper-case names, so existing files and folders are found without regard
// to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovren::util {

// The program folder, without a trailing '/': the environment variable
// MORVO_FOLDER when set, else the folder of the running executable (as on
// Windows, where every settings file sits beside the program).
std::string ProgramFolder();

// Points the program folder elsewhere (tests, and Setup, whose folder is the
// current folder at its start). Empty goes back to the default.
void SetProgramFolder(std::string folder);

// Turns a Windows path into a POSIX one: '\' becomes '/', a drive prefix
// ("C:") is dropped. Nothing else changes.
std::string ToPosixSeparators(std::string_view path);

// File names inside the program are Windows-1252 text like all its text;
// the file system's names are UTF-8. These convert at that boundary (ASCII
// names are the same in both).
std::string NativeFromAnsi(std::string_view ansiPath);
std::string AnsiFromNative(std::string_view nativePath);

// A path of the program: relative paths (".\x", "x", "Log\") and paths from
// the root ("\Screens\x.jpg") lie under the program folder; an absolute
// POSIX path ("/tmp/x") stays as it is. The relative part is program text
// (Windows-1252) and is converted to the file system's UTF-8; an absolute
// path is taken as a file-system path already. The result is a file-system
// path. Existing components are matched without regard to case (see
// ResolvePathNoCase). A trailing separator is kept.
std::string ProgramPath(std::string_view windowsPath);

// For each component of `path` that does not exist as spelt but exists with
// other letter case in its folder, uses the existing spelling (the first in
// name order when several match). Components after the first that is found
// in no spelling are kept as given, so the result also names files about to
// be created.
std::string ResolvePathNoCase(std::string_view path);

// The existing file or folder matching `path` without regard to case.
std::optional<std::string> FindPathNoCase(std::string_view path);

// Joins a folder and a name that came from outside (a received file name,
// an entry of an archive or a listing): refuses names that are empty,
// absolute, or hold a ".." component, so the result cannot leave `folder`.
std::optional<std::string> SafeJoin(std::string_view folder, std::string_view untrustedName);

// "Log/x.txt" -> "Log"; "x" -> "".
std::string ParentFolder(std::string_view path);
// "Log/x.txt" -> "x.txt".
std::string FileNameOf(std::string_view path);
// Extension with its dot, "" when none: "a/b.RTZ" -> ".RTZ".
std::string ExtensionOf(std::string_view path);

// Creates the folder and its parents; true when it exists afterwards.
bool ForceFolders(const std::string& path);

}  // namespace kovren::util
