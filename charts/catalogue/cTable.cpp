#include "charts/catalogue/cTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "charts/catalogue/cAssortment.h"
#include "platform/com/IUnknown.h"
#include "platform/util/Text.h"

namespace kovren::catalogue {

namespace {

bool IsDigitsAndDots(const char* s) {
  if (!s || !*s) return false;
  for (; *s; ++s) {
    if ((*s < '0' || *s > '9') && *s != '.') return false;
  }
  return true;
}

bool IsOwningKind(int kind) { return kind == kKindTable || kind == kKindMultitude || kind == kKindArray; }

}  // namespace

int KindOfSpecLetters(const char* letters) {
  if (!letters || !*letters) return -1;
  const char first = static_cast<char>(FoldByte(static_cast<uint8_t>(letters[0])));
  const char second = static_cast<char>(FoldByte(static_cast<uint8_t>(letters[1])));
  switch (first) {
    case 'T': return second == 0 || second == 'E' ? kKindText : kKindTable;
    case 'B': return kKindByte;
    case 'W': return second == 'T' ? kKindWideText : kKindWord;
    case 'U': return second == 'N' ? kKindUnknown : kKindUint;
    case 'M': return kKindMultitude;
    case 'P': return kKindPoint;
    case 'G': return kKindGuid;
    case 'D': return kKindDouble;
    case 'A': return kKindArray;
    default: return -1;
  }
}

// --- cTable ---------------------------------------------------------------

cTable::cTable() : columns_(std::make_unique<cTableArray>()) {}

cTable::cTable(const char* spec) : cTable() { DefineColumns(spec); }

cTable::~cTable() = default;

int32_t cTable::AddColumn(int kind, const char* name, const char* caption, int32_t tag) {
  if (!columns_) return -1;
  cObject* column = new cTableColumn(kind, name, caption, tag);
  const int32_t index = columns_->Add(&column);
  if (index < 0) delete column;
  return index;
}

bool cTable::DefineColumns(const char* spec) {
  if (!spec) return false;
  cText columns(spec);
  columns.SetDelimiters(";");
  for (cText column = columns.NextToken(); !column.IsEmpty(); column = columns.NextToken()) {
    column.SetDelimiters(",");
    const cText letters = column.NextToken();
    const cText name = column.NextToken();
    const cText caption = column.NextToken();
    const cText tag = column.NextToken();
    const int kind = KindOfSpecLetters(letters.c_str());
    if (kind < 0 || name.IsEmpty()) continue;
    const int32_t tagValue = IsDigitsAndDots(tag.c_str()) ? static_cast<int32_t>(std::atol(tag.c_str())) : 0;
    AddColumn(kind, name.c_str(), caption.IsEmpty() ? nullptr : caption.c_str(), tagValue);
  }
  return true;
}

int32_t cTable::ColumnCount() const { return columns_ ? static_cast<int32_t>(columns_->Count()) : 0; }

cTableColumn* cTable::Column(int32_t col) const {
  return columns_ ? static_cast<cTableColumn*>(columns_->ObjectAt(col)) : nullptr;
}

int32_t cTable::FindSortedValue(int32_t col, const void* value) const {
  const cTableColumn* c = Column(col);
  if (!c) return -1;
  bool notFound = true;
  const int32_t at = c->Values()->FindSorted(value, notFound);
  return notFound ? -1 : at;
}

cText cTable::ColumnName(int32_t col) const {
  const cTableColumn* c = Column(col);
  return c ? c->Name() : cText();
}

cText cTable::ColumnCaption(int32_t col) const {
  const cTableColumn* c = Column(col);
  return c ? c->Caption() : cText();
}

void cTable::SetName(const char* name, const char* caption) {
  name_.Assign(name);
  caption_.Assign(caption ? caption : name);
}

int cTable::ColumnKind(int32_t col) const {
  const cTableColumn* c = Column(col);
  return c ? c->Kind() : kKindUint;
}

int32_t cTable::RecountRows() {
  int32_t longest = 0;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    const auto n = static_cast<int32_t>(Column(i)->Values()->Count());
    if (n > longest) longest = n;
  }
  return rowCount_ = longest;
}

bool cTable::CopyFrom(const cTable& other) {
  if (&other == this) return true;
  // A copy of an owning column would leave two owners of its objects.
  for (int32_t i = 0; i < other.ColumnCount(); ++i) {
    if (IsOwningKind(other.Column(i)->Kind())) return false;
  }
  auto copy = std::make_unique<cTableArray>();
  for (int32_t i = 0; i < other.ColumnCount(); ++i) {
    const cTableColumn* from = other.Column(i);
    auto* to = new cTableColumn(from->Kind(), from->Name().c_str(), from->Caption().c_str(), from->Tag());
    cObject* asObject = to;
    if (copy->Add(&asObject) < 0) {
      delete to;
      return false;
    }
    if (!to->Values()->CopyFrom(*from->Values())) return false;
  }
  {
    std::lock_guard guard(lock_);
    columns_ = std::move(copy);
    rowCount_ = other.rowCount_;
  }
  return true;
}

cTable& cTable::Assign(const cTable& other) {
  CopyFrom(other);
  return *this;
}

void cTable::ClearRows() {
  std::lock_guard guard(lock_);
  for (int32_t i = 0; i < ColumnCount(); ++i) Column(i)->ClearRows();
  rowCount_ = 0;
}

void cTable::RemoveColumn(int32_t col) {
  std::lock_guard guard(lock_);
  if (!columns_) return;
  if (col == -1) {
    columns_->RemoveAt(-1);
    name_.Assign(nullptr);
    caption_.Assign(nullptr);
  } else {
    columns_->RemoveAt(col);
  }
  RecountRows();
}

