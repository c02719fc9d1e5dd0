#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryTree_p.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;
namespace fs = std::filesystem;

namespace {

// Every test gets a program folder of its own, so its registry files are
// new.
struct RegistryFolder {
  test::TempFolder folder{"reg"};
  RegistryFolder() { util::SetProgramFolder(folder.str()); }
  ~RegistryFolder() { util::SetProgramFolder(""); }
};

std::vector<uint8_t> Sz(std::string_view s) {
  std::vector<uint8_t> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

LONG Set(HKEY k, const char* name, DWORD type, const std::vector<uint8_t>& data) {
  return RegSetValueEx(k, name, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace

TEST(Registry, ValuesKeepCreationOrderAndTheDefaultValue) {
  RegistryFolder rf;
  const char* key = "SOFTWARE\\Kovren\\Brisca\\Manual Updates\\Respondent List";
  HKEY k = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS, &k, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(Set(k, "", REG_SZ, Sz("Olsen")), ERROR_SUCCESS);  // the default value first
  for (const char* n : {"Olsen", "Berg", "Aas"}) ASSERT_EQ(Set(k, n, REG_SZ, Sz("")), ERROR_SUCCESS);
  EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, key), (std::vector<std::string>{"", "Olsen", "Berg", "Aas"}));

  // Choosing "Berg" again: deleted, default := Berg, written anew (last).
  ASSERT_EQ(RegDeleteValue(k, "berg"), ERROR_SUCCESS);  // names without regard to case
  ASSERT_EQ(Set(k, nullptr, REG_SZ, Sz("Berg")), ERROR_SUCCESS);
  ASSERT_EQ(Set(k, "Berg", REG_SZ, Sz("")), ERROR_SUCCESS);
  EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, key), (std::vector<std::string>{"", "Olsen", "Aas", "Berg"}));
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, ""), "Berg");
  EXPECT_EQ(RegDeleteValue(k, "Nobody"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);

  // A second opening sees the same, and so does a fresh read of the file.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\KOVREN\\brisca\\manual updates\\respondent list", KEY_READ, &k),
            ERROR_SUCCESS);
  char name[32];
  DWORD n = sizeof name;
  ASSERT_EQ(RegEnumValue(k, 3, name, &n, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Berg");
  EXPECT_EQ(n, 4u);
  n = sizeof name;
  EXPECT_EQ(RegEnumValue(k, 4, name, &n, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);
  std::string text;
  ASSERT_TRUE(util::ReadFileString(RegistryFilePath(HKEY_CURRENT_USER), text));
  auto parsed = reg::Parse(text);
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(reg::Format(*parsed.root), text);
  EXPECT_NE(text.find("[SOFTWARE\\Kovren\\Brisca\\Manual Updates\\Respondent List]\r\n@=\"Berg\"\r\n\"Olsen\"=\"\""),
            std::string::npos)
      << text;
}

TEST(Registry, KeyNamesIgnoreCaseAndSubkeysEnumerateInOrder) {
  RegistryFolder rf;
  const std::string pres = "SOFTWARE\\Z-Eza\\Topics\\{4C0D7C80-BE95-11D2-8D71-008048C219D3}\\Pres";
  for (const char* topic : {"Simplified", "paper chart", "Other", "\xC5lesund"})
    ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, pres + "\\" + topic, "Name", topic), ERROR_SUCCESS);
  // "\xC5" (A ring) sorts after the ASCII letters, as its upper-case byte does.
  EXPECT_EQ(RegSubKeyNames(HKEY_LOCAL_MACHINE, pres),
            (std::vector<std::string>{"Other", "paper chart", "Simplified", "\xC5lesund"}));
  // Creating with another spelling opens the same key and keeps the first.
  HKEY k = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, (pres + "\\SIMPLIFIED").c_str(), KEY_READ, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(k);
  EXPECT_EQ(RegSubKeyNames(HKEY_LOCAL_MACHINE, pres).size(), 4u);
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "software\\z-eza\\topics\\{4c0d7c80-be95-11d2-8d71-008048c219d3}\\PRES\\"
                                              "\xE5lesund",
                          "NAME"),
            "\xC5lesund");
  // The chart kernel's default database: the default value of the key.
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "", "CM93v3 World"), ERROR_SUCCESS);
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Z-Eza\\CM93v3\\Enum\\", ""), "CM93v3 World");
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID"));
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", ""));  // the other root
}

