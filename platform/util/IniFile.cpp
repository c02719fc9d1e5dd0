/*
 * Reads and edits INI files while keeping every untouched line byte for byte. ParseIni stores the
 * raw bytes and notes where each line and value lies in them; EditIni cuts or inserts at those
 * offsets and returns new bytes, which are then parsed afresh. The profile functions share one
 * process-wide cache, checked against the file's stamp on each load, and their writes hold one
 * mutex from load to store. TIniFile is a typed layer that goes to the file on each call, while
 * TMemIniFile parses once, edits its own document and writes it out only in UpdateFile.
 */
#include "platform/util/IniFile.h"

#include "platform/util/IniFile_p.h"

#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"

namespace kovren::util {

namespace detail {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the argument and must not outlive its text.
std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

// Both the filling of the lookup maps and the searches in them must go through this, or names stop
// matching. " Port " and "PORT" give the same entry.
std::string FoldName(std::string_view name) { return AnsiUpperCase(TrimBlanks(name)); }

const IniSection* IniDoc::findSection(std::string_view section) const {
  auto it = firstSection.find(FoldName(section));
  return it == firstSection.end() ? nullptr : &sections[it->second];
}

// Searches only the first section of that name; keys under a later header with the same name are
// not found. The pointer lives as long as the document.
const IniLine* IniDoc::findKey(std::string_view section, std::string_view key) const {
  const IniSection* s = findSection(section);
  if (!s) return nullptr;
  auto it = s->firstKey.find(FoldName(key));
  return it == s->firstKey.end() ? nullptr : &lines[it->second];
}

namespace {

// Code units of the file: bytes, or 16-bit units of UTF-16. Line ends,
// '=' and blanks are ASCII, so they are found in the units directly.
class Units {
 public:
  // Holds a reference to the document's bytes and fixes the unit width here, so the encoding must
  // be settled before a Units is made.
  explicit Units(const IniDoc& d)
      : raw_(d.raw),
        width_(d.encoding == TextEncoding::Utf16LE || d.encoding == TextEncoding::Utf16BE ? 2 : 1),
        bigEndian_(d.encoding == TextEncoding::Utf16BE) {}
  size_t width() const { return width_; }
  // Takes a byte offset, not a unit index. With two-byte units the offset must leave room for a
  // second byte, which holds for offsets below bodyEnd. Little-endian 0D 00 gives 0x000D, a
  // carriage return.
  uint32_t at(size_t byte) const {
    if (width_ == 1) return raw_[byte];
    return bigEndian_ ? (raw_[byte] << 8) | raw_[byte + 1] : raw_[byte] | (raw_[byte + 1] << 8);
  }

