// The program's drive letters. The program names media as Windows does, by
// drive letter: C: is the program's own file system, whose root folder is
// the program folder (the same place "\x" and "C:\x" name everywhere else
// in the program, see util::ProgramPath); D: to Z: are the removable
// volumes mounted in the process's mount table, lettered in mount order. A
// volume keeps its letter while it is mounted; a new volume takes the
// lowest free letter, as Windows letters an inserted stick.
//
// Removable volumes are the mounts whose mount point lies below one of the
// media folders: Platform.ini (program folder) [Drives] MediaFolders, a
// ';'-separated list of absolute folders, by default
// "/media;/run/media;/mnt". A mount on a media folder itself is not a
// volume (it holds the volumes).
//
// Any thread; the letters are kept process-wide under one lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::win {

// "A" plus the index of the lowest set bit among bits 0..25 of a volume's
// unit mask (bit 0 A:, bit 2 C:, ...); one past "Z" ('[') when none of
// those bits is set.
char DriveLetterFromMask(uint32_t unitMask);
// The unit mask of one drive letter ('A'..'Z', either case); 0 for any
// other character.
uint32_t UnitMaskOfLetter(char letter);

// One line of a mount table in the kernel's mountinfo form: the mount's id,
// its mount point (octal escapes such as "\040" decoded) and its file
// system type.
struct MountEntry {
  int id = 0;
  std::string mountPoint;
  std::string fsType;
};
// The mounts of a mountinfo text in its order (the order they were
// mounted). Lines that do not have the form are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The media folders in force (see above), without trailing '/'.
std::vector<std::string> MediaFolders();

// A drive: its letter and the folder its root stands for.
struct Drive {
  char letter = 0;
  std::string root;
  int mountId = 0;  // the mount of a removable volume; 0 for C:
  bool operator==(const Drive&) const = default;
};

// Reads the process's mount table (/proc/self/mountinfo) and brings the
// letters up to date: C: first, then the removable volumes by letter.
std::vector<Drive> DriveList();
// The same from a mountinfo text (tests and the mount watcher, which has
// read the table already).
std::vector<Drive> DriveListFromMountInfo(std::string_view mountInfo);

// The folder a drive's root stands for; none for a letter without a drive.
std::optional<std::string> DriveRoot(char letter);

// A drive path ("F:\Charts", "f:/Charts", "F:") as a file-system path below
// that drive's root; none when the text has no drive part or the drive is
// not there.
std::optional<std::string> DrivePath(std::string_view windowsPath);

// The letter of a path's drive part ("E:\x" -> 'E'), upper case; 0 when
// the text does not start with a letter and a colon.
char DrivePartOf(std::string_view path);

// The drive whose root holds `path` (a file-system path), among the drives
// of this run including volumes removed since (with the letter they had),
// the deepest root winning; none when no drive holds it. C: holds the paths below the
// program folder.
std::optional<Drive> DriveOfPath(std::string_view path);

}  // namespace kovren::win
