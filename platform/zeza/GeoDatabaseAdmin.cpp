// The administration half of the enumerator class: media, installs,
// updates, removals, the default database and the status export.
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/com/ComObject.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

namespace {

// Room kept free beyond the medium's bytes (the store's journal, the
// registry file).
constexpr uint64_t kSpareBytes = 4u << 20;
constexpr size_t kCopyBlock = 1u << 20;

std::mutex g_hooksLock;
GeoDatabaseAdminHooks g_hooks;

GeoDatabaseAdminHooks Hooks() {
  std::lock_guard lk(g_hooksLock);
  return g_hooks;
}

int HookFault(AdminStep step) {
  auto h = Hooks();
  return h.fail ? h.fail(step) : 0;
}

uint64_t FreeBytes(const std::string& folder) {
  auto h = Hooks();
  if (h.freeSpace) return h.freeSpace(folder);
  struct statvfs s {};
  if (statvfs(folder.c_str(), &s) != 0) return 0;
  return static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
}

HRESULT ErrnoCode(int err) {
  return err == ENOSPC || err == EDQUOT ? GEODB_E_DISK_FULL : GEODB_E_FILESYSTEM;
}

std::string Utf8Path(const std::u16string& p) { return util::Utf16ToUtf8(p); }

// A name no other install uses at the same time: ".<name>.<what>-<random>".
std::string TempSibling(const std::string& root, const std::string& name, const char* what) {
  static std::atomic<uint32_t> counter{0};
  std::random_device rd;
  return root + "/." + name + "." + what + "-" + std::to_string(rd() ^ counter.fetch_add(1));
}

// The folder name for a database: its name with characters unfit for a
// file name replaced, made unique under `root`.
std::string FreshFolder(const std::string& root, const std::string& name) {
  std::string base;
  for (char c : name)
    base += (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') ? '_'
                                                                                               : c;
  std::error_code ec;
  std::string path = root + "/" + base;
  for (int n = 2; fs::exists(path, ec); ++n) path = root + "/" + base + "." + std::to_string(n);
  return path;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

bool RenameFolder(const std::string& from, const std::string& to, AdminStep step, int* err) {
  if (int e = HookFault(step)) {
    *err = e;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    *err = errno;
    return false;
  }
  util::SyncFolder(util::ParentFolder(to));
  return true;
}

// The lock that every process changing the installed databases takes: a
// file beside the registry file (both in the program folder), locked with
// flock, so Setup and the loader never change the databases at once.
class AdminFileLock {
 public:
  explicit AdminFileLock(bool wait) {
    std::string path = util::ProgramFolder() + "/ChartDatabases.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~AdminFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  AdminFileLock(const AdminFileLock&) = delete;
  AdminFileLock& operator=(const AdminFileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Puts back what an update or a removal killed half-way left: the old
// folder of an update moved aside ("." name ".old-...") or a folder moved
// aside for a removal (".remove-") goes back when its database is still
// recorded and its folder is missing, and is deleted otherwise. Called
// with both locks held.
void RecoverInterruptedChanges() {
  for (const InstalledDatabase& d : InstalledDatabases()) {
    if (d.folder.empty()) continue;
    std::error_code ec;
    std::string parent = util::ParentFolder(d.folder);
    std::vector<std::string> aside;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
      std::string n = it->path().filename().string();
      for (const char* what : {".old-", ".remove-"})
        if (n.rfind("." + d.name + what, 0) == 0) aside.push_back(it->path().string());
    }
    for (const std::string& a : aside) {
      if (!fs::exists(d.folder, ec) && ::rename(a.c_str(), d.folder.c_str()) == 0) {
        util::OutputDebugString("chart databases: \"" + d.name + "\" put back from \"" + a + "\"");
        continue;
      }
      fs::remove_all(a, ec);
    }
  }
}

// A copy of a medium in a temporary folder; removed unless taken.
class StagedCopy {
 public:
  std::string name, folder;
  int32_t edition = 0;
  ~StagedCopy() {
    if (!taken) RemoveQuietly(folder);
  }
  bool taken = false;
};

// The staged object handed out for an installed name.
class IGeoDatabaseStaged : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{6A1B7E2C-51D3-4C0A-9E8F-2B7D4C1A9E31}");
  virtual std::shared_ptr<StagedCopy> Take() = 0;

 protected:
  ~IGeoDatabaseStaged() = default;
};

class StagedDatabase final : public com::ComObject<IGeoDatabaseStaged> {
 public:
  explicit StagedDatabase(std::shared_ptr<StagedCopy> copy) : copy_(std::move(copy)) {}
  std::shared_ptr<StagedCopy> Take() override {
    std::lock_guard lk(lock_);
    return std::exchange(copy_, nullptr);
  }

 private:
  std::mutex lock_;
  std::shared_ptr<StagedCopy> copy_;
};

}  // namespace

void RecoverInterruptedDatabaseChanges() {
  std::lock_guard admin(DatabaseAdminLock());
  AdminFileLock processes(false);
  if (processes.held()) RecoverInterruptedChanges();
}

std::recursive_mutex& DatabaseAdminLock() {
  static std::recursive_mutex lock;
  return lock;
}

void SetGeoDatabaseAdminHooks(GeoDatabaseAdminHooks hooks) {
  std::lock_guard lk(g_hooksLock);
  g_hooks = std::move(hooks);
}

std::string DatabaseInstallFolder() {
  auto v = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "InstallFolder");
  if (v && !v->empty()) return *v;
  return util::ProgramFolder() + "/Databases";
}

std::string GeoDatabaseEnumerator::LastError() {
  std::lock_guard lk(lock_);
  return lastError_;
}

HRESULT GeoDatabaseEnumerator::Failed(HRESULT code, std::string text) {
  util::OutputDebugString("chart databases: " + text);
  std::lock_guard lk(lock_);
  lastError_ = std::move(text);
  return code;
}

void GeoDatabaseEnumerator::RaisePercent(int32_t percent) {
  std::vector<com::ComPtr<IGeoDatabaseAdminEvents>> sinks;
  {
    std::lock_guard lk(lock_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    sinks = sinks_.List();
  }
  for (auto& s : sinks) s->Percent(percent);
}

HRESULT GeoDatabaseEnumerator::Advise(com::IUnknown* sink, uint32_t* cookie) {
  return sinks_.Advise(sink, cookie);
}

HRESULT GeoDatabaseEnumerator::Unadvise(uint32_t cookie) { return sinks_.Unadvise(cookie); }

HRESULT GeoDatabaseEnumerator::ReadMedium(const std::u16string& folder, std::u16string* name,
                                          int32_t* edition, int64_t* bytes) {
  if (!name || !edition) return E_POINTER;
  ChartMedium m;
  if (auto f = ReadChartMedium(Utf8Path(folder), &m); f.code != S_OK) {
    name->clear();
    *edition = 0;
    return Failed(f.code, f.text);
  }
  *name = util::AnsiToUtf16(m.name);
  *edition = m.edition;
  if (bytes) *bytes = static_cast<int64_t>(m.totalBytes());
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::CheckSignature(const std::u16string& folder) {
  ChartMedium m;
  if (auto f = ReadChartMedium(Utf8Path(folder), &m); f.code != S_OK) return Failed(f.code, f.text);
  auto f = VerifyMediumSignature(m, util::ProgramFolder() + "/" + kMediumPublicKey);
  return f.code == S_OK ? S_OK : Failed(f.code, f.text);
}

namespace {

// Copies one medium file, checking its size and digest on the way and
// flushing it. S_OK or the code with `why`.
HRESULT CopyChecked(const std::string& from, const std::string& to, const ChartMediumFile& f,
                    const std::function<void(uint64_t)>& progressed, std::string* why) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *why = "cannot read \"" + from + "\": " + std::strerror(errno);
    return GEODB_E_CORRUPT;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    int e = errno;
    ::close(in);
    *why = "cannot create \"" + to + "\": " + std::strerror(e);
    return ErrnoCode(e);
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  std::vector<char> buf(kCopyBlock);
  uint64_t total = 0;
  HRESULT hr = S_OK;
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = "cannot read \"" + from + "\": " + std::strerror(errno);
      hr = GEODB_E_CORRUPT;
      break;
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n));
    total += static_cast<uint64_t>(n);
    int e = HookFault(AdminStep::CopyFile);
    for (ssize_t done = 0; done < n && !e;) {
      ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0)
        e = w < 0 ? errno : EIO;
      else
        done += w;
    }
    if (e) {
      *why = "cannot write \"" + to + "\": " + std::strerror(e);
      hr = ErrnoCode(e);
      break;
    }
    progressed(total);
  }
  if (hr == S_OK && ::fsync(out) != 0) {
    *why = "cannot flush \"" + to + "\": " + std::strerror(errno);
    hr = ErrnoCode(errno);
  }
  ::close(in);
  if (::close(out) != 0 && hr == S_OK) {
    *why = "cannot close \"" + to + "\": " + std::strerror(errno);
    hr = ErrnoCode(errno);
  }
  if (hr != S_OK) return hr;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &len);
  std::string hex;
  for (unsigned i = 0; i < len; ++i) {
    hex += "0123456789abcdef"[digest[i] >> 4];
    hex += "0123456789abcdef"[digest[i] & 15];
  }
  if (total != f.size || hex != f.sha256) {
    *why = "\"" + f.path + "\" does not match its size or digest in medium.txt";
    return GEODB_E_CORRUPT;
  }
  return S_OK;
}

}  // namespace