 private:
  const std::vector<uint8_t>& raw_;
  size_t width_;
  bool bigEndian_;
};

}  // namespace

// Goes over the bytes once. The lines cover everything from the byte order mark to bodyEnd without
// gaps, comments and blank lines included, so an edit can copy what it does not change.
std::shared_ptr<IniDoc> ParseIni(std::vector<uint8_t> raw) {
  auto doc = std::make_shared<IniDoc>();
  doc->raw = std::move(raw);
  doc->encoding = DetectTextEncoding(doc->raw);
  // A UTF-16 file emptied down to its mark stays UTF-16 when keys are added.
  if (doc->raw.size() == 2 && doc->raw[0] == 0xFF && doc->raw[1] == 0xFE)
    doc->encoding = TextEncoding::Utf16LE;
  if (doc->raw.size() == 2 && doc->raw[0] == 0xFE && doc->raw[1] == 0xFF)
    doc->encoding = TextEncoding::Utf16BE;
  const Units units(*doc);
  const size_t w = units.width();
  const size_t bom = BomLength(doc->encoding);
  // Rounds down to whole units. A UTF-16 file of 9 bytes with a 2-byte mark gives 2 + 7 / 2 * 2 =
  // 8, so the odd last byte belongs to no line.
  doc->bodyEnd = bom + (doc->raw.size() - bom) / w * w;

  // An index, not a pointer, because adding a section may move the vector's elements. -1 means no
  // header has been seen yet.
  int current = -1;
  size_t pos = bom;
  while (pos < doc->bodyEnd) {
    IniLine line;
    line.rawBegin = pos;
    while (pos < doc->bodyEnd && units.at(pos) != '\r' && units.at(pos) != '\n') pos += w;
    line.rawContentEnd = pos;
    if (pos < doc->bodyEnd) {
      // CR LF, a lone CR and a lone LF each end one line. For "a\r\n" at offset 0, rawContentEnd
      // is 1 and rawEnd is 3; a last line without a line end has both equal, which EditIni tests
      // for.
      const bool cr = units.at(pos) == '\r';
      pos += w;
      if (cr && pos < doc->bodyEnd && units.at(pos) == '\n') pos += w;
    }
    line.rawEnd = pos;

    const std::string text = DecodeText(
        std::span<const uint8_t>(doc->raw.data() + line.rawBegin, line.rawContentEnd - line.rawBegin),
        doc->encoding);
    std::string_view t = TrimBlanks(text);
    const size_t index = doc->lines.size();
    if (!t.empty() && t.front() == '[') {
      // The last ']' closes the name, so "[a]b]" names "a]b", and text after it is ignored. A line
      // such as "[a=1" without ']' is neither a header nor a key, since the key branch is not
      // tried for it.
      size_t close = t.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        line.kind = IniLine::Section;
        line.name = std::string(TrimBlanks(t.substr(1, close - 1)));
        // endLine is one past the section's last line. Comments and blank lines before the next
        // header thus belong to the section above them.
        if (current >= 0) doc->sections[current].endLine = index;
        current = static_cast<int>(doc->sections.size());
        IniSection s;
        s.name = line.name;
        s.headerLine = index;
        // emplace keeps an existing entry, so the first of several equal headers wins. It must run
        // before push_back, while size() is still the new section's index.
        doc->firstSection.emplace(FoldName(s.name), doc->sections.size());
        doc->sections.push_back(std::move(s));
      }
    } else if (!t.empty() && t.front() != ';') {
      // Splits at the first '=', so "a=b=c" is key "a" with value "b=c".
      size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        line.kind = IniLine::Key;
        line.name = std::string(TrimBlanks(t.substr(0, eq)));
        line.value = std::string(TrimBlanks(t.substr(eq + 1)));
        // The value's start is searched again in the raw units, because positions in the decoded
        // text need not match file bytes. For "k = v" at byte 2 in UTF-16, '=' is at 6, the blank
        // at 8 and the value at 10.
        size_t p = line.rawBegin;
        while (p < line.rawContentEnd && units.at(p) != '=') p += w;
        p += w;
        while (p < line.rawContentEnd && (units.at(p) == ' ' || units.at(p) == '\t')) p += w;
        line.rawValueBegin = p;
        // A key above the first header stays in the list of lines but joins no section, so no
        // lookup finds it.
        if (current >= 0) {
          IniSection& s = doc->sections[current];
          s.keyLines.push_back(index);
          // Reads use the first line of a repeated key, while keyLines keeps them all for listing
          // and deleting.
          s.firstKey.emplace(FoldName(line.name), index);
        }
      }
    }
    doc->lines.push_back(std::move(line));
  }
  if (current >= 0) doc->sections[current].endLine = doc->lines.size();
  return doc;
}

