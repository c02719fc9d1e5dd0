// The installed chart databases, as the registry records them, and their
// enumerator.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/zeza/EventSinks.h"
#include "platform/zeza/IGeoDatabaseAdmin.h"

namespace kovren::zeza {

// Registry layout, under HKEY_LOCAL_MACHINE:
//   SOFTWARE\Z-Eza\CM93v3\Enum            default value: the default database's name
//   SOFTWARE\Z-Eza\CM93v3\Enum\<name>     one key per database:
//       "Folder"     REG_SZ     the folder of its store
//       "Type"       REG_SZ     its type GUID in braces
//       "Instances"  REG_DWORD  instances installed (1 when missing)
//       "Edition"    REG_DWORD  the edition of the medium it came from (0 when missing)
//   SOFTWARE\Z-Eza\CM93v3\Enum  "InstallFolder" REG_SZ: where installs put
//       the databases' folders (default: "Databases" in the program folder)
// Changes take the lock file ChartDatabases.lock in the program folder
// (beside the registry file) against other processes.
// The Enum key's other values (KeyPath, SystemID, UpdatesEMAIL...) belong
// to other parts of the system and are left alone. Databases are listed in
// the registry's order of keys (names without regard to case).
inline constexpr const char* kDatabaseEnumKey = "SOFTWARE\\Z-Eza\\CM93v3\\Enum";

struct InstalledDatabase {
  std::string name;  // Windows-1252
  std::string folder;
  com::Guid type;
  int32_t instances = 1;
  int32_t edition = 0;
};

// The folder installs from a medium put databases' folders in.
std::string DatabaseInstallFolder();

// Held by every change of the installed databases in this process
// (installs, updates, removals, the default, a new database of an import),
// so that two of them never decide on the same name or folder at once.
std::recursive_mutex& DatabaseAdminLock();
// Puts back the folder of a database whose update or removal was killed
// half-way (its old folder moved aside), and deletes what such changes left
// behind; skipped when another process is changing the databases. Installs,
// updates and removals do it first; a new enumerator does it too.
void RecoverInterruptedDatabaseChanges();

// For tests: fault injection into installs, updates and removals.
enum class AdminStep { CopyFile, RenameIn, Register, RenameAside, Unregister };
struct GeoDatabaseAdminHooks {
  // The free bytes of a folder's file system (statvfs when empty).
  std::function<uint64_t(const std::string& folder)> freeSpace;
  // Asked before each step; an errno value other than 0 fails the step.
  std::function<int(AdminStep)> fail;
};
void SetGeoDatabaseAdminHooks(GeoDatabaseAdminHooks hooks);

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

// The enumerator and administration object. The status export file is INI
// text: [Databases] Count, Default; then [Database<n>] (n from 1) with Name,
// Edition, Instances, Folder, Type, Default (0/1), State ("ok", or
// "no store" when the folder holds no readable store) and DataSets.
class GeoDatabaseEnumerator final : public com::ComObject<IGeoDatabaseAdmin> {
 public:
  GeoDatabaseEnumerator();

  HRESULT Refresh() override;
  HRESULT GetCount(int32_t* count) override;
  HRESULT GetName(int32_t index, std::u16string* name) override;
  HRESULT GetInstanceCount(int32_t index, int32_t* count) override;
  HRESULT GetDefaultIndex(int32_t* index) override;
  HRESULT GetFolder(int32_t index, std::u16string* folder) override;
  HRESULT GetTypeGuid(int32_t index, com::Guid* type) override;

  HRESULT ReadMedium(const std::u16string& folder, std::u16string* name, int32_t* edition,
                     int64_t* bytes) override;
  HRESULT CheckSignature(const std::u16string& folder) override;
  HRESULT InstallFromMedium(const std::u16string& folder, int32_t flags,
                            com::IUnknown** staged) override;
  HRESULT UpdateDatabase(com::IUnknown* staged, int32_t flags) override;
  HRESULT RemoveDatabase(int32_t index) override;
  HRESULT SetDefaultDatabase(int32_t index) override;
  HRESULT GetEdition(int32_t index, int32_t* edition) override;
  HRESULT ExportStatus(const std::u16string& path) override;
  HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

  // The text of the last failed administration call (what and where).
  std::string LastError();

 private:
  void RaisePercent(int32_t percent);
  HRESULT Failed(HRESULT code, std::string text);

  // The entry of an index, copied under the lock; nullopt when out of range.
  std::optional<InstalledDatabase> At(int32_t index);
  // *out = field(the entry of an index): E_POINTER for a null out,
  // E_INVALIDARG for an index out of range.
  template <class T, class F>
  HRESULT GiveEntry(int32_t index, T* out, F&& field) {
    if (!out) return E_POINTER;
    auto d = At(index);
    if (!d) return E_INVALIDARG;
    *out = field(*d);
    return S_OK;
  }

  std::mutex lock_;
  std::vector<InstalledDatabase> list_;
  int32_t defaultIndex_ = -1;
  std::string lastError_;
  EventSinks<IGeoDatabaseAdminEvents> sinks_;
  int32_t lastPercent_ = -1;
};

}  // namespace kovren::zeza
