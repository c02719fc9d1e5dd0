/*
 * Builds, installs and checks chart databases, each kept in its own folder under the configured
 * geodatabase root, where root.cat names the current database file. A build runs an external
 * converter into a temporary file and turns the text lines it prints into listener calls; an
 * installation validates and copies a finished database instead. Both hold the folder's lock from
 * before their temporary file exists until it is renamed or removed, and both finish through the
 * same swap. That swap points root.cat at the new file before it deletes the old one. A listener's
 * cancel request is remembered in a shared event object, which the converter loop and the checksum
 * loop look at between steps.
 */
#include "platform/navtor/SencBuilder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SdkResource.h"
#include "platform/navtor/SencConvert.h"
#include "platform/navtor/SencStore_p.h"
#include "platform/util/ScopeExit.h"
#include "platform/util/Text.h"

namespace sdk::gdb::senc {

namespace {

std::string Utf8(const SDKString* s) { return kovren::util::Utf16ToUtf8(SDKStringText(s)); }

// A configuration value as a file-system path; empty when absent.
std::string ConfigPath(const char* key) {
  // A configuration that cannot be opened, a missing key and a value that is not a string all give
  // the same empty result, so callers test only for empty.
  SDKRefPtr<base::ISDKConfiguration> cfg;
  if (SDKFailed(base::SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put())) || !cfg) return {};
  SDKStringHandler k(std::string_view{key});
  SDKAnyHandler v;
  if (SDKFailed(cfg->GetValue(k.Get(), v.Get())) || !v.IsString()) return {};
  return base::SDKNativePath(v.String());
}

std::string PathOf(const SDKAny* any) {
  if (!any || any->type != SDK_ANY_STRING || !any->value.str) return {};
  return base::SDKNativePath(SDKStringText(any->value.str));
}

// A database name becomes one folder under the root: no separators, not
// "." or "..".
bool IsPlainName(const std::string& n) {
  // The name is joined to the root as text, so "AIO" passes while "a/b" and ".." are refused. The
  // NUL test matters because a std::string can hold one, and the calls that take c_str() would
  // then see a shorter path than the one checked here.
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos && n.find('\0') == std::string::npos;
}

// The text has a fixed width of 20 characters, which with its terminator fits the buffer.
std::string UtcNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Calls of either listener kind.
struct Events {
  // Either listener may be null, and both calls below then do nothing for it. Build and Install
  // fill the first, Validate the second.
  ISENCBuilderEvents* build = nullptr;
  ISENCValidationEvents* validation = nullptr;
  // Once set it stays set. The code that runs the job has to look at it, since Progress itself
  // stops nothing.
  bool cancelled = false;

