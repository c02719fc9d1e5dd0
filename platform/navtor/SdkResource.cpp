/*
 * Turns provider and path requests into reference-counted resource objects, opens files or memory
 * as byte streams, and parses a stream into XML nodes. SDKGetResource picks a named file or a
 * scratch file by the provider string; a named file is not touched until OpenStream, and the
 * stream then owns its descriptor independently of the resource. SDKCreateResourceReader drains a
 * stream, parses the text once and hands out a document node; the nodes found from it share
 * ownership of the tree. Scratch files live in one folder per process, made at the first request.
 */
#include "platform/navtor/SdkResource.h"

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/util/Text.h"

namespace sdk::base {

// Maps\Base and Maps/Base give the same native path, so a backslash cannot be part of a file name
// here.
std::string SDKNativePath(std::u16string_view path) {
  std::u16string p(path);
  for (char16_t& c : p)
    if (c == u'\\') c = u'/';
  return kovren::util::Utf16ToUtf8(p);
}

namespace {

std::u16string Wide(const std::string& utf8) { return kovren::util::Utf8ToUtf16(utf8); }

// Works on the text alone, without asking the file system: /a/b.txt gives /a, /b.txt gives / and
// b.txt gives a single dot.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

SDKResult SetString(SDKString* out, const std::string& utf8) {
  if (!out) return SDK_E_ARGUMENT;
  std::u16string w = Wide(utf8);
  return SDKStringCreateW(out, w.data(), static_cast<uint32_t>(w.size()));
}

// Owns the descriptor from construction on and closes it with the stream, so the code that opened
// it must not close it as well.
class FileStream final : public SDKObject<ISDKStream> {
 public:
  explicit FileStream(int fd) : fd_(fd) {}
  ~FileStream() override { ::close(fd_); }

  SDKResult Read(void* buffer, uint32_t size, uint32_t* read) override {
    if (!read) return SDK_E_ARGUMENT;
    *read = 0;
    if (!buffer && size) return SDK_E_POINTER;
    // One successful read may bring fewer bytes than asked for, so a caller that wants a full
    // buffer has to loop. The call is repeated only when a signal interrupted it.
    ssize_t n;
    do n = ::read(fd_, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EBADF ? static_cast<SDKResult>(0x80000015u) : SDK_E_INTERNAL;
    *read = static_cast<uint32_t>(n);
    // A request for 0 bytes is not taken for the end of the file: SDK_EOF needs a size above 0 and
    // nothing read.
    return n == 0 && size ? SDK_EOF : SDK_OK;
  }
  SDKResult Write(const void* buffer, uint32_t size, uint32_t* written) override {
    if (written) *written = 0;
    if (!buffer && size) return SDK_E_POINTER;
    const char* p = static_cast<const char*>(buffer);
    // write may accept only part of the buffer: of 100 bytes with 60 taken, the next round offers
    // the other 40. *written is set after the last byte, so it stays 0 on an error even if earlier
    // rounds reached the file.
    uint32_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd_, p + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EBADF ? SDK_E_READ_ONLY : static_cast<SDKResult>(0x80000013u);
      done += static_cast<uint32_t>(n);
    }
    if (written) *written = done;
    return SDK_OK;
  }
  SDKResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override {
    // An origin outside 0 to 2 becomes -1 and is refused before lseek sees it.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return SDK_E_ARGUMENT;
    off_t r = ::lseek(fd_, offset, whence);
    if (r < 0) return static_cast<SDKResult>(0x80000022u);
    if (position) *position = static_cast<uint64_t>(r);
    return SDK_OK;
  }
  SDKResult GetSize(uint64_t* size) override {
    if (!size) return SDK_E_ARGUMENT;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return SDK_E_INTERNAL;
    *size = static_cast<uint64_t>(st.st_size);
    return SDK_OK;
  }

 private:
  int fd_;
};

// Holds its own copy of the path and does not touch the disk, so it can outlive the resource and
// works for a file that does not exist yet. A relative path stays relative in both answers.
class FileInfo final : public SDKObject<ISDKResourceInfo> {
 public:
  explicit FileInfo(std::string path) : path_(std::move(path)) {}
  SDKResult GetFolderPath(SDKString* out) override { return SetString(out, FolderOf(path_)); }
  SDKResult GetFullPath(SDKString* out) override { return SetString(out, path_); }

 private:
  std::string path_;
};

class FileResource : public SDKObject<ISDKResource> {
 public:
  explicit FileResource(std::string path) : path_(std::move(path)) {}