namespace {

// Removes one matching outer pair, so a value can keep its outer blanks: "' x '" becomes " x ". A
// lone quote or a mixed pair stays as it is.
std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// One place of the buffer is counted for the terminating zero, so a length of 5 yields at most 4
// characters. The length must not be 0, as the subtraction would wrap.
std::string Capped(std::string_view v, size_t bufferLen) {
  return std::string(v.substr(0, std::min(v.size(), bufferLen - 1)));
}

// The bytes of a new file content: `raw` with [from, to) replaced by the
// Windows-1252 text encoded in the file's encoding.
std::vector<uint8_t> Splice(const IniDoc& doc, size_t from, size_t to, std::string_view text) {
  // Needs from <= to <= bodyEnd. Equal offsets insert, and an empty text deletes.
  std::string enc = EncodeText(text, doc.encoding);
  std::vector<uint8_t> out;
  out.reserve(doc.bodyEnd + enc.size());
  out.insert(out.end(), doc.raw.begin(), doc.raw.begin() + static_cast<ptrdiff_t>(from));
  out.insert(out.end(), enc.begin(), enc.end());
  // Copies up to bodyEnd, not to the end of raw, so an odd trailing byte is dropped and cannot
  // shift the units of text appended later.
  out.insert(out.end(), doc.raw.begin() + static_cast<ptrdiff_t>(to),
             doc.raw.begin() + static_cast<ptrdiff_t>(doc.bodyEnd));
  return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// A key that is present but empty returns an empty string, not the default. The default loses its
// trailing spaces but keeps its quotes.
std::string ReadIniValue(const IniDoc* doc, std::string_view section, std::string_view key,
                         std::string_view defaultValue, size_t bufferLen) {
  if (bufferLen == 0) return std::string();
  const IniLine* line = doc ? doc->findKey(section, key) : nullptr;
  if (!line) {
    size_t e = defaultValue.size();
    while (e > 0 && defaultValue[e - 1] == ' ') --e;
    return Capped(defaultValue.substr(0, e), bufferLen);
  }
  return Capped(StripQuotes(line->value), bufferLen);
}

// Checked after trimming, because the name is stored trimmed. An empty name is refused here
// although the parser accepts "[]".
bool IsStorableSection(std::string_view section) {
  std::string_view s = TrimBlanks(section);
  return !s.empty() && !HasLineBreak(s) && s.find(']') == std::string_view::npos;
}

bool IsStorableKey(std::string_view key) {
  std::string_view k = TrimBlanks(key);
  // A line starting with '[' reads as a section header (taking the keys
  // after it out of their section), one starting with ';' as a comment.
  if (!k.empty() && (k.front() == '[' || k.front() == ';')) return false;
  // With '=' in the name, key "a=b" and value "1" would be read back as key "a" with value "b=1".
  // An empty key passes.
  return !HasLineBreak(k) && k.find('=') == std::string_view::npos;
}

// The file's new bytes for a write, or nullopt when nothing changes.
std::optional<std::vector<uint8_t>> EditIni(const IniDoc* doc, std::string_view section,
                                            const char* key, const char* value) {
  // Stands in for a missing file: no section is found in it, so a write builds the whole contents
  // and a deletion changes nothing.
  static const IniDoc kEmpty;
  const IniDoc& d = doc ? *doc : kEmpty;
  const IniSection* s = d.findSection(section);

  if (!key) {  // delete the section
    if (!s) return std::nullopt;
    // Removes everything from the header to the line before the next header, comments included.
    // The header itself is in that range, so endLine - 1 is a valid line.
    size_t from = d.lines[s->headerLine].rawBegin;
    size_t to = d.lines[s->endLine - 1].rawEnd;
    return Splice(d, from, to, "");
  }

  const std::string keyName(TrimBlanks(key));
  if (!value) {  // delete every line of the key in the section
    if (!s) return std::nullopt;
    // All lines of the key must go: if only the first went, a repeated line further down would
    // become the value that is read.
    std::vector<size_t> doomed;
    const std::string folded = FoldName(keyName);
    for (size_t li : s->keyLines)
      if (FoldName(d.lines[li].name) == folded) doomed.push_back(li);
    if (doomed.empty()) return std::nullopt;
    std::vector<uint8_t> out;
    // Copies the stretches between the doomed lines, which relies on keyLines being in file order.
    // Starting at 0 keeps the byte order mark. With lines at 10-20 and 30-40 doomed, it copies
    // 0-10, 20-30 and 40 to bodyEnd.
    size_t at = 0;
    for (size_t li : doomed) {
      out.insert(out.end(), d.raw.begin() + static_cast<ptrdiff_t>(at),
                 d.raw.begin() + static_cast<ptrdiff_t>(d.lines[li].rawBegin));
      at = d.lines[li].rawEnd;
    }
    out.insert(out.end(), d.raw.begin() + static_cast<ptrdiff_t>(at),
               d.raw.begin() + static_cast<ptrdiff_t>(d.bodyEnd));
    return out;
  }

  // Only the first line of a value can be read back; the rest is not
  // written, so it cannot turn into keys or sections of its own.
  std::string_view v(value);
  v = v.substr(0, v.find_first_of("\r\n"));

  if (s) {
    if (const IniLine* line = d.findKey(section, keyName)) {
      std::string_view old(reinterpret_cast<const char*>(d.raw.data()) + line->rawValueBegin,
                           line->rawContentEnd - line->rawValueBegin);
      // Compares the stored bytes, not the value as read, so a difference in quotes or trailing
      // blanks still counts as a change.
      if (EncodeText(v, d.encoding) == old) return std::nullopt;
      // Only the value's bytes are replaced. "Port = 1" set to 25 becomes "Port = 25", with the
      // key's spelling, the blanks and the line end kept.
      return Splice(d, line->rawValueBegin, line->rawContentEnd, v);
    }
    // A new key goes below the section's last key, or below the header if there is none, ahead of
    // any comments and blank lines that end the section.
    const size_t after = s->keyLines.empty() ? s->headerLine : s->keyLines.back();
    const IniLine& prev = d.lines[after];
    std::string text;
    // Without this, adding b=2 after a final "a=1" would give "a=1b=2".
    if (prev.rawEnd == prev.rawContentEnd) text += "\r\n";  // last line had no line end
    text += keyName + "=" + std::string(v) + "\r\n";
    return Splice(d, prev.rawEnd, prev.rawEnd, text);
  }

  std::string text;
  if (!d.lines.empty() && d.lines.back().rawEnd == d.lines.back().rawContentEnd) text += "\r\n";
  text += "[" + std::string(TrimBlanks(section)) + "]\r\n" + keyName + "=" + std::string(v) + "\r\n";
  return Splice(d, d.bodyEnd, d.bodyEnd, text);
}

}  // namespace detail

using namespace detail;

namespace {

// The identity and version of a file as the cache checks it.
struct FileStamp {
  // Device and inode tell a file renamed into place from the one before it; size and modification
  // time show an edit in place.
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// Anything but a regular file gives false and leaves `out` alone. stat follows symbolic links, so
// the stamp is that of the target.
bool StampOf(const std::string& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = FileStamp{st.st_dev, st.st_ino, st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec),
                  static_cast<int64_t>(st.st_mtim.tv_nsec)};
  return true;
}

// Documents are handed out as shared pointers to const: a reader keeps the one it has when the
// entry is replaced, and nobody may change one in place. load and store take mutex_ themselves, so
// it must not be held when calling them.
class IniCache {
 public:
  static IniCache& Instance() {
    static IniCache cache;
    return cache;
  }

