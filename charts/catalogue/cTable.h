// Self-describing tables of the container library: columns declared at run
// time by a column spec, values stored column by column in the typed arrays
// of cArray.h, and a cursor (cRow) that walks, reads, writes and searches
// the rows.
//
// Column spec: columns separated by ';', the fields of one column by ','
// (runs of separators count as one): kind letters, name, caption (default:
// the name), tag (a decimal number; 0 when absent or not made of digits and
// dots). The first letter selects the kind, case-insensitively:
//   T or Te… text (0)      B byte (1)           W word (2), Wt wide text (7)
//   U unsigned (3), Un interface (10)          T<other> owned table (4)
//   M owned multitude (5)  P point (6)          G GUID (8)
//   D double (9)           A owned array (11)
// Any other letter, or an empty name, skips the column. Example:
//   "T,name;B,layer;Tb,child;Tb,table".
//
// Ownership: a table owns its columns, each column its values, and a table
// column the tables in its cells (replacing or removing a cell destroys the
// table that was there), and so on down the tree. A table that holds owning
// columns (kinds 4, 5, 11) cannot be copied: CopyFrom answers false and
// leaves the copy as it was, so that no object gets two owners.
//
// Rows: row r is position r of every column; the row count is always the
// longest column's length. Cell values are passed by address in the kind's
// representation (cArray.h); text as its characters.
//
// No operation throws. Invalid column indices give -1 (searches, appends),
// false (sets, moves), null (GetValue), empty texts or kind 3 (ColumnKind).
//
// Threads: each table has a recursive lock that ClearRows, RemoveColumn,
// DeleteRow, AppendValue, SetValue, InsertValue and GetValue take for their
// duration. It does not cover the address GetValue returns, column
// definitions, searches or cursors; a cursor belongs to one thread and must
// not outlive its table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "charts/catalogue/cArray.h"
#include "charts/catalogue/cText.h"
#include "platform/com/Guid.h"
#include "platform/util/CritSection.h"

namespace kovren::com {
class IUnknown;
}

namespace kovren::catalogue {

class cAssortment;
class cTableColumn;

// The kind code of a spec column's letters, or -1 for letters that name no
// kind (such a column is skipped).
int KindOfSpecLetters(const char* letters);

class cTable : public cObject {
 public:
  cTable();
  explicit cTable(const char* spec);
  ~cTable() override;
  cTable(const cTable&) = delete;
  cTable& operator=(const cTable&) = delete;

  // Appends a column (caption null: the name; a kind outside 0-11 gives a
  // plain 4-byte column); its index.
  virtual int32_t AddColumn(int kind, const char* name, const char* caption = nullptr, int32_t tag = 0);
  // Appends the columns of a spec (existing columns stay); false for null.
  virtual bool DefineColumns(const char* spec);
  virtual int32_t ColumnCount() const;

  // The column `col`, or null for an invalid index.
  cTableColumn* Column(int32_t col) const;

  // FindSorted in the column's values (which must be ascending): the row, or
  // -1 when absent or for an invalid column.
  virtual int32_t FindSortedValue(int32_t col, const void* value) const;
  virtual cText ColumnName(int32_t col) const;
  virtual cText ColumnCaption(int32_t col) const;
  const cText& Name() const { return name_; }
  const cText& Caption() const { return caption_; }
  void SetName(const char* name, const char* caption = nullptr);
  virtual int ColumnKind(int32_t col) const;
  int32_t RecountRows();
  int32_t RowCount() const { return rowCount_; }

  // Copies the other table's columns (kind, name, caption, tag) and values.
  // False, with this table unchanged, when the other table has an owning
  // column (kinds 4, 5, 11) or a column cannot be copied.
  virtual bool CopyFrom(const cTable& other);
  cTable& Assign(const cTable& other);

  virtual void ClearRows();
  // Destroys one column, or all of them for -1 (name and caption become
  // empty too); recounts.
  virtual void RemoveColumn(int32_t col);
  // Removes position `row` from every column that has it; the new count.
  virtual int32_t DeleteRow(int32_t row);
  // Appends to one column: the new value's row, or -1.
  virtual int32_t AppendValue(int32_t col, const void* value, int32_t* rowCount = nullptr);
  // Overwrites the cell, or extends the column up to `row`.
  virtual bool SetValue(int32_t col, int32_t row, const void* value, int32_t* rowCount = nullptr);
  // Inserts into one column at `row`, moving that column's later values.
  virtual bool InsertValue(int32_t col, int32_t row, const void* value, int32_t* rowCount = nullptr);
  // The cell's address (text: its characters), or null for an invalid
  // column, a row outside the count, or a shorter column. Valid until the
  // next change of the column.
  virtual const void* GetValue(int32_t col, int32_t row);