  SDKResult OpenStream(uint32_t mode, uint32_t flags, ISDKStream** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (flags != 0) return SDK_E_NOT_SUPPORTED;
    int fd = -1;
    if (mode == kStreamRead) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    else if (mode == kStreamWrite)
      fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    else return SDK_E_ARGUMENT;
    if (fd < 0) return errno == ENOENT ? SDK_E_NOT_FOUND : errno == EACCES ? SDK_E_ACCESS
                                                                           : SDK_E_NOT_OPENED;
    struct stat st;
    // On POSIX systems open succeeds on a folder in read mode, so folders are turned away here.
    // The descriptor is closed by hand because no stream owns it yet.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      return SDK_E_NOT_OPENED;
    }
    auto* s = new FileStream(fd);
    s->AddRef();
    *out = s;
    return SDK_OK;
  }
  SDKResult GetInfo(ISDKResourceInfo** out) override {
    if (!out) return SDK_E_ARGUMENT;
    auto* info = new FileInfo(path_);
    info->AddRef();
    *out = info;
    return SDK_OK;
  }

 protected:
  const std::string path_;
};

// A scratch file: removed with the last reference.
class TemporaryResource final : public FileResource {
 public:
  using FileResource::FileResource;
  // Removes the name only: a stream that is still open has its own descriptor and on POSIX systems
  // can go on using the file.
  ~TemporaryResource() override { ::unlink(path_.c_str()); }
};

// The process's private scratch folder (mode 0700, made once; removed at
// exit when empty).
struct ScratchFolder {
  std::once_flag once;
  std::string path;
};
ScratchFolder& Scratch() {
  static ScratchFolder f;
  // The lambda runs once even when mkdtemp fails. The path then stays empty, and MakeTemporary
  // answers SDK_E_ACCESS for the rest of the process.
  std::call_once(f.once, [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/navtor-sdk-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (::mkdtemp(buf.data())) {
      f.path = buf.data();
      // Registered after f was constructed, so it runs before f is destroyed and can still read
      // the path. rmdir fails on a folder that holds files, which leaves them in place.
      std::atexit([] { ::rmdir(Scratch().path.c_str()); });
    }
  });
  return f;
}

// The hint only helps to name the file. Separators and blanks drop out, so "../a b.tif" becomes
// "..ab.tif" plus the random suffix, and the file stays inside the scratch folder.
SDKResult MakeTemporary(const std::u16string& hint, ISDKResource** out) {
  const std::string& folder = Scratch().path;
  if (folder.empty()) return SDK_E_ACCESS;
  // Only plain name characters of the hint go into the name.
  std::string name;
  for (char16_t c : hint)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_' || c == u'.')
      name += static_cast<char>(c);
  if (name.size() > 64) name.resize(64);
  std::string pattern = folder + "/" + (name.empty() ? "tmp" : name) + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  // Creating the file now reserves the unique name; OpenStream opens it again later by its path.
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return SDK_E_ACCESS;
  ::close(fd);
  auto* r = new TemporaryResource(buf.data());
  r->AddRef();
  *out = r;
  return SDK_OK;
}

// ---- XML ------------------------------------------------------------------------

struct XmlTree {
  CPLXMLNode* root = nullptr;
  ~XmlTree() {
    if (root) CPLDestroyXMLNode(root);
  }
};

// node_ points into tree_ without owning anything. The shared pointer keeps the whole tree alive
// while a node object exists, so callers may release nodes in any order.
class XmlNode final : public SDKObject<ISDKXMLNode> {
 public:
  // node null: the document, whose children are the top-level nodes.
  XmlNode(std::shared_ptr<XmlTree> tree, CPLXMLNode* node)
      : tree_(std::move(tree)), node_(node) {}

  SDKResult GetChild(const SDKString* name, ISDKXMLNode** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (!name) return SDK_E_POINTER;
    std::string wanted = kovren::util::Utf16ToUtf8(SDKStringText(name));
    // The document has no node of its own, so its children are the tree's first top-level node and
    // that node's siblings.
    for (CPLXMLNode* c = node_ ? node_->psChild : tree_->root; c; c = c->psNext) {
      if (c->eType == CXT_Element && wanted == c->pszValue) {
        auto* n = new XmlNode(tree_, c);
        n->AddRef();
        *out = n;
        return SDK_OK;
      }
    }
    return SDK_E_NOT_FOUND;
  }
  SDKResult GetText(SDKString* out) override {
    // Text inside nested elements is left out. An element without text, like the document itself,
    // gives an empty string and no error.
    std::string text;
    if (node_)
      for (CPLXMLNode* c = node_->psChild; c; c = c->psNext)
        if (c->eType == CXT_Text) text += c->pszValue;
    return SetString(out, text);
  }
  SDKResult GetName(SDKString* out) override {
    return SetString(out, node_ ? node_->pszValue : "");
  }
  SDKResult GetAttribute(const SDKString* name, SDKString* out) override {
    if (!name || !out) return SDK_E_POINTER;
    std::string wanted = kovren::util::Utf16ToUtf8(SDKStringText(name));
    // minixml keeps an attribute as a child node whose own first child holds the value.
    if (node_)
      for (CPLXMLNode* c = node_->psChild; c; c = c->psNext)
        if (c->eType == CXT_Attribute && wanted == c->pszValue)
          return SetString(out, c->psChild && c->psChild->pszValue ? c->psChild->pszValue : "");
    return SDK_E_NOT_FOUND;
  }