  // The parsed file, or null when it is missing or unreadable.
  std::shared_ptr<const IniDoc> load(const std::string& path) {
    FileStamp stamp;
    if (!StampOf(path, stamp)) {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_.erase(path);
      return nullptr;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(path);
      if (it != entries_.end() && it->second.stamp == stamp) return it->second.doc;
    }
    // Read outside the lock. The stamp was taken before the read, so a file
    // replaced meanwhile shows a different stamp next time and is read again.
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return nullptr;
    std::shared_ptr<const IniDoc> doc = ParseIni(std::move(bytes));
    // Two threads that miss at the same time both parse the file, and the later store replaces the
    // earlier one.
    store(path, stamp, doc);
    return doc;
  }

  void store(const std::string& path, const FileStamp& stamp, std::shared_ptr<const IniDoc> doc) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[path] = Entry{stamp, std::move(doc)};
  }

  std::mutex& writeMutex() { return writeMutex_; }

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const IniDoc> doc;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  // Held by writers around their whole operation, and taken before mutex_, never after it. Plain
  // reads do not wait for it.
  std::mutex writeMutex_;
};

}  // namespace

// ---------------------------------------------------------------------------

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, size_t bufferLen,
                                    const std::string& path) {
  if (bufferLen == 0) return std::string();
  auto doc = IniCache::Instance().load(path);
  return ReadIniValue(doc.get(), section, key, defaultValue, bufferLen);
}

