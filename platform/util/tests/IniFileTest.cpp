#include "platform/util/IniFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"

using namespace kovren::util;
namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kovren-ini-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    SetFileWriteFaultHook({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name = "test.ini") const { return (dir_ / name).string(); }
  std::string put(const std::string& bytes, const std::string& name = "test.ini") {
    // Written through a new file so that the cache sees a new identity even
    // within one clock tick.
    EXPECT_TRUE(WriteFileAtomic(path(name), bytes));
    return path(name);
  }
  std::string slurp(const std::string& name = "test.ini") const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

const char kRules[] =
    "; comment=not a key\r\n"
    "[Main]\r\n"
    "Plain=value\r\n"
    "  Spaced =  \t padded value \t \r\n"
    "Quoted=\"  in quotes  \"\r\n"
    "Single='single'\r\n"
    "Mismatch=\"abc'\r\n"
    "OnlyQuote=\"\r\n"
    "TwoQuotes=''\r\n"
    "Empty=\r\n"
    "NoEquals line\r\n"
    ";Commented=1\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Eq=a=b\r\n"
    "[main]\r\n"
    "Other=from the second section\r\n"
    "[ Padded Section ]\r\n"
    "k=padded\r\n"
    "[Accent\xC9]\r\n"
    "cl\xE9=\xE9t\xE9\r\n"
    "[LfOnly]\n"
    "a=1\n"
    "b=2";

TEST_F(IniFileTest, ReadRules) {
  const std::string p = put(kRules);
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  };
  const Case cases[] = {
      {"Main", "Plain", "value"},
      {"MAIN", "plain", "value"},
      {" Main ", " Plain\t", "value"},
      {"Main", "Spaced", "padded value"},
      {"Main", "Quoted", "  in quotes  "},
      {"Main", "Single", "single"},
      {"Main", "Mismatch", "\"abc'"},
      {"Main", "OnlyQuote", "\""},
      {"Main", "TwoQuotes", ""},
      {"Main", "Empty", ""},
      {"Main", "NoEquals line", "<default>"},
      {"Main", ";Commented", "<default>"},
      {"Main", "Dup", "first"},
      {"Main", "Eq", "a=b"},
      {"Main", "Other", "<default>"},  // only the first [Main] is seen
      {"Padded Section", "K", "padded"},
      {"accent\xE9", "CL\xC9", "\xE9t\xE9"},
      {"LfOnly", "a", "1"},
      {"LfOnly", "b", "2"},
      {"Main", "Missing", "<default>"},
      {"Missing", "Plain", "<default>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "<default>", kIniReadBufferLen, p), c.want);
  }
}

TEST_F(IniFileTest, DefaultsLoseTrailingSpacesAndEverythingIsCapped) {
  const std::string p = put("[S]\r\nLong=" + std::string(3000, 'x') + "\r\nQ=\"abcdef\"\r\n");
  EXPECT_EQ(GetPrivateProfileString("S", "none", "in text ", 2048, p), "in text");
  EXPECT_EQ(GetPrivateProfileString("S", "none", " lead", 2048, p), " lead");
  EXPECT_EQ(GetPrivateProfileString("S", "x", "d  ", 2048, path("missing.ini")), "d");

  TIniFile ini(p);
  EXPECT_EQ(ini.ReadString("S", "Long", "").size(), 2047u);
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", 5, p), "xxxx");
  EXPECT_EQ(GetPrivateProfileString("S", "Q", "", 4, p), "abc");
  EXPECT_EQ(GetPrivateProfileString("S", "Q", "", 7, p), "abcdef");
  EXPECT_EQ(GetPrivateProfileString("S", "none", "default", 4, p), "def");
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", 1, p), "");
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", 0, p), "");
}

TEST_F(IniFileTest, IntegersAsWindowsAndAsTheVclReadThem) {
  const std::string p = put(
      "[I]\r\nplain=12\r\nneg=  -7\r\nhex=0x1F\r\ndollar=$1F\r\ntail=12abc\r\nword=abc\r\n"
      "empty=\r\nplus=+5\r\nbig=4294967295\r\nquoted='42'\r\nreal=1.5\r\n"
      "two=2\r\nzero=0\r\nminus=-1\r\n");
  struct Case {
    const char* key;
    int32_t windows;  // GetPrivateProfileInt, default -999
    int32_t vcl;      // TIniFile::ReadInteger, default -999
  };
  const Case cases[] = {
      {"plain", 12, 12},   {"neg", -7, -7},      {"hex", 31, 31},       {"dollar", 0, 31},
      {"tail", 12, -999},  {"word", 0, -999},    {"empty", -999, -999}, {"plus", 5, 5},
      {"big", -1, -999},   {"quoted", 42, 42},   {"real", 1, -999},     {"missing", -999, -999},
  };
  TIniFile ini(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileInt("I", c.key, -999, p), c.windows);
    EXPECT_EQ(ini.ReadInteger("I", c.key, -999), c.vcl);
  }
  EXPECT_TRUE(ini.ReadBool("I", "two", false));
  EXPECT_TRUE(ini.ReadBool("I", "minus", false));
  EXPECT_FALSE(ini.ReadBool("I", "zero", true));
  EXPECT_TRUE(ini.ReadBool("I", "word", true));
  EXPECT_FALSE(ini.ReadBool("I", "missing", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("I", "real", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("I", "word", 2.5), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("I", "empty", 2.5), 2.5);
}

TEST_F(IniFileTest, TypedWritesAndReadsRoundTrip) {
  TIniFile ini(path());
  const TDateTime when = EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0);
  ini.WriteInteger("T", "int", -3);
  ini.WriteBool("T", "on", true);
  ini.WriteBool("T", "off", false);
  ini.WriteFloat("T", "real", 10.0);
  ini.WriteFloat("T", "frac", 9.29);
  ini.WriteDateTime("T", "when", when);
  EXPECT_EQ(slurp(),
            "[T]\r\nint=-3\r\non=1\r\noff=0\r\nreal=10\r\nfrac=9.29\r\nwhen=05.03.17 14:30:07\r\n");
  EXPECT_EQ(ini.ReadInteger("T", "int", 0), -3);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "frac", 0), 9.29);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "when", 0), when);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "int", 1.5), 1.5);
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  put("; settings\r\n"
      "[First]\r\n"
      "MixedCase = old  \r\n"
      "unknown=keep me\r\n"
      "\r\n"
      "; about second\r\n"
      "[Second]\n"
      "x=1\n"
      "\n"
      "[Third]\r\n"
      "last=no line end");
  TIniFile ini(path());
  ini.WriteString("first", "MIXEDCASE", "new value");   // in place, spelling kept
  ini.WriteString("First", "added", "A");                // after the last key line
  ini.WriteString("Second", "y", "2");                   // LF file: the new line still ends in CR LF
  ini.WriteString("Third", "next", "N");                 // last line had no line end
  ini.WriteString("Fourth", "k", "v");                   // new section at the end
  EXPECT_EQ(slurp(),
            "; settings\r\n"
            "[First]\r\n"
            "MixedCase = new value\r\n"
            "unknown=keep me\r\n"
            "added=A\r\n"
            "\r\n"
            "; about second\r\n"
            "[Second]\n"
            "x=1\n"
            "y=2\r\n"
            "\n"
            "[Third]\r\n"
            "last=no line end\r\n"
            "next=N\r\n"
            "[Fourth]\r\n"
            "k=v\r\n");
  EXPECT_EQ(ini.ReadString("FIRST", "mixedcase", ""), "new value");
  EXPECT_EQ(ini.ReadString("Fourth", "k", ""), "v");
}