TEST(Registry, BufferSizesAndErrorCodesAreWindows) {
  RegistryFolder rf;
  HKEY k = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza", KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  ASSERT_EQ(Set(k, "TempFilesPath", REG_SZ, Sz("C:\\Temp\\")), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "TempFilesPath", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 9u);  // with its zero byte
  uint8_t small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(k, "TempFilesPath", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 9u);
  uint8_t buf[9];
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(k, "TempFilesPath", nullptr, buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "C:\\Temp\\");
  EXPECT_EQ(RegQueryValueEx(k, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(k, "TempFilesPath", &type, buf, nullptr), ERROR_INVALID_PARAMETER);

  // Subkey enumeration and its name buffer.
  HKEY sub = 0;
  ASSERT_EQ(RegCreateKeyEx(k, "CM93v3\\Enum", KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);
  char name[8];
  DWORD n = 6;  // "CM93v3" needs 7 with its zero
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &n), ERROR_MORE_DATA);
  n = 7;
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &n), ERROR_SUCCESS);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(RegEnumKeyEx(k, 1, name, &n), ERROR_NO_MORE_ITEMS);
  DWORD subKeys = 9, values = 9, longestName = 0, longestData = 0;
  EXPECT_EQ(RegQueryInfoKey(k, &subKeys, nullptr, &values, &longestName, &longestData), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 1u);
  EXPECT_EQ(values, 1u);
  EXPECT_EQ(longestName, 13u);
  EXPECT_EQ(longestData, 9u);

  // Rights of the handle.
  HKEY readOnly = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza", KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(Set(readOnly, "x", REG_SZ, Sz("y")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(readOnly, "TempFilesPath"), ERROR_ACCESS_DENIED);
  HKEY deeper = 0;
  EXPECT_EQ(RegCreateKeyEx(readOnly, "New", KEY_READ, &deeper), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(readOnly, "CM93v3", KEY_READ, &deeper), ERROR_SUCCESS);  // exists: only opened
  RegCloseKey(deeper);

  // Deleting: not with subkeys; an open handle of a deleted key.
  EXPECT_EQ(RegDeleteKey(k, "CM93v3"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(k, "CM93v3\\Enum"), ERROR_SUCCESS);
  EXPECT_EQ(Set(sub, "x", REG_SZ, Sz("y")), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(k, "CM93v3\\Enum"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(k, ""), ERROR_INVALID_PARAMETER);

  // Handles and names.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(sub, 0u);
  EXPECT_EQ(RegOpenKeyEx(0x12345, "x", KEY_READ, &sub), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "a\\\\b", KEY_READ, &sub), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "bad\x01name", KEY_READ, &sub), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, std::string(256, 'k').c_str(), KEY_READ, &sub),
            ERROR_INVALID_PARAMETER);
  std::vector<uint8_t> tooBig(kMaxRegistryValueBytes + 1);
  EXPECT_EQ(Set(k, "big", REG_BINARY, tooBig), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  RegCloseKey(readOnly);
}

TEST(Registry, EveryTypeSurvivesTheFile) {
  RegistryFolder rf;
  struct Case {
    const char* name;
    DWORD type;
    std::vector<uint8_t> data;
  } cases[] = {
      {"text", REG_SZ, Sz("C:\\Program Files\\\"Cm93v3\"\\ \xB0 tab\there")},
      {"empty text", REG_SZ, Sz("")},
      {"text without zero", REG_SZ, {'a', 'b'}},
      {"text with two zeros", REG_SZ, {'a', 0, 'b', 0}},
      {"number", REG_DWORD, {0x0A, 0, 0, 0x80}},
      {"short number", REG_DWORD, {1, 2}},
      {"bytes", REG_BINARY, {0, 1, 0xFE, 0xFF}},
      {"no bytes", REG_BINARY, {}},
      {"IPAddress", REG_MULTI_SZ, {'1', '7', '2', '.', '3', 0, '1', '0', 0, 0}},
      {"big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"nothing", REG_NONE, {}},
      {"expand", REG_EXPAND_SZ, Sz("%TEMP%")},
  };
  HKEY k = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Types", KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  for (auto& c : cases) ASSERT_EQ(Set(k, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
  RegCloseKey(k);
  std::string text;
  ASSERT_TRUE(util::ReadFileString(RegistryFilePath(HKEY_LOCAL_MACHINE), text));
  auto parsed = reg::Parse(text);
  ASSERT_TRUE(parsed.error.empty()) << parsed.error << "\n" << text;
  const reg::Key* types = parsed.root->Find("types");
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->values.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(types->values[i].name, cases[i].name);
    EXPECT_EQ(types->values[i].type, cases[i].type);
    EXPECT_EQ(types->values[i].data, cases[i].data);
  }
  EXPECT_NE(text.find("\"number\"=dword:8000000a\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"text\"=\"C:\\\\Program Files\\\\\\\"Cm93v3\\\"\\\\ \xB0 tab\\x09here\"\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(RegReadMultiString(HKEY_LOCAL_MACHINE, "Types", "IPAddress"),
            (std::vector<std::string>{"172.3", "10"}));
  EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, "Types", "number"), 0x8000000Au);
  EXPECT_FALSE(RegReadDword(HKEY_LOCAL_MACHINE, "Types", "short number"));
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, "Types", "number"));  // not a text
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Types", "text with two zeros"), "a");
}

