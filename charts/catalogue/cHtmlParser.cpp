#include "charts/catalogue/cHtmlParser.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace kovren::catalogue {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool StartsAscii(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && SameAscii(name.substr(0, prefix.size()), prefix);
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsNumberText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// The decimal integer of a number text (digits and dots: up to the first
// dot), saturated far beyond any attribute value.
int64_t NumberOf(std::string_view s) {
  int64_t v = 0;
  for (char c : s) {
    if (c == '.') break;
    v = v * 10 + (c - '0');
    if (v > (int64_t{1} << 40)) return int64_t{1} << 40;
  }
  return v;
}

std::string CellText(const cRow& cursor, const char* column) {
  const int32_t col = cursor.ColumnIndex(column);
  if (col < 0) return {};
  return cursor.GetText(col).c_str();
}

// Value3 split at '#': the values part and, after it, the default part.
struct Value3 {
  std::string values;
  bool hasDefault = false;
  std::string defaultPart;
};

Value3 SplitValue3(const cRow& cursor) {
  const std::string text = CellText(cursor, "Value3");
  Value3 v;
  const size_t hash = text.find('#');
  v.values = text.substr(0, hash);
  if (hash != std::string::npos) {
    v.hasDefault = true;
    v.defaultPart = text.substr(hash + 1);
  }
  return v;
}

std::vector<std::string_view> SplitAt(std::string_view s, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    pieces.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return pieces;
}

bool IsAcronymTable(cTable* table, const char* acronym) {
  if (!table || table->RowCount() == 0) return false;
  cRow row(table);
  if (!row.First()) return false;
  if (!SameAscii(row.GetText(kListName).c_str(), "acronim")) return false;
  return SameAscii(TrimSpaces(CellText(row, "Value1")), TrimSpaces(acronym ? acronym : ""));
}

}  // namespace

cHtmlParser::cHtmlParser() = default;

cHtmlParser::~cHtmlParser() { Reset(); }

void cHtmlParser::Reset() {
  listCursor_.Attach(nullptr);
  tableCursor_.Attach(nullptr);
  stack_.clear();
  root_.reset();
  level_ = 0;
  currentList_ = nullptr;
  currentTable_ = nullptr;
  cellIndex_ = 0;
}

bool cHtmlParser::ReadFile(const std::string& path) {
  Reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) ParseLine(line);
  return in.eof();
}

void cHtmlParser::ParseLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  size_t pos = 0;
  while ((pos = line.find('<', pos)) != std::string_view::npos) {
    size_t p = pos + 1;
    const bool closing = p < line.size() && line[p] == '/';
    if (closing) ++p;
    const size_t nameEnd = line.find_first_of(" =>", p);
    if (nameEnd == std::string_view::npos) return;  // a name not ended on this line
    const std::string_view name = line.substr(p, nameEnd - p);
    const size_t close = line.find('>', nameEnd);
    if (close == std::string_view::npos) return;
    pos = close + 1;
    const size_t textEnd = line.find('<', pos);
    const std::string text(line.substr(pos, textEnd == std::string_view::npos ? std::string_view::npos : textEnd - pos));
    if (StartsAscii(name, "li")) {
      if (!closing) AddItem(text);
    } else if (StartsAscii(name, "ul")) {
      closing ? CloseList() : OpenList();
    } else if (StartsAscii(name, "table")) {
      if (closing) currentTable_ = nullptr;
      else OpenTable();
    } else if (StartsAscii(name, "tr")) {
      if (!closing) AddRow();
    } else if (StartsAscii(name, "th") || StartsAscii(name, "td")) {
      if (!closing) AddCell(text);
    }
  }
}

void cHtmlParser::OpenList() {
  ++level_;
  if (!root_) {
    root_ = std::make_unique<cTable>(kCatalogueTableSpec);
    currentList_ = root_.get();
  } else {
    const int32_t row = currentList_ ? listCursor_.CurrentRow() : -1;
    if (row < 0) {
      currentList_ = nullptr;  // a list without an item to hang from: its items are dropped
    } else {
      stack_.emplace_back(currentList_, row);
      cTable* child = listCursor_.GetTable(kListChild);
      if (!child) {
        child = new cTable(kCatalogueTableSpec);
        listCursor_.SetValue(kListChild, row, child);
      }
      currentList_ = child;
    }
  }
  listCursor_.Attach(currentList_);
}

