// The object-type catalogue ("ManUpdate.htm") reader: nested HTML lists of
// entries, each entry optionally followed by an attribute table, read into a
// tree of tables (cTable.h) and queried for the manual chart corrections.
//
// Every list and every attribute table is declared
// "T,name;B,layer;Tb,child;Tb,table" (columns kListName ... kListTable):
//   list table: one row per item: its name (the text after the <li> tag, up
//   to the next '<' or the end of the line, spaces kept), its nesting depth
//   (1 for the outermost list), its sub-list and its attribute table (both
//   owned);
//   attribute table: one row per <tr>, layer 255; the first cell in the
//   name, the n-th further cell in the text column "Value<n>". Its first
//   row is ("acronim", object class acronym); each further row an attribute:
//   label, acronym (Value1), "+" when required (Value2), allowed values
//   (Value3: a range "1-5", a list "1,3,7" or one number, optionally
//   followed by "#" and a default: "#0..." allows an empty value, a number
//   is the fixed value).
// Tags are recognised by their first letters, case-insensitively: li, ul,
// table, tr, th/td. Malformed HTML never stops the reader.
//
// Main thread only (the manual update manager's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/catalogue/TMUTreeItem.h"
#include "charts/catalogue/cTable.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {
class IGeoDatabaseDictionary;
}

namespace kovren::catalogue {

class CFeatureEntry;

// What FillValueList fills: a list box or a combo box of the window, through
// an adapter the form provides.
class ValueListTarget {
 public:
  virtual ~ValueListTarget() = default;
  virtual void Clear() = 0;
  // Adds an item with its data; its index.
  virtual int32_t Add(const std::string& text, int32_t data) = 0;
  virtual void Select(int32_t index) = 0;
};

// FillValueList lists at most this many values of a range ("0-4294967295"
// would otherwise never end).
inline constexpr int64_t kMaxListedValues = 1000;

inline constexpr const char* kCatalogueTableSpec = "T,name;B,layer;Tb,child;Tb,table";
enum CatalogueColumn : int32_t { kListName = 0, kListLayer = 1, kListChild = 2, kListTable = 3 };

class cHtmlParser {
 public:
  cHtmlParser();
  ~cHtmlParser();
  cHtmlParser(const cHtmlParser&) = delete;
  cHtmlParser& operator=(const cHtmlParser&) = delete;

  // Drops the whole catalogue.
  void Reset();
  // Reset, then reads the file line by line (lines are read whole, so a tag
  // is never cut). True at the end of the file; false when it cannot be
  // opened (what was read stays).
  bool ReadFile(const std::string& path);
  // Parses one line of catalogue text (ReadFile's work; tests feed lines).
  void ParseLine(std::string_view line);

  // The outermost list, or null before a catalogue was read.
  cTable* Root() const { return root_.get(); }

  // Depth-first, pre-order: the list holding the first item whose name,
  // trimmed of spaces, equals `name` (ASCII letters folded); *row its row.
  // Null and *row -1 when none.
  cTable* FindEntryByName(const char* name, int32_t* row, cTable* list = nullptr) const;
  // The same walk over the items whose attribute table starts with
  // ("acronim", acronym); the item's table is looked at before its sub-list.
  cTable* FindEntryByAcronym(const char* acronym, int32_t* row, cTable* list = nullptr) const;
  // Finds the entry (and, when given and not empty, the sub-entry in its
  // sub-list) and attaches `cursor` to its attribute table without moving.
  // False when a step fails or the entry has no attribute table.
  bool SelectEntry(cRow& cursor, const char* entry, const char* subEntry) const;
  // One tree item per item of the list (the roots for list null = the whole
  // catalogue); groups without a table of their own are expanded.
  void BuildTree(std::vector<TMUTreeItem*>& items, cTable* list = nullptr, TMUTreeItem* parent = nullptr) const;

  // Questions about the attribute row at `cursor`.
  static bool IsMarked(const cRow& cursor);
  static bool AllowsEmpty(const cRow& cursor);
  static bool FixedValue(const cRow& cursor, int64_t* value);
  static bool ValueRange(const cRow& cursor, int64_t* low, int64_t* high);
  // The values of a list (up to the first piece that is not a number) into
  // `values`; true when at least one was appended.
  static bool ValueList(const cRow& cursor, cUintArray& values);
  // Whether `value` is allowed by the row: empty when allowed, the fixed
  // value, else within the range, else in the list; types without an
  // integer reading always pass.
  static bool CheckValue(const cRow& cursor, const com::Variant& value);

  // The catalogue variant of an existing object (cHtmlParserVariants.cpp):
  // among the entries of the object's class acronym, the first whose
  // required attributes all hold allowed values, with the most of them;
  // else the first entry of the acronym. *name its trimmed name; null when
  // the acronym has no entry. ChooseVariantIn looks only in the sub-list of
  // `entry`.
  cTable* ChooseVariant(std::string* name, const CFeatureEntry& object, zeza::IGeoDatabaseDictionary* dictionary);
  cTable* ChooseVariantIn(std::string* name, const char* entry, const CFeatureEntry& object,
                          zeza::IGeoDatabaseDictionary* dictionary);
  int32_t BestCount() const { return bestCount_; }
  // The feature's attributes become the entry's, with empty values; its class
  // the entry's acronym. False when the entry cannot be selected.
  bool ListAttributes(const char* entry, const char* subEntry, CFeatureEntry* feature,
                      zeza::IGeoDatabaseDictionary* dictionary) const;
  // Adds the entry's fixed, required and may-be-empty attributes the feature
  // lacks, with values of the dictionary's types.
  bool AddDefaultAttributes(const char* entry, const char* subEntry, CFeatureEntry* feature,
                            zeza::IGeoDatabaseDictionary* dictionary) const;
  // Fills `target` with the allowed values of an attribute of the entry:
  // "not defined" first when an empty value is allowed, then the values of
  // the list or of the range (at most kMaxListedValues), by their
  // dictionary names; `selected` (-1: the fixed value, or 0) is selected.
  bool FillValueList(const char* entry, const char* subEntry, const char* acronym, ValueListTarget* target,
                     bool isCombo, int64_t selected, zeza::IGeoDatabaseDictionary* dictionary) const;
  static void AddValueItem(ValueListTarget* target, int32_t attributeCode, int64_t value, int64_t selected,
                           zeza::IGeoDatabaseDictionary* dictionary);

 private:
  void OpenList();
  void CloseList();
  void AddItem(const std::string& text);
  void OpenTable();
  void AddRow();
  void AddCell(const std::string& text);

  std::unique_ptr<cTable> root_;
  int32_t level_ = 0;
  cTable* currentList_ = nullptr;
  cRow listCursor_;
  cTable* currentTable_ = nullptr;
  cRow tableCursor_;
  int32_t cellIndex_ = 0;
  std::vector<std::pair<cTable*, int32_t>> stack_;
  int32_t bestCount_ = -1;
  cTable* chosen_ = nullptr;

  void ChooseIn(cTable* list, const std::string& acronym, const CFeatureEntry& object,
                zeza::IGeoDatabaseDictionary* dictionary, std::string* name);
};

}  // namespace kovren::catalogue
