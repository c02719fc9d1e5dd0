#include "platform/win/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/RegistryTree_p.h"

namespace kovren::win {

namespace {

struct Stamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// One root's file and the keys last read from it.
struct Store {
  std::string path;
  bool loaded = false;
  Stamp stamp;
  std::unique_ptr<reg::Key> root = std::make_unique<reg::Key>();
  std::string corrupt;  // why the file could not be read whole
  Stamp reported;       // the file whose fault was last reported
};

struct OpenKey {
  HKEY root = 0;
  std::vector<std::string> path;
  REGSAM access = 0;
};

std::mutex g_mutex;
Store g_stores[2];
std::map<HKEY, OpenKey> g_handles;
HKEY g_nextHandle = 0x10000;

std::string UserFileTag() {
  passwd pw{};
  passwd* found = nullptr;
  std::vector<char> buf(4096);
  std::string name;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  bool plain = !name.empty();
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') plain = false;
  return plain ? name : std::to_string(::getuid());
}

std::string FileOf(HKEY root) {
  std::string folder = util::ProgramFolder() + "/Registry/";
  if (root == HKEY_LOCAL_MACHINE) return folder + "HKLM.reg";
  if (root == HKEY_CURRENT_USER) return folder + "HKCU-" + UserFileTag() + ".reg";
  return {};
}

Store& StoreOf(HKEY root) { return g_stores[root == HKEY_LOCAL_MACHINE ? 0 : 1]; }

// One registry call on one root: holds the file lock, has the keys read.
class Session {
 public:
  Session(HKEY root, bool write) : store_(StoreOf(root)) {
    const std::string path = FileOf(root);
    if (store_.path != path) {
      store_ = Store{};
      store_.path = path;
    }
    const std::string folder = util::ParentFolder(path);
    if (write) util::ForceFolders(folder);
    // Without the folder there is nothing to read and nothing to lock.
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
      lockFd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (lockFd_ < 0 && !write) lockFd_ = ::open((path + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
      if (lockFd_ >= 0) {
        while (::flock(lockFd_, write ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
        }
      }
    }
    Load();
  }
  ~Session() {
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  reg::Key& Root() { return *store_.root; }

  // The key at `path`, or null.
  reg::Key* Find(const std::vector<std::string>& path) {
    reg::Key* k = store_.root.get();
    for (const auto& n : path)
      if (!(k = k->Find(n))) return nullptr;
    return k;
  }

  // Writes the keys to the file; on failure the change is dropped.
  LONG Commit() {
    if (!store_.corrupt.empty()) {
      store_.loaded = false;  // forget the change: the file stays as it is
      return ERROR_BADDB;
    }
    auto r = util::WriteFileAtomic(store_.path, reg::Format(*store_.root));
    if (!r) {
      util::OutputDebugString("<Registry> " + r.message);
      store_.loaded = false;
      return ERROR_WRITE_FAULT;
    }
    store_.stamp = StampOf(store_.path);
    return ERROR_SUCCESS;
  }

 private:
  void Load() {
    Stamp now = StampOf(store_.path);
    if (store_.loaded && now == store_.stamp) return;
    store_.root = std::make_unique<reg::Key>();
    store_.corrupt.clear();
    store_.stamp = now;
    store_.loaded = true;
    if (!now.exists) return;
    if (static_cast<uint64_t>(now.size) > reg::kMaxFileBytes) {
      store_.corrupt = store_.path + " is larger than " + std::to_string(reg::kMaxFileBytes) + " bytes";
    } else {
      std::string text;
      auto r = util::ReadFileString(store_.path, text);
      if (!r) {
        store_.corrupt = r.message;
      } else {
        auto parsed = reg::Parse(text);
        store_.root = std::move(parsed.root);
        if (!parsed.error.empty()) store_.corrupt = store_.path + ", " + parsed.error;
      }
    }
    if (!store_.corrupt.empty() && !(store_.reported == now)) {
      store_.reported = now;
      util::OutputDebugString("<Registry> cannot read the registry file: " + store_.corrupt +
                              "; changes to it are refused");
    }
  }

  Store& store_;
  int lockFd_ = -1;
};

bool IsRoot(HKEY k) { return k == HKEY_LOCAL_MACHINE || k == HKEY_CURRENT_USER; }

// The open key behind a handle (g_mutex held).
const OpenKey* Resolve(HKEY key) {
  static const OpenKey roots[2] = {{HKEY_LOCAL_MACHINE, {}, KEY_ALL_ACCESS}, {HKEY_CURRENT_USER, {}, KEY_ALL_ACCESS}};
  if (key == HKEY_LOCAL_MACHINE) return &roots[0];
  if (key == HKEY_CURRENT_USER) return &roots[1];
  auto it = g_handles.find(key);
  return it == g_handles.end() ? nullptr : &it->second;
}

bool Allowed(const OpenKey& k, REGSAM right) { return (k.access & right) == right; }

HKEY NewHandle(OpenKey k) {
  HKEY h = g_nextHandle;
  g_nextHandle += 4;
  g_handles.emplace(h, std::move(k));
  return h;
}

std::string_view NameOf(const char* valueName) { return valueName ? std::string_view(valueName) : std::string_view(); }

// The prologue of every call on an open key: under the lock, the handle
// resolved, the access `right` checked (none when 0), `check` passed (the
// call's own checks of its arguments), the root's file read under its file
// lock and the key's node found. Runs f(open key, session, node) and returns
// its result, or the first error.
template <class F, class Check>
LONG OnKey(HKEY key, REGSAM right, bool write, Check check, F f) {
  std::lock_guard<std::mutex> lk(g_mutex);
  const OpenKey* k = Resolve(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (right && !Allowed(*k, right)) return ERROR_ACCESS_DENIED;
  if (LONG rc = check(); rc != ERROR_SUCCESS) return rc;
  Session s(k->root, write);
  reg::Key* node = s.Find(k->path);
  if (!node) return ERROR_KEY_DELETED;
  return f(*k, s, *node);
}
template <class F>
LONG OnKey(HKEY key, REGSAM right, bool write, F f) {
  return OnKey(key, right, write, [] { return LONG{ERROR_SUCCESS}; }, f);
}

// The names of a sub-key path; `bad` when it is not a path.
auto SplitInto(const char* subKey, std::vector<std::string>& names, LONG bad) {
  return [subKey, &names, bad] { return reg::SplitPath(NameOf(subKey), names) ? LONG{ERROR_SUCCESS} : bad; };
}

// Copies a value out as RegQueryValueEx does.
LONG CopyData(const reg::Value& v, DWORD* type, uint8_t* data, DWORD* cbData) {
  if (type) *type = v.type;
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  if (!cbData) return ERROR_SUCCESS;
  const DWORD size = static_cast<DWORD>(v.data.size());
  if (!data) {
    *cbData = size;
    return ERROR_SUCCESS;
  }
  if (*cbData < size) {
    *cbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(data, v.data.data(), size);
  *cbData = size;
  return ERROR_SUCCESS;
}

LONG CopyName(const std::string& n, char* name, DWORD* cchName) {
  if (!name || !cchName) return ERROR_INVALID_PARAMETER;
  if (*cchName < n.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, n.c_str(), n.size() + 1);
  *cchName = static_cast<DWORD>(n.size());
  return ERROR_SUCCESS;
}


}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, REGSAM samDesired, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> names;
  return OnKey(key, 0, false, SplitInto(subKey, names, ERROR_FILE_NOT_FOUND),
               [&](const OpenKey& base, Session&, reg::Key& node) {
                 reg::Key* k = &node;
                 OpenKey opened{base.root, base.path, samDesired};
                 for (const auto& n : names) {
                   if (!(k = k->Find(n))) return LONG{ERROR_FILE_NOT_FOUND};
                   opened.path.push_back(k->name);
                 }
                 *result = NewHandle(std::move(opened));
                 return LONG{ERROR_SUCCESS};
               });
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, REGSAM samDesired, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> names;
  return OnKey(key, 0, true, SplitInto(subKey, names, ERROR_INVALID_PARAMETER),
               [&](const OpenKey& base, Session& s, reg::Key& node) {
                 reg::Key* k = &node;
                 OpenKey opened{base.root, base.path, samDesired};
                 bool anyCreated = false;
                 for (const auto& n : names) {
                   bool created = false;
                   if (!k->Find(n) && !Allowed(base, KEY_CREATE_SUB_KEY)) return LONG{ERROR_ACCESS_DENIED};
                   k = k->Ensure(n, &created);
                   anyCreated |= created;
                   opened.path.push_back(k->name);
                 }
                 if (anyCreated) {
                   if (LONG rc = s.Commit(); rc != ERROR_SUCCESS) return rc;
                 }
                 if (disposition) *disposition = anyCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
                 *result = NewHandle(std::move(opened));
                 return LONG{ERROR_SUCCESS};
               });
}

LONG RegCloseKey(HKEY key) {
  if (IsRoot(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* type, uint8_t* data, DWORD* cbData) {
  return OnKey(key, KEY_QUERY_VALUE, false, [&](const OpenKey&, Session&, reg::Key& node) {
    reg::Value* v = node.FindValue(NameOf(valueName));
    return v ? CopyData(*v, type, data, cbData) : LONG{ERROR_FILE_NOT_FOUND};
  });
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD type, const uint8_t* data, DWORD cbData) {
  if (cbData > kMaxRegistryValueBytes || (cbData > 0 && !data)) return ERROR_INVALID_PARAMETER;
  if (NameOf(valueName).size() > reg::kMaxValueNameBytes) return ERROR_INVALID_PARAMETER;
  return OnKey(key, KEY_SET_VALUE, true, [&](const OpenKey&, Session& s, reg::Key& node) {
    node.SetValue(NameOf(valueName), type, std::vector<uint8_t>(data, data + cbData));
    return s.Commit();
  });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  return OnKey(key, KEY_SET_VALUE, true, [&](const OpenKey&, Session& s, reg::Key& node) {
    return node.RemoveValue(NameOf(valueName)) ? s.Commit() : LONG{ERROR_FILE_NOT_FOUND};
  });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
  std::vector<std::string> names;
  auto check = [&] {
    return reg::SplitPath(NameOf(subKey), names) && !names.empty() ? LONG{ERROR_SUCCESS}
                                                                   : LONG{ERROR_INVALID_PARAMETER};
  };
  return OnKey(key, 0, true, check, [&](const OpenKey&, Session& s, reg::Key& node) {
    reg::Key* parent = &node;
    for (size_t i = 0; i + 1 < names.size(); ++i)
      if (!(parent = parent->Find(names[i]))) return LONG{ERROR_FILE_NOT_FOUND};
    reg::Key* victim = parent->Find(names.back());
    if (!victim) return LONG{ERROR_FILE_NOT_FOUND};
    if (!victim->keys.empty()) return LONG{ERROR_ACCESS_DENIED};
    parent->Remove(names.back());
    return s.Commit();
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* cchName) {
  return OnKey(key, KEY_ENUMERATE_SUB_KEYS, false, [&](const OpenKey&, Session&, reg::Key& node) {
    return index < node.keys.size() ? CopyName(node.keys[index]->name, name, cchName) : LONG{ERROR_NO_MORE_ITEMS};
  });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* cchName, DWORD* type, uint8_t* data, DWORD* cbData) {
  return OnKey(key, KEY_QUERY_VALUE, false, [&](const OpenKey&, Session&, reg::Key& node) {
    if (index >= node.values.size()) return LONG{ERROR_NO_MORE_ITEMS};
    const reg::Value& v = node.values[index];
    if (LONG rc = CopyName(v.name, name, cchName); rc != ERROR_SUCCESS) return rc;
    return CopyData(v, type, data, cbData);
  });
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen) {
  return OnKey(key, KEY_QUERY_VALUE, false, [&](const OpenKey&, Session&, reg::Key& node) {
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& c : node.keys) longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(c->name.size()));
    for (const auto& v : node.values) {
      longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
      longestData = std::max<DWORD>(longestData, static_cast<DWORD>(v.data.size()));
    }
    if (subKeys) *subKeys = static_cast<DWORD>(node.keys.size());
    if (maxSubKeyLen) *maxSubKeyLen = longestKey;
    if (values) *values = static_cast<DWORD>(node.values.size());
    if (maxValueNameLen) *maxValueNameLen = longestName;
    if (maxValueLen) *maxValueLen = longestData;
    return LONG{ERROR_SUCCESS};
  });
}

// --- Conveniences ---

namespace {

// Runs `f` on the key opened for reading; false when it does not open.
template <class F>
bool WithKey(HKEY root, std::string_view subKey, F f) {
  HKEY k = 0;
  if (RegOpenKeyEx(root, std::string(subKey).c_str(), KEY_READ, &k) != ERROR_SUCCESS) return false;
  f(k);
  RegCloseKey(k);
  return true;
}

std::optional<reg::Value> ReadValue(HKEY root, std::string_view subKey, std::string_view valueName) {
  std::optional<reg::Value> out;
  WithKey(root, subKey, [&](HKEY k) {
    std::string name(valueName);
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(k, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS) return;
    reg::Value v;
    v.type = type;
    v.data.resize(size);
    if (RegQueryValueEx(k, name.c_str(), &type, v.data.data(), &size) != ERROR_SUCCESS) return;
    v.data.resize(size);
    v.type = type;
    out = std::move(v);
  });
  return out;
}

}  // namespace

std::optional<std::string> RegReadString(HKEY root, std::string_view subKey, std::string_view valueName) {
  auto v = ReadValue(root, subKey, valueName);
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
  std::string s(v->data.begin(), v->data.end());
  return s.substr(0, s.find('\0'));
}

std::optional<std::vector<std::string>> RegReadMultiString(HKEY root, std::string_view subKey,
                                                           std::string_view valueName) {
  auto v = ReadValue(root, subKey, valueName);
  if (!v || (v->type != REG_MULTI_SZ && v->type != REG_SZ)) return std::nullopt;
  std::vector<std::string> out;
  std::string_view rest(reinterpret_cast<const char*>(v->data.data()), v->data.size());
  while (!rest.empty()) {
    size_t zero = rest.find('\0');
    std::string_view one = rest.substr(0, zero);
    if (one.empty()) break;  // the empty string ends the list
    out.emplace_back(one);
    if (zero == std::string_view::npos || v->type == REG_SZ) break;
    rest.remove_prefix(zero + 1);
  }
  return out;
}

std::optional<uint32_t> RegReadDword(HKEY root, std::string_view subKey, std::string_view valueName) {
  auto v = ReadValue(root, subKey, valueName);
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  return util::GetU32le(v->data.data());
}

std::vector<std::string> RegSubKeyNames(HKEY root, std::string_view subKey) {
  std::vector<std::string> out;
  WithKey(root, subKey, [&](HKEY k) {
    char name[reg::kMaxKeyNameBytes + 1];
    for (DWORD i = 0;; ++i) {
      DWORD n = sizeof name;
      if (RegEnumKeyEx(k, i, name, &n) != ERROR_SUCCESS) break;
      out.emplace_back(name, n);
    }
  });
  return out;
}

std::vector<std::string> RegValueNames(HKEY root, std::string_view subKey) {
  std::vector<std::string> out;
  WithKey(root, subKey, [&](HKEY k) {
    std::vector<char> name(reg::kMaxValueNameBytes + 1);
    for (DWORD i = 0;; ++i) {
      DWORD n = static_cast<DWORD>(name.size());
      if (RegEnumValue(k, i, name.data(), &n, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      out.emplace_back(name.data(), n);
    }
  });
  return out;
}

namespace {
LONG WriteValue(HKEY root, std::string_view subKey, std::string_view valueName, DWORD type,
                const std::vector<uint8_t>& data) {
  HKEY k = 0;
  LONG rc = RegCreateKeyEx(root, std::string(subKey).c_str(), KEY_WRITE, &k);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueEx(k, std::string(valueName).c_str(), type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(k);
  return rc;
}
}  // namespace

LONG RegWriteString(HKEY root, std::string_view subKey, std::string_view valueName, std::string_view value) {
  std::vector<uint8_t> data(value.begin(), value.end());
  data.push_back(0);
  return WriteValue(root, subKey, valueName, REG_SZ, data);
}

LONG RegWriteDword(HKEY root, std::string_view subKey, std::string_view valueName, uint32_t value) {
  std::vector<uint8_t> data(4);
  util::PutU32le(data.data(), value);
  return WriteValue(root, subKey, valueName, REG_DWORD, data);
}

std::string RegistryFilePath(HKEY root) { return IsRoot(root) ? FileOf(root) : std::string(); }

}  // namespace kovren::win