 protected:
  cText name_;
  cText caption_;
  int32_t rowCount_ = 0;
  std::unique_ptr<cTableArray> columns_;
  util::CritSection lock_;
};

// One column: a table without columns of its own, holding the typed array of
// its kind. Searches remember the last match in the column, so every cursor
// on the table shares that memory.
class cTableColumn : public cTable {
 public:
  cTableColumn(int kind, const char* name, const char* caption, int32_t tag);
  ~cTableColumn() override;

  int Kind() const { return kind_; }
  cArray* Values() const { return values_.get(); }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  // Searches of the column's own values (-1 when nothing matches).
  // The first row whose value equals `key` (text: case-insensitively; other
  // kinds: `key` is the address of a value).
  int32_t FindText(const void* key) const;
  // Unsigned columns: the first position from 0 whose value equals `value`
  // (through `order` when given).
  int32_t FindUint(uint32_t value, const cAssortment* order) const;
  // Table columns: the row holding `table`.
  int32_t FindTable(const cTable* table) const;
  // Text columns: CompareWordNoCase over the key's whole length.
  int32_t FindWord(const char* key, char terminator, const cAssortment* order) const;
  int32_t FindFirst(const void* key);
  // From the remembered row + 1; -1 at once when nothing is remembered.
  int32_t FindNext(const void* key);
  // Text columns: prefix of the key's length; unsigned columns: a key of
  // decimal digits, equal value. An empty key gives -1. FindNextPrefix
  // starts after the last match and starts over when it finds none, so
  // repeated calls cycle through the matches.
  int32_t FindFirstPrefix(const char* key, const cAssortment* order);
  int32_t FindNextPrefix(const char* key, const cAssortment* order);
  // Interface columns: the row of that pointer; GUID columns: `value` is
  // the address of a GUID. Other kinds -1.
  int32_t FindPointer(const void* value) const;
  int32_t FindUnknown(const com::IUnknown* pointer) const;
  int32_t FindGuid(const com::Guid& guid) const;

  cText ColumnName(int32_t col) const override;
  cText ColumnCaption(int32_t col) const override;
  void ClearRows() override;

 private:
  friend class cTable;
  int kind_;
  std::unique_ptr<cArray> values_;
  int32_t tag_;
  int32_t lastFound_ = -1;
  int32_t lastPrefix_ = -1;
};

// The element type of multitude columns: a heap block and an element count.
class cMultitude : public cObject {
 public:
  cMultitude() = default;
  cMultitude(const cMultitude&) = delete;
  cMultitude& operator=(const cMultitude&) = delete;
  ~cMultitude() override;
  // Replaces the block by a copy of `bytes` bytes holding `count` elements.
  bool Assign(const void* data, size_t bytes, uint32_t count);
  const void* Data() const { return block_; }
  uint32_t Count() const { return count_; }

 private:
  void* block_ = nullptr;
  uint32_t count_ = 0;
};

// A cursor over one table (not owned). Positions map to rows through the
// cursor's order (SortBy) when it has one.
class cRow : public cObject {
 public:
  explicit cRow(cTable* table = nullptr);
  ~cRow() override;
  cRow(const cRow&) = delete;
  cRow& operator=(const cRow&) = delete;

  // Drops the order, current row and position -1, takes the table.
  void Attach(cTable* table);

  // Appends into one column and moves to the new row: its index, or -1.
  int32_t Append(int32_t col, const void* value);
  int32_t Append(int32_t col, uint8_t v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, uint16_t v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, uint32_t v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, int32_t v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, cTable* v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, cObject* v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, ArrayPoint v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, const char* v) { return Append(col, static_cast<const void*>(v)); }
  int32_t Append(int32_t col, const com::Guid& v);
  int32_t Append(int32_t col, double v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, com::IUnknown* v) { return Append(col, static_cast<const void*>(&v)); }
  int32_t Append(int32_t col, const char16_t* v) { return Append(col, static_cast<const void*>(v)); }
  // Converts `text` to the column's kind and appends (null: the empty text);
  // -1 for kinds that take no text.
  int32_t AppendText(int32_t col, const char* text);

  // Sets the cell at `position` (mapped through the order).
  bool SetValue(int32_t col, int32_t position, const void* value);
  bool SetValue(int32_t col, int32_t position, uint8_t v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, uint16_t v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, uint32_t v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, int32_t v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, cTable* v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, cObject* v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, ArrayPoint v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, const char* v) { return SetValue(col, position, static_cast<const void*>(v)); }
  bool SetValue(int32_t col, int32_t position, const com::Guid& v);
  bool SetValue(int32_t col, int32_t position, double v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, com::IUnknown* v) { return SetValue(col, position, static_cast<const void*>(&v)); }
  bool SetValue(int32_t col, int32_t position, const char16_t* v) { return SetValue(col, position, static_cast<const void*>(v)); }
  // Converts and sets; a null text counts as "0".
  bool SetText(int32_t col, int32_t position, const char* text);

