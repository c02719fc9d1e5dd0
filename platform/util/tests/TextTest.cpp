/*
 * Pins down the text helpers: conversion between Windows-1252, UTF-8 and UTF-16, text files with
 * byte order marks, case and splitting, number formatting and parsing, and random numbers. Most
 * tests walk a table, and where there is a SCOPED_TRACE it names the failing row. The file tests
 * share a fixture that gives each test its own temporary folder. The locale test changes
 * process-wide state, which the CommaLocale destructor puts back, so that object must live as long
 * as the test needs the comma.
 */
#include "platform/util/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The nested #if keeps
// that call away from preprocessors that do not know it. With neither, KOVREN_ASAN stays undefined
// and #if reads it as 0.
#define KOVREN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVREN_ASAN 1
#endif
#endif
#if KOVREN_ASAN
#include <sanitizer/lsan_interface.h>
#endif

using namespace kovren::util;
namespace fs = std::filesystem;

namespace {

// Builds the string byte by byte, so zero bytes survive; a plain literal converted to std::string
// would end at the first one, which would cut every UTF-16 sample.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// ---------------------------------------------------------------------------
// Conversions

TEST(TextConvert, AnsiUnicodeUtf8Table) {
  struct Case {
    uint8_t ansi;
    char32_t cp;
    std::string utf8;
  };
  const Case cases[] = {
      {'A', U'A', "A"},
      {0xB0, 0x00B0, Bytes({0xC2, 0xB0})},        // degree sign
      {0x80, 0x20AC, Bytes({0xE2, 0x82, 0xAC})},  // euro sign
      {0x81, 0x0081, Bytes({0xC2, 0x81})},        // undefined bytes map to C1 controls
      {0x8D, 0x008D, Bytes({0xC2, 0x8D})},
      {0x8F, 0x008F, Bytes({0xC2, 0x8F})},
      {0x90, 0x0090, Bytes({0xC2, 0x90})},
      {0x9D, 0x009D, Bytes({0xC2, 0x9D})},
      {0x92, 0x2019, Bytes({0xE2, 0x80, 0x99})},
      {0x9F, 0x0178, Bytes({0xC5, 0xB8})},
      {0xE9, 0x00E9, Bytes({0xC3, 0xA9})},
      {0xFF, 0x00FF, Bytes({0xC3, 0xBF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ansi));
    const std::string ansi(1, static_cast<char>(c.ansi));
    EXPECT_EQ(AnsiToCodePoint(c.ansi), c.cp);
    EXPECT_EQ(CodePointToAnsi(c.cp), c.ansi);
    EXPECT_EQ(AnsiToUtf8(ansi), c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), ansi);
    // One UTF-16 unit is enough for each byte, since no Windows-1252 character needs a surrogate
    // pair.
    EXPECT_EQ(AnsiToUtf16(ansi), std::u16string(1, static_cast<char16_t>(c.cp)));
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(ansi)), ansi);
  }
  // Every byte survives the way through Unicode and back.
  std::string all;
  // The string starts with a zero byte, so the conversions must go by length and not stop at a
  // terminator.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(all)), all);
}

TEST(TextConvert, CharactersOutsideWindows1252BecomeQuestionMarks) {
  EXPECT_EQ(Utf16ToAnsi(u"A\u0100B"), "A?B");
  EXPECT_EQ(Utf16ToAnsi(u"\u4E2D"), "?");
  EXPECT_EQ(Utf16ToAnsi(u"\U0001F600"), "?") << "a surrogate pair is one character";
  EXPECT_EQ(Utf16ToAnsi(u"\u0080"), "?") << "a C1 control that 1252 uses for the euro";
  // Three bytes of the euro sign become the single byte 0x80, and the four bytes of the emoji
  // become one question mark.
  EXPECT_EQ(Utf8ToAnsi("x\xE2\x82\xAC\xF0\x9F\x98\x80y"), "x\x80?y");
}