  void Progress(const SENCProgress& p) {
    // A fresh flag goes to the listener on each call and is then merged, so a later call that
    // leaves it false does not take back an earlier cancel.
    bool cancel = false;
    if (build) build->OnProgress(&p, &cancel);
    if (validation) validation->OnProgress(&p, &cancel);
    cancelled = cancelled || cancel;
  }
  void Message(uint32_t kind, SDKResult code, bool error, const std::string& text) {
    SDKStringHandler t(kovren::util::Utf8ToUtf16(text));
    if (build) build->OnMessage(kind, code, error, t.Get());
    if (validation) validation->OnMessage(kind, code, error, t.Get());
  }
};

// Swaps a finished database file into the folder: rename, then root.cat,
// then the old file goes.
SDKResult InstallFile(const std::string& folder, const std::string& tmp, const std::string& name,
                      const std::string& producer, Events& ev, const std::string& compiled = UtcNow()) {
  // The caller holds the folder's lock and has put tmp in this same folder, because rename does
  // not work across file systems. The random tag gives each installation a new file name, so the
  // database in use is not overwritten while root.cat still names it.
  std::string tag = RandomTag();
  std::string file = "senc-" + tag + ".sqlite";
  if (::rename(tmp.c_str(), (folder + "/" + file).c_str()) != 0) {
    ev.Message(kMessageMaker, SDK_E_ACCESS, true, folder + "/" + file + ": cannot be renamed into place");
    return SDK_E_ACCESS;
  }
  // Read before root.cat is rewritten, since afterwards the name of the file to delete would be
  // lost. It is empty for a first installation.
  auto old = ReadCatalogueFile(folder);
  CatalogueFile cat{name, file, compiled, producer};
  if (!WriteCatalogueFile(folder, cat)) {
    ::unlink((folder + "/" + file).c_str());
    ev.Message(kMessageMaker, SDK_E_ACCESS, true, folder + "/root.cat: cannot be written");
    return SDK_E_ACCESS;
  }
  // Flushes the folder's entries, so the rename is on disk before the old database is unlinked. A
  // folder that cannot be opened does not fail the installation, as the new file is already in
  // place.
  if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  // A process that still has the old file open can go on reading it after the unlink. The
  // comparison keeps the file just installed from being deleted.
  if (old && old.value().database != file) ::unlink((folder + "/" + old.value().database).c_str());
  return SDK_OK;
}

// The folder of a chart database's kept source files (SencCellSources_p.h).
constexpr const char* kKeptCellsFolder = "cells";

// Puts the new database's source files in place of the old ones once the
// database itself is: the old folder goes aside, the new one takes its
// name, the old one is removed. A failure is named; it costs only the later
// updates of the cells.
void SwapKeptCells(const std::string& folder, const std::string& staged, Events& ev) {
  const std::string kept = folder + "/" + kKeptCellsFolder;
  // The name fits the pattern that FolderLock cleans up, so a folder left here by a killed job
  // goes when the next job takes the lock.
  const std::string aside = folder + "/cells-" + RandomTag() + ".tmp";
  std::error_code ec;
  // If the old folder cannot be moved it stays as it is, and the caller's scope guard removes the
  // staged one.
  if (std::filesystem::exists(kept, ec) && ::rename(kept.c_str(), aside.c_str()) != 0) {
    ev.Message(kMessageMaker, SDK_E_ACCESS, true, kept + ": cannot be replaced; later updates may not apply");
    return;
  }
  // A run that wrote no staged folder still loses the old one: those files belong to the replaced
  // database.
  if (std::filesystem::exists(staged, ec) && ::rename(staged.c_str(), kept.c_str()) != 0)
    ev.Message(kMessageMaker, SDK_E_ACCESS, true, kept + ": cannot be written; later updates may not apply");
  std::filesystem::remove_all(aside, ec);
}

// Reads the converter's report lines: "P source sources stage step steps
// percent", "M kind error code text", "R cells producer".
void HandleLine(const std::string& line, Events& ev, uint32_t& cells, std::string& producer) {
  // A line that does not begin with one letter and a space is ignored, so other output of the
  // converter does no harm.
  if (line.size() < 2 || line[1] != ' ') return;
  std::string rest = line.substr(2);
  if (line[0] == 'P') {
    SENCProgress p;
    // A progress line with fewer than six numbers is dropped whole.
    if (std::sscanf(rest.c_str(), "%u %u %u %u %u %u", &p.source, &p.sources, &p.stage, &p.step,
                    &p.steps, &p.percent) == 6)
      ev.Progress(p);
  } else if (line[0] == 'M') {
    unsigned kind = 0, error = 0, code = 0;
    int used = 0;
    // The code is hexadecimal and comes after the error flag, while Message takes it before. %n
    // gives the offset where the text starts: for "2 1 80000018 bad cell" it is 13, so the text
    // passed on is "bad cell".
    if (std::sscanf(rest.c_str(), "%u %u %x %n", &kind, &error, &code, &used) >= 3 && used > 0)
      ev.Message(kind, static_cast<SDKResult>(code), error != 0, rest.substr(used));
  } else if (line[0] == 'R') {
    char code[8] = {};
    // "12 GB" gives 12 cells and producer "GB"; "12 -" or a bare "12" gives 12 cells and an empty
    // producer. Without such a line the count stays at the caller's 0, which Build treats as a
    // failure.
    if (std::sscanf(rest.c_str(), "%u %7s", &cells, code) >= 1) producer = code[0] == '-' ? "" : code;
  }
}

// What a build hands the converter besides its sources.
struct ConverterInputs {
  std::string certificates;  // S63SYS/CERT
  std::string keepFrom;      // the installed database file
  std::string keptCells;     // its kept source files
  std::string cellsOut;      // the new database's source files
};

// Runs the converter into `tmp`; 0 when it finished, 6 when cancelled.

SDKResult RunConverter(const std::string& converter, const std::string& tmp,
                       const std::vector<std::string>& sources, const ConverterInputs& in, Events& ev,
                       uint32_t& cells, std::string& producer) {
  // Close-on-exec keeps both pipe ends out of the converter; the copy that dup2 makes as its
  // standard output does not carry the flag and stays open.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return SDK_E_INTERNAL;
  std::vector<std::string> args = {converter};
  // An empty input leaves out its option altogether, so the converter does not get an option with
  // an empty value.
  for (const auto& [option, value] : {std::pair<const char*, const std::string&>{"--certificates", in.certificates},
                                      {"--keep", in.keepFrom},
                                      {"--cells", in.keptCells},
                                      {"--cells-out", in.cellsOut}})
    if (!value.empty()) args.insert(args.end(), {option, value});
  args.push_back(tmp);
  args.insert(args.end(), sources.begin(), sources.end());
  // The pointers lead into the strings of args, which must not change from here on. Both vectors
  // are filled before the fork, so the child has no memory to allocate between fork and exec.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t parent = ::getpid();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return SDK_E_INTERNAL;
  }
  if (child == 0) {
    // The converter dies with the builder, so a killed build leaves no
    // writer behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the builder died before prctl took effect, no signal would come, but the child would
    // already have another parent; comparing with the id taken before the fork catches that. A
    // failed exec also ends with 127, which the builder reports as the converter's exit code.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(fds[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string pending;
  char buf[4096];
  bool killed = false;
  // The loop ends when every write end of the pipe is closed, which is why the parent closes its
  // own first. It goes on reading after a cancel until the converter has closed its output.
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    size_t nl;
    // One read may hold several lines or end inside one; the unfinished rest waits in pending for
    // the next read.
    while ((nl = pending.find('\n')) != std::string::npos) {
      HandleLine(pending.substr(0, nl), ev, cells, producer);
      pending.erase(0, nl + 1);
    }
    // Cancel requests arrive through the progress lines just handled, so this is the first place
    // to act on one. The flag limits it to one signal.
    if (ev.cancelled && !killed) {
      ::kill(child, SIGTERM);
      killed = true;
    }
    if (pending.size() > 65536) pending.clear();  // no line is that long
  }
  ::close(fds[0]);
  int status = 0;
  // The child must be reaped even after a cancel, or it would stay as a zombie; the wait is
  // repeated when a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the exit status, because a converter ended by the SIGTERM above would otherwise
  // be reported as a failure.
  if (ev.cancelled) return SDK_STOPPED;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return SDK_OK;
  ev.Message(kMessageMaker, SDK_E_INTERNAL, true,
             WIFEXITED(status) ? "the converter ended with code " + std::to_string(WEXITSTATUS(status))
                               : "the converter was stopped by signal " + std::to_string(WTERMSIG(status)));
  return SDK_E_INTERNAL;
}