void cHtmlParser::CloseList() {
  tableCursor_.Attach(nullptr);
  if (stack_.empty()) return;
  auto [list, row] = stack_.back();
  stack_.pop_back();
  currentList_ = list;
  listCursor_.Attach(list);
  listCursor_.MoveTo(row);
  --level_;
}

void cHtmlParser::AddItem(const std::string& text) {
  if (!currentList_) return;
  const int32_t row = listCursor_.Append(kListLayer, static_cast<uint8_t>(level_));
  if (row >= 0) listCursor_.SetValue(kListName, row, text.c_str());
}

void cHtmlParser::OpenTable() {
  currentTable_ = nullptr;
  cellIndex_ = 0;
  const int32_t row = currentList_ ? listCursor_.CurrentRow() : -1;
  if (row < 0) return;
  auto* table = new cTable(kCatalogueTableSpec);
  listCursor_.SetValue(kListTable, row, table);  // destroys a table the item had
  currentTable_ = table;
  tableCursor_.Attach(table);
}

void cHtmlParser::AddRow() {
  if (!currentTable_) return;
  tableCursor_.Append(kListLayer, uint8_t{255});
  tableCursor_.SetValue(kListName, tableCursor_.CurrentRow(), "");
  cellIndex_ = 0;
}

void cHtmlParser::AddCell(const std::string& text) {
  if (currentTable_ && tableCursor_.CurrentRow() >= 0) {
    const int32_t row = tableCursor_.CurrentRow();
    if (cellIndex_ == 0) {
      tableCursor_.SetValue(kListName, row, text.c_str());
    } else {
      const std::string column = "Value" + std::to_string(cellIndex_);
      int32_t col = tableCursor_.ColumnIndex(column.c_str());
      // One column per name: later cells of that name would stay empty anyway.
      if (col < 0) col = currentTable_->AddColumn(kKindText, column.c_str());
      tableCursor_.SetValue(col, row, text.c_str());
    }
  }
  ++cellIndex_;
}

cTable* cHtmlParser::FindEntryByName(const char* name, int32_t* row, cTable* list) const {
  if (row) *row = -1;
  if (!list) list = root_.get();
  if (!list || !name) return nullptr;
  const std::string_view wanted = TrimSpaces(name);
  cRow cursor(list);
  for (bool ok = cursor.First(); ok; ok = cursor.Next()) {
    if (SameAscii(TrimSpaces(cursor.GetText(kListName).c_str()), wanted)) {
      if (row) *row = cursor.CurrentRow();
      return list;
    }
    if (cTable* child = cursor.GetTable(kListChild)) {
      if (cTable* found = FindEntryByName(name, row, child)) return found;
    }
  }
  return nullptr;
}

cTable* cHtmlParser::FindEntryByAcronym(const char* acronym, int32_t* row, cTable* list) const {
  if (row) *row = -1;
  if (!list) list = root_.get();
  if (!list || !acronym) return nullptr;
  cRow cursor(list);
  for (bool ok = cursor.First(); ok; ok = cursor.Next()) {
    if (IsAcronymTable(cursor.GetTable(kListTable), acronym)) {
      if (row) *row = cursor.CurrentRow();
      return list;
    }
    if (cTable* child = cursor.GetTable(kListChild)) {
      if (cTable* found = FindEntryByAcronym(acronym, row, child)) return found;
    }
  }
  return nullptr;
}

bool cHtmlParser::SelectEntry(cRow& cursor, const char* entry, const char* subEntry) const {
  int32_t row = -1;
  cTable* list = FindEntryByName(entry, &row);
  if (!list) return false;
  cRow at(list);
  if (!at.MoveTo(row)) return false;
  if (subEntry && *subEntry) {
    cTable* sub = at.GetTable(kListChild);
    if (!sub) return false;
    list = FindEntryByName(subEntry, &row, sub);
    if (!list) return false;
    at.Attach(list);
    if (!at.MoveTo(row)) return false;
  }
  cTable* table = at.GetTable(kListTable);
  if (!table) return false;
  cursor.Attach(table);
  return true;
}

