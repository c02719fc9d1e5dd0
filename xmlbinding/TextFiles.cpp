#include "xmlbinding/TextFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kovren::util;

namespace {

// The file held exclusively while it is read: a writer that holds its own
// lock on it (a document still being written) makes the read fail, and
// nobody locks it meanwhile.
class TfExclusiveOpen {
 public:
  explicit TfExclusiveOpen(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TfExclusiveOpen() {
    if (fd_ >= 0) ::close(fd_);
  }
  TfExclusiveOpen(const TfExclusiveOpen&) = delete;
  TfExclusiveOpen& operator=(const TfExclusiveOpen&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

bool LoadTextFileAnyEncoding(const std::string& path, std::string& text, TextEncoding* encoding) {
  // Whatever goes wrong while the file is read (a file too large to hold in
  // memory among it) is a file that could not be read: false, and the
  // caller's text stays as it was.
  try {
    const TfExclusiveOpen held(path);
    if (!held.ok()) return false;
    std::string out;
    TextEncoding enc = TextEncoding::Ansi;
    if (!ReadTextFile(path, out, Utf8BomMode::KeepBytes, &enc).ok()) return false;
    text = std::move(out);
    if (encoding) *encoding = enc;
    return true;
  } catch (...) {
    return false;
  }
}

bool SaveTextFileUtf16(const std::string& path, std::string_view text) {
  return WriteTextFileUtf16(path, text).ok();
}
