// The setup backup: at every close Setup writes the station's settings as
// a zip archive "B-setup-<system number>.bsz" to the root of the service
// medium, the first drive among C: to G: whose root holds "brumf.qsy" (a
// read-only marker or a read-only volume makes no backup). The button
// "Restore saved default values" brings a chosen backup back: only the
// names the backup writes (the item list's names, bare, without folders)
// are taken from the archive, never dta4.res or the monitor's type file;
// the colour files go to Color\ when all four came, else into the program
// folder with the rest; then the settings are read again. A member that
// would unpack to more than a setup backup can hold (64 MiB a file, 256 MiB
// a restore) is left out with a record naming it.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovren::setup {

// The drive root a letter stands for (platform/win's drive list); tests
// give their own.
using DriveRootLookup = std::function<std::optional<std::string>(char letter)>;

// The root folder of the service medium; none when no drive C: to G:
// holds the marker.
std::optional<std::string> FindServiceMedium(const DriveRootLookup& rootOf);
// False when the marker file or the volume is read-only.
bool ServiceMediumWritable(const std::string& root);

// The files of the backup in the item list's order: the four resource
// files, the folder's *.ini files, the extra programs that exist, the
// colour files of Color\ (folder: the program folder).
std::vector<std::string> BackupItems(const std::string& programFolder);
// Whether a bare name is one the backup writes (letters without regard to
// case).
bool IsBackupItemName(const std::string& name);

// The archive's file name for the kernel's system number.
std::string BackupFileName(const std::string& systemNumber);

// Writes the backup when a writable service medium is present; the path
// written, or none (no medium, read-only, zip failure: no message).
std::optional<std::string> WriteSetupBackup(const std::string& programFolder, const std::string& systemNumber,
                                            const DriveRootLookup& rootOf);

// The kernel's system number: registry "SystemID" of the kernel's Enum key
// from its first decimal digit on (empty when it has none).
std::string ChartKernelSystemNumber();

// Moves the entries of `source` matching `pattern` to `dest` ("0": only
// deletes them); an entry is deleted from `source` even when its copy
// fails.
void MoveFiles(const std::string& source, const std::string& pattern, const std::string& dest);

// Steps 4 to 8 of a restore from `archive` (the reloading is the caller's):
// the work folder Temp is emptied, the listed members are unpacked into it,
// the files that are never restored are dropped, and the rest is moved.
// Returns the names restored, for the record.
std::vector<std::string> RestoreSetupBackup(const std::string& archive, const std::string& programFolder);

// The restore button: the open dialog, the extension check, the restore and
// the reading of both settings files (through `reload`).
void RestoreSavedDefaults(const std::function<void()>& reload);

}  // namespace kovren::setup
