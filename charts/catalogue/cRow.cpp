// The table cursor of cTable.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charts/catalogue/cAssortment.h"
#include "charts/catalogue/cTable.h"
#include "platform/util/Text.h"

namespace kovren::catalogue {

cRow::cRow(cTable* table) {
  Attach(table);
  First();
}

cRow::~cRow() = default;

void cRow::Attach(cTable* table) {
  order_.reset();
  row_ = position_ = -1;
  table_ = table;
  rowCount_ = table ? table->RowCount() : 0;
}

int32_t cRow::MapPosition(int32_t position) const { return order_ ? order_->Map(position) : position; }

bool cRow::MoveTo(int32_t position) {
  if (position < 0) return false;
  position_ = position;
  rowCount_ = table_ ? table_->RowCount() : 0;
  if (position >= rowCount_) return false;
  const int32_t mapped = MapPosition(position);
  row_ = mapped < rowCount_ ? mapped : position;
  return true;
}

bool cRow::Last() { return MoveTo(table_ ? table_->RowCount() - 1 : -1); }

int32_t cRow::Append(int32_t col, const void* value) {
  if (!table_) return -1;
  const int32_t row = table_->AppendValue(col, value, &rowCount_);
  if (row >= 0) MoveTo(row);
  return row;
}

int32_t cRow::Append(int32_t col, const com::Guid& v) {
  const auto bytes = v.ToBytes();
  return Append(col, static_cast<const void*>(bytes.data()));
}

bool cRow::SetValue(int32_t col, int32_t position, const void* value) {
  if (!table_ || position < 0) return false;
  return table_->SetValue(col, MapPosition(position), value, &rowCount_);
}

bool cRow::SetValue(int32_t col, int32_t position, const com::Guid& v) {
  const auto bytes = v.ToBytes();
  return SetValue(col, position, static_cast<const void*>(bytes.data()));
}

bool cRow::InsertValue(int32_t col, const void* value) {
  if (!table_) return false;
  return table_->InsertValue(col, row_, value, &rowCount_);
}

bool cRow::ConvertText(int32_t col, const char* text, std::string& bytes) const {
  if (!text) text = "";
  switch (ColumnKind(col)) {
    case kKindText:
      bytes.assign(text);
      return true;
    case kKindGuid: {
      const auto parsed = com::Guid::Parse(text);
      const auto raw = (parsed ? *parsed : com::Guid{}).ToBytes();
      bytes.assign(reinterpret_cast<const char*>(raw.data()), raw.size());
      return true;
    }
    case kKindDouble: {
      const double d = std::strtod(text, nullptr);
      bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
      return true;
    }
    case kKindByte:
    case kKindWord:
    case kKindUint: {
      // The standard decimal conversion; the column keeps its low bits.
      const auto v = static_cast<uint32_t>(std::strtoll(text, nullptr, 10));
      bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
      return true;
    }
    default:
      return false;
  }
}

int32_t cRow::AppendText(int32_t col, const char* text) {
  std::string bytes;
  if (!table_ || !ConvertText(col, text, bytes)) return -1;
  return Append(col, static_cast<const void*>(bytes.c_str()));
}

bool cRow::SetText(int32_t col, int32_t position, const char* text) {
  std::string bytes;
  if (!table_ || !ConvertText(col, text ? text : "0", bytes)) return false;
  return SetValue(col, position, static_cast<const void*>(bytes.c_str()));
}

bool cRow::InsertText(int32_t col, const char* text) {
  std::string bytes;
  if (!table_ || !ConvertText(col, text, bytes)) return false;
  return InsertValue(col, static_cast<const void*>(bytes.c_str()));
}

void cRow::DeleteCurrent() {
  if (!table_ || row_ < 0) return;
  rowCount_ = table_->DeleteRow(row_);
  if (order_) order_->RemoveRow(row_);
  row_ = position_ = -1;
}

int32_t cRow::FindFirstPrefix(int32_t col, const char* key) {
  cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindFirstPrefix(key, order_.get()) : -1;
}

int32_t cRow::FindNextPrefix(int32_t col, const char* key) {
  cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindNextPrefix(key, order_.get()) : -1;
}

const void* cRow::Cell(int32_t col) const { return table_ ? table_->GetValue(col, row_) : nullptr; }

template <typename T>
T cRow::CellValue(int32_t col) const {
  T v{};
  if (const void* p = Cell(col)) std::memcpy(&v, p, sizeof v);
  return v;
}

cObject* cRow::CellPointer(int32_t col) const {
  auto* p = CellValue<cObject*>(col);
  return IsEmptyPointer(p) ? nullptr : p;
}

cText cRow::GetAsText(int32_t col) const {
  cText text;
  const void* p = Cell(col);
  if (!p) return text;
  switch (ColumnKind(col)) {
    case kKindText: text.Assign(static_cast<const char*>(p)); break;
    case kKindByte: text.Format("%d", *static_cast<const uint8_t*>(p)); break;
    case kKindWord: text.Format("%d", CellValue<uint16_t>(col)); break;
    case kKindUint: text.Format("%d", static_cast<int32_t>(CellValue<uint32_t>(col))); break;
    case kKindTable:
    case kKindMultitude:
    case kKindUnknown:
    case kKindArray:
      // The pointer value with "%d" (its low 32 bits).
      text.Format("%d", static_cast<int32_t>(CellValue<std::uintptr_t>(col)));
      break;
    case kKindWideText: {
      const std::string ansi = util::Utf16ToAnsi(static_cast<const char16_t*>(p));
      text.Assign(ansi.c_str(), static_cast<int32_t>(ansi.size()));
      break;
    }
    case kKindGuid: {
      std::array<uint8_t, 16> raw;
      std::memcpy(raw.data(), p, raw.size());
      text.Assign(com::Guid::FromBytes(raw).ToString().c_str());
      break;
    }
    case kKindDouble: text.Format("%g", CellValue<double>(col)); break;
    case kKindPoint: {
      const auto pt = CellValue<ArrayPoint>(col);
      text.Format("%d,%d", pt.x, pt.y);
      break;
    }
    default: break;
  }
  return text;
}

int32_t cRow::ColumnCount() const { return table_ ? table_->ColumnCount() : 0; }

bool cRow::LocateText(int32_t col, const char* text) {
  const int32_t row = FindText(col, text);
  return row >= 0 && MoveTo(row);
}

bool cRow::LocateUint(int32_t col, uint32_t value) {
  const int32_t row = FindUint(col, value);
  return row >= 0 && MoveTo(row);
}

bool cRow::Locate(int32_t col, const char* text, char terminator) {
  if (terminator == 0) return LocateText(col, text);
  const int32_t row = FindWord(col, text, terminator);
  return row >= 0 && MoveTo(row);
}

int32_t cRow::FindText(int32_t col, const char* text) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  std::string key;
  if (!c || !ConvertText(col, text, key)) return -1;
  return c->FindText(key.c_str());
}

