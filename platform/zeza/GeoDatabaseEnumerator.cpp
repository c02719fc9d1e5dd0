/*
 * Keeps the registry records of the installed chart databases and serves them by index to callers
 * of the enumerator. The free functions go to the registry on each call, while the enumerator's
 * getters answer from the list that Refresh copied. An index therefore has a meaning only for the
 * current list, and a record changed through the free functions stays unseen until the list is
 * read again.
 */
#include "platform/zeza/GeoDatabaseEnumerator.h"

#include <algorithm>

#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

bool Ok(win::LONG result) { return result == static_cast<win::LONG>(win::ERROR_SUCCESS); }

std::string KeyOf(std::string_view name) { return detail::Cat({kDatabaseEnumKey, "\\", name}); }

InstalledDatabase ReadEntry(const std::string& name) {
  InstalledDatabase d;
  d.name = name;
  std::string key = KeyOf(name);
  d.folder = win::RegReadString(win::HKEY_LOCAL_MACHINE, key, "Folder").value_or("");
  auto type =
      com::Guid::Parse(win::RegReadString(win::HKEY_LOCAL_MACHINE, key, "Type").value_or(""));
  // A type that is missing, does not parse or is the null GUID reads as GEODB_TYPE_DEFAULT, so one
  // bad value does not hide the database.
  d.type = type && !type->isNull() ? *type : GEODB_TYPE_DEFAULT;
  auto instances = win::RegReadDword(win::HKEY_LOCAL_MACHINE, key, "Instances");
  d.instances = instances ? static_cast<int32_t>(*instances) : 1;
  auto edition = win::RegReadDword(win::HKEY_LOCAL_MACHINE, key, "Edition");
  d.edition = edition ? static_cast<int32_t>(*edition) : 0;
  return d;
}

}  // namespace

std::vector<InstalledDatabase> InstalledDatabases() {
  std::vector<InstalledDatabase> list;
  for (const std::string& name : win::RegSubKeyNames(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey))
    list.push_back(ReadEntry(name));
  return list;
}

std::optional<InstalledDatabase> FindInstalledDatabase(std::string_view name) {
  std::string wanted(name);
  if (wanted.empty()) {
    wanted = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "").value_or("");
    if (wanted.empty()) return std::nullopt;
  }
  // The result carries the name as the registry spells it, not as the caller did. A default that
  // names a key no longer there gives nullopt.
  for (const std::string& n : win::RegSubKeyNames(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey))
    if (util::AnsiSameText(n, wanted)) return ReadEntry(n);
  return std::nullopt;
}

bool RegisterInstalledDatabase(const InstalledDatabase& d, bool makeDefault) {
  // A backslash would nest keys: "A\B" would put B below A, and the listing, which reads one
  // level, would show A instead.
  if (d.name.empty() || d.name.size() > 255 || d.name.find('\\') != std::string::npos) return false;
  std::string key = KeyOf(d.name);
  // Clamping comes before the cast to unsigned: an edition of -3 is written as 0 rather than as
  // 4294967293, and 0 instances as 1.
  if (!Ok(win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "Folder", d.folder)) ||
      !Ok(win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "Type", d.type.ToString())) ||
      !Ok(win::RegWriteDword(win::HKEY_LOCAL_MACHINE, key, "Instances",
                             static_cast<uint32_t>(std::max(d.instances, 1)))) ||
      !Ok(win::RegWriteDword(win::HKEY_LOCAL_MACHINE, key, "Edition",
                             static_cast<uint32_t>(std::max(d.edition, 0)))))
    return false;
  // Comes last, so a record whose values could not all be written is not made the default.
  if (makeDefault &&
      !Ok(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "", d.name)))
    return false;
  return true;
}

bool UnregisterInstalledDatabase(std::string_view name) {
  // FindInstalledDatabase takes an empty name for the default database, so without this test an
  // empty name would remove that one.
  if (name.empty()) return false;
  auto found = FindInstalledDatabase(name);
  if (!found) return false;
  win::HKEY enumKey = 0;
  if (!Ok(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, win::KEY_ALL_ACCESS,
                            &enumKey)))
    return false;
  // The database's key holds values only, no subkeys: RegDeleteKey takes it.
  bool ok = Ok(win::RegDeleteKey(enumKey, found->name.c_str()));
  auto def = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "");
  // The default is cleared only once the key is gone, so a failed deletion leaves both as they
  // were. The null name stands for the key's unnamed value.
  if (ok && def && util::AnsiSameText(*def, found->name)) win::RegDeleteValue(enumKey, nullptr);
  win::RegCloseKey(enumKey);
  return ok;
}

// Recovery runs before the first Refresh, so the list is read after any folder has been put back.
GeoDatabaseEnumerator::GeoDatabaseEnumerator() {
  RecoverInterruptedDatabaseChanges();
  Refresh();
}

HRESULT GeoDatabaseEnumerator::Refresh() {
  std::vector<InstalledDatabase> list = InstalledDatabases();
  std::string def = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "").value_or("");
  int32_t defaultIndex = -1;
  for (size_t i = 0; i < list.size() && !def.empty(); ++i)
    if (util::AnsiSameText(list[i].name, def)) {
      defaultIndex = static_cast<int32_t>(i);
      break;
    }
  // The registry is read before the lock is taken, so getters wait only for the swap. List and
  // default index change under one lock, so the index never refers to an older list.
  std::lock_guard lk(lock_);
  list_ = std::move(list);
  defaultIndex_ = defaultIndex;
  return S_OK;
}

std::optional<InstalledDatabase> GeoDatabaseEnumerator::At(int32_t index) {
  std::lock_guard lk(lock_);
  if (index < 0 || static_cast<size_t>(index) >= list_.size()) return std::nullopt;
  return list_[static_cast<size_t>(index)];
}

HRESULT GeoDatabaseEnumerator::GetCount(int32_t* count) {
  if (!count) return E_POINTER;
  std::lock_guard lk(lock_);
  *count = static_cast<int32_t>(list_.size());
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::GetName(int32_t index, std::u16string* name) {
  return GiveEntry(index, name, [](const InstalledDatabase& d) { return util::AnsiToUtf16(d.name); });
}

HRESULT GeoDatabaseEnumerator::GetInstanceCount(int32_t index, int32_t* count) {
  return GiveEntry(index, count, [](const InstalledDatabase& d) { return d.instances; });
}

HRESULT GeoDatabaseEnumerator::GetDefaultIndex(int32_t* index) {
  if (!index) return E_POINTER;
  std::lock_guard lk(lock_);
  *index = defaultIndex_;
  // S_FALSE passes SUCCEEDED, and the index is then -1, so a caller has to test it before passing
  // it on.
  return defaultIndex_ < 0 ? S_FALSE : S_OK;
}

HRESULT GeoDatabaseEnumerator::GetFolder(int32_t index, std::u16string* folder) {
  return GiveEntry(index, folder, [](const InstalledDatabase& d) { return util::AnsiToUtf16(d.folder); });
}

HRESULT GeoDatabaseEnumerator::GetTypeGuid(int32_t index, com::Guid* type) {
  return GiveEntry(index, type, [](const InstalledDatabase& d) { return d.type; });
}

}  // namespace kovren::zeza