// Checks from the outside in: root.cat, opening the file, SQLite's own check, then the stored
// checksums. The first three end the job at once, as nothing after them could be relied on. A
// wrong checksum is only noted, so one run names every damaged dataset and raw file.
SDKResult ValidateFolder(const std::string& folder, Events& ev) {
  auto cat = ReadCatalogueFile(folder);
  if (!cat) {
    ev.Message(kMessageBuilder, SDK_E_FORMAT, true, cat.error());
    return SDK_E_FORMAT;
  }
  std::string path = folder + "/" + cat.value().database;
  auto db = OpenReadOnly(path);
  if (!db) {
    ev.Message(kMessageBuilder, SDK_E_FORMAT, true, db.error());
    return SDK_E_FORMAT;
  }
  SDKResult result = SDK_OK;
  sqlite3* h = db.value().get();
  // A sound database gives a single row "ok"; otherwise the first row describes a problem.
  Stmt check = Prepare(h, "PRAGMA quick_check");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW ||
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok") {
    ev.Message(kMessageBuilder, SDK_E_FORMAT, true, path + ": the database file is damaged");
    return SDK_E_FORMAT;
  }
  // The list is read in full first because the progress calls need the total beforehand.
  std::vector<std::tuple<int64_t, std::string, std::string>> sets;
  Stmt ds = Prepare(h, "SELECT id, name, checksum FROM dataset ORDER BY name");
  if (!ds) return SDK_E_FORMAT;
  while (sqlite3_step(ds.get()) == SQLITE_ROW) {
    // A missing checksum becomes an empty string and so counts as a mismatch unless the computed
    // sum is empty too.
    const unsigned char* sum = sqlite3_column_text(ds.get(), 2);
    sets.emplace_back(sqlite3_column_int64(ds.get(), 0),
                      reinterpret_cast<const char*>(sqlite3_column_text(ds.get(), 1)),
                      sum ? reinterpret_cast<const char*>(sum) : "");
  }
  // The extra step stands for all raw files together: with 3 datasets the calls report steps 1 to
  // 3 of 4, then 4 of 4 at the end.
  uint32_t steps = static_cast<uint32_t>(sets.size()) + 1;
  for (uint32_t i = 0; i < sets.size(); ++i) {
    ev.Progress({1, 1, kStageValidate, i + 1, steps, 0});
    // The cancel flag is looked at once per dataset, before its checksum is computed.
    if (ev.cancelled) return SDK_STOPPED;
    const auto& [id, name, stored] = sets[i];
    auto sum = DatasetChecksum(h, id);
    if (!sum || sum.value() != stored) {
      ev.Message(kMessageBuilder, SDK_E_FORMAT, true, name);
      result = SDK_E_FORMAT;
    }
    ev.Progress({1, 1, kStageValidate, i + 1, steps, 100});
  }
  Stmt raw = Prepare(h, "SELECT name, data, checksum FROM rawfile ORDER BY name");
  if (!raw) return SDK_E_FORMAT;
  while (sqlite3_step(raw.get()) == SQLITE_ROW) {
    const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(raw.get(), 1));
    std::string sum = BytesChecksum({b, static_cast<size_t>(sqlite3_column_bytes(raw.get(), 1))});
    const unsigned char* stored = sqlite3_column_text(raw.get(), 2);
    if (!stored || sum != reinterpret_cast<const char*>(stored)) {
      ev.Message(kMessageBuilder, SDK_E_FORMAT, true,
                 reinterpret_cast<const char*>(sqlite3_column_text(raw.get(), 0)));
      result = SDK_E_FORMAT;
    }
  }
  ev.Progress({1, 1, kStageValidate, steps, steps, 100});
  return result;
}

