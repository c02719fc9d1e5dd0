// What the optional driver libraries loaded by name share (the event log,
// the name base link, the panel driver): the library kept alive as long as a
// copy of its entry table, and why it did not load. Their Load functions are
// in LoadedLibrary.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kovren::util {
class DynamicLibrary;
}

namespace kovren::win {

class LoadedLibrary {
 public:
  bool Loaded() const { return lib_ != nullptr; }
  const std::string& LoadError() const { return error_; }
  // The library itself, for entries beyond the table (simulator controls).
  const util::DynamicLibrary* Library() const { return lib_.get(); }

 protected:
  // Loads the library by its Windows name (util::DynamicLibrary::Load's
  // search); null when it does not load, LoadError() then says why.
  const util::DynamicLibrary* Open(std::string_view name);
  // A table loaded by name with `takeAll(library, table)` taking its
  // entries when the library loads.
  template <class Table, class TakeAll>
  static Table LoadTable(std::string_view name, TakeAll takeAll) {
    Table table;
    if (const util::DynamicLibrary* lib = table.Open(name)) takeAll(*lib, table);
    return table;
  }

 private:
  std::shared_ptr<util::DynamicLibrary> lib_;
  std::string error_;
};

}  // namespace kovren::win

// Declares an entry pointer of an entry list, null until it is taken.
#define KOVREN_DECLARE_ENTRY(type, member) type member = nullptr;
