// Writing RTZ files and packages: the exact declaration, Tidy's layout with
// the empty-element fixes, well-formed UTF-8 that xmllint accepts, the
// escaping of values, and the temporary file that protects an older file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zip/ZipArchive.h"
#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager.h"
#include "routes/tests/RtzTestUtil.h"

namespace fs = std::filesystem;
using rtztest::ReadAll;
using rtztest::WriteAll;

namespace {

bool XmllintAccepts(const std::string& path) {
  const std::string cmd = "xmllint --noout '" + path + "' 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// A route whose texts need every kind of care: markup characters, a line
// break, Latin-1 letters, a letter outside Latin-1 (the euro sign of
// Windows-1252).
R_typ SampleRoute() {
  R_typ r;
  r.number = 12;
  std::snprintf(r.name, sizeof r.name, "%s", "Inner \"lead\" <\xC6\xD8\xC5> & \x80");
  r.stdSpeed = 120;
  r.stdLane = 10;
  r.stdTurn = 30;
  r.from = "Bod\xF8";
  r.to = "Troms\xF8";
  r.count = 3;
  r.wp[0].pos = {deg2nrm(14.3756), deg2nrm(67.2804)};
  r.wp[0].notes = "First line\r\nSecond line \xE9\xE8";
  r.wp[0].delay = 90;
  r.wp[0].speed = 80;
  r.wp[1].pos = {deg2nrm(14.0), deg2nrm(68.0)};
  r.wp[2].pos = {deg2nrm(18.955), deg2nrm(69.6489)};
  return r;
}

class RTZManagerWriteTest : public rtztest::ProgramFolderTest {
 protected:
  RTZManager m_;
};

TEST_F(RTZManagerWriteTest, WritesWellFormedUtf8WithTheProgramsLayout) {
  const R_typ r = SampleRoute();
  ASSERT_TRUE(m_.RTYPtoRTZ(&r)) << m_.ErrorText;
  const std::string file = Path("out.rtz");
  ASSERT_TRUE(m_.SaveRTZ(file)) << m_.ErrorText;
  EXPECT_TRUE(m_.ErrorText.empty());
  const std::string bytes = ReadAll(file);

  EXPECT_EQ(bytes.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  EXPECT_NE(bytes.find("<route xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1.0\" "
                       "xmlns=\"http://www.cirm.org/RTZ/1/0\">\r\n"),
            std::string::npos)
      << bytes;
  // Route information written as an empty-element tag, the schedule item
  // without content too.
  EXPECT_NE(bytes.find("<routeInfo routeName=\"12 Inner &quot;lead&quot; &lt;\xC3\x86\xC3\x98\xC3\x85&gt; &amp; "
                       "\xE2\x82\xAC\" />"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<sheduleElement waypointId=\"1\" stay=\"00:01:30\" />"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("legInfo=\"Route from: Bod\xC3\xB8&#13;&#10;Route to: Troms\xC3\xB8&#13;&#10;First line"
                       "&#13;&#10;Second line \xC3\xA9\xC3\xA8\""),
            std::string::npos)
      << bytes;
  // Only XML's own entities; every line ends in CR LF; valid UTF-8.
  for (const char* html : {"&AElig;", "&Oslash;", "&aring;", "&nbsp;"}) EXPECT_EQ(bytes.find(html), std::string::npos);
  for (size_t p = bytes.find('\n'); p != std::string::npos; p = bytes.find('\n', p + 1)) ASSERT_EQ(bytes[p - 1], '\r');
  EXPECT_EQ(kovren::util::Utf16ToUtf8(kovren::util::Utf8ToUtf16(bytes)), bytes);
  EXPECT_TRUE(XmllintAccepts(file));
  EXPECT_FALSE(fs::exists(file + ".diag"));

  // Reading it back gives the same texts.
  RtzDocument back;
  ASSERT_TRUE(m_.LoadRTZ(file, &back)) << m_.ErrorText;
  R_typ again;
  ASSERT_TRUE(m_.RTZtoRTYP(&again, &back)) << m_.ErrorText;
  EXPECT_STREQ(again.name, "Inner \"lead\" <\xC6\xD8\xC5> & \x80");
  EXPECT_EQ(again.from, r.from);
  EXPECT_EQ(again.to, r.to);
  EXPECT_EQ(again.wp[0].notes, r.wp[0].notes);
}

TEST_F(RTZManagerWriteTest, ReplacesAnyDeclarationAndComments) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- old -->\n<route version=\"1.0\" "
      "xmlns=\"urn:other\"><routeInfo routeName=\"x\"/><waypoints>"
      "<waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint>"
      "<waypoint id=\"2\"><position lat=\"3\" lon=\"4\"/><leg/></waypoint></waypoints>"
      "<schedules><schedule id=\"1\"><calculated/></schedule></schedules></route>";
  WriteAll(Path("in.rtz"), text);
  ASSERT_TRUE(m_.LoadRTZ(Path("in.rtz"))) << m_.ErrorText;
  ASSERT_TRUE(m_.SaveRTZ(Path("out.rtz"))) << m_.ErrorText;
  const std::string bytes = ReadAll(Path("out.rtz"));
  EXPECT_EQ(bytes.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<route "), 0u) << bytes;
  EXPECT_EQ(bytes.find("old"), std::string::npos);
  EXPECT_EQ(bytes.find("urn:other"), std::string::npos);
  EXPECT_NE(bytes.find("<calculated />"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<leg />"), std::string::npos) << bytes;
  EXPECT_TRUE(XmllintAccepts(Path("out.rtz")));
}

// Values taken from files of older writers: HTML letter entities and a raw
// "&" are not XML; the letters come out as letters, and Tidy's repair of
// the "&" is recorded in the diagnostics file beside the target.
TEST_F(RTZManagerWriteTest, ValuesOfOlderWritersAreRepairedAndDiagnosed) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><route version=\"1.0\"><routeInfo routeName=\"Fj&oslash;rd &AElig; "
      "A & B\"/><waypoints><waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint>"
      "<waypoint id=\"2\"><position lat=\"3\" lon=\"4\"/></waypoint></waypoints></route>";
  WriteAll(Path("old.rtz"), text);
  ASSERT_TRUE(m_.LoadRTZ(Path("old.rtz"))) << m_.ErrorText;
  WriteAll(Path("out.rtz.diag"), "stale");
  ASSERT_TRUE(m_.SaveRTZ(Path("out.rtz"))) << m_.ErrorText;
  const std::string bytes = ReadAll(Path("out.rtz"));
  EXPECT_NE(bytes.find("routeName=\"Fj\xC3\xB8rd \xC3\x86 A &amp; B\""), std::string::npos) << bytes;
  EXPECT_TRUE(XmllintAccepts(Path("out.rtz")));
  const std::string diag = ReadAll(Path("out.rtz.diag"));
  EXPECT_EQ(diag.substr(0, 18), "\r\nDiagnostics:\r\n\r\n");
  EXPECT_NE(diag.find("Warning"), std::string::npos);
}

// A value that stood between apostrophes may hold a double quote and a "<";
// the saved file stays well-formed and reads back to the same text.
TEST_F(RTZManagerWriteTest, ApostropheQuotedValuesStayWellFormed) {
  WriteAll(Path("q.rtz"),
           "<?xml version=\"1.0\"?><route version='1.0'><routeInfo routeName='say \"hi\" <x>' vesselName='a&apos;b'/>"
           "<waypoints><waypoint id='1' name='\"A\"'><position lat='1' lon='2'/></waypoint>"
           "<waypoint id='2'><position lat='3' lon='4'/></waypoint></waypoints></route>");
  ASSERT_TRUE(m_.LoadRTZ(Path("q.rtz"))) << m_.ErrorText;
  ASSERT_TRUE(m_.SaveRTZ(Path("out.rtz"))) << m_.ErrorText;
  EXPECT_TRUE(XmllintAccepts(Path("out.rtz"))) << ReadAll(Path("out.rtz"));
  RtzDocument back;
  ASSERT_TRUE(m_.LoadRTZ(Path("out.rtz"), &back)) << m_.ErrorText;
  EXPECT_EQ(RTZManager::UnescapeText(*back->routeInfo->routeName), "say \"hi\" <x>");
  R_typ r;
  ASSERT_TRUE(m_.RTZtoRTYP(&r, &back));
  EXPECT_EQ(r.wp[0].notes, "\"A\"");
}

TEST_F(RTZManagerWriteTest, PackagesHoldRouteRtz) {
  const R_typ r = SampleRoute();
  ASSERT_TRUE(m_.RTYPtoRTZ(&r));
  ASSERT_TRUE(m_.SaveRTZ(Path("out.RTZP"))) << m_.ErrorText;
  EXPECT_FALSE(fs::exists(RTZManager::ScratchFolder()));
  std::vector<kovren::zip::ZipMember> members;
  ASSERT_TRUE(kovren::zip::ListZip(Path("out.RTZP"), members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "route.rtz");
  RtzDocument back;
  ASSERT_TRUE(m_.LoadRTZ(Path("out.RTZP"), &back)) << m_.ErrorText;
  EXPECT_EQ(m_.GetRouteName(&back), m_.GetRouteName());
}

// A save that fails leaves the older file as it was.
TEST_F(RTZManagerWriteTest, FailedSaveKeepsTheOldFile) {
  const R_typ r = SampleRoute();
  ASSERT_TRUE(m_.RTYPtoRTZ(&r));
  WriteAll(Path("out.rtz"), "older route");
  kovren::util::SetFileWriteFaultHook([](kovren::util::FileWriteStage s) {
    return s == kovren::util::FileWriteStage::Rename ? EIO : 0;
  });
  const bool saved = m_.SaveRTZ(Path("out.rtz"));
  kovren::util::SetFileWriteFaultHook(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(m_.ErrorText, "RTZManager::SaveRTZ: Failed to save filename '" + Path("out.rtz") + "'");
  EXPECT_EQ(ReadAll(Path("out.rtz")), "older route");
  RtzDocument none;
  EXPECT_FALSE(m_.SaveRTZ(Path("x.rtz"), &none));
  EXPECT_EQ(m_.ErrorText, "RTZManager::SaveRTZ: No RTZ data loaded");
}

TEST(RTZManagerEscapeTest, EscapeAndUnescape) {
  EXPECT_EQ(RTZManager::EscapeText("A&B <y>"), "A&amp;B &lt;y&gt;");
  EXPECT_EQ(RTZManager::EscapeText("\"q\" it's\r\nnext\nlone"), "&quot;q&quot; it's&#13;&#10;next\nlone");
  // Letters stay letters: the file is UTF-8 as a whole.
  EXPECT_EQ(RTZManager::EscapeText("\xC6\xD8\xC5\xE6\xF8\xE5\xE9"), "\xC6\xD8\xC5\xE6\xF8\xE5\xE9");
  for (const char* t : {"A&B <y>", "\"q\"\r\n&amp;", "\xC6 \xE5", ""})
    EXPECT_EQ(RTZManager::UnescapeText(RTZManager::EscapeText(t)), t);
  // What older writers put into files.
  EXPECT_EQ(RTZManager::UnescapeText("&aring;\xC3\xA5&AElig;&amp;lt;&#13;&#10;"), "\xE5\xE5\xC6<\r\n");
}

}  // namespace