int32_t cRow::FindUint(int32_t col, uint32_t value) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindUint(value, order_.get()) : -1;
}

int32_t cRow::FindTable(int32_t col, const cTable* table) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindTable(table) : -1;
}

int32_t cRow::FindPointer(int32_t col, const com::IUnknown* pointer) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindPointer(&pointer) : -1;
}

int32_t cRow::FindWord(int32_t col, const char* text, char terminator) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->FindWord(text, terminator, order_.get()) : -1;
}

int32_t cRow::FindPointer(int32_t col, const com::Guid& guid) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  const auto bytes = guid.ToBytes();
  return c ? c->FindPointer(bytes.data()) : -1;
}

int32_t cRow::FindWhere(int32_t col, const char* key, int32_t textCol, const char* text) {
  cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  if (!c) return -1;
  if (text && textCol != -1 && !table_->Column(textCol)) return -1;
  std::string bytes;
  if (!ConvertText(col, key, bytes)) return -1;
  for (int32_t row = c->FindFirst(bytes.c_str()); row >= 0; row = c->FindNext(bytes.c_str())) {
    MoveTo(row);
    if (textCol == -1 || !text) return row;
    if (CompareNoCase(GetAsText(textCol).c_str(), text) == 0) return row;
  }
  return -1;
}

int32_t cRow::FindByKeys(const char* keys) {
  cTable split("T,sample");
  cText all(keys);
  all.SetDelimiters(";");
  for (cText key = all.NextToken(); !key.IsEmpty(); key = all.NextToken()) split.AppendValue(0, key.c_str());
  const int32_t n = split.RowCount();
  if (!table_ || n < 1 || table_->ColumnCount() < n) return -1;
  cTableColumn* first = table_->Column(0);
  std::string key0;
  if (!ConvertText(0, static_cast<const char*>(split.GetValue(0, 0)), key0)) return -1;
  for (int32_t row = first->FindFirst(key0.c_str()); row >= 0; row = first->FindNext(key0.c_str())) {
    MoveTo(row);
    bool all = true;
    for (int32_t i = 1; i < n && all; ++i) {
      all = CompareNoCase(GetAsText(i).c_str(), static_cast<const char*>(split.GetValue(0, i))) == 0;
    }
    if (all) return row;
  }
  return -1;
}

