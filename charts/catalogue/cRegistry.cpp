#include "charts/catalogue/cRegistry.h"

#include <string>
#include <vector>

namespace kovren::catalogue {

namespace {

cText TrimmedOfBackslashes(const char* text) {
  cText t(text);
  t.TrimLeft('\\');
  t.TrimRight('\\');
  return t;
}

}  // namespace

cRegistry::cRegistry(win::HKEY hive, const char* path) : hive_(hive), path_("SOFTWARE\\Z-Eza") {
  if (path) SetPath(path);
}

cText cRegistry::Combine(const char* subkey) const {
  const cText sub = TrimmedOfBackslashes(subkey);
  if (path_.IsEmpty()) return sub;
  if (sub.IsEmpty()) return path_;
  cText combined(path_);
  combined.AppendChar('\\');
  combined.AppendText(sub);
  return combined;
}

win::LONG cRegistry::Open(const char* subkey, win::HKEY* key, win::REGSAM access, cText* fullPath) const {
  if (!key) return win::ERROR_INVALID_PARAMETER;
  const cText path = Combine(subkey);
  win::LONG result;
  if (access & win::KEY_SET_VALUE) {
    result = win::RegCreateKeyEx(hive_, path.c_str(), access, key);
    if (result == win::ERROR_SUCCESS && hive_ == win::HKEY_LOCAL_MACHINE) GrantUsersAccess(hive_, path.c_str());
  } else {
    result = win::RegOpenKeyEx(hive_, path.c_str(), access, key);
  }
  if (result == win::ERROR_SUCCESS && fullPath) fullPath->AssignText(path);
  return result;
}

bool cRegistry::SetPath(const char* path) {
  const cText wanted = TrimmedOfBackslashes(path);
  win::HKEY key = 0;
  if (win::RegCreateKeyEx(hive_, wanted.c_str(), win::KEY_WRITE, &key) != win::ERROR_SUCCESS) return false;
  win::RegCloseKey(key);
  path_.AssignText(wanted);
  return true;
}

bool cRegistry::Up(int32_t levels) {
  if (levels == -1) {
    path_.Assign(nullptr);
    return true;
  }
  for (int32_t i = 0; i < levels; ++i) {
    if (path_.IsEmpty()) return false;
    const int32_t last = path_.FindLast('\\');
    path_.Truncate(last < 0 ? 0 : last);
  }
  return true;
}

cText cRegistry::ReadString(const char* subkey, const char* valueName, const char* defaultValue) const {
  const cText fallback(defaultValue);
  win::HKEY key = 0;
  if (Open(subkey, &key, win::KEY_QUERY_VALUE) != win::ERROR_SUCCESS) return fallback;
  win::DWORD type = 0, size = 0;
  cText result = fallback;
  if (win::RegQueryValueEx(key, valueName, &type, nullptr, &size) == win::ERROR_SUCCESS && type == win::REG_SZ) {
    // The value's reported size plus one byte, so that it always ends.
    std::vector<uint8_t> buffer(static_cast<size_t>(size) + 1, 0);
    if (win::RegQueryValueEx(key, valueName, &type, buffer.data(), &size) == win::ERROR_SUCCESS) {
      result.Assign(reinterpret_cast<const char*>(buffer.data()));
    }
  }
  win::RegCloseKey(key);
  return result;
}

bool cRegistry::GrantUsersAccess(win::HKEY, const char*) { return true; }

}  // namespace kovren::catalogue