void cHtmlParser::BuildTree(std::vector<TMUTreeItem*>& items, cTable* list, TMUTreeItem* parent) const {
  if (!list) list = root_.get();
  if (!list) return;
  cRow cursor(list);
  for (bool ok = cursor.First(); ok; ok = cursor.Next()) {
    cTable* table = cursor.GetTable(kListTable);
    auto* item = new TMUTreeItem(cursor.GetText(kListName).c_str(), table, parent, &items);
    cTable* child = cursor.GetTable(kListChild);
    if (child && !table) BuildTree(items, child, item);
  }
}

bool cHtmlParser::IsMarked(const cRow& cursor) {
  if (cursor.ColumnIndex("Value2") < 0) return false;
  const std::string cell = CellText(cursor, "Value2");
  std::string_view text = cell;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return !text.empty() && text.front() == '+';
}

bool cHtmlParser::AllowsEmpty(const cRow& cursor) {
  const Value3 v = SplitValue3(cursor);
  return v.hasDefault && !v.defaultPart.empty() && v.defaultPart.front() == '0';
}

bool cHtmlParser::FixedValue(const cRow& cursor, int64_t* value) {
  const Value3 v = SplitValue3(cursor);
  const std::string& number = v.hasDefault ? v.defaultPart : v.values;
  if (!IsNumberText(number)) return false;
  if (value) *value = NumberOf(number);
  return true;
}

bool cHtmlParser::ValueRange(const cRow& cursor, int64_t* low, int64_t* high) {
  const Value3 v = SplitValue3(cursor);
  const auto pieces = SplitAt(v.values, '-');
  if (pieces.size() < 2 || !IsNumberText(pieces[0]) || !IsNumberText(pieces[1])) return false;
  if (low) *low = NumberOf(pieces[0]);
  if (high) *high = NumberOf(pieces[1]);
  return true;
}

bool cHtmlParser::ValueList(const cRow& cursor, cUintArray& values) {
  values.Clear();
  const Value3 v = SplitValue3(cursor);
  for (std::string_view piece : SplitAt(v.values, ',')) {
    if (!IsNumberText(piece)) break;
    const auto n = static_cast<uint32_t>(NumberOf(piece));
    values.Add(&n);
  }
  return values.Count() > 0;
}

bool cHtmlParser::CheckValue(const cRow& cursor, const com::Variant& value) {
  int64_t a = 0;
  bool empty = false;
  switch (value.vt()) {
    case VT_EMPTY: empty = true; break;
    case VT_I2: a = *value.Get<VT_I2>(); break;
    case VT_UI2: a = static_cast<int16_t>(*value.Get<VT_UI2>()); break;
    case VT_I4: a = *value.Get<VT_I4>(); break;
    case VT_UI4: a = static_cast<int32_t>(*value.Get<VT_UI4>()); break;
    case VT_I1: a = static_cast<uint8_t>(*value.Get<VT_I1>()); break;
    case VT_UI1: a = *value.Get<VT_UI1>(); break;
    case VT_R4: a = static_cast<int64_t>(std::trunc(*value.Get<VT_R4>())); break;
    case VT_R8: {
      const double d = *value.Get<VT_R8>();
      a = std::isfinite(d) && std::fabs(d) < 9e18 ? static_cast<int64_t>(std::trunc(d)) : 0;
      break;
    }
    case VT_ARRAY | VT_UI1:
    case VT_ARRAY | VT_UI2: {
      const com::SafeArray* array = value.array();
      const auto* data = array ? static_cast<const uint8_t*>(array->data()) : nullptr;
      if (data && array->size() > 0) {
        if (value.vt() == (VT_ARRAY | VT_UI1)) {
          a = data[0];
        } else {
          uint16_t w;
          std::memcpy(&w, data, 2);
          a = w;
        }
        empty = a == 0;
      }
      break;
    }
    default: return true;
  }
  if (AllowsEmpty(cursor) && empty) return true;
  int64_t fixed = 0;
  if (FixedValue(cursor, &fixed) && fixed == a) return true;
  int64_t low = 0, high = 0;
  if (ValueRange(cursor, &low, &high)) return low <= a && a <= high;
  cUintArray list;
  if (ValueList(cursor, list)) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
      if (static_cast<int64_t>(list.GetValue(static_cast<int32_t>(i))) == a) return true;
    }
    return false;
  }
  return true;
}

}  // namespace kovren::catalogue