TEST(RegistryFile, MalformedTextIsReportedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"REGEDIT4\r\n", "line 1: not a registry file"},
      {"Kovren Registry 1\n\"a\"=\"b\"\n", "line 2: value before the first key line"},
      {"Kovren Registry 1\n[a\n", "line 2: ']' expected"},
      {"Kovren Registry 1\n[a\\\\b]\n", "line 2: bad key path"},
      {"Kovren Registry 1\n[\\a]\n", "line 2: bad key path"},
      {"Kovren Registry 1\n[a]\n\"x\"=\"unclosed\n", "line 3: text not closed"},
      {"Kovren Registry 1\n[a]\n\"x\"=\"\\q\"\n", "line 3: unknown escape"},
      {"Kovren Registry 1\n[a]\n\"x\"=\"a\\x00b\"\n", "line 3: zero byte inside"},
      {"Kovren Registry 1\n[a]\n\"x\"=dword:123\n", "line 3: dword: needs 8"},
      {"Kovren Registry 1\n[a]\n\"x\"=hex:0g\n", "line 3: two hexadecimal digits"},
      {"Kovren Registry 1\n[a]\n\"x\"=hex:01;02\n", "line 3: ',' expected"},
      {"Kovren Registry 1\n[a]\n\"x\"=hex(zz):01\n", "line 3: hex(<type>)"},
      {"Kovren Registry 1\n[a]\n\"x\"=\"1\"\n\"X\"=\"2\"\n", "line 4: value \"X\" given twice"},
      {"Kovren Registry 1\n[a]\n\"\"=\"1\"\n", "line 3: empty value name"},
      {"Kovren Registry 1\n[a]\nx=1\n", "line 3: '\"' expected"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = reg::Parse(c.text);
    EXPECT_EQ(r.error.substr(0, std::strlen(c.error)), c.error) << r.error;
    ASSERT_NE(r.root, nullptr);
  }
  // Comments, blank lines and LF-only ends are fine; an empty file is empty.
  auto ok = reg::Parse("; kept by hand\n\nKovren Registry 1\n[A]\n; note\n@=\"x\"\n[A\\B]\n");
  EXPECT_TRUE(ok.error.empty()) << ok.error;
  ASSERT_NE(ok.root->Find("a"), nullptr);
  EXPECT_NE(ok.root->Find("a")->Find("b"), nullptr);
  EXPECT_TRUE(reg::Parse("").error.empty());
}

TEST(Registry, AnUnreadableFileIsKeptAndWritesAreRefused) {
  RegistryFolder rf;
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, "Good", "v", "1"), ERROR_SUCCESS);
  const std::string path = RegistryFilePath(HKEY_LOCAL_MACHINE);
  std::string text;
  ASSERT_TRUE(util::ReadFileString(path, text));
  text += "[Bad]\n\"broken\"=dword:xyz\n";  // edited by hand, wrongly
  ASSERT_TRUE(util::WriteFileAtomic(path, text));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Good", "v"), "1");  // what could be read stays readable
  EXPECT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, "Good", "v", "2"), ERROR_BADDB);
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, "Good", "v"), "1");
  std::string after;
  ASSERT_TRUE(util::ReadFileString(path, after));
  EXPECT_EQ(after, text);  // nothing of the file was lost
}

TEST(Registry, AFailedWriteLeavesFileAndKeysAsTheyWere) {
  RegistryFolder rf;
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, "K", "n", 1), ERROR_SUCCESS);
  std::string before;
  ASSERT_TRUE(util::ReadFileString(RegistryFilePath(HKEY_LOCAL_MACHINE), before));
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Sync ? EIO : 0; });
  EXPECT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, "K", "n", 2), ERROR_WRITE_FAULT);
  util::SetFileWriteFaultHook(nullptr);
  EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, "K", "n"), 1u);
  std::string after;
  ASSERT_TRUE(util::ReadFileString(RegistryFilePath(HKEY_LOCAL_MACHINE), after));
  EXPECT_EQ(after, before);
}

// --- Two programs writing at once -----------------------------------------

TEST(RegistryPeer, Writer) {
  const char* folder = ::getenv("KOVREN_REGISTRY_PEER");
  if (!folder) GTEST_SKIP() << "runs only as the peer of Registry.TwoProgramsWritingLoseNothing";
  util::SetProgramFolder(folder);
  for (int i = 0; i < 150; ++i)
    ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, "Shared", "child" + std::to_string(i), i), ERROR_SUCCESS);
}

TEST(Registry, TwoProgramsWritingLoseNothing) {
  RegistryFolder rf;
  test::ScopedEnv peer("KOVREN_REGISTRY_PEER", rf.folder.str());
  auto p = Process::Start(fs::read_symlink("/proc/self/exe").string(), {"--gtest_filter=RegistryPeer.Writer"});
  ASSERT_TRUE(p) << p.error();
  for (int i = 0; i < 150; ++i)
    ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, "Shared", "parent" + std::to_string(i), i), ERROR_SUCCESS);
  ASSERT_EQ(p->Wait(60000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0);
  // Every value of both programs is there, read anew from the file.
  auto names = RegValueNames(HKEY_LOCAL_MACHINE, "Shared");
  std::set<std::string> got(names.begin(), names.end());
  EXPECT_EQ(got.size(), 300u);
  for (int i = 0; i < 150; ++i) {
    EXPECT_TRUE(got.count("child" + std::to_string(i))) << i;
    EXPECT_TRUE(got.count("parent" + std::to_string(i))) << i;
  }
  EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, "Shared", "child149"), 149u);
}
