// The data rules of the chart library's catalogue model: the texts and
// keys of the dataset tree, its 116-byte node data, the progress maximum
// of a database's tree build and whether a selected dataset may be removed.
// Plain functions over values, so the window and its loading thread share
// them and the tests read them as tables.
//
// Threads: any.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovren {

// A dataset key: 16 bytes in GUID layout; a key built by the program has
// bytes 0 to 7 zero and the 8-character dataset name in bytes 8 to 15.
using DatasetKey = std::array<uint8_t, 16>;

// The key of the dataset `name` (its first 8 characters, zero-padded).
DatasetKey DatasetKeyOfName(const std::string& name);
// The dataset name of a key: bytes 8 to 15, up to the first zero byte.
std::string DatasetNameOfKey(const DatasetKey& key);

// The text a dataset shows in the tree: the title, four spaces, the name
// of the key cut at its first ".", and " (Withdrawn)" when withdrawn.
std::string DatasetTreeText(const std::string& title, const DatasetKey& key, bool withdrawn);

// The progress maximum while a database's datasets are counted: 18000 for
// the large vendor databases, 5000 for "ENC", 1000 for all others.
int32_t CatalogueProgressMaximum(const std::string& database);

// Whether a selected dataset may be removed: more than one dataset in the
// tree, an S-57 importer present, and one of the program's own imported
// databases, named "(S57...)" or "(S63...)".
bool DatasetRemovalAllowed(int32_t datasetCount, bool importerExists, const std::string& database);

// The text of an office's group node: the office name, or its code in
// decimal when the name cannot be looked up (`lookup` gives nullopt).
std::string OfficeGroupText(int32_t officeCode,
                            const std::function<std::optional<std::string>(int32_t)>& lookup);

// The 116 bytes of a tree node.
//   0  char[90]  office name (group) or dataset text, zero-terminated
//  92  int32     office code (group) or 0
//  96  16 bytes  zero (group) or the dataset key
// 112  int32     -1 (group) or the dataset index
struct CatalogueNodeData {
  static constexpr size_t kSize = 116;
  static constexpr size_t kTextBytes = 90;
  std::string text;  // at most kTextBytes characters are kept
  int32_t officeCode = 0;
  DatasetKey key{};
  int32_t index = -1;

  bool IsGroup() const { return index < 0; }
  static CatalogueNodeData Group(const std::string& name, int32_t officeCode);
  static CatalogueNodeData Dataset(const std::string& text, const DatasetKey& key, int32_t index);

  std::array<uint8_t, kSize> ToBytes() const;
  static CatalogueNodeData FromBytes(const std::array<uint8_t, kSize>& bytes);
};

}  // namespace kovren

namespace kovren::zeza {
class IGeoDatabase;
}

namespace kovren {

// The datasets of one database in the order the tree lists them: three
// parallel lists (display text, key, producing office code).
struct CatalogueDatasets {
  std::vector<std::string> texts;
  std::vector<DatasetKey> keys;
  std::vector<int32_t> offices;
  size_t size() const { return texts.size(); }
};

// Reads every dataset of `database` whose information record can be read
// (others are left out), marking withdrawn ones when the database tells
// dataset property 257 (bit 0). `progress` gets the count after every
// 100th dataset; the read ends early once `stop` is set. Failures of the
// iterator give what was read so far and false.
bool ReadCatalogueDatasets(zeza::IGeoDatabase* database, const std::atomic<bool>* stop,
                           const std::function<void(int32_t)>& progress, CatalogueDatasets& out);

// The office groups of the tree: for each office code, in order of first
// appearance, the dataset indices under it.
std::vector<std::pair<int32_t, std::vector<int32_t>>> GroupByOffice(const std::vector<int32_t>& offices);

}  // namespace kovren