HRESULT GeoDatabaseEnumerator::InstallFromMedium(const std::u16string& folder, int32_t /*flags*/,
                                                 com::IUnknown** staged) {
  if (staged) *staged = nullptr;
  {
    std::lock_guard lk(lock_);
    lastPercent_ = -1;
  }
  ChartMedium m;
  if (auto f = ReadChartMedium(Utf8Path(folder), &m); f.code != S_OK) return Failed(f.code, f.text);
  std::lock_guard admin(DatabaseAdminLock());
  AdminFileLock processes(true);
  RecoverInterruptedChanges();
  bool installed = FindInstalledDatabase(m.name).has_value();
  if (installed && !staged)
    return Failed(GEODB_E_STAGED, "\"" + m.name + "\" is installed: update it");
  std::string root = DatabaseInstallFolder();
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return Failed(GEODB_E_FILESYSTEM, "cannot make \"" + root + "\": " + ec.message());
  // The space first: nothing is copied when it cannot all fit.
  uint64_t need = m.totalBytes() + kSpareBytes, free = FreeBytes(root);
  if (free < need)
    return Failed(GEODB_E_DISK_FULL, "\"" + root + "\" has " + std::to_string(free) +
                                         " bytes free, the medium needs " + std::to_string(need));
  auto sig = VerifyMediumSignature(m, util::ProgramFolder() + "/" + kMediumPublicKey);
  if (sig.code == GEODB_E_SIGNATURE) return Failed(sig.code, sig.text);
  if (sig.code == GEODB_E_NO_KEY)
    util::OutputDebugString("chart databases: installing \"" + m.name +
                            "\" unchecked: " + sig.text);

  auto copy = std::make_shared<StagedCopy>();
  copy->name = m.name;
  copy->edition = m.edition;
  copy->folder = TempSibling(root, m.name, "install");
  if (!fs::create_directory(copy->folder, ec))
    return Failed(GEODB_E_FILESYSTEM, "cannot make \"" + copy->folder + "\": " + ec.message());
  RaisePercent(0);
  uint64_t before = 0, all = std::max<uint64_t>(m.totalBytes(), 1);
  for (const auto& f : m.files) {
    std::string to = *util::SafeJoin(copy->folder, f.path);
    fs::create_directories(util::ParentFolder(to), ec);
    std::string why;
    HRESULT hr = CopyChecked(
        *util::SafeJoin(m.folder, f.path), to, f,
        [&](uint64_t done) { RaisePercent(static_cast<int32_t>((before + done) * 95 / all)); },
        &why);
    if (hr != S_OK) return Failed(hr, why);
    before += f.size;
  }
  util::SyncFolder(copy->folder);
  {
    auto store = ChartStore::Open(copy->folder, false);
    if (!store.ok())
      return Failed(GEODB_E_CORRUPT, "the medium's store cannot be opened: " + store.error());
  }
  if (installed) {
    // An installed name: the copy waits for UpdateDatabase.
    RaisePercent(100);
    auto s = com::MakeCom<StagedDatabase>(copy);
    *staged = s.Detach();
    return S_OK;
  }
  std::string target = FreshFolder(root, m.name);
  int err = 0;
  if (!RenameFolder(copy->folder, target, AdminStep::RenameIn, &err))
    return Failed(ErrnoCode(err),
                  "cannot rename the copy to \"" + target + "\": " + std::strerror(err));
  copy->folder = target;  // removed again on a registry failure
  InstalledDatabase d{m.name, target, GEODB_TYPE_DEFAULT, 1, m.edition};
  if (HookFault(AdminStep::Register) || !RegisterInstalledDatabase(d, false)) {
    UnregisterInstalledDatabase(m.name);  // a record written in part
    return Failed(GEODB_E_REGISTRY, "the registry refused the record of \"" + m.name + "\"");
  }
  copy->taken = true;
  Refresh();
  RaisePercent(100);
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::UpdateDatabase(com::IUnknown* staged, int32_t /*flags*/) {
  if (!staged) return E_POINTER;
  void* raw = nullptr;
  if (FAILED(staged->QueryInterface(IGeoDatabaseStaged::iid, &raw)))
    return Failed(GEODB_E_STAGED, "the update was given no staged copy");
  com::ComPtr<IGeoDatabaseStaged> s;
  s.Attach(static_cast<IGeoDatabaseStaged*>(raw));
  std::lock_guard admin(DatabaseAdminLock());
  AdminFileLock processes(true);
  RecoverInterruptedChanges();
  std::shared_ptr<StagedCopy> copy = s->Take();
  if (!copy) return Failed(GEODB_E_STAGED, "the staged copy was used already");
  {
    std::lock_guard lk(lock_);
    lastPercent_ = -1;
  }
  RaisePercent(0);
  auto old = FindInstalledDatabase(copy->name);
  if (!old) return Failed(GEODB_E_STAGED, "\"" + copy->name + "\" is no longer installed");
  std::string target = old->folder;
  std::string aside = TempSibling(util::ParentFolder(target), old->name, "old");
  int err = 0;
  std::error_code ec;
  bool hadOld = fs::exists(target, ec);
  if (hadOld && !RenameFolder(target, aside, AdminStep::RenameAside, &err))
    return Failed(ErrnoCode(err), "cannot move \"" + target + "\" aside: " + std::strerror(err));
  if (!RenameFolder(copy->folder, target, AdminStep::RenameIn, &err)) {
    if (hadOld) ::rename(aside.c_str(), target.c_str());
    return Failed(ErrnoCode(err),
                  "cannot rename the copy to \"" + target + "\": " + std::strerror(err));
  }
  InstalledDatabase d = *old;
  d.edition = copy->edition;
  if (HookFault(AdminStep::Register) || !RegisterInstalledDatabase(d, false)) {
    ::rename(target.c_str(), copy->folder.c_str());
    if (hadOld) ::rename(aside.c_str(), target.c_str());
    RegisterInstalledDatabase(*old, false);
    return Failed(GEODB_E_REGISTRY, "the registry refused the record of \"" + d.name + "\"");
  }
  copy->taken = true;
  RemoveQuietly(aside);
  Refresh();
  RaisePercent(100);
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::RemoveDatabase(int32_t index) {
  std::lock_guard admin(DatabaseAdminLock());
  AdminFileLock processes(true);
  RecoverInterruptedChanges();
  auto d = At(index);
  if (!d) return Failed(E_INVALIDARG, "no installed database of index " + std::to_string(index));
  {
    std::lock_guard lk(lock_);
    lastPercent_ = -1;
  }
  RaisePercent(0);
  std::error_code ec;
  std::string aside;
  int err = 0;
  if (!d->folder.empty() && fs::exists(d->folder, ec)) {
    aside = TempSibling(util::ParentFolder(d->folder), d->name, "remove");
    if (!RenameFolder(d->folder, aside, AdminStep::RenameAside, &err))
      return Failed(GEODB_E_FILESYSTEM,
                    "cannot move \"" + d->folder + "\" aside: " + std::strerror(err));
  }
  if (HookFault(AdminStep::Unregister) || !UnregisterInstalledDatabase(d->name)) {
    if (!aside.empty()) ::rename(aside.c_str(), d->folder.c_str());
    return Failed(GEODB_E_REGISTRY, "the registry refused to drop \"" + d->name + "\"");
  }
  std::error_code gone;
  if (!aside.empty() && (fs::remove_all(aside, gone), gone))
    util::OutputDebugString("chart databases: \"" + aside + "\" left behind: " + gone.message());
  Refresh();
  RaisePercent(100);
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::SetDefaultDatabase(int32_t index) {
  std::lock_guard admin(DatabaseAdminLock());
  auto d = At(index);
  if (!d) return Failed(E_INVALIDARG, "no installed database of index " + std::to_string(index));
  if (win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "", d->name) != 0)
    return Failed(GEODB_E_REGISTRY, "the registry refused the default \"" + d->name + "\"");
  Refresh();
  return S_OK;
}

HRESULT GeoDatabaseEnumerator::GetEdition(int32_t index, int32_t* edition) {
  return GiveEntry(index, edition, [](const InstalledDatabase& d) { return d.edition; });
}

HRESULT GeoDatabaseEnumerator::ExportStatus(const std::u16string& path) {
  std::string file = Utf8Path(path);
  std::error_code ec;
  std::string parent = util::ParentFolder(file);
  if (file.empty() || (!parent.empty() && !fs::is_directory(parent, ec)))
    return Failed(GEODB_E_PATH, "no folder for the status file \"" + file + "\"");
  Refresh();
  std::vector<InstalledDatabase> list;
  int32_t def = -1;
  {
    std::lock_guard lk(lock_);
    list = list_;
    def = defaultIndex_;
  }
  std::string t = "[Databases]\nCount=" + std::to_string(list.size()) +
                  "\nDefault=" + (def >= 0 ? list[static_cast<size_t>(def)].name : std::string()) +
                  "\n";
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& d = list[i];
    std::string state = "no store";
    int64_t dataSets = 0;
    if (!d.folder.empty() && fs::exists(d.folder + "/" + kChartStoreFile, ec)) {
      auto store = ChartStore::Open(d.folder, false);
      if (store.ok()) {
        auto sets = store.value()->DataSets();
        if (sets.ok()) {
          state = "ok";
          dataSets = static_cast<int64_t>(sets.value()->size());
        }
      }
    }
    t += "\n[Database" + std::to_string(i + 1) + "]\nName=" + d.name +
         "\nEdition=" + std::to_string(d.edition) + "\nInstances=" + std::to_string(d.instances) +
         "\nFolder=" + d.folder + "\nType=" + d.type.ToString() +
         "\nDefault=" + (static_cast<int32_t>(i) == def ? "1" : "0") + "\nState=" + state +
         "\nDataSets=" + std::to_string(dataSets) + "\n";
  }
  auto r = util::WriteFileAtomic(file, std::string_view(t));
  if (!r.ok()) return Failed(GEODB_E_FILESYSTEM, "cannot write \"" + file + "\"");
  return S_OK;
}

}  // namespace kovren::zeza
