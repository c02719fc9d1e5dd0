// The item lists of list-like controls (combo boxes, list boxes, radio
// groups): strings and objects kept here, each change passed on to the
// control's widget. Private to platform/vcl.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TStrings.h"

namespace kovren::vcl {

class TControlStrings final : public TStrings {
 public:
  // What the widget does on a change; `reset` rebuilds it from the list
  // (after BeginUpdate / EndUpdate and sorting).
  struct View {
    std::function<void(int, const std::string&)> insert;
    std::function<void(int)> remove;
    std::function<void(int, const std::string&)> set;
    std::function<void()> reset;
    std::function<void()> changed;  // after every change
  };
  View view;
  bool sorted = false;

  std::string ClassName() const override { return "TStrings"; }
  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const std::string& S) override;
  void Exchange(int Index1, int Index2) override;
  // Re-sorts (Sorted switched on).
  void SortNow();

 protected:
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  void SetUpdateState(bool Updating) override;

 private:
  bool live() const { return UpdateCount() == 0; }
  void after();
  struct Item {
    std::string s;
    TObject* obj = nullptr;
  };
  std::vector<Item> items_;
};

}  // namespace kovren::vcl