TEST_F(IniFileTest, NewFileAndNewSectionAfterMissingLineEnd) {
  TIniFile ini(path());
  ini.WriteString("S", "K", "V");
  EXPECT_EQ(slurp(), "[S]\r\nK=V\r\n");

  put("[A]\r\nx=1");
  ini.WriteString("B", "y", "2");
  EXPECT_EQ(slurp(), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");

  put("[Empty]\r\n[Next]\r\n");
  ini.WriteString("Empty", "k", "v");
  EXPECT_EQ(slurp(), "[Empty]\r\nk=v\r\n[Next]\r\n");
}

TEST_F(IniFileTest, DeleteKeyAndSection) {
  put("[A]\r\nk=1\r\n; note\r\nK=2\r\nother=3\r\n[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");
  TIniFile ini(path());
  ini.DeleteKey("a", "k");
  EXPECT_EQ(slurp(), "[A]\r\n; note\r\nother=3\r\n[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  ini.EraseSection("b");
  EXPECT_EQ(slurp(), "[A]\r\n; note\r\nother=3\r\n[C]\r\ny=2\r\n");
  ini.EraseSection("C");
  EXPECT_EQ(slurp(), "[A]\r\n; note\r\nother=3\r\n");
  // Deleting what is not there changes nothing and is no error.
  ini.DeleteKey("A", "none");
  ini.EraseSection("none");
  EXPECT_TRUE(WritePrivateProfileString("none", "x", nullptr, path()));
  EXPECT_EQ(slurp(), "[A]\r\n; note\r\nother=3\r\n");
}

TEST_F(IniFileTest, ValuesCannotInjectLinesAndBadNamesAreRefused) {
  put("[S]\r\nK=old\r\n");
  TIniFile ini(path());
  ini.WriteString("S", "K", "a\r\n[Evil]\r\nx=1");
  EXPECT_EQ(slurp(), "[S]\r\nK=a\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S"}));

  for (auto [section, key] : {std::pair<const char*, const char*>{"S", "a=b"},
                              {"S", "a\nb"},
                              {"S", "[T]"},
                              {"S", " ;k"},
                              {"S]x", "k"},
                              {"S\r\n[T", "k"},
                              {"", "k"},
                              {"  ", "k"}}) {
    SCOPED_TRACE(std::string(section) + "/" + key);
    EXPECT_FALSE(WritePrivateProfileString(section, key, "v", path()));
  }
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
  EXPECT_EQ(slurp(), "[S]\r\nK=a\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesOldFileAndOldValues) {
  const std::string old = "[S]\r\nK=old\r\n";
  put(old);
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
  SetFileWriteFaultHook([](FileWriteStage s) { return s == FileWriteStage::Rename ? EIO : 0; });
  EXPECT_THROW(ini.WriteString("S", "K", "new"), EIniFileException);
  EXPECT_THROW(ini.EraseSection("S"), EIniFileException);
  SetFileWriteFaultHook({});
  EXPECT_EQ(slurp(), old);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", path("no-folder/x.ini")));
  fs::create_directory(path("folder.ini"));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", path("folder.ini")));
}

TEST_F(IniFileTest, UnchangedValueIsNotRewritten) {
  put("[S]\r\nK=same\r\n");
  struct stat before {}, after {};
  ASSERT_EQ(::stat(path().c_str(), &before), 0);
  TIniFile(path()).WriteString("S", "K", "same");
  ASSERT_EQ(::stat(path().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// The in-memory writer gives the bytes of the same writes made one by one,
// whatever the file looked like, and puts them in place with one rename.
TEST_F(IniFileTest, MemIniFileWritesTheSameBytesAsKeyByKeyWritesAtOnce) {
  const TDateTime when = EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0);
  auto writeAll = [when](auto& ini) {
    ini.WriteString("first", "MIXEDCASE", "new value");
    ini.WriteString("First", "added", "A");
    ini.WriteString("Second", "y", "2");
    ini.WriteString(" Third ", "next", "N");
    ini.WriteString("Fourth", "k", "v");
    ini.WriteString("Fourth", "k", "changed again");
    ini.WriteString("Fourth", "cut", "a\r\n[Evil]\r\nx=1");
    ini.WriteString("Main", "dup", "only the first");
    ini.WriteString("Main", "Plain", "value");  // unchanged
    ini.WriteInteger("T", "int", -3);
    ini.WriteBool("T", "on", true);
    ini.WriteFloat("T", "frac", 9.29);
    ini.WriteDateTime("T", "when", when);
  };
  const std::pair<const char*, std::string> starts[] = {
      {"missing", ""},
      {"rules", kRules},
      {"mixed line ends",
       "; settings\r\n[First]\r\nMixedCase = old  \r\nunknown=keep me\r\n\r\n[Second]\nx=1\n\n"
       "[Third]\r\nlast=no line end"},
      {"utf-16", Utf16ToBytes(u"[First]\r\nmixedcase=\u4E2D\r\n", ByteOrder::LittleEndian, true)},
  };
  for (const auto& [name, start] : starts) {
    SCOPED_TRACE(name);
    std::error_code ec;
    fs::remove(path("one-by-one.ini"), ec);
    fs::remove(path("at-once.ini"), ec);
    if (std::string(name) != "missing") {
      put(start, "one-by-one.ini");
      put(start, "at-once.ini");
    }
    TIniFile oneByOne(path("one-by-one.ini"));
    writeAll(oneByOne);

    int renames = 0;
    SetFileWriteFaultHook([&renames](FileWriteStage s) {
      renames += s == FileWriteStage::Rename;
      return 0;
    });
    TMemIniFile atOnce(path("at-once.ini"));
    writeAll(atOnce);
    EXPECT_EQ(renames, 0) << "nothing is written before UpdateFile";
    EXPECT_EQ(atOnce.ReadString("fourth", "K", ""), "changed again");
    atOnce.UpdateFile();
    atOnce.UpdateFile();  // nothing new: not written again
    SetFileWriteFaultHook({});
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(slurp("at-once.ini"), slurp("one-by-one.ini"));
    EXPECT_EQ(TIniFile(path("at-once.ini")).ReadString("Fourth", "cut", ""), "a");
  }
}

TEST_F(IniFileTest, MemIniFileFailuresLeaveTheFileAsItWas) {
  const std::string old = "[S]\r\nK=old\r\n";
  put(old);
  {
    TMemIniFile ini(path());
    EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S]x", "k", "v"), EIniFileException);
    EXPECT_FALSE(ini.Modified()) << "a refused name changes nothing";
  }
  for (FileWriteStage failing : {FileWriteStage::Create, FileWriteStage::Rename}) {
    TMemIniFile ini(path());
    ini.WriteString("S", "K", "new");
    ini.WriteString("S", "K2", "new");
    SetFileWriteFaultHook([failing](FileWriteStage s) { return s == failing ? ENOSPC : 0; });
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
      EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
    }
    SetFileWriteFaultHook({});
    EXPECT_EQ(slurp(), old);
  }
  // A rename that cannot be flushed is not reported as written.
  {
    TMemIniFile ini(path());
    ini.WriteString("S", "K", "new");
    SetFileWriteFaultHook([](FileWriteStage s) { return s == FileWriteStage::FolderSync ? EIO : 0; });
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    SetFileWriteFaultHook({});
  }
  // A file that is there but cannot be read is not replaced by the writes
  // alone.
  fs::create_directory(path("folder.ini"));
  TMemIniFile folder(path("folder.ini"));
  folder.WriteString("S", "K", "v");
  EXPECT_THROW(folder.UpdateFile(), EIniFileException);
  EXPECT_TRUE(fs::is_directory(path("folder.ini")));
}

TEST_F(IniFileTest, Utf16AndUtf8FilesAreReadAndKeepTheirEncoding) {
  const std::string text = "[S]\r\nk=\xE9t\xE9\r\n";
  const std::u16string withHan = u"[S]\r\nk=\u00E9t\u00E9\r\nname=\u4E2D\r\n";
  put(Utf16ToBytes(withHan, ByteOrder::LittleEndian, true), "le.ini");
  put(Utf16ToBytes(AnsiToUtf16(text), ByteOrder::BigEndian, true), "be.ini");
  put("\xEF\xBB\xBF" + AnsiToUtf8(text), "u8.ini");

  for (const char* name : {"le.ini", "be.ini", "u8.ini"}) {
    SCOPED_TRACE(name);
    TIniFile ini(path(name));
    EXPECT_EQ(ini.ReadString("s", "K", ""), "\xE9t\xE9");
    ini.WriteString("S", "k", "\xB0");
    ini.WriteString("S", "new", "\x80");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "\xB0");
    EXPECT_EQ(ini.ReadString("S", "new", ""), "\x80");
  }
  // The character without a Windows-1252 form on an untouched line survives.
  EXPECT_EQ(slurp("le.ini"), Utf16ToBytes(u"[S]\r\nk=\u00B0\r\nname=\u4E2D\r\nnew=\u20AC\r\n",
                                          ByteOrder::LittleEndian, true));
  EXPECT_EQ(slurp("be.ini"), Utf16ToBytes(u"[S]\r\nk=\u00B0\r\nnew=\u20AC\r\n",
                                          ByteOrder::BigEndian, true));
  EXPECT_EQ(slurp("u8.ini"), "\xEF\xBB\xBF[S]\r\nk=\xC2\xB0\r\nnew=\xE2\x82\xAC\r\n");

  put("\xFF\xFE", "mark.ini");
  TIniFile(path("mark.ini")).WriteString("S", "k", "v");
  EXPECT_EQ(slurp("mark.ini"), Utf16ToBytes(u"[S]\r\nk=v\r\n", ByteOrder::LittleEndian, true));
}