int32_t cRow::FindNextValue(int32_t col, const char* key) {
  cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  std::string bytes;
  if (!c || !ConvertText(col, key, bytes)) return -1;
  const int32_t row = c->FindNext(bytes.c_str());
  if (row >= 0) MoveTo(row);
  return row;
}

void cRow::RemoveColumn(int32_t col) {
  if (!table_) return;
  table_->RemoveColumn(col);
  rowCount_ = table_->RowCount();
}

uint8_t cRow::GetByte(int32_t col) const { return ColumnKind(col) == kKindByte ? CellValue<uint8_t>(col) : 0; }
uint16_t cRow::GetWord(int32_t col) const { return ColumnKind(col) == kKindWord ? CellValue<uint16_t>(col) : 0; }
uint32_t cRow::GetUint(int32_t col) const { return ColumnKind(col) == kKindUint ? CellValue<uint32_t>(col) : 0; }

cText cRow::GetText(int32_t col) const {
  if (ColumnKind(col) != kKindText) return cText();
  return cText(static_cast<const char*>(Cell(col)));
}

std::optional<std::u16string> cRow::GetWText(int32_t col) const {
  if (ColumnKind(col) != kKindWideText) return std::nullopt;
  const void* p = Cell(col);
  if (!p) return std::nullopt;
  return std::u16string(static_cast<const char16_t*>(p));
}

cTable* cRow::GetTable(int32_t col) const {
  return ColumnKind(col) == kKindTable ? static_cast<cTable*>(CellPointer(col)) : nullptr;
}

com::IUnknown* cRow::GetUnknown(int32_t col) const {
  if (ColumnKind(col) != kKindUnknown) return nullptr;
  auto* p = CellValue<com::IUnknown*>(col);
  return IsEmptyPointer(p) ? nullptr : p;
}

cMultitude* cRow::GetMultitude(int32_t col) const {
  return ColumnKind(col) == kKindMultitude ? static_cast<cMultitude*>(CellPointer(col)) : nullptr;
}

ArrayPoint cRow::GetPoint(int32_t col) const {
  return ColumnKind(col) == kKindPoint ? CellValue<ArrayPoint>(col) : ArrayPoint{};
}

com::Guid cRow::GetGuid(int32_t col) const {
  if (ColumnKind(col) != kKindGuid) return {};
  const void* p = Cell(col);
  if (!p) return {};
  std::array<uint8_t, 16> raw;
  std::memcpy(raw.data(), p, raw.size());
  return com::Guid::FromBytes(raw);
}

double cRow::GetDouble(int32_t col) const { return ColumnKind(col) == kKindDouble ? CellValue<double>(col) : 0.0; }

cArray* cRow::GetArray(int32_t col) const {
  return ColumnKind(col) == kKindArray ? dynamic_cast<cArray*>(CellPointer(col)) : nullptr;
}

void cRow::SortBy(int32_t col) {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  if (!c) {
    order_.reset();
    return;
  }
  if (!order_) order_ = std::make_unique<cAssortment>();
  order_->Build(c->Values());
  if (!order_->HasOrder()) order_.reset();
}

int32_t cRow::ColumnIndex(const char* name) const {
  for (int32_t i = 0; name && i < ColumnCount(); ++i) {
    if (std::strcmp(table_->Column(i)->Name().c_str(), name) == 0) return i;
  }
  return -1;
}

int32_t cRow::ColumnIndexByCaption(const char* caption) const {
  for (int32_t i = 0; caption && i < ColumnCount(); ++i) {
    if (std::strcmp(table_->Column(i)->Caption().c_str(), caption) == 0) return i;
  }
  return -1;
}

cText cRow::ColumnName(int32_t col) const { return table_ ? table_->ColumnName(col) : cText(); }
cText cRow::ColumnCaption(int32_t col) const { return table_ ? table_->ColumnCaption(col) : cText(); }

void cRow::ClearRows() {
  if (table_) table_->ClearRows();
  rowCount_ = 0;
}

int cRow::ColumnKind(int32_t col) const { return table_ ? table_->ColumnKind(col) : kKindUint; }

int32_t cRow::ColumnTag(int32_t col) const {
  const cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  return c ? c->Tag() : 0;
}

bool cRow::SetColumnTag(int32_t col, int32_t value) {
  cTableColumn* c = table_ ? table_->Column(col) : nullptr;
  if (!c) return false;
  c->SetTag(value);
  return true;
}

}  // namespace kovren::catalogue