 private:
  std::shared_ptr<XmlTree> tree_;
  CPLXMLNode* node_;
};

constexpr uint64_t kMaxXmlBytes = 16u << 20;

class MemoryStream final : public SDKObject<ISDKStream> {
 public:
  SDKResult Read(void* buffer, uint32_t size, uint32_t* read) override {
    if (!read) return SDK_E_ARGUMENT;
    *read = 0;
    if (!buffer && size) return SDK_E_POINTER;
    // The inner min keeps the unsigned subtraction from wrapping when the position lies past the
    // end: with 10 bytes and position 15 it gives 10 - 10 = 0, so nothing is read.
    size_t n = std::min<size_t>(size, bytes_.size() - std::min(pos_, bytes_.size()));
    if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    *read = static_cast<uint32_t>(n);
    return n == 0 && size ? SDK_EOF : SDK_OK;
  }
  SDKResult Write(const void* buffer, uint32_t size, uint32_t* written) override {
    if (written) *written = 0;
    if (!buffer && size) return SDK_E_POINTER;
    // A write past the end fills the gap with zeros: 4 bytes held, position 10 and a write of 2
    // give 12 bytes, of which 4 to 9 are zero.
    if (pos_ + size > bytes_.size()) bytes_.resize(pos_ + size);
    if (size) std::memcpy(bytes_.data() + pos_, buffer, size);
    pos_ += size;
    if (written) *written = size;
    return SDK_OK;
  }
  SDKResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override {
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : origin == 2 ? int64_t(bytes_.size()) : -1;
    // An unknown origin (base -1) and a target before the start both fail here with the position
    // unchanged. A target past the end is accepted.
    if (base < 0 || base + offset < 0) return SDK_E_ARGUMENT;
    pos_ = static_cast<size_t>(base + offset);
    if (position) *position = pos_;
    return SDK_OK;
  }
  SDKResult GetSize(uint64_t* size) override {
    if (!size) return SDK_E_ARGUMENT;
    *size = bytes_.size();
    return SDK_OK;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

SDKResult SDKGetResource(const char* provider, const char* kind, const SDKString* path,
                         uint32_t reserved1, uint32_t reserved2, ISDKResource** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  // Must come before the string views below, which read each pointer up to its terminating zero.
  if (!provider || !kind || !path) return SDK_E_POINTER;
  if (reserved1 || reserved2) return SDK_E_ARGUMENT;
  if (std::string_view(kind) != "entity") return SDK_E_NOT_SUPPORTED;
  std::string_view p(provider);
  if (p == "file-system-temporary") return MakeTemporary(SDKStringText(path), out);
  if (p != "file-system") return SDK_E_NOT_SUPPORTED;
  std::string native = SDKNativePath(SDKStringText(path));
  if (native.empty()) return SDK_E_ARGUMENT;
  auto* r = new FileResource(native);
  r->AddRef();
  *out = r;
  return SDK_OK;
}

SDKResult SDKCreateMemoryStream(ISDKStream** out) {
  if (!out) return SDK_E_ARGUMENT;
  auto* m = new MemoryStream;
  m->AddRef();
  *out = m;
  return SDK_OK;
}

SDKResult SDKCreateResourceReader(ISDKStream* stream, uint32_t kind, ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (!stream) return SDK_E_POINTER;
  if (kind != 1) return SDK_E_NOT_SUPPORTED;
  std::string text;
  char buf[65536];
  // Reads from the stream's present position, so a stream that was just written has to be set back
  // to 0 by the caller first.
  for (;;) {
    uint32_t got = 0;
    SDKResult r = stream->Read(buf, sizeof buf, &got);
    if (SDKFailed(r)) return r;
    // SDK_EOF does not count as a failure, so the end is recognised by the count.
    if (got == 0) break;
    // Tested before appending: a text of exactly 16,777,216 bytes passes, one byte more is
    // refused.
    if (text.size() + got > kMaxXmlBytes) return SDK_E_BUFFER;
    text.append(buf, got);
  }
  auto tree = std::make_shared<XmlTree>();
  {
    // Parse errors are the caller's answer (0x80000018), not console output.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    tree->root = CPLParseXMLString(text.c_str());
    CPLPopErrorHandler();
  }
  if (!tree->root) return SDK_E_FORMAT;
  auto* doc = new XmlNode(tree, nullptr);
  doc->AddRef();
  *out = static_cast<ISDKXMLNode*>(doc);
  return SDK_OK;
}

}  // namespace sdk::base