TEST_F(IniFileTest, ListingsAndExistence) {
  put("[A]\r\nOne=1\r\ntwo=2\r\nONE=3\r\n[Empty]\r\n; nothing\r\n[B]\r\nx=\r\n[a]\r\nz=9\r\n");
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "Empty", "B", "a"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"One", "two", "ONE"}));
  EXPECT_EQ(ini.ReadSectionValues("A"), (std::vector<std::string>{"One=1", "two=2", "ONE=1"}));
  EXPECT_TRUE(ini.SectionExists("b"));
  EXPECT_FALSE(ini.SectionExists("Empty")) << "a section without keys does not count";
  EXPECT_FALSE(ini.SectionExists("None"));
  EXPECT_TRUE(ini.ValueExists("A", "TWO"));
  EXPECT_TRUE(ini.ValueExists("B", "x"));
  EXPECT_FALSE(ini.ValueExists("A", "z"));
  EXPECT_TRUE(TIniFile(path("missing.ini")).ReadSections().empty());
}

TEST_F(IniFileTest, OutsideChangesAreSeen) {
  put("[S]\r\nK=one\r\n");
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadString("S", "K", ""), "one");
  put("[S]\r\nK=two\r\n");  // same size, new file
  EXPECT_EQ(ini.ReadString("S", "K", ""), "two");

  // An in-place rewrite of another size and time.
  { std::ofstream(path(), std::ios::binary | std::ios::trunc) << "[S]\r\nK=three\r\n"; }
  EXPECT_EQ(ini.ReadString("S", "K", ""), "three");

  fs::remove(path());
  EXPECT_EQ(ini.ReadString("S", "K", "gone"), "gone");
}

TEST_F(IniFileTest, ConcurrentReadersSeeWholeValues) {
  put("[S]\r\nK=aaaa\r\nOther=x\r\n");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      TIniFile ini(path());
      while (!stop) {
        std::string v = ini.ReadString("S", "K", "");
        if (v != "aaaa" && v != "bbbbbbbb") ++bad;
        if (ini.ReadString("S", "Other", "") != "x") ++bad;
      }
    });
  TIniFile writer(path());
  for (int i = 0; i < 100; ++i) writer.WriteString("S", "K", i % 2 ? "aaaa" : "bbbbbbbb");
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