// A missing key and an empty value both give the default, but text without leading digits gives 0.
// "12ab" gives 12 and "-0x10" gives -16.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& path) {
  std::string v = GetPrivateProfileString(section, key, "", kIniReadBufferLen, path);
  if (v.empty()) return defaultValue;
  size_t i = 0;
  while (i < v.size() && static_cast<uint8_t>(v[i]) <= ' ') ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  uint32_t base = 10;
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Unsigned, so too large a number wraps modulo 2^32 instead of overflowing a signed type:
  // "4294967295" comes back as -1.
  uint32_t n = 0;
  for (; i < v.size(); ++i) {
    char c = v[i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else
      break;
    n = n * base + d;
  }
  return static_cast<int32_t>(negative ? 0u - n : n);
}

// A null key deletes the section and a null value deletes the key. True also means that there was
// nothing to change, in which case the file is not written.
bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::string& path) {
  if (!IsStorableSection(section) || (key && !IsStorableKey(key))) return false;
  std::string_view sec = TrimBlanks(section);

  IniCache& cache = IniCache::Instance();
  // Covers load, edit and write together, so threads that change different keys of one file do not
  // undo each other. It does not hold off other processes.
  std::lock_guard<std::mutex> lock(cache.writeMutex());
  auto doc = cache.load(path);
  if (!doc) {
    // Missing is fine (the file is created); present but unreadable is not.
    std::vector<uint8_t> probe;
    // load gives null for both cases, so a second read tells them apart. Otherwise an unreadable
    // file would be taken as empty and replaced by the new key alone.
    FileResult r = ReadFileBytes(path, probe);
    if (r.status != FileStatus::Missing) return false;
  }
  auto bytes = EditIni(doc.get(), sec, key, value);
  if (!bytes) return true;
  // NotDurable counts as failure too, although the new contents are then in place. The cache is
  // not updated here; the next load sees a different stamp and reads the file.
  if (!WriteFileAtomic(path, std::span<const uint8_t>(*bytes))) return false;
  FileStamp stamp;
  // The stamp must be taken after the write, since the rename puts a new file in place. If it
  // cannot be had, the next load simply reads the file again.
  if (StampOf(path, stamp)) cache.store(path, stamp, ParseIni(std::move(*bytes)));
  return true;
}

// Names come in file order, and a repeated header is listed each time.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path) {
  std::vector<std::string> out;
  if (auto doc = IniCache::Instance().load(path))
    for (const IniSection& s : doc->sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& path) {
  std::vector<std::string> out;
  auto doc = IniCache::Instance().load(path);
  if (!doc) return out;
  if (const IniSection* s = doc->findSection(section))
    for (size_t li : s->keyLines) out.push_back(doc->lines[li].name);
  return out;
}

// ---------------------------------------------------------------------------

