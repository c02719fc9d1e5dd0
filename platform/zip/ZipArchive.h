// Zip archives: the pack and unpack commands the program gave its archive
// library (a backup stream packed as "morvov.dat", a route packed as
// "route.rtz"; "*.rtz" or one named member unpacked into a folder).
//
// Unpacking treats the archive as outside input. Members are placed flat in
// the target folder under their base name; a selected member whose name is
// absolute ("/x", "\x", "C:x"), holds a ".." component or is a symbolic
// link makes the whole call fail before anything is written, as does one
// larger than the size cap, an encrypted one, or one stored with a method
// other than "stored" and "deflated". Every member's CRC is checked; the
// members are written to temporary files and renamed into place only when
// all of them came out whole, so a failed call leaves no partial file.
//
// Names inside archives are the program's 8-bit text, stored and compared
// as bytes (pattern matching folds ASCII letters, as Windows file names do).
// Paths are POSIX paths. Any thread; calls share no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::zip {

// Result codes: 0 success, else what failed (callers show the number).
enum ZipError : int {
  ZipOk = 0,
  ZipNoSource = 1,       // a file to pack cannot be read
  ZipCannotWrite = 2,    // the archive, the target folder or an extracted
                         // file cannot be written
  ZipNotAnArchive = 3,   // missing, not a zip archive, or damaged
  ZipUnsafeMember = 4,   // a member would leave the target folder
  ZipTooLarge = 5,       // a member (or all of them) over the size cap
  ZipCrcError = 6,       // a member's data does not match its CRC
  ZipUnsupported = 7,    // encrypted, or an unknown compression method
  ZipBadArgument = 8,    // nothing to pack, an empty name, a level outside 0..9
};

struct ZipStatus {
  int code = ZipOk;
  std::string message;  // empty on success; else names the archive/member
  bool ok() const { return code == ZipOk; }
};

struct ZipItem {
  std::string path;  // the file to pack
  std::string name;  // its name in the archive; empty: the file's own name
};

// Default cap on one extracted member, and on all members of one call
// together (bytes). Large enough for a backup of years of track points
// (38 bytes each), small enough that a hostile archive cannot fill a disk.
inline constexpr uint64_t kDefaultMaxMemberBytes = 1ull << 30;
inline constexpr uint64_t kDefaultMaxTotalBytes = 4ull << 30;

struct UnzipLimits {
  uint64_t maxMemberBytes = kDefaultMaxMemberBytes;
  uint64_t maxTotalBytes = kDefaultMaxTotalBytes;
};

struct ZipMember {
  std::string name;  // as stored
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  uint32_t crc = 0;
  bool isFolder = false;
  bool isLink = false;
  bool isEncrypted = false;
};

// Packs the files into a new archive at `archivePath`, deflated at `level`
// (0 stores; the original asked for 6). The archive is written under a
// temporary name and renamed into place: an existing archive is replaced
// whole, and kept as it was when packing fails.
ZipStatus ZipFiles(const std::string& archivePath, const std::vector<ZipItem>& items, int level = 6);

// The members of an archive, in archive order.
ZipStatus ListZip(const std::string& archivePath, std::vector<ZipMember>& members);

// Extracts every member whose base name matches `pattern` ('*' any run of
// characters, '?' one character, letters without regard to case; a name
// without wildcards selects that name) into `destFolder`, created when
// missing, each under its base name, replacing a file of that name. Folder
// entries are skipped. No match is a success with nothing extracted.
// `extracted`, when given, receives the full paths written.
ZipStatus UnzipFiles(const std::string& archivePath, const std::string& pattern,
                     const std::string& destFolder, std::vector<std::string>* extracted = nullptr,
                     const UnzipLimits& limits = {});

// Extracts one member of an archive held in memory into `out`: the member
// whose base name matches `memberName` (letters without regard to case),
// or, when `memberName` is empty, the archive's only file member (more than
// one is ZipBadArgument). The member passes the checks of UnzipFiles (name,
// link, encryption, method, caps, CRC); nothing touches the disk. No match
// is ZipNotAnArchive.
ZipStatus UnzipMemberFromMemory(std::string_view archive, const std::string& memberName, std::string& out,
                                const UnzipLimits& limits = {});

// An archive of one member `memberName` holding `data`, made in memory.
ZipStatus ZipMemberToMemory(const std::string& memberName, std::string_view data, std::string& archive,
                            int level = 6);

// A member as it stands in its archive, for packing it into another archive
// unchanged without unpacking it: its stored name, its compressed bytes with
// their method, CRC and uncompressed size, its time and attributes.
struct ZipRawMember {
  std::string name;
  int method = 0;
  int level = 0;          // the compression level its header records
  uint32_t crc = 0;
  uint64_t size = 0;      // uncompressed
  std::string data;       // the compressed bytes
  uint32_t dosDate = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  uint32_t versionMadeBy = 0;
  bool encrypted = false;
};

// Every file member of the archive (folder entries skipped), in archive
// order, as it stands. Links are copied as the members they are; nothing is
// written to disk. The caps apply to the compressed and the declared sizes.
ZipStatus ReadRawMembers(const std::string& archivePath, std::vector<ZipRawMember>& members,
                         const UnzipLimits& limits = {});

// One member of an archive to pack: a file (`raw` null) or a member copied
// as it stands.
struct ZipEntry {
  ZipItem file;
  const ZipRawMember* raw = nullptr;
};

// As ZipFiles, with the entries in the order given.
ZipStatus ZipEntries(const std::string& archivePath, const std::vector<ZipEntry>& entries, int level = 6);

// Windows-style wildcard match of a name ('*', '?', ASCII letters folded).
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace kovren::zip
