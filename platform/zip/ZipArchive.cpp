#include "platform/zip/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ctime>
#include <memory>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

// minizip's headers are C; they name their own folder in the include path.
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace kovren::zip {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr uint32_t kUnixHost = 3;      // "version made by" high byte
constexpr uint32_t kFileTypeMask = 0170000;
constexpr uint32_t kSymlinkType = 0120000;
constexpr uint32_t kDirType = 0040000;
constexpr uint32_t kDosDirectory = 0x10;

ZipStatus Fail(int code, std::string message) { return ZipStatus{code, std::move(message)}; }

struct UnzCloser {
  void operator()(void* f) const { unzClose(f); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

uint8_t FoldAscii(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The part of a member name after its last separator (either kind: archives
// made on Windows may use backslashes).
std::string BaseName(const std::string& name) {
  const auto cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool IsFolderEntry(const std::string& name, const unz_file_info64& info) {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
  if ((info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kFileTypeMask) == kDirType) return true;
  return (info.external_fa & kDosDirectory) != 0 && info.uncompressed_size == 0;
}

bool IsLink(const unz_file_info64& info) {
  return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kFileTypeMask) == kSymlinkType;
}

// Why a member name could reach outside the target folder; empty when it
// cannot.
std::string UnsafeNameReason(const std::string& name) {
  if (name.find('\0') != std::string::npos) return "a zero byte in its name";
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return "an absolute path";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return "a drive letter";
  size_t start = 0;
  while (start <= name.size()) {
    const auto end = name.find_first_of("/\\", start);
    const auto part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return "a '..' component";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string base = BaseName(name);
  if (base.empty() || base == "." || base == "..") return "no file name";
  return {};
}

// Reads the current member's name and information.
bool CurrentMember(unzFile uf, std::string& name, unz_file_info64& info) {
  if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  name.assign(info.size_filename, '\0');
  if (info.size_filename > 0 &&
      unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
          UNZ_OK)
    return false;
  return true;
}

// Walks every member; `visit` returns false to stop. A status other than
// ok when the central directory cannot be read.
template <class Visit>
ZipStatus ForEachMember(unzFile uf, const std::string& archivePath, Visit visit) {
  int rc = unzGoToFirstFile(uf);
  while (rc == UNZ_OK) {
    std::string name;
    unz_file_info64 info{};
    if (!CurrentMember(uf, name, info))
      return Fail(ZipNotAnArchive, "Archive '" + archivePath + "' is damaged (member directory)");
    if (!visit(name, info)) return {};
    rc = unzGoToNextFile(uf);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE)
    return Fail(ZipNotAnArchive, "Archive '" + archivePath + "' is damaged (member directory)");
  return {};
}

ZipStatus OpenArchive(const std::string& archivePath, UnzHandle& handle) {
  struct stat st;
  if (stat(archivePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Fail(ZipNotAnArchive, "Archive '" + archivePath + "' does not exist");
  handle.reset(unzOpen64(archivePath.c_str()));
  if (!handle) return Fail(ZipNotAnArchive, "'" + archivePath + "' is not a zip archive or is damaged");
  return {};
}

struct Selected {
  std::string name;
  std::string base;
  unz64_file_pos where{};
  uint64_t size = 0;
  uint32_t crc = 0;
  std::string temp;  // the extracted data before it is renamed into place
};

// Extracts the current member into a new temporary file in `folder`.
ZipStatus ExtractCurrent(unzFile uf, const std::string& archivePath, Selected& m, const std::string& folder,
                         const UnzipLimits& limits, uint64_t& total) {
  const std::string where = "member '" + m.name + "' of '" + archivePath + "'";
  if (unzOpenCurrentFile(uf) != UNZ_OK) return Fail(ZipNotAnArchive, "Cannot read " + where);
  std::string tmpl = folder + "/.unzip-XXXXXX";
  FdCloser out{mkstemp(tmpl.data())};
  if (out.fd < 0) {
    unzCloseCurrentFile(uf);
    return Fail(ZipCannotWrite, "Cannot write into '" + folder + "'");
  }
  m.temp = tmpl;
  fchmod(out.fd, 0644);
  std::vector<char> buf(kChunk);
  uint64_t written = 0;
  ZipStatus status;
  while (status.ok()) {
    const int n = unzReadCurrentFile(uf, buf.data(), static_cast<unsigned>(buf.size()));
    if (n == 0) break;
    if (n < 0) {
      status = Fail(n == UNZ_CRCERROR ? ZipCrcError : ZipNotAnArchive, "Damaged data in " + where);
      break;
    }
    written += static_cast<uint64_t>(n);
    total += static_cast<uint64_t>(n);
    // minizip stops at the size the directory gives; counting again keeps
    // the cap independent of that.
    if (written > limits.maxMemberBytes || total > limits.maxTotalBytes) {
      status = Fail(ZipTooLarge, "Size cap exceeded by " + where);
      break;
    }
    for (int done = 0; done < n;) {
      const ssize_t w = ::write(out.fd, buf.data() + done, static_cast<size_t>(n - done));
      if (w <= 0) {
        status = Fail(ZipCannotWrite, "Cannot write '" + m.base + "' into '" + folder + "'");
        break;
      }
      done += static_cast<int>(w);
    }
  }
  // Closing checks the CRC of what was read.
  const int closed = unzCloseCurrentFile(uf);
  if (status.ok() && closed == UNZ_CRCERROR) status = Fail(ZipCrcError, "CRC error in " + where);
  else if (status.ok() && closed != UNZ_OK) status = Fail(ZipNotAnArchive, "Damaged data in " + where);
  if (status.ok() && written != m.size) status = Fail(ZipNotAnArchive, "Wrong length of " + where);
  if (status.ok() && ::fsync(out.fd) != 0)
    status = Fail(ZipCannotWrite, "Cannot write '" + m.base + "' into '" + folder + "'");
  return status;
}

uLong DosDateOf(time_t t) {
  struct tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) return (0u << 25) | (1u << 21) | (1u << 16);  // 1980-01-01
  return (static_cast<uLong>(tm.tm_year - 80) << 25) | (static_cast<uLong>(tm.tm_mon + 1) << 21) |
         (static_cast<uLong>(tm.tm_mday) << 16) | (static_cast<uLong>(tm.tm_hour) << 11) |
         (static_cast<uLong>(tm.tm_min) << 5) | (static_cast<uLong>(tm.tm_sec) / 2);
}

ZipStatus AddFile(zipFile zf, const ZipItem& item, const std::string& name, int level) {
  FdCloser in{::open(item.path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
    return Fail(ZipNoSource, "Cannot read '" + item.path + "'");
  zip_fileinfo zi{};
  zi.dosDate = DosDateOf(st.st_mtime);
  const int zip64 = static_cast<uint64_t>(st.st_size) >= 0xFFFFFFFFull ? 1 : 0;
  if (zipOpenNewFileInZip3_64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, level == 0 ? 0 : Z_DEFLATED,
                              level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              zip64) != ZIP_OK)
    return Fail(ZipCannotWrite, "Cannot add '" + name + "'");
  std::vector<char> buf(kChunk);
  ZipStatus status;
  while (true) {
    const ssize_t n = ::read(in.fd, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      status = Fail(ZipNoSource, "Cannot read '" + item.path + "'");
      break;
    }
    if (zipWriteInFileInZip(zf, buf.data(), static_cast<unsigned>(n)) != ZIP_OK) {
      status = Fail(ZipCannotWrite, "Cannot add '" + name + "'");
      break;
    }
  }
  if (zipCloseFileInZip(zf) != ZIP_OK && status.ok()) status = Fail(ZipCannotWrite, "Cannot add '" + name + "'");
  return status;
}

// Copies a member's compressed bytes into the archive as they stand.
ZipStatus AddRaw(zipFile zf, const ZipRawMember& m) {
  zip_fileinfo zi{};
  zi.dosDate = m.dosDate;
  zi.internal_fa = m.internalAttributes;
  zi.external_fa = m.externalAttributes;
  const int zip64 = (m.size >= 0xFFFFFFFFull || m.data.size() >= 0xFFFFFFFFull) ? 1 : 0;
  if (zipOpenNewFileInZip4_64(zf, m.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, m.method, m.level, 1,
                              -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, m.versionMadeBy,
                              m.encrypted ? 1 : 0, zip64) != ZIP_OK)
    return Fail(ZipCannotWrite, "Cannot add '" + m.name + "'");
  bool ok = true;
  for (size_t done = 0; ok && done < m.data.size();) {
    const size_t n = std::min<size_t>(m.data.size() - done, 1u << 20);
    ok = zipWriteInFileInZip(zf, m.data.data() + done, static_cast<unsigned>(n)) == ZIP_OK;
    done += n;
  }
  if (zipCloseFileInZipRaw64(zf, m.size, m.crc) != ZIP_OK) ok = false;
  return ok ? ZipStatus{} : Fail(ZipCannotWrite, "Cannot add '" + m.name + "'");
}

}  // namespace

ZipStatus ReadRawMembers(const std::string& archivePath, std::vector<ZipRawMember>& members,
                         const UnzipLimits& limits) {
  members.clear();
  UnzHandle uf;
  if (auto s = OpenArchive(archivePath, uf); !s.ok()) return s;
  ZipStatus refusal;
  uint64_t total = 0;
  auto status = ForEachMember(uf.get(), archivePath, [&](const std::string& name, const unz_file_info64& info) {
    if (IsFolderEntry(name, info) && !IsLink(info)) return true;
    const std::string where = "Member '" + name + "' of '" + archivePath + "'";
    total += info.compressed_size;
    if (info.uncompressed_size > limits.maxMemberBytes || info.compressed_size > limits.maxMemberBytes ||
        total > limits.maxTotalBytes) {
      refusal = Fail(ZipTooLarge, where + " refused: it exceeds the size cap");
      return false;
    }
    ZipRawMember m;
    m.name = name;
    m.crc = static_cast<uint32_t>(info.crc);
    m.size = info.uncompressed_size;
    m.dosDate = static_cast<uint32_t>(info.dosDate);
    m.internalAttributes = static_cast<uint32_t>(info.internal_fa);
    m.externalAttributes = static_cast<uint32_t>(info.external_fa);
    m.versionMadeBy = static_cast<uint32_t>(info.version);
    m.encrypted = (info.flag & 1) != 0;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(uf.get(), &method, &level, 1) != UNZ_OK) {
      refusal = Fail(ZipNotAnArchive, "Cannot read " + where);
      return false;
    }
    m.method = method;
    m.level = level;
    m.data.reserve(static_cast<size_t>(info.compressed_size));
    std::vector<char> buf(kChunk);
    for (;;) {
      const int n = unzReadCurrentFile(uf.get(), buf.data(), static_cast<unsigned>(buf.size()));
      if (n == 0) break;
      if (n < 0 || m.data.size() + static_cast<size_t>(n) > info.compressed_size) {
        refusal = Fail(ZipNotAnArchive, "Damaged data in " + where);
        break;
      }
      m.data.append(buf.data(), static_cast<size_t>(n));
    }
    unzCloseCurrentFile(uf.get());
    if (refusal.ok() && m.data.size() != info.compressed_size)
      refusal = Fail(ZipNotAnArchive, "Wrong length of " + where);
    if (!refusal.ok()) return false;
    members.push_back(std::move(m));
    return true;
  });
  if (status.ok()) status = refusal;
  if (!status.ok()) members.clear();
  return status;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0;
  size_t star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldAscii(static_cast<uint8_t>(pattern[p])) ==
                                         FoldAscii(static_cast<uint8_t>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ZipStatus ZipFiles(const std::string& archivePath, const std::vector<ZipItem>& items, int level) {
  std::vector<ZipEntry> entries;
  entries.reserve(items.size());
  for (const auto& item : items) entries.push_back(ZipEntry{item, nullptr});
  return ZipEntries(archivePath, entries, level);
}

ZipStatus ZipEntries(const std::string& archivePath, const std::vector<ZipEntry>& entries, int level) {
  if (entries.empty()) return Fail(ZipBadArgument, "Nothing to pack into '" + archivePath + "'");
  if (level < 0 || level > 9) return Fail(ZipBadArgument, "Compression level " + std::to_string(level));
  auto nameOf = [](const ZipEntry& e) {
    if (e.raw) return e.raw->name;
    return e.file.name.empty() ? util::FileNameOf(e.file.path) : e.file.name;
  };
  for (const auto& e : entries)
    if (nameOf(e).empty()) return Fail(ZipBadArgument, "No member name for '" + e.file.path + "'");

  const std::string tmp = archivePath + ".zip~";
  std::remove(tmp.c_str());
  zipFile zf = zipOpen64(tmp.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return Fail(ZipCannotWrite, "Cannot create '" + archivePath + "'");
  ZipStatus status;
  for (const auto& e : entries) {
    status = e.raw ? AddRaw(zf, *e.raw) : AddFile(zf, e.file, nameOf(e), level);
    if (!status.ok()) break;
  }
  if (zipClose(zf, nullptr) != ZIP_OK && status.ok()) status = Fail(ZipCannotWrite, "Cannot write '" + archivePath + "'");
  if (status.ok()) {
    FdCloser f{::open(tmp.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0 || ::fsync(f.fd) != 0 || std::rename(tmp.c_str(), archivePath.c_str()) != 0)
      status = Fail(ZipCannotWrite, "Cannot write '" + archivePath + "'");
    else
      util::SyncFolder(util::ParentFolder(archivePath));
  }
  if (!status.ok()) std::remove(tmp.c_str());
  return status;
}

ZipStatus ListZip(const std::string& archivePath, std::vector<ZipMember>& members) {
  members.clear();
  UnzHandle uf;
  if (auto s = OpenArchive(archivePath, uf); !s.ok()) return s;
  auto status = ForEachMember(uf.get(), archivePath, [&](const std::string& name, const unz_file_info64& info) {
    members.push_back(ZipMember{name, info.uncompressed_size, info.compressed_size, static_cast<uint32_t>(info.crc),
                                IsFolderEntry(name, info), IsLink(info), (info.flag & 1) != 0});
    return true;
  });
  if (!status.ok()) members.clear();
  return status;
}

ZipStatus UnzipFiles(const std::string& archivePath, const std::string& pattern, const std::string& destFolder,
                     std::vector<std::string>* extracted, const UnzipLimits& limits) {
  if (extracted) extracted->clear();
  if (pattern.empty() || destFolder.empty()) return Fail(ZipBadArgument, "No member pattern or target folder");
  UnzHandle uf;
  if (auto s = OpenArchive(archivePath, uf); !s.ok()) return s;

  // First decide on every selected member, so that a refusal comes before
  // anything is written.
  std::vector<Selected> selected;
  ZipStatus refusal;
  uint64_t declared = 0;
  auto status = ForEachMember(uf.get(), archivePath, [&](const std::string& name, const unz_file_info64& info) {
    if (IsFolderEntry(name, info) && !IsLink(info)) return true;
    const std::string base = BaseName(name);
    if (!WildcardMatch(pattern, base)) return true;
    const std::string where = "Member '" + name + "' of '" + archivePath + "'";
    if (auto why = UnsafeNameReason(name); !why.empty()) {
      refusal = Fail(ZipUnsafeMember, where + " refused: " + why);
      return false;
    }
    if (IsLink(info)) {
      refusal = Fail(ZipUnsafeMember, where + " refused: a symbolic link");
      return false;
    }
    if (info.flag & 1) {
      refusal = Fail(ZipUnsupported, where + " is encrypted");
      return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
      refusal = Fail(ZipUnsupported, where + " uses compression method " + std::to_string(info.compression_method));
      return false;
    }
    declared += info.uncompressed_size;
    if (info.uncompressed_size > limits.maxMemberBytes || declared > limits.maxTotalBytes) {
      refusal = Fail(ZipTooLarge, where + " refused: " + std::to_string(info.uncompressed_size) +
                                      " bytes exceed the size cap");
      return false;
    }
    Selected m;
    m.name = name;
    m.base = base;
    m.size = info.uncompressed_size;
    m.crc = static_cast<uint32_t>(info.crc);
    if (unzGetFilePos64(uf.get(), &m.where) != UNZ_OK) {
      refusal = Fail(ZipNotAnArchive, where + " cannot be located");
      return false;
    }
    selected.push_back(std::move(m));
    return true;
  });
  if (!status.ok()) return status;
  if (!refusal.ok()) return refusal;
  if (selected.empty()) return {};

  if (!util::ForceFolders(destFolder)) return Fail(ZipCannotWrite, "Cannot create folder '" + destFolder + "'");
  auto removeTemps = [&] {
    for (const auto& m : selected)
      if (!m.temp.empty()) std::remove(m.temp.c_str());
  };
  uint64_t total = 0;
  for (auto& m : selected) {
    if (unzGoToFilePos64(uf.get(), &m.where) != UNZ_OK)
      status = Fail(ZipNotAnArchive, "Member '" + m.name + "' of '" + archivePath + "' cannot be located");
    else
      status = ExtractCurrent(uf.get(), archivePath, m, destFolder, limits, total);
    if (!status.ok()) {
      removeTemps();
      return status;
    }
  }
  std::string folder = destFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (auto& m : selected) {
    // Two members with one base name: the later replaces the earlier, as
    // extracting with overwriting did.
    const std::string target = folder + "/" + m.base;
    if (std::rename(m.temp.c_str(), target.c_str()) != 0) {
      removeTemps();
      return Fail(ZipCannotWrite, "Cannot write '" + target + "'");
    }
    m.temp.clear();
    if (extracted && std::find(extracted->begin(), extracted->end(), target) == extracted->end())
      extracted->push_back(target);
  }
  util::SyncFolder(folder);
  return {};
}

}  // namespace kovren::zip

// ---- archives in memory ----------------------------------------------------

namespace kovren::zip {
namespace {

// A byte buffer behind minizip's file functions: read-only over `data`, or
// growing `out` when written.
struct MemoryStream {
  const char* data = nullptr;
  size_t size = 0;
  std::string* out = nullptr;
  uint64_t pos = 0;
};

voidpf MemOpen(voidpf opaque, const void*, int) { return opaque; }
uLong MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<MemoryStream*>(stream);
  const size_t have = m->out ? m->out->size() : m->size;
  const char* base = m->out ? m->out->data() : m->data;
  if (m->pos >= have) return 0;
  const uLong n = static_cast<uLong>(std::min<uint64_t>(size, have - m->pos));
  std::memcpy(buf, base + m->pos, n);
  m->pos += n;
  return n;
}
uLong MemWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* m = static_cast<MemoryStream*>(stream);
  if (!m->out) return 0;
  if (m->out->size() < m->pos + size) m->out->resize(static_cast<size_t>(m->pos + size));
  std::memcpy(m->out->data() + m->pos, buf, size);
  m->pos += size;
  return size;
}
ZPOS64_T MemTell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->pos; }
long MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<MemoryStream*>(stream);
  const uint64_t have = m->out ? m->out->size() : m->size;
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = m->pos;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = have;
  else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
  if (base + offset > have && !m->out) return -1;
  m->pos = base + offset;
  return 0;
}
int MemClose(voidpf, voidpf) { return 0; }
int MemError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def MemoryFunctions(MemoryStream& m) {
  zlib_filefunc64_def d{};
  d.zopen64_file = MemOpen;
  d.zread_file = MemRead;
  d.zwrite_file = MemWrite;
  d.ztell64_file = MemTell;
  d.zseek64_file = MemSeek;
  d.zclose_file = MemClose;
  d.zerror_file = MemError;
  d.opaque = &m;
  return d;
}

}  // namespace

ZipStatus UnzipMemberFromMemory(std::string_view archive, const std::string& memberName, std::string& out,
                                const UnzipLimits& limits) {
  out.clear();
  MemoryStream m{archive.data(), archive.size(), nullptr, 0};
  zlib_filefunc64_def d = MemoryFunctions(m);
  UnzHandle uf;
  uf.reset(unzOpen2_64("memory", &d));
  if (!uf) return Fail(ZipNotAnArchive, "The data is not a zip archive or is damaged");
  const std::string archiveName = "(in memory)";
  std::optional<unz64_file_pos> chosen;
  unz_file_info64 chosenInfo{};
  std::string chosenName;
  ZipStatus refusal;
  auto status = ForEachMember(uf.get(), archiveName, [&](const std::string& name, const unz_file_info64& info) {
    if (IsFolderEntry(name, info) && !IsLink(info)) return true;
    if (!memberName.empty() && !WildcardMatch(memberName, BaseName(name))) return true;
    const std::string where = "Member '" + name + "' of the archive";
    if (chosen) {
      refusal = Fail(ZipBadArgument, where + ": more than one member selected");
      return false;
    }
    if (auto why = UnsafeNameReason(name); !why.empty()) {
      refusal = Fail(ZipUnsafeMember, where + " refused: " + why);
      return false;
    }
    if (IsLink(info)) {
      refusal = Fail(ZipUnsafeMember, where + " refused: a symbolic link");
      return false;
    }
    if (info.flag & 1) {
      refusal = Fail(ZipUnsupported, where + " is encrypted");
      return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
      refusal = Fail(ZipUnsupported, where + " uses compression method " + std::to_string(info.compression_method));
      return false;
    }
    if (info.uncompressed_size > limits.maxMemberBytes || info.uncompressed_size > limits.maxTotalBytes) {
      refusal = Fail(ZipTooLarge, where + " refused: " + std::to_string(info.uncompressed_size) +
                                      " bytes exceed the size cap");
      return false;
    }
    unz64_file_pos pos{};
    if (unzGetFilePos64(uf.get(), &pos) != UNZ_OK) {
      refusal = Fail(ZipNotAnArchive, where + " cannot be located");
      return false;
    }
    chosen = pos;
    chosenInfo = info;
    chosenName = name;
    return true;
  });
  if (!status.ok()) return status;
  if (!refusal.ok()) return refusal;
  if (!chosen) return Fail(ZipNotAnArchive, "No member '" + memberName + "' in the archive");
  if (unzGoToFilePos64(uf.get(), &*chosen) != UNZ_OK || unzOpenCurrentFile(uf.get()) != UNZ_OK)
    return Fail(ZipNotAnArchive, "Cannot read member '" + chosenName + "'");
  out.reserve(static_cast<size_t>(chosenInfo.uncompressed_size));
  std::vector<char> buf(kChunk);
  ZipStatus result;
  for (;;) {
    const int n = unzReadCurrentFile(uf.get(), buf.data(), static_cast<unsigned>(buf.size()));
    if (n == 0) break;
    if (n < 0) {
      result = Fail(n == UNZ_CRCERROR ? ZipCrcError : ZipNotAnArchive, "Damaged data in member '" + chosenName + "'");
      break;
    }
    out.append(buf.data(), static_cast<size_t>(n));
    if (out.size() > limits.maxMemberBytes || out.size() > limits.maxTotalBytes) {
      result = Fail(ZipTooLarge, "Size cap exceeded by member '" + chosenName + "'");
      break;
    }
  }
  const int closed = unzCloseCurrentFile(uf.get());
  if (result.ok() && closed == UNZ_CRCERROR) result = Fail(ZipCrcError, "CRC error in member '" + chosenName + "'");
  else if (result.ok() && closed != UNZ_OK) result = Fail(ZipNotAnArchive, "Damaged data in member '" + chosenName + "'");
  if (result.ok() && out.size() != chosenInfo.uncompressed_size)
    result = Fail(ZipNotAnArchive, "Wrong length of member '" + chosenName + "'");
  if (!result.ok()) out.clear();
  return result;
}

ZipStatus ZipMemberToMemory(const std::string& memberName, std::string_view data, std::string& archive, int level) {
  archive.clear();
  if (memberName.empty() || level < 0 || level > 9) return Fail(ZipBadArgument, "No member name, or a bad level");
  MemoryStream m{nullptr, 0, &archive, 0};
  zlib_filefunc64_def d = MemoryFunctions(m);
  zipFile zf = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &d);
  if (!zf) return Fail(ZipCannotWrite, "Cannot start an archive in memory");
  zip_fileinfo zi{};
  bool ok = zipOpenNewFileInZip3_64(zf, memberName.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                    level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, data.size() >= 0xFFFFFFFFull ? 1 : 0) == ZIP_OK;
  for (size_t done = 0; ok && done < data.size();) {
    const size_t n = std::min<size_t>(data.size() - done, 1u << 20);
    ok = zipWriteInFileInZip(zf, data.data() + done, static_cast<unsigned>(n)) == ZIP_OK;
    done += n;
  }
  if (ok) ok = zipCloseFileInZip(zf) == ZIP_OK;
  if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
  if (!ok) {
    archive.clear();
    return Fail(ZipCannotWrite, "Cannot pack '" + memberName + "' in memory");
  }
  return {};
}

}  // namespace kovren::zip