int32_t cTable::DeleteRow(int32_t row) {
  std::lock_guard guard(lock_);
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    cArray* values = Column(i)->Values();
    if (row >= 0 && row < static_cast<int32_t>(values->Count())) values->RemoveAt(row);
  }
  return RecountRows();
}

int32_t cTable::AppendValue(int32_t col, const void* value, int32_t* rowCount) {
  std::lock_guard guard(lock_);
  cTableColumn* c = Column(col);
  int32_t row = -1;
  if (c) {
    row = c->Values()->Add(value);
    if (row + 1 > rowCount_) rowCount_ = row + 1;
  }
  if (rowCount) *rowCount = rowCount_;
  return row;
}

bool cTable::SetValue(int32_t col, int32_t row, const void* value, int32_t* rowCount) {
  std::lock_guard guard(lock_);
  cTableColumn* c = Column(col);
  bool ok = false;
  if (c && row >= 0) {
    c->Values()->SetAt(value, row);
    ok = row < static_cast<int32_t>(c->Values()->Count());
    RecountRows();
  }
  if (rowCount) *rowCount = rowCount_;
  return ok;
}

bool cTable::InsertValue(int32_t col, int32_t row, const void* value, int32_t* rowCount) {
  std::lock_guard guard(lock_);
  cTableColumn* c = Column(col);
  if (c) {
    c->Values()->InsertAt(value, row);
    RecountRows();
  }
  if (rowCount) *rowCount = rowCount_;
  return c != nullptr;
}

const void* cTable::GetValue(int32_t col, int32_t row) {
  std::lock_guard guard(lock_);
  const cTableColumn* c = Column(col);
  if (!c || row < 0 || row >= rowCount_) return nullptr;
  return c->Values()->GetAt(row);
}

// --- cTableColumn ---------------------------------------------------------

cTableColumn::cTableColumn(int kind, const char* name, const char* caption, int32_t tag)
    : kind_(kind < 0 || kind > kKindArray ? kKindUint : kind), values_(NewArrayOfKind(kind)), tag_(tag) {
  columns_.reset();  // a column has no columns of its own
  SetName(name, caption);
}

cTableColumn::~cTableColumn() = default;

int32_t cTableColumn::FindText(const void* key) const { return values_->IndexOf(key, 0); }

int32_t cTableColumn::FindUint(uint32_t value, const cAssortment* order) const {
  if (kind_ != kKindUint) return -1;
  return values_->IndexOfPrefix(&value, 0, 0, order);
}

int32_t cTableColumn::FindTable(const cTable* table) const {
  if (kind_ != kKindTable) return -1;
  return values_->IndexOf(&table, 0);
}

int32_t cTableColumn::FindWord(const char* key, char terminator, const cAssortment* order) const {
  return values_->IndexOfWord(key, 0, -1, terminator, order);
}

int32_t cTableColumn::FindFirst(const void* key) { return lastFound_ = values_->IndexOf(key, 0); }

int32_t cTableColumn::FindNext(const void* key) {
  if (lastFound_ == -1) return -1;
  return lastFound_ = values_->IndexOf(key, lastFound_ + 1);
}

int32_t cTableColumn::FindFirstPrefix(const char* key, const cAssortment* order) {
  lastPrefix_ = -1;
  if (!key || !*key) return -1;
  if (kind_ == kKindText) {
    lastPrefix_ = values_->IndexOfPrefix(key, 0, -1, order);
  } else if (kind_ == kKindUint && IsAllDigits(key)) {
    const auto value = static_cast<uint32_t>(std::strtoul(key, nullptr, 10));
    lastPrefix_ = values_->IndexOfPrefix(&value, 0, 0, order);
  }
  return lastPrefix_;
}

int32_t cTableColumn::FindNextPrefix(const char* key, const cAssortment* order) {
  if (!key || !*key) return -1;
  const int32_t previous = lastPrefix_;
  int32_t found = -1;
  if (kind_ == kKindText) {
    found = values_->IndexOfPrefix(key, previous + 1, -1, order);
  } else if (kind_ == kKindUint && IsAllDigits(key)) {
    const auto value = static_cast<uint32_t>(std::strtoul(key, nullptr, 10));
    found = values_->IndexOfPrefix(&value, previous + 1, 0, order);
  }
  if (found < 0 && previous != -1) return FindFirstPrefix(key, order);
  return lastPrefix_ = found;
}

int32_t cTableColumn::FindPointer(const void* value) const {
  if (kind_ == kKindUnknown || kind_ == kKindGuid) return values_->IndexOf(value, 0);
  return -1;
}

int32_t cTableColumn::FindUnknown(const com::IUnknown* pointer) const {
  if (kind_ != kKindUnknown) return -1;
  return values_->IndexOf(&pointer, 0);
}

int32_t cTableColumn::FindGuid(const com::Guid& guid) const {
  if (kind_ != kKindGuid) return -1;
  const auto bytes = guid.ToBytes();
  return values_->IndexOf(bytes.data(), 0);
}

cText cTableColumn::ColumnName(int32_t) const { return cText("Column"); }
cText cTableColumn::ColumnCaption(int32_t) const { return cText("Column"); }

void cTableColumn::ClearRows() {
  values_->Clear();
  lastFound_ = lastPrefix_ = -1;
}

// --- cMultitude -----------------------------------------------------------

cMultitude::~cMultitude() {
  std::free(block_);
  count_ = 0;
}

bool cMultitude::Assign(const void* data, size_t bytes, uint32_t count) {
  void* block = bytes ? std::malloc(bytes) : nullptr;
  if (bytes && !block) return false;
  if (bytes) std::memcpy(block, data, bytes);
  std::free(block_);
  block_ = block;
  count_ = count;
  return true;
}

}  // namespace kovren::catalogue
