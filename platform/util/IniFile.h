// INI files with the rules of the Windows private-profile functions.
//
// Reading:
// - "[name]" lines open sections; "key=value" lines inside a section are
//   keys; a line whose first non-blank character is ';' is a comment; any
//   other line (no '=', text before the first section) is not a key.
// - Section and key names are compared without regard to case (Windows-1252
//   letters, see AnsiSameText) and without the blanks around them.
// - The first section of a name and, inside it, the first key of a name
//   win; later duplicates are not seen by reads.
// - Blanks (space, tab) around a value are dropped; then one enclosing pair
//   of matching single or double quotes is removed; then the value is cut to
//   bufferLen - 1 characters (Windows fills a caller's buffer of that size).
// - A missing file, section or key gives the default without its trailing
//   spaces, cut the same way.
// - Files are 8-bit Windows-1252 text, or UTF-16 (either byte order) or
//   UTF-8 with a byte order mark, converted to Windows-1252.
//
// Writing keeps everything else in the file byte for byte (order, comments,
// blank lines, unknown keys, spelling and line ends): a changed value is
// replaced in place after the key's "=" and its blanks, a new key goes after
// the last key line of the section, a new section at the end of the file;
// new lines end in CR LF and are written in the file's own encoding (an
// odd last byte of a UTF-16 file, which is no text, is dropped). Every
// write replaces the file through WriteFileAtomic, so a failed write leaves
// the old file whole. A value is written up to its first line break (the
// part a read would return), so a value can never add keys or sections.
//
// Parsed files are cached per path and re-read when the file's identity,
// size or modification time changes, so reading thousands of keys one by
// one costs one parse. All functions are thread-safe; writes of the process
// are serialised.
//
// Paths are file-system paths, as for FileIo.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/DateTime.h"

namespace kovren::util {

namespace detail {
struct IniDoc;
}

// The buffer length of the platform INI class's string reads: at most 2047
// characters come back.
inline constexpr size_t kIniReadBufferLen = 2048;

// The value of `key` in `section`, or `defaultValue`, as described above.
// bufferLen 0 gives an empty text.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, size_t bufferLen,
                                    const std::string& path);

// The value read as Windows reads integers: leading blanks and control
// characters skipped, an optional sign, then "0x"/"0X" and hexadecimal
// digits or decimal digits, as far as they go (32-bit wrap-around). A
// missing key or an empty value gives `defaultValue`; a value that does not
// start with a number gives 0.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& path);

// Sets `key` in `section` to `value`, creating the key, the section and the
// file as needed. A null `value` deletes the key (every line of that name in
// the section); a null `key` deletes the first section of that name with all
// its lines. False when the file cannot be read or written, or when a name
// cannot be stored (empty section; a line break; '=' in a key or a key
// starting with '[' or ';'; ']' in a section name); the file is then
// unchanged.
bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::string& path);

// Every section name in file order (duplicates included).
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path);
// The key names of the first section of that name, in file order and
// spelled as in the file (duplicates included).
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& path);

// A write that failed (Delphi's EIniFileException).
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The VCL's INI class over the functions above. Reads never fail (they give
// the default); writes throw EIniFileException("Unable to write to <path>").
// Holds only the path: instances are cheap and may be used from any thread.
class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

  // At most 2047 characters.
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // StrToIntDef of the value ("0x" hexadecimal too); not a whole integer ->
  // default.
  int32_t ReadInteger(std::string_view section, std::string_view ident,
                      int32_t defaultValue) const;
  // An integer other than 0 is true; missing or not an integer -> default.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  // "." as decimal point (StrToFloat); empty or unparsable -> default.
  double ReadFloat(std::string_view section, std::string_view ident, double defaultValue) const;
  // StrToDateTime of the value; empty or unparsable -> default.
  TDateTime ReadDateTime(std::string_view section, std::string_view ident,
                         TDateTime defaultValue) const;

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  // "1" or "0".
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  // FloatToStr: up to 15 significant digits, "." as decimal point.
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  // DateTimeToStr: short date and long time.
  void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);

  // Key names of the section, as GetPrivateProfileKeys.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  // "key=value" for every key of the section, each value read as ReadString
  // reads it (a duplicate key shows the first key's value).
  std::vector<std::string> ReadSectionValues(std::string_view section) const;
  // True when the section holds at least one key (as the VCL decides).
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  // Writes reach the file at once; nothing to flush.
  void UpdateFile() {}

 private:
  std::string fileName_;
};

// Writes to one INI file gathered in memory and put in place as one atomic
// replacement by UpdateFile (the VCL's TMemIniFile), for a caller that sets
// many keys at once: a crash or a failure leaves the file wholly old or
// wholly new, never a mix, and the file is written once instead of once per
// key. Each write edits the content exactly as WritePrivateProfileString
// would edit the file, so the result is byte for byte the same as the same
// writes made one by one through TIniFile.
//
// The file is read once, by the constructor; changes made to it by others
// after that are replaced by UpdateFile. Not thread-safe: one owner at a
// time.
class TMemIniFile {
 public:
  explicit TMemIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // Reads the content as it stands with the writes so far.
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;

  // As TIniFile's; a name that cannot be stored (see WritePrivateProfileString)
  // throws EIniFileException at once and leaves the content unchanged.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);

  // True when the writes changed the content read by the constructor.
  bool Modified() const { return modified_; }

  // Replaces the file with the content through WriteFileAtomic, when the
  // writes changed it. Throws EIniFileException("Unable to write to <path>:
  // <cause>") when the file could not be written or flushed, and when it
  // existed but could not be read: replacing it would lose its keys. Nothing
  // is written in that case.
  void UpdateFile();

 private:
  std::string fileName_;
  std::shared_ptr<const detail::IniDoc> doc_;  // null: no file (and no writes yet)
  std::string unreadable_;                     // why the file could not be read, else empty
  bool modified_ = false;
};

}  // namespace kovren::util