  // Inserts into one column at the current row.
  bool InsertValue(int32_t col, const void* value);
  bool InsertValue(int32_t col, uint32_t v) { return InsertValue(col, static_cast<const void*>(&v)); }
  bool InsertValue(int32_t col, const char* v) { return InsertValue(col, static_cast<const void*>(v)); }
  bool InsertValue(int32_t col, cTable* v) { return InsertValue(col, static_cast<const void*>(&v)); }
  bool InsertText(int32_t col, const char* text);

  // DeleteRow of the current row, removed from the order too; then current
  // row and position -1. Nothing without a current row.
  void DeleteCurrent();
  int32_t FindFirstPrefix(int32_t col, const char* key);
  int32_t FindNextPrefix(int32_t col, const char* key);

  // The current cell as text: text as stored; byte, word, unsigned values
  // and the pointer value of pointer cells with "%d"; wide text in the code
  // page; a GUID in brace form; a double with "%g"; a point as "x,y"; empty
  // for a missing cell.
  cText GetAsText(int32_t col) const;
  int32_t ColumnCount() const;
  int32_t RowCount() const { return rowCount_; }
  int32_t RecordCount() const { return rowCount_; }

  // Moves to `position`: false for a negative one or one not below the row
  // count (the position is kept either way).
  bool MoveTo(int32_t position);
  bool LocateText(int32_t col, const char* text);
  bool LocateUint(int32_t col, uint32_t value);
  // With a non-zero terminator FindWord, else LocateText.
  bool Locate(int32_t col, const char* text, char terminator);
  bool First() { return MoveTo(0); }
  bool Next() { return MoveTo(position_ + 1); }
  bool Last();

  // Text searches on other kinds convert the text to the column's kind
  // first (as AppendText does); kinds without a text form give -1.
  int32_t FindText(int32_t col, const char* text) const;
  int32_t FindUint(int32_t col, uint32_t value) const;
  int32_t FindTable(int32_t col, const cTable* table) const;
  int32_t FindPointer(int32_t col, const com::IUnknown* pointer) const;
  int32_t FindWord(int32_t col, const char* text, char terminator) const;
  int32_t FindPointer(int32_t col, const com::Guid& guid) const;
  // The first row of `key` in `col` whose `textCol` reads `text`
  // case-insensitively (any row of the key when textCol is -1 or text is
  // null); the cursor is left there. -1.
  int32_t FindWhere(int32_t col, const char* key, int32_t textCol, const char* text);
  // Keys separated by ';': key 0 in column 0, key i in column i as text; the
  // first row matching all, or -1 (also when there are more keys than
  // columns). The cursor is left on the last candidate.
  int32_t FindByKeys(const char* keys);
  // The column's FindNext, then MoveTo that row.
  int32_t FindNextValue(int32_t col, const char* key);
  void RemoveColumn(int32_t col);

  uint8_t GetByte(int32_t col) const;
  uint16_t GetWord(int32_t col) const;
  uint32_t GetUint(int32_t col) const;
  cText GetText(int32_t col) const;
  // The wide text, or none for a missing cell.
  std::optional<std::u16string> GetWText(int32_t col) const;
  cTable* GetTable(int32_t col) const;
  com::IUnknown* GetUnknown(int32_t col) const;
  cMultitude* GetMultitude(int32_t col) const;
  ArrayPoint GetPoint(int32_t col) const;
  com::Guid GetGuid(int32_t col) const;
  double GetDouble(int32_t col) const;
  cArray* GetArray(int32_t col) const;

  int32_t CurrentRow() const { return row_; }
  int32_t CurrentPosition() const { return position_; }
  // Replaces the order by one built on that column; an invalid column
  // leaves the cursor without order.
  void SortBy(int32_t col);
  const cAssortment* Order() const { return order_.get(); }
  // Case-sensitive: the first column of that name / caption, or -1.
  int32_t ColumnIndex(const char* name) const;
  int32_t ColumnIndexByCaption(const char* caption) const;
  cText ColumnName(int32_t col) const;
  cText ColumnCaption(int32_t col) const;
  void ClearRows();
  int ColumnKind(int32_t col) const;
  int32_t ColumnTag(int32_t col) const;
  bool SetColumnTag(int32_t col, int32_t value);
  cTable* Table() const { return table_; }

 private:
  int32_t MapPosition(int32_t position) const;
  const void* Cell(int32_t col) const;
  template <typename T>
  T CellValue(int32_t col) const;
  cObject* CellPointer(int32_t col) const;
  // `text` in the column's representation; false for a kind without text.
  bool ConvertText(int32_t col, const char* text, std::string& bytes) const;

  std::unique_ptr<cAssortment> order_;
  int32_t row_ = -1;
  int32_t position_ = -1;
  int32_t rowCount_ = 0;
  cTable* table_ = nullptr;
};

}  // namespace kovren::catalogue
