#include "platform/vcl/TStrings.h"

#include <algorithm>

#include "platform/util/Text.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

// --- TStrings -----------------------------------------------------------------

TStrings::TStrings()
    : Count([this] { return GetCount(); }),
      Strings([this](int i) { return Get(i); }, [this](int i, const std::string& s) { Put(i, s); }),
      Objects([this](int i) { return GetObject(i); },
              [this](int i, TObject* const& o) { PutObject(i, o); }),
      Text([this] { return GetTextStr(); }, [this](const std::string& v) { SetTextStr(v); }),
      CommaText([this] { return GetDelimitedText(',', false); },
                [this](const std::string& v) { SetDelimitedText(v, ',', false); }),
      DelimitedText([this] { return GetDelimitedText(Delimiter, StrictDelimiter); },
                    [this](const std::string& v) { SetDelimitedText(v, Delimiter, StrictDelimiter); }),
      Names([this](int i) {
        std::string s = Get(i);
        size_t p = s.find(NameValueSeparator.get());
        return p == std::string::npos ? std::string() : s.substr(0, p);
      }),
      Values([this](std::string n) { return GetValue(n); },
             [this](std::string n, const std::string& v) { SetValue(n, v); }),
      ValueFromIndex(
          [this](int i) {
            std::string s = Get(i);
            size_t p = s.find(NameValueSeparator.get());
            return p == std::string::npos ? std::string() : s.substr(p + 1);
          },
          [this](int i, const std::string& v) {
            std::string s = Get(i);
            size_t p = s.find(NameValueSeparator.get());
            std::string name = p == std::string::npos ? s : s.substr(0, p);
            Put(i, name + NameValueSeparator.get() + v);
          }) {}

TStrings::~TStrings() = default;

