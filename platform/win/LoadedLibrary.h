// What the optional driver libraries loaded by name share: the library kept
// alive as long as a copy of its entry table, why it did not load, and the
// taking of an entry by the name of its pointer.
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

 private:
  std::shared_ptr<util::DynamicLibrary> lib_;
  std::string error_;
};

}  // namespace kovren::win

// Sets the entry pointer `member` of `table` to the library's export of the
// same name with a leading "_" (null when the library lacks it).
#define KOVREN_TAKE_ENTRY(lib, table, member) \
  (table).member = (lib)->Get<decltype((table).member)>("_" #member)
