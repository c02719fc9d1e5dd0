// Chart media: a folder with a signed list of the files of one chart
// database (see IGeoDatabaseAdmin.h for the layout).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/HResult.h"

namespace kovren::zeza {

inline constexpr const char* kMediumManifest = "medium.txt";
inline constexpr const char* kMediumSignature = "medium.sig";
// The public key of the chart producer, PEM, in the program folder.
inline constexpr const char* kMediumPublicKey = "ChartMedium.pem";
// The first line of medium.txt.
inline constexpr const char* kMediumMagic = "KOVREN CHART MEDIUM 1";

struct ChartMediumFile {
  std::string path;  // relative to the medium folder, '/' separated
  uint64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

struct ChartMedium {
  std::string folder;
  std::string name;  // the database name (Windows-1252)
  int32_t edition = 0;
  std::vector<ChartMediumFile> files;
  std::string manifest;  // medium.txt's bytes, as signed
  uint64_t totalBytes() const;
};

// A refusal: the administration code and a text naming the file or field.
struct MediumFault {
  HRESULT code = S_OK;
  std::string text;
};

// medium.txt as text:
//   KOVREN CHART MEDIUM 1
//   Name=<database name>
//   Edition=<decimal, 0 to 2^31-1>
//   File=<relative path> <size> <sha256>      (one or more)
// Lines end with LF (a CR before it is dropped). Unknown keys are refused,
// so that a reader never passes over what the signature covers.
MediumFault ParseMediumManifest(std::string_view text, ChartMedium* medium);
// The text of a manifest (what MakeChartMedium signs).
std::string FormatMediumManifest(const ChartMedium& medium);

// Reads and parses medium.txt of a folder: GEODB_E_PATH when the folder
// does not exist; GEODB_E_CORRUPT for a missing or malformed manifest, a
// name unfit for a database, or a file entry that would leave the folder
// (absolute, "..", a symbolic link out of it, not a regular file).
MediumFault ReadChartMedium(const std::string& folder, ChartMedium* medium);

// Checks medium.sig against the manifest with the PEM public key file.
// GEODB_E_NO_KEY when the key file is missing or unusable;
// GEODB_E_SIGNATURE when the signature is missing or does not match.
MediumFault VerifyMediumSignature(const ChartMedium& medium, const std::string& publicKeyFile);

// SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const void* data, size_t size);

// A database name from outside: 1 to 255 bytes, no control characters,
// no '\' or '/', not "." or "..".
bool IsValidDatabaseName(std::string_view name);

}  // namespace kovren::zeza