// One job at a time per database folder: an exclusive lock on a file in
// the folder, released when the job ends (or its process dies). Under the
// lock, temporary files of earlier jobs that were killed are removed.
class FolderLock {
 public:
  // Does not wait: if another job has the lock, held() is false and nothing in the folder is
  // touched. Since flock belongs to the open file, two builders within one process exclude each
  // other too. Close-on-exec keeps the converter from holding the lock on after the builder is
  // gone.
  explicit FolderLock(const std::string& folder) {
    fd_ = ::open((folder + "/build.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0) return;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Only the holder of the lock may do this, since a running job's files have the same names.
      // Installed databases end in ".sqlite" and do not match.
      if ((name.starts_with("senc-") && name.ends_with(".sqlite.tmp")) ||
          (name.starts_with("cells-") && name.ends_with(".tmp")))
        std::filesystem::remove_all(it->path(), ec);
    }
  }
  // Closing the descriptor releases the lock; the lock file itself stays for the next job.
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Keeps only the certificate folder between calls. Results and messages go to the listener passed
// with each call, and the target folder is worked out anew from the name each time.
class Builder final : public SDKObject<ISENCBuilder> {
 public:
  // The attributes are updated in place: bits are added to what the caller passed in, and the
  // producer-unknown bit is cleared only when a code is found. The caller therefore sets the
  // starting value. A folder with root.cat counts as a database even if it holds cells as well.
  SDKResult CheckSourceDatabase(const SDKAny* path, bool* found, uint64_t* attributes) override {
    if (!found || !attributes) return SDK_E_ARGUMENT;
    std::string folder = PathOf(path);
    if (folder.empty()) return SDK_E_POINTER;
    *found = false;
    char code[2];
    if (auto cat = ReadCatalogueFile(folder)) {
      *found = true;
      *attributes |= kSourceSencDatabase;
    } else if (SourceFiles files = FindSourceFiles(folder);
               !files.cells.empty() || !files.updatesWithoutBase.empty()) {
      // Base cells, or the updates of an update-only medium.
      *found = true;
      *attributes |= kSourceExchangeSet;
    }
    if (*found && SDKSucceeded(GetProducerCode(path, code))) *attributes &= ~kSourceProducerUnknown;
    return SDK_OK;
  }

  // Writes exactly two characters and no terminator, so the caller must not treat the result as a
  // C string.
  SDKResult GetProducerCode(const SDKAny* path, char code[2]) override {
    if (!code) return SDK_E_ARGUMENT;
    std::string folder = PathOf(path);
    if (folder.empty()) return SDK_E_POINTER;
    std::string producer;
    if (auto cat = ReadCatalogueFile(folder)) {
      producer = cat.value().producer;
    } else {
      // The first file found decides: GB5X01NE.000 gives "GB". Updates are used only when there is
      // no base cell.
      SourceFiles files = FindSourceFiles(folder);
      // S-57 cell names begin with their producer's two-letter code.
      const std::vector<std::string>& named = files.cells.empty() ? files.updatesWithoutBase : files.cells;
      if (!named.empty())
        producer =
            kovren::util::AnsiUpperCase(std::filesystem::path(named.front()).stem().string().substr(0, 2));
    }
    // Also covers a catalogue whose producer is empty, as it is when the converter reported "-".
    if (producer.size() != 2) return SDK_E_NOT_FOUND;
    code[0] = producer[0];
    code[1] = producer[1];
    return SDK_OK;
  }

  SDKResult Build(const SDKString* sources, uint32_t count, const SDKString* name,
                  ISENCBuilderEvents* events) override {
    // Null sources are accepted with a count of 0.
    if (!name || (!sources && count)) return SDK_E_POINTER;
    Events ev{events, nullptr};
    std::string folder;
    SDKResult r = TargetFolder(name, folder, ev);
    if (SDKFailed(r)) return r;
    std::string converter = ConfigPath("tools/s57_senc_converter");
    if (converter.empty() || ::access(converter.c_str(), X_OK) != 0) {
      ev.Message(kMessageMaker, SDK_E_NOT_EXIST, true,
                 "the SENC converter program '" + converter + "' is not installed");
      return SDK_E_NOT_EXIST;
    }
    // Declared before the scope guards below, so on every return they remove the temporary files
    // while the lock is still held.
    FolderLock lock(folder);
    if (!lock.held()) {
      ev.Message(kMessageMaker, SDK_E_CANNOT, true, folder + ": another job is building this database");
      return SDK_E_CANNOT;
    }
    std::vector<std::string> list;
    for (uint32_t i = 0; i < count; ++i) list.push_back(base::SDKNativePath(SDKStringText(&sources[i])));
    std::string tmp = folder + "/senc-" + RandomTag() + ".sqlite.tmp";
    // Covers each early return; it is released once the file has been renamed into place.
    auto removeTmp = kovren::util::ScopeExit([&] { ::unlink(tmp.c_str()); });
    uint32_t cells = 0;
    std::string producer;
    // A chart database grows by its sources: the installed cells they do
    // not carry are kept, and the source files of its cells are kept in
    // "cells" for the updates of later media. The overlay's database is
    // each week's set whole.
    ConverterInputs in{certificates_, {}, {}, {}};
    const std::string staged = folder + "/cells-" + RandomTag() + ".tmp";
    // This guard is not released after success: by then the folder normally has its final name and
    // there is nothing left to remove.
    auto removeStaged = kovren::util::ScopeExit([&] {
      std::error_code ec;
      std::filesystem::remove_all(staged, ec);
    });
    if (Utf8(name) != "AIO") {
      // The first build of a database has no root.cat, so the converter gets neither the keep nor
      // the cells option.
      if (auto installed = ReadCatalogueFile(folder)) {
        in.keepFrom = folder + "/" + installed.value().database;
        in.keptCells = folder + "/" + kKeptCellsFolder;
      }
      in.cellsOut = staged;
    }
    r = RunConverter(converter, tmp, list, in, ev, cells, producer);
    // Compared with SDK_OK so that a cancelled run ends here too and leaves the installed database
    // in place.
    if (r != SDK_OK) return r;
    // Keeps a run that read nothing from replacing a good database, even though the converter
    // ended with code 0.
    if (cells == 0) {
      ev.Message(kMessageMaker, SDK_E_LOAD, true, "no cell could be read from the sources");
      return SDK_E_LOAD;
    }
    // Shows that the result opens before the swap. The handle lives only within this statement, so
    // it is closed before the rename.
    if (auto db = OpenReadOnly(tmp); !db) {
      ev.Message(kMessageMaker, SDK_E_FORMAT, true, db.error());
      return SDK_E_FORMAT;
    }
    r = InstallFile(folder, tmp, Utf8(name), producer, ev);
    if (r != SDK_OK) return r;
    removeTmp.release();
    // Comes after the database swap, so a failed installation leaves the old source files beside
    // the old database. A failure here is reported to the listener but does not change the result.
    if (!in.cellsOut.empty()) SwapKeptCells(folder, staged, ev);
    return r;
  }

  SDKResult Install(const SDKString* source, const SDKString* name,
                    ISENCBuilderEvents* events) override {
    if (!source || !name) return SDK_E_POINTER;
    Events ev{events, nullptr};
    std::string from = base::SDKNativePath(SDKStringText(source));
    // The source is checked in full before the target folder is created or locked, so a damaged or
    // cancelled source leaves the target untouched.
    SDKResult r = ValidateFolder(from, ev);
    if (r != SDK_OK) return r;
    std::string folder;
    if (SDKFailed(r = TargetFolder(name, folder, ev))) return r;
    FolderLock lock(folder);
    if (!lock.held()) {
      ev.Message(kMessageMaker, SDK_E_CANNOT, true, folder + ": another job is building this database");
      return SDK_E_CANNOT;
    }
    auto cat = ReadCatalogueFile(from);
    std::string tmp = folder + "/senc-" + RandomTag() + ".sqlite.tmp";
    auto removeTmp = kovren::util::ScopeExit([&] { ::unlink(tmp.c_str()); });
    ev.Progress({1, 1, kStageInstall, 1, 1, 0});
    std::error_code ec;
    std::filesystem::copy_file(from + "/" + cat.value().database, tmp, ec);
    // The copy is flushed to disk before it gets its final name, so root.cat does not come to name
    // a file whose contents could still be lost.
    int fd = ec ? -1 : ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      if (fd >= 0) ::close(fd);
      ev.Message(kMessageMaker, SDK_E_ACCESS, true, tmp + ": cannot be written");
      return SDK_E_ACCESS;
    }
    ::close(fd);
    // An installed copy keeps the compile time of the database it copies,
    // so the source and the copy compare as the same edition.
    r = InstallFile(folder, tmp, Utf8(name), cat.value().producer, ev,
                    cat.value().compiled.empty() ? UtcNow() : cat.value().compiled);
    // When the swap fails, the guard removes the copy and the kept source files stay.
    if (r == SDK_OK) {
      removeTmp.release();
      // The installed database no longer comes from the kept source files.
      std::filesystem::remove_all(folder + "/" + kKeptCellsFolder, ec);
    }
    ev.Progress({1, 1, kStageInstall, 1, 1, 100});
    return r;
  }

  SDKResult Validate(const SDKString* folder, ISENCValidationEvents* events) override {
    if (!folder) return SDK_E_POINTER;
    Events ev{nullptr, events};
    return ValidateFolder(base::SDKNativePath(SDKStringText(folder)), ev);
  }

  SDKResult SetCertificateFolder(const SDKString* folder) override {
    // Used by later Build calls, so it has to be set before them. Null clears it, and the
    // converter then runs without the certificates option.
    certificates_ = folder ? base::SDKNativePath(SDKStringText(folder)) : std::string();
    return SDK_OK;
  }

  SDKResult GetDatabaseFolder(const SDKString* name, SDKString* out) override {
    if (!name || !out) return SDK_E_POINTER;
    std::string root = ConfigPath("geodatabase/root_path");
    std::string n = Utf8(name);
    // Root "/data/gdb" and name "AIO" give "/data/gdb/AIO". A missing root is reported before a
    // bad name, and the folder is not created here.
    if (root.empty()) return SDK_E_NOT_INITIALIZED;
    if (!IsPlainName(n)) return SDK_E_ARGUMENT;
    std::u16string w = kovren::util::Utf8ToUtf16(root + "/" + n);
    return SDKStringCreateW(out, w.data(), static_cast<uint32_t>(w.size()));
  }

 private:
  // Reports its own failures to the listener, so callers just return the result. A folder that
  // already exists is no error, which lets a database be rebuilt in place.
  SDKResult TargetFolder(const SDKString* name, std::string& folder, Events& ev) {
    SDKStringHandler out;
    SDKResult r = GetDatabaseFolder(name, out.Get());
    if (SDKFailed(r)) {
      ev.Message(kMessageMaker, r, true,
                 r == SDK_E_ARGUMENT ? "database name '" + Utf8(name) + "' is not a folder name"
                                     : "the configuration names no geodatabase root");
      return r;
    }
    folder = out.Utf8();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      ev.Message(kMessageMaker, SDK_E_ACCESS, true, folder + ": " + ec.message());
      return SDK_E_ACCESS;
    }
    return SDK_OK;
  }

  std::string certificates_;
};

}  // namespace

// Reads root.cat alone and does not open the database it names. On failure info is left unchanged;
// it may be null when only the answer is wanted.
bool ReadSencDatabaseInfo(const std::string& folder, SencDatabaseInfo* info) {
  auto cat = ReadCatalogueFile(folder);
  if (!cat) return false;
  if (info) *info = {cat.value().name, cat.value().compiled, cat.value().producer};
  return true;
}

std::string GeodatabaseRoot() { return ConfigPath("geodatabase/root_path"); }

// Lets other code apply the same rule as GetDatabaseFolder before it asks for a build.
bool IsSencDatabaseName(const std::string& name) { return IsPlainName(name); }

SDKResult CreateSencBuilder(ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  auto* b = new Builder;
  // This reference is the caller's, who releases it when done with the builder.
  b->AddRef();
  *out = b;
  return SDK_OK;
}

}  // namespace sdk::gdb::senc
