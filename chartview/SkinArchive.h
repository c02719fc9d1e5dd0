// The skin image archive ("osv2.dat"): the background pictures and window
// shape bitmaps of the docking conning window and the autopilot panel,
// read by entry name.
//
// Layout (little-endian): magic 161075 (int32), N (int32), N int64 record
// offsets; each record: S (int32, data size), L (int32, stored name
// length), L name bytes (each byte of the plain name XOR kSkinNameKey; the
// name ends after L bytes or at its first zero byte), S data bytes (a
// Windows bitmap file for the skins). The first record in index order with
// the wanted name (exact, with case) wins.
//
// Results are Windows error numbers: 0 success, 2 (empty path, archive not
// opened), 6 (no image or graphic), 13 (no magic, or a count, offset or
// size that the file cannot hold), 1814 (empty entry name, no such entry).
// Nothing is logged or shown; a failed loader leaves its target as it was.
// A relative archive path is taken in the program folder.
//
// Threads: main thread (the windows' creation, showing and painting).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovren {

namespace vcl {
class TGraphic;
class TImage;
}  // namespace vcl

inline constexpr int32_t kSkinArchiveMagic = 161075;
// The 8-bit key the stored entry names are combined with (shared with the
// archive writer).
inline constexpr uint8_t kSkinNameKey = 0x5A;
// The archive of the program's skins.
inline constexpr const char* kSkinArchiveName = "osv2.dat";

inline constexpr int kSkinOk = 0;
inline constexpr int kSkinFileNotFound = 2;
inline constexpr int kSkinInvalidHandle = 6;
inline constexpr int kSkinInvalidData = 13;
inline constexpr int kSkinNameNotFound = 1814;

// Reads entry `name` of the archive. On success *data holds its S bytes
// and *size holds S; *size is also written on failure (the size field of
// the last record examined, when any), *data only on success.
int ReadSkinArchiveEntry(const std::string& archivePath, const std::string& name, int32_t* size,
                         std::vector<uint8_t>* data);

// Loads the entry into the image's picture as a bitmap (a picture of
// another kind becomes a bitmap first). Data that is not a bitmap raises
// the graphics error of the bitmap's loading.
int LoadSkinPicture(vcl::TImage* image, const std::string& archivePath, const std::string& name);

// The graphic (a new bitmap, as the callers pass) loads the entry from a
// memory stream.
int LoadSkinComponent(vcl::TGraphic* graphic, const std::string& archivePath, const std::string& name);

}  // namespace kovren