void TStrings::Error(int Index) const {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStrings::CheckIndex(int Index, bool allowEnd) const {
  int n = GetCount();
  if (Index < 0 || Index > n || (Index == n && !allowEnd)) Error(Index);
}

int TStrings::Add(const std::string& S) {
  int n = GetCount();
  Insert(n, S);
  return n;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

void TStrings::AddStrings(TStrings* Source) {
  if (!Source) return;
  BeginUpdate();
  for (int i = 0; i < Source->GetCount(); ++i) AddObject(Source->Get(i), Source->GetObject(i));
  EndUpdate();
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(int Index, const std::string& S) {
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

void TStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  BeginUpdate();
  std::string s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  BeginUpdate();
  std::string s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
  EndUpdate();
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return util::AnsiCompareText(S1, S2);
}

int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    std::string s = Get(i);
    size_t p = s.find(NameValueSeparator.get());
    if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

bool TStrings::Equals(TStrings* Other) const {
  if (!Other || Other->GetCount() != GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Other->Get(i)) return false;
  return true;
}

std::string TStrings::GetValue(const std::string& name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  std::string s = Get(i);
  return s.substr(s.find(NameValueSeparator.get()) + 1);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = name + NameValueSeparator.get() + value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

std::string TStrings::GetTextStr() const {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::SetTextStr(const std::string& Value) {
  BeginUpdate();
  Clear();
  size_t i = 0, n = Value.size();
  while (i < n) {
    size_t start = i;
    while (i < n && Value[i] != '\r' && Value[i] != '\n') ++i;
    Add(Value.substr(start, i - start));
    if (i < n && Value[i] == '\r') ++i;
    if (i < n && Value[i] == '\n') ++i;
  }
  EndUpdate();
}

std::string TStrings::GetDelimitedText(char delimiter, bool strict) const {
  const char quote = QuoteChar;
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    std::string s = Get(i);
    // Empty items and items that would not read back as they are go in
    // quotes.
    bool needQuote = s.empty();
    for (char c : s)
      if (c == quote || c == delimiter || (!strict && static_cast<unsigned char>(c) <= ' ')) needQuote = true;
    if (i) out += delimiter;
    if (!needQuote) {
      out += s;
      continue;
    }
    out += quote;
    for (char c : s) {
      if (c == quote) out += quote;
      out += c;
    }
    out += quote;
  }
  return out;
}

void TStrings::SetDelimitedText(const std::string& value, char delimiter, bool strict) {
  const bool commaStyle = !strict;
  const char quote = QuoteChar;
  BeginUpdate();
  Clear();
  size_t i = 0, n = value.size();
  auto isSep = [&](char c) {
    return c == delimiter || (commaStyle && static_cast<unsigned char>(c) <= ' ');
  };
  auto skipBlanks = [&] {
    if (!commaStyle) return;
    while (i < n && static_cast<unsigned char>(value[i]) <= ' ' && value[i] != delimiter) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string item;
    if (value[i] == quote) {
      ++i;
      while (i < n) {
        if (value[i] == quote) {
          if (i + 1 < n && value[i + 1] == quote) {
            item += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += value[i++];
      }
    } else {
      while (i < n && !isSep(value[i])) item += value[i++];
    }
    Add(item);
    skipBlanks();
    if (i < n && value[i] == delimiter) {
      ++i;
      skipBlanks();
      if (i >= n) Add("");
    }
  }
  EndUpdate();
}

void TStrings::LoadFromStream(TStream* Stream) {
  int64_t size = Stream->Size - Stream->Position;
  std::string bytes(static_cast<size_t>(std::max<int64_t>(0, size)), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  SetTextStr(bytes);
}

void TStrings::SaveToStream(TStream* Stream) const {
  std::string t = GetTextStr();
  if (!t.empty()) Stream->WriteBuffer(t.data(), static_cast<int64_t>(t.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TMemoryStream s;
  s.LoadFromFile(FileName);
  LoadFromStream(&s);
}

void TStrings::SaveToFile(const std::string& FileName) const {
  TMemoryStream s;
  SaveToStream(&s);
  s.SaveToFile(FileName);
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    if (src == this) return;
    BeginUpdate();
    Clear();
    AddStrings(src);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// --- TStringList --------------------------------------------------------------

TStringList::TStringList()
    : Sorted([this] { return sorted_; },
             [this](const bool& v) {
               if (v == sorted_) return;
               if (v) Sort();
               sorted_ = v;
             }),
      CaseSensitive([this] { return caseSensitive_; },
                    [this](const bool& v) {
                      if (v == caseSensitive_) return;
                      caseSensitive_ = v;
                      if (sorted_) Sort();
                    }) {}

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (OwnsObjects)
    for (auto& it : items_) delete it.obj;
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  if (caseSensitive_) return S1 < S2 ? -1 : (S1 == S2 ? 0 : 1);
  return util::AnsiCompareText(S1, S2);
}

bool TStringList::Find(const std::string& S, int& Index) const {
  int lo = 0, hi = static_cast<int>(items_.size()) - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[static_cast<size_t>(mid)].s, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index;
  if (!sorted_) {
    index = static_cast<int>(items_.size());
  } else if (Find(S, index)) {
    switch (Duplicates.get()) {
      case dupIgnore: return index;
      case dupError: throw EStringListError("String list does not allow duplicates");
      case dupAccept: break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index, true);
  InsertItem(Index, S, nullptr);
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  if (OwnsObjects)
    for (auto& it : items_) delete it.obj;
  items_.clear();
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  if (OwnsObjects) delete items_[static_cast<size_t>(Index)].obj;
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
  Changed();
}

// The item moves whole: the base class's delete and insert would free an
// owned object on the way, and a sorted list refuses before anything moves.
void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  Changing();
  Item item = std::move(items_[static_cast<size_t>(CurIndex)]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].s;
}

void TStringList::Put(int Index, const std::string& S) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].s = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].obj;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].obj = AObject;
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* l, int a, int b) {
    return l->CompareStrings(l->items_[static_cast<size_t>(a)].s, l->items_[static_cast<size_t>(b)].s);
  });
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& Compare) {
  if (items_.size() < 2) return;
  Changing();
  // Sort an index permutation so the comparison sees the list as it is.
  std::vector<int> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
  items_.swap(sorted);
  Changed();
}

}  // namespace kovren::vcl
