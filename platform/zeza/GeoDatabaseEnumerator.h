// The installed chart databases, as the registry records them, and their
// enumerator.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Guid.h"
#include "platform/zeza/IGeoDatabaseEnumerator.h"

namespace kovren::zeza {

// Registry layout, under HKEY_LOCAL_MACHINE:
//   SOFTWARE\Z-Eza\CM93v3\Enum            default value: the default database's name
//   SOFTWARE\Z-Eza\CM93v3\Enum\<name>     one key per database:
//       "Folder"     REG_SZ     the folder of its store
//       "Type"       REG_SZ     its type GUID in braces
//       "Instances"  REG_DWORD  instances installed (1 when missing)
// The Enum key's other values (KeyPath, SystemID, UpdatesEMAIL...) belong
// to other parts of the system and are left alone. Databases are listed in
// the registry's order of keys (names without regard to case).
inline constexpr const char* kDatabaseEnumKey = "SOFTWARE\\Z-Eza\\CM93v3\\Enum";

struct InstalledDatabase {
  std::string name;  // Windows-1252
  std::string folder;
  com::Guid type;
  int32_t instances = 1;
};

// The installed databases in the registry's order.
std::vector<InstalledDatabase> InstalledDatabases();
// The database of a name (compared without regard to case); an empty name
// means the default one.
std::optional<InstalledDatabase> FindInstalledDatabase(std::string_view name);
// Records a database (replacing the record of the same name); with
// `makeDefault` it also becomes the default. The name must be a valid key
// name (no '\', 1 to 255 bytes). False when the registry refuses.
bool RegisterInstalledDatabase(const InstalledDatabase& database, bool makeDefault);
// Removes a database's record (and the default when it named it). False when
// there was none.
bool UnregisterInstalledDatabase(std::string_view name);

class GeoDatabaseEnumerator final : public com::ComObject<IGeoDatabaseEnumerator> {
 public:
  GeoDatabaseEnumerator();

  HRESULT Refresh() override;
  HRESULT GetCount(int32_t* count) override;
  HRESULT GetName(int32_t index, std::u16string* name) override;
  HRESULT GetInstanceCount(int32_t index, int32_t* count) override;
  HRESULT GetDefaultIndex(int32_t* index) override;
  HRESULT GetFolder(int32_t index, std::u16string* folder) override;
  HRESULT GetTypeGuid(int32_t index, com::Guid* type) override;

 private:
  // The entry of an index, copied under the lock; nullopt when out of range.
  std::optional<InstalledDatabase> At(int32_t index);

  std::mutex lock_;
  std::vector<InstalledDatabase> list_;
  int32_t defaultIndex_ = -1;
};

}  // namespace kovren::zeza