TEST(TextConvert, InvalidUtf8IsReplacedWithoutOverrun) {
  struct Case {
    std::string in;
    std::string ansi;
  };
  // The number of question marks fixes how far the decoder moves on after an error. A sequence
  // that starts well but is cut short counts once, so E2 82 gives one mark. Where the second byte
  // can't follow the first, each byte counts by itself, so E0 80 80 gives three.
  const Case cases[] = {
      {"\xC0\xAF", "??"},          // overlong
      {"\xE0\x80\x80", "???"},     // overlong three-byte form
      {"\xED\xA0\x80", "???"},     // surrogate
      {"A\xF4\x90\x80\x80" "B", "A????B"},  // above U+10FFFF
      {"\xE2\x82", "?"},           // cut at the end
      {"\xE2\x82" "A", "?A"},      // cut by an ASCII character
      {"\x80", "?"},               // lone continuation byte
      {"\xFF\xFE", "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Utf8ToAnsi(c.in), c.ansi);
    std::u16string u = Utf8ToUtf16(c.in);
    // No row holds a valid character beyond ASCII, so anything else here would be an invented
    // character.
    for (char16_t ch : u) EXPECT_TRUE(ch == 0xFFFD || ch < 0x80);
  }
}

TEST(TextConvert, Utf16AndUtf8RoundTripAndLoneSurrogates) {
  // The four characters take one, two, three and four bytes in UTF-8, and the last one is a
  // surrogate pair in UTF-16.
  const std::u16string u = u"a\u00B0\u20AC\U0001F600";
  EXPECT_EQ(Utf16ToUtf8(u), "a\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(u)), u);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'x'}), "\xEF\xBF\xBDx");
}

TEST(TextConvert, Utf16ByteStreams) {
  // The last argument asks for the mark, which is written in the byte order of the stream itself.
  EXPECT_EQ(Utf16ToBytes(u"AB", ByteOrder::LittleEndian, true), Bytes({0xFF, 0xFE, 'A', 0, 'B', 0}));
  EXPECT_EQ(Utf16ToBytes(u"AB", ByteOrder::BigEndian, true), Bytes({0xFE, 0xFF, 0, 'A', 0, 'B'}));
  EXPECT_EQ(Utf16ToBytes(u"\u20AC", ByteOrder::LittleEndian, false), Bytes({0xAC, 0x20}));
  const uint8_t odd[] = {'A', 0, 'B', 0, 'C'};
  // The fifth byte is half a unit and is dropped.
  EXPECT_EQ(Utf16FromBytes(odd, ByteOrder::LittleEndian), u"AB");
  const uint8_t be[] = {0x20, 0xAC};
  EXPECT_EQ(Utf16FromBytes(be, ByteOrder::BigEndian), u"\u20AC");
}

// ---------------------------------------------------------------------------
// Text files

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kovren-text-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // buffer. dir_ is set only once the folder exists.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Each call uses a new name, f0, f1 and so on, so the rows of a table never share a file. The
  // temporary stream closes at the end of its statement, so the bytes are written before the path
  // is returned.
  std::string write(const std::string& bytes) {
    std::string p = (dir_ / ("f" + std::to_string(n_++))).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  int n_ = 0;
};

TEST_F(TextFileTest, ReaderRecognisesMarks) {
  struct Case {
    const char* what;
    std::string bytes;
    Utf8BomMode mode;
    std::string text;
    TextEncoding encoding;
  };
  const auto C = Utf8BomMode::Convert;
  const auto K = Utf8BomMode::KeepBytes;
  // Short files are the edge cases. A mark with nothing after it is taken as two bytes of 8-bit
  // text, but a mark and one more byte is already UTF-16, whose half unit is dropped, leaving
  // empty text. With KeepBytes a UTF-8 mark stays in the text and the encoding is reported as
  // Ansi.
  const Case cases[] = {
      {"UTF-16LE", Bytes({0xFF, 0xFE, 'A', 0, 'B', 0}), C, "AB", TextEncoding::Utf16LE},
      {"UTF-16BE", Bytes({0xFE, 0xFF, 0, 'A', 0, 'B'}), C, "AB", TextEncoding::Utf16BE},
      {"8-bit", "AB", C, "AB", TextEncoding::Ansi},
      {"odd UTF-16 length", Bytes({0xFF, 0xFE, 'A', 0, 'B', 0, 'C'}), C, "AB", TextEncoding::Utf16LE},
      {"mark only", Bytes({0xFF, 0xFE}), C, Bytes({0xFF, 0xFE}), TextEncoding::Ansi},
      {"mark and one byte", Bytes({0xFF, 0xFE, 'A'}), C, "", TextEncoding::Utf16LE},
      {"degree sign UTF-16", Bytes({0xFF, 0xFE, 0xB0, 0}), C, "\xB0", TextEncoding::Utf16LE},
      {"euro UTF-16BE", Bytes({0xFE, 0xFF, 0x20, 0xAC}), C, "\x80", TextEncoding::Utf16BE},
      {"not in 1252", Bytes({0xFF, 0xFE, 0x00, 0x4E}), C, "?", TextEncoding::Utf16LE},
      {"UTF-8 mark kept", Bytes({0xEF, 0xBB, 0xBF, 'A'}), K, Bytes({0xEF, 0xBB, 0xBF, 'A'}),
       TextEncoding::Ansi},
      {"UTF-8 converted", Bytes({0xEF, 0xBB, 0xBF, 0xC2, 0xB0, 'A'}), C, "\xB0" "A",
       TextEncoding::Utf8Bom},
      {"one byte", "A", C, "A", TextEncoding::Ansi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts non-empty so that the row expecting empty text proves the reader replaced the old
    // content.
    std::string out = "untouched";
    TextEncoding enc{};
    FileResult r = ReadTextFile(write(c.bytes), out, c.mode, &enc);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(enc, c.encoding);
  }
}

TEST_F(TextFileTest, ReaderFailuresLeaveOutputAlone) {
  std::string out = "untouched";
  // An empty file is a failure with its own status, not a success with empty text. All three
  // failing calls share one output string, checked once at the end.
  EXPECT_EQ(ReadTextFile(write(""), out).status, FileStatus::Empty);
  EXPECT_EQ(ReadTextFile((dir_ / "missing").string(), out).status, FileStatus::Missing);
  EXPECT_EQ(ReadTextFile(dir_.string(), out).status, FileStatus::Unreadable);
  EXPECT_EQ(out, "untouched");
}

TEST_F(TextFileTest, Utf16WriterWritesMarkAndReadsBack) {
  const std::string p = (dir_ / "doc.xml").string();
  ASSERT_TRUE(WriteTextFileUtf16(p, "AB"));
  EXPECT_EQ(slurp(p), Bytes({0xFF, 0xFE, 'A', 0, 'B', 0}));
  std::string back;
  ASSERT_TRUE(ReadTextFile(p, back));
  EXPECT_EQ(back, "AB");

  // The input is Windows-1252, so byte 0x80 is the euro sign, U+20AC, stored low byte first as AC
  // 20.
  ASSERT_TRUE(WriteTextFileUtf16(p, "\xB0\x80"));
  EXPECT_EQ(slurp(p), Bytes({0xFF, 0xFE, 0xB0, 0, 0xAC, 0x20}));

  // The file held six bytes before this call. Only the two bytes of the mark may remain, so the
  // writer has to replace the old content.
  ASSERT_TRUE(WriteTextFileUtf16(p, ""));
  EXPECT_EQ(slurp(p), Bytes({0xFF, 0xFE}));
}

// ---------------------------------------------------------------------------
// Case, trimming, splitting

TEST(TextCase, Windows1252LetterPairs) {
  // The distance between the cases varies: 0xE9 and 0xC9 are 0x20 apart, 0x9A and 0x8A only 0x10,
  // and 0xFF pairs with 0x9F. Flipping one fixed bit would not do.
  const std::pair<int, int> pairs[] = {{'a', 'A'},  {'z', 'Z'},  {0xE9, 0xC9}, {0xE0, 0xC0},
                                       {0xFE, 0xDE}, {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                       {0x9E, 0x8E}};
  for (auto [lower, upper] : pairs) {
    SCOPED_TRACE(lower);
    EXPECT_EQ(static_cast<uint8_t>(AnsiUpperChar(static_cast<char>(lower))), upper);
    EXPECT_EQ(static_cast<uint8_t>(AnsiLowerChar(static_cast<char>(upper))), lower);
  }
  // Bytes without a partner in the code page stay as they are. 0xF7 and 0xD7, the division and
  // multiplication signs, are 0x20 apart just like letters, so a plain range check would wrongly
  // pair them.
  for (int same : {0xDF, 0xB5, 0x83, 0xF7, 0xD7, int('1'), int('_'), 0xAA}) {
    SCOPED_TRACE(same);
    EXPECT_EQ(static_cast<uint8_t>(AnsiUpperChar(static_cast<char>(same))), same);
    EXPECT_EQ(static_cast<uint8_t>(AnsiLowerChar(static_cast<char>(same))), same);
  }
  // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
  // the e would become part of it.
  EXPECT_EQ(AnsiUpperCase("stra\xDF" "e \xE9t\xE9"), "STRA\xDF" "E \xC9T\xC9");
  EXPECT_EQ(AnsiLowerCase("\x8A\x9F"), "\x9A\xFF");
}

TEST(TextCase, CompareEqualFind) {
  EXPECT_TRUE(AnsiSameText("\xC9" "cole", "\xE9" "COLE"));
  EXPECT_FALSE(AnsiSameText("abc", "abcd"));
  EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
  EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
  EXPECT_LT(AnsiCompareText("ab", "ABC"), 0);
  EXPECT_GT(AnsiCompareText("b", "A"), 0);
  EXPECT_EQ(AnsiFindText("Route (Evaluated) x", "(evaluated)"), 6u);
  // The only match starts at 1, before the start position 2.
  EXPECT_EQ(AnsiFindText("aXa", "xA", 2), std::string::npos);
  // An empty search text is found at the start position, even at the very end; a start past the
  // end finds nothing.
  EXPECT_EQ(AnsiFindText("abc", "", 3), 3u);
  EXPECT_EQ(AnsiFindText("abc", "abcd"), std::string::npos);
  EXPECT_EQ(AnsiFindText("abc", "a", 10), std::string::npos);
}

TEST(TextTrimSplit, Table) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  // Control characters are trimmed along with blanks.
  EXPECT_EQ(TrimRight("  a \x01"), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("a,,b,", ',', true), (std::vector<std::string>{"a", "b"}));
  // Empty text is one empty part; once empty parts are dropped, nothing is left.
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  EXPECT_TRUE(Split("", ',', true).empty());
}

// ---------------------------------------------------------------------------
// Formatting and numbers

TEST(TextFormat, PrintfAndLongOutput) {
  EXPECT_EQ(Format("%s (HR=%#08x)", "Failed", 0x80004005u), "Failed (HR=0x80004005)");
  // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00.
  EXPECT_EQ(Format("%.2f|%5d|%-3s|", 1.005, 42, "a"), "1.00|   42|a  |");
  std::string big(1000, 'x');
  // The result has 1002 characters and must arrive whole, whatever buffer Format tries first.
  EXPECT_EQ(Format("<%s>", big.c_str()), "<" + big + ">");
}

// Stops the leak checker of an AddressSanitizer build from recording the
// allocations made while it lives.
struct LeakCheckOff {
#if KOVREN_ASAN
  // Disable and enable must be paired; tying them to the object's lifetime covers the early return
  // in usable() as well.
  LeakCheckOff() { __lsan_disable(); }
  ~LeakCheckOff() { __lsan_enable(); }
#endif
};

// A locale with a decimal comma, from the system or made for the test.
class CommaLocale {
 public:
  // Installed locales are tried first. Failing that, a German one is compiled into a temporary
  // folder and LOCPATH is pointed at it. If that fails too, name_ stays empty, which tells the
  // test to skip.
  CommaLocale() {
    for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nb_NO.UTF-8"})
      if (usable(n)) {
        name_ = n;
        return;
      }
    std::string tmpl = (fs::temp_directory_path() / "kovren-locale-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    dir_ = tmpl;
    // The exit status is ignored, since usable() below shows whether a locale came out of it.
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
    ::setenv("LOCPATH", dir_.c_str(), 1);
    if (usable("de_DE.UTF-8")) name_ = "de_DE.UTF-8";
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    // LOCPATH is unset only if the constructor made a folder; otherwise it was never touched.
    if (!dir_.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }
  const std::string& name() const { return name_; }

 private:
  // Loads the locale without making it current. Whether it really has a decimal comma is left for
  // the test to check.
  static bool usable(const char* n) {
    // glibc's newlocale keeps its copy of the LOCPATH search list (42 bytes
    // here) for good once LOCPATH is set; that is not this program's leak.
    LeakCheckOff off;
    locale_t l = ::newlocale(LC_NUMERIC_MASK, n, static_cast<locale_t>(nullptr));
    if (!l) return false;
    ::freelocale(l);
    return true;
  }
  std::string name_, dir_;
};

TEST(TextFormat, DecimalPointUnderCommaLocale) {
  CommaLocale comma;
  if (comma.name().empty()) GTEST_SKIP() << "no locale with a decimal comma can be made";
  ASSERT_NE(std::setlocale(LC_ALL, comma.name().c_str()), nullptr);
  char raw[32];
  // Plain snprintf must print a comma first; otherwise the checks below would pass without proving
  // anything.
  std::snprintf(raw, sizeof raw, "%.1f", 1.5);
  ASSERT_STREQ(raw, "1,5") << "locale did not take effect";

  EXPECT_EQ(Format("%.1f;%f;%g", 1.5, -0.25, 1e-5), "1.5;-0.250000;1e-05");
  EXPECT_EQ(FloatToStr(9.29), "9.29");
  EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", 0), 1.5);
  std::string fromThread;
  // The process locale applies to new threads too, so Format has to produce its decimal point in
  // each thread.
  std::thread([&] { fromThread = Format("%.2f", 2.25); }).join();
  EXPECT_EQ(fromThread, "2.25");
  // The thread's locale is back to the process locale afterwards.
  std::snprintf(raw, sizeof raw, "%.1f", 1.5);
  EXPECT_STREQ(raw, "1,5");
}

TEST(TextNumbers, FloatToStrLikeDelphi) {
  struct Case {
    double v;
    const char* text;
  };
  // Values are cut to 15 significant digits, so 1/3 ends after fifteen threes. 0.0001 is still
  // written out while 0.00001 becomes 1E-5; exponents carry no plus sign, and negative zero loses
  // its sign.
  const Case cases[] = {
      {10.0, "10"},       {0.1, "0.1"},        {-2.5, "-2.5"},
      {1e20, "1E20"},     {1.5e-7, "1.5E-7"},  {0.0001, "0.0001"},
      {0.00001, "1E-5"},  {-0.0, "0"},         {1.0 / 3, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346E17"}, {43101.0, "43101"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v), c.text) << c.v;
  EXPECT_EQ(FloatToStr(NAN), "NAN");
  EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

TEST(TextNumbers, StrictParsersUseWholeField) {
  EXPECT_EQ(ParseInt32("12"), 12);
  // The lowest value has no positive counterpart in 32 bits, so it can't be parsed as a positive
  // number and then negated.
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  for (const char* bad : {"", "+12", " 12", "12 ", "2147483648", "1.0", "0x10", "-"})
    EXPECT_FALSE(ParseInt32(bad)) << bad;
  EXPECT_EQ(ParseInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(ParseUInt32("4294967295"), 4294967295u);
  EXPECT_FALSE(ParseUInt32("-1"));
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble("-0.5"), -0.5);
  EXPECT_EQ(ParseDouble("1e3"), 1000.0);
  // A number too large for a double is refused instead of becoming infinity, and the words inf and
  // nan are refused as well.
  for (const char* bad : {"", "inf", "nan", "1,5", "1.5 ", "1e999", "0x1p3", "+1"})
    EXPECT_FALSE(ParseDouble(bad)) << bad;
}

TEST(TextNumbers, StrToIntDefLikeDelphi) {
  struct Case {
    const char* text;
    int32_t want;  // -999 = default
  };
  // Leading spaces are skipped, but a tab or a trailing space gives the default. $, 0x and x all
  // start hex digits, which may fill 32 bits: $FFFFFFFF wraps to -1, while $100000000 needs a 33rd
  // bit and gives the default.
  const Case cases[] = {
      {"12", 12},         {"  12", 12},        {"12 ", -999},      {"\t12", -999},
      {"+7", 7},          {"-7", -7},          {"$1F", 31},        {"0x1F", 31},
      {"0X1f", 31},       {"x1F", 31},         {"-$10", -16},      {"$FFFFFFFF", -1},
      {"$100000000", -999}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", -999}, {"", -999},        {"-", -999},        {"$", -999},
      {"0x", -999},       {"1.5", -999},       {"abc", -999},      {"12abc", -999},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, -999), c.want) << c.text;
  EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(TextNumbers, StrToFloatDefLikeDelphi) {
  struct Case {
    const char* text;
    double want;  // -999 = default
  };
  // Spaces are allowed on both sides here, unlike in StrToIntDef. A value too small for a double
  // becomes 0, but one too large gives the default.
  const Case cases[] = {
      {"1.5", 1.5},     {" 1.5 ", 1.5},  {"-1.5e3", -1500}, {"+2", 2},      {".5", 0.5},
      {"5.", 5},        {"1E-2", 0.01},  {"1e-400", 0},     {"1,5", -999},  {"", -999},
      {".", -999},      {"1e", -999},    {"1e400", -999},   {"abc", -999},  {"1.5x", -999},
      {"inf", -999},    {"- 1", -999},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloatDef(c.text, -999), c.want) << c.text;
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
}

// ---------------------------------------------------------------------------
// Random numbers

TEST(TextRandom, MsvcSequence) {
  // A fresh generator behaves as if seeded with 1. The first step gives 214013 + 2531011 =
  // 2745024, and 2745024 >> 16 is 41.
  MsvcRandom r;
  for (int want : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(r.next(), want);
  r.seed(1);
  EXPECT_EQ(r.next(), 41);
  MsvcRandom r0(0);
  EXPECT_EQ(r0.next(), 38);  // (2531011 >> 16) & 0x7FFF
  EXPECT_EQ(kRandMax, 32767);
}

TEST(TextRandom, PerThreadStateStartsAtSeedOne) {
  // Moves this thread's state away from seed 1, so the 41 drawn in the new thread shows that it
  // has a state of its own.
  SRand(12345);
  (void)Rand();
  int first = 0;
  std::thread([&] { first = Rand(); }).join();
  EXPECT_EQ(first, 41);
  SRand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
}

}  // namespace
