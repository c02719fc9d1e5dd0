#include "platform/vcl/ControlStrings_p.h"

#include <algorithm>

#include "platform/util/Text.h"

namespace kovren::vcl {

void TControlStrings::after() {
  if (live() && view.changed) view.changed();
}

int TControlStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TControlStrings::AddObject(const std::string& S, TObject* AObject) {
  int index = static_cast<int>(items_.size());
  if (sorted) {
    // After the equal ones, as a sorted Windows list inserts.
    auto it = std::upper_bound(items_.begin(), items_.end(), S, [](const std::string& s, const Item& i) {
      return util::AnsiCompareText(s, i.s) < 0;
    });
    index = static_cast<int>(it - items_.begin());
  }
  items_.insert(items_.begin() + index, Item{S, AObject});
  if (live() && view.insert) view.insert(index, S);
  after();
  return index;
}

void TControlStrings::Insert(int Index, const std::string& S) {
  CheckIndex(Index, true);
  items_.insert(items_.begin() + Index, Item{S, nullptr});
  if (live() && view.insert) view.insert(Index, S);
  after();
}

void TControlStrings::Clear() {
  items_.clear();
  if (live() && view.reset) view.reset();
  after();
}

void TControlStrings::Delete(int Index) {
  CheckIndex(Index);
  items_.erase(items_.begin() + Index);
  if (live() && view.remove) view.remove(Index);
  after();
}

void TControlStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
  if (live() && view.set) {
    view.set(Index1, items_[static_cast<size_t>(Index1)].s);
    view.set(Index2, items_[static_cast<size_t>(Index2)].s);
  }
  after();
}

void TControlStrings::SortNow() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return util::AnsiCompareText(a.s, b.s) < 0; });
  if (live() && view.reset) view.reset();
  after();
}

std::string TControlStrings::Get(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].s;
}

void TControlStrings::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  items_[static_cast<size_t>(Index)].s = S;
  if (live() && view.set) view.set(Index, S);
  after();
}

TObject* TControlStrings::GetObject(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].obj;
}

void TControlStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  items_[static_cast<size_t>(Index)].obj = AObject;
}

void TControlStrings::SetUpdateState(bool Updating) {
  if (Updating) return;
  if (view.reset) view.reset();
  if (view.changed) view.changed();
}

}  // namespace kovren::vcl