namespace {

// The texts of the typed writes, the same for TIniFile and TMemIniFile.
std::string IntegerText(int32_t value) { return std::to_string(value); }
const char* BoolText(bool value) { return value ? "1" : "0"; }

[[noreturn]] void ThrowUnableToWrite(const std::string& path, const std::string& cause = {}) {
  throw EIniFileException("Unable to write to " + path + (cause.empty() ? "" : ": " + cause));
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
  return GetPrivateProfileString(section, ident, defaultValue, kIniReadBufferLen, fileName_);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                              int32_t defaultValue) const {
  // Goes through StrToIntDef, not GetPrivateProfileInt, so the two need not agree on text that is
  // only partly a number.
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  // Any non-zero number counts as true.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident,
                           double defaultValue) const {
  return StrToFloatDef(ReadString(section, ident, ""), defaultValue);
}

TDateTime TIniFile::ReadDateTime(std::string_view section, std::string_view ident,
                                 TDateTime defaultValue) const {
  TDateTime v;
  return TryStrToDateTime(ReadString(section, ident, ""), v) ? v : defaultValue;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  // The copies supply the terminating zero that a string_view may lack. An empty value is still a
  // non-null pointer, so it stores "ident=" and does not delete the key.
  const std::string k(ident), v(value);
  if (!WritePrivateProfileString(section, k.c_str(), v.c_str(), fileName_))
    throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, IntegerText(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, BoolText(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TIniFile::WriteDateTime(std::string_view section, std::string_view ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  return GetPrivateProfileKeys(section, fileName_);
}

std::vector<std::string> TIniFile::ReadSections() const {
  return GetPrivateProfileSectionNames(fileName_);
}

// Each value is looked up by name, so quotes are removed, and a repeated key shows its first value
// each time it is listed.
std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> out;
  for (const std::string& key : ReadSection(section))
    out.push_back(key + "=" + ReadString(section, key, ""));
  return out;
}

bool TIniFile::SectionExists(std::string_view section) const {
  // A header with no keys below it counts as not existing.
  return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  // Goes by the listed names, not the values, so a key with an empty value exists.
  for (const std::string& key : ReadSection(section))
    if (AnsiSameText(key, ident)) return true;
  return false;
}

void TIniFile::EraseSection(std::string_view section) {
  // Erasing a section that is not there succeeds, and a missing file is not created for it.
  if (!WritePrivateProfileString(section, nullptr, nullptr, fileName_))
    throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  const std::string k(ident);
  if (!WritePrivateProfileString(section, k.c_str(), nullptr, fileName_))
    throw EIniFileException("Unable to write to " + fileName_);
}

// ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // A missing file leaves the document null, and reads then give their defaults. Any other failure
  // is only remembered here and raised by UpdateFile.
  std::vector<uint8_t> bytes;
  FileResult r = ReadFileBytes(fileName_, bytes);
  if (r)
    doc_ = ParseIni(std::move(bytes));
  else if (r.status != FileStatus::Missing)
    unreadable_ = r.message;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view defaultValue) const {
  // Sees writes not yet saved, but not changes made to the file since construction.
  return ReadIniValue(doc_.get(), section, ident, defaultValue, kIniReadBufferLen);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
  // The same checks and the same edit as WritePrivateProfileString.
  const std::string k(ident), v(value);
  if (!IsStorableSection(section) || !IsStorableKey(k.c_str()))
    ThrowUnableToWrite(fileName_, "a name that cannot be stored: [" + std::string(section) + "] " + k);
  auto bytes = EditIni(doc_.get(), TrimBlanks(section), k.c_str(), v.c_str());
  if (!bytes) return;
  // An edit shifts the offsets behind it, so the document is parsed anew. It is replaced, not
  // altered, because UpdateFile may have shared the old one with the cache.
  doc_ = ParseIni(std::move(*bytes));
  modified_ = true;
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, IntegerText(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, BoolText(value));
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TMemIniFile::WriteDateTime(std::string_view section, std::string_view ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TMemIniFile::UpdateFile() {
  // The flag is set only after WriteString has stored a document, so past this line doc_ is not
  // null.
  if (!modified_) return;
  // Writes are accepted in memory even when the file could not be read; refusing here keeps that
  // file from being replaced by the new keys alone.
  if (!unreadable_.empty()) ThrowUnableToWrite(fileName_, unreadable_);
  IniCache& cache = IniCache::Instance();
  std::lock_guard<std::mutex> lock(cache.writeMutex());
  // Writes the whole document without reading the file again, so changes others have made to it
  // since construction are replaced.
  FileResult r = WriteFileAtomic(fileName_, std::span<const uint8_t>(doc_->raw));
  if (!r) ThrowUnableToWrite(fileName_, r.message);
  FileStamp stamp;
  if (StampOf(fileName_, stamp)) cache.store(fileName_, stamp, doc_);
  // Reached only on success, so after an exception the changes still count as unsaved and the call
  // can be repeated.
  modified_ = false;
}

}  // namespace kovren::util
