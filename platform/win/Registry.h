// The registry: keys and values under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, with the Windows calls' results and error codes, kept
// in text files in the program folder:
//   HKEY_LOCAL_MACHINE  <program folder>/Registry/HKLM.reg
//   HKEY_CURRENT_USER   <program folder>/Registry/HKCU-<user name>.reg
// Key names are compared without regard to case (Windows-1252); subkeys are
// enumerated in that order, as Windows does; values in the order they were
// created (a value written again keeps its place). The unnamed value (name
// "" or null) is the key's default value.
//
// Every change is written at once to a new file that replaces the old one
// (util::WriteFileAtomic), under an exclusive lock of "<file>.lock"; reads
// take a shared lock and read the file again when another program changed
// it. A file that cannot be parsed is reported on the diagnostic output;
// what could be read stays readable, and writes are refused with
// ERROR_BADDB so that nothing of the file is lost.
//
// Limits: key names up to 255 bytes without control characters; value names
// up to 16383 bytes; values up to kMaxRegistryValueBytes. All calls may be
// made from any thread.
//
// File format ("Kovren Registry 1" on the first line, then one section per
// key in tree order):
//   [SOFTWARE\Z-Eza\CM93v3\Enum]
//   @="CM93v3"                         default value, REG_SZ
//   "KeyPath"="C:\\Program Files\\"    REG_SZ: \\ \" and \xHH escapes
//   "Count"=dword:0000000a             REG_DWORD
//   "Blob"=hex:01,02,ff                REG_BINARY
//   "List"=hex(7):61,00,62,00,00,00    any other type: hex(<type>) bytes
// A REG_SZ value is written in quotes when it holds exactly one zero byte,
// at its end; otherwise as hex(1). Lines starting with ';' are comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinErrors.h"

namespace kovren::win {

using HKEY = std::uintptr_t;
using LONG = int32_t;
using REGSAM = uint32_t;
using DWORD = uint32_t;

inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Results are the Windows error codes of WinErrors.h (ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS...).

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Largest value (bytes).
inline constexpr size_t kMaxRegistryValueBytes = 1u << 20;

// --- The Windows calls ---
// `subKey` is a path below `key` with '\' between names (a leading or
// trailing '\' is ignored); null or "" names `key` itself. Handles from
// RegOpenKeyEx and RegCreateKeyEx are closed with RegCloseKey; a key deleted
// while open answers ERROR_KEY_DELETED.

LONG RegOpenKeyEx(HKEY key, const char* subKey, REGSAM samDesired, HKEY* result);
// Opens the key, creating it and the keys above it when missing.
LONG RegCreateKeyEx(HKEY key, const char* subKey, REGSAM samDesired, HKEY* result, DWORD* disposition = nullptr);
LONG RegCloseKey(HKEY key);

// With data null, *cbData receives the size. With a buffer smaller than the
// value, *cbData receives the size and the result is ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* type, uint8_t* data, DWORD* cbData);
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD type, const uint8_t* data, DWORD cbData);
LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY key, const char* subKey);

// The index-th subkey / value. *cchName is the buffer size in characters
// including the terminating zero on entry, the name length without it on
// return; ERROR_MORE_DATA when the name does not fit, ERROR_NO_MORE_ITEMS
// past the last.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* cchName);
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* cchName, DWORD* type, uint8_t* data, DWORD* cbData);

// Counts and longest lengths (characters without the zero; data in bytes);
// any pointer may be null.
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen);

// --- Conveniences over the calls above ---

// A REG_SZ or REG_EXPAND_SZ value as text (up to its first zero byte); none
// when the key or value is missing or holds another type.
std::optional<std::string> RegReadString(HKEY root, std::string_view subKey, std::string_view valueName);
// The strings of a REG_MULTI_SZ value (a REG_SZ value gives one); none as
// above.
std::optional<std::vector<std::string>> RegReadMultiString(HKEY root, std::string_view subKey,
                                                           std::string_view valueName);
std::optional<uint32_t> RegReadDword(HKEY root, std::string_view subKey, std::string_view valueName);
// Names of the subkeys / values of a key; empty when it is missing.
std::vector<std::string> RegSubKeyNames(HKEY root, std::string_view subKey);
std::vector<std::string> RegValueNames(HKEY root, std::string_view subKey);
// Create the key when missing and set the value (REG_SZ with its zero byte,
// REG_DWORD).
LONG RegWriteString(HKEY root, std::string_view subKey, std::string_view valueName, std::string_view value);
LONG RegWriteDword(HKEY root, std::string_view subKey, std::string_view valueName, uint32_t value);

// The file that holds a root key; empty for other keys.
std::string RegistryFilePath(HKEY root);

}  // namespace kovren::win
