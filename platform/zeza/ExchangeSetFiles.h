// The text files of an S-63 exchange set beside its catalogue: the serial
// file (SERIAL.ENC, SERIAL.AIO), the product list (INFO/PRODUCTS.TXT), the
// media listing of a set spread over several media (MEDIA.TXT) and its
// status list (INFO/STATUS.LST). Each has a bounded reader (outside input:
// a line it does not understand is refused with its number and reason, the
// others are kept) and a writer (the exchange-set tool and tests).
//
// Formats:
//   SERIAL.ENC  one line of fixed columns: data server (2), week "WKww-yy"
//               (10, blank-padded), issue date YYYYMMDD (8), kind "BASE" or
//               "UPDATE" (10, blank-padded), format version "02.00" (5),
//               set number (2), sets in all (2): 39 characters.
//   PRODUCTS.TXT ":DATE <YYYYMMDD hh:mm>", ":VERSION <n>", ":ENC" and one
//               line per cell: cell,edition,update,issue date,update
//               application date,cancelled (0/1),south,west,north,east.
//               An UPDATE medium names each BASE medium it builds on in a
//               line ":BASE <week> <set>/<sets>" before ":ENC": the week
//               and set numbers of that base medium's SERIAL.ENC
//               (":BASE WK40-26 1/2"), at most 99.
//   MEDIA.TXT   ":NAME <listing>", ":DATE <YYYYMMDD>", ":REGION <text>" and
//               one line per medium: folder,description.
//   STATUS.LST  one line per medium: folder,BASE|UPDATE,week,cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza {

inline constexpr size_t kExchangeTextCap = 16u << 20;  // bytes of one text file

struct SerialFile {
  std::string dataServer;  // "GB"
  std::string week;        // "WK50-26"
  std::string date;        // YYYYMMDD
  std::string kind;        // "BASE" or "UPDATE"
  std::string version = "02.00";
  int setNumber = 1;
  int setCount = 1;
};
util::Result<SerialFile> ParseSerialFile(std::string_view text);
std::string WriteSerialFile(const SerialFile& serial);

struct ProductEntry {
  std::string cell;  // "US4MD81M"
  int edition = 0;
  int update = 0;
  std::string issueDate;              // YYYYMMDD
  std::string updateApplicationDate;  // YYYYMMDD
  bool cancelled = false;
  double south = 0, west = 0, north = 0, east = 0;
};
struct ProductsFile {
  std::string date;
  std::string version;
  // The BASE media an UPDATE medium requires, as "WK40-26 1/2".
  std::vector<std::string> baseMedia;
  std::vector<ProductEntry> cells;
  std::vector<std::string> refused;  // "line 4: edition not a number"
};
util::Result<ProductsFile> ParseProductsFile(std::string_view text);
std::string WriteProductsFile(const ProductsFile& products);
// "<week> <set>/<sets>" of a medium ("WK40-26 1/2"), the form the
// installed-media list names media by.
std::string MediumName(const std::string& week, int setNumber, int setCount);

struct MediaEntry {
  std::string folder;  // "M01"
  std::string description;
};
struct MediaFile {
  std::string name, date, region;
  std::vector<MediaEntry> media;
  std::vector<std::string> refused;
};
util::Result<MediaFile> ParseMediaFile(std::string_view text);
std::string WriteMediaFile(const MediaFile& media);

struct StatusEntry {
  std::string folder;
  std::string kind;  // "BASE" or "UPDATE"
  std::string week;
  int cells = 0;
};
struct StatusList {
  std::vector<StatusEntry> media;
  std::vector<std::string> refused;
};
util::Result<StatusList> ParseStatusList(std::string_view text);
std::string WriteStatusList(const StatusList& status);

}  // namespace kovren::zeza
