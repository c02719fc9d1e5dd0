// The transport configuration: both reading walks (guards, "true"-only
// flags, first-nested-group rules), the patch writers byte for byte at the
// kernel versions that pick the layouts, escaping, and the saved file.
#include "weather/WeatherDLConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "platform/util/FileIo.h"
#include "testsupport/TempFolder.h"
#include "xmlbinding/TextFiles.h"
#include "weather/tests/KernelVersionScope.h"

namespace kovren {
namespace {

std::string Field(const std::string& id, const std::string& value, bool withValue = true) {
  return "<field ID=\"" + id + "\" caption=\"c\"" + (withValue ? " value=\"" + value + "\"" : "") +
         "></field>";
}
// A group needs at least one field: one without gets an unknown one.
std::string Group(const std::string& id, std::string content) {
  if (content.rfind("<field", 0) != 0) content = "<field ID=\"Unknown\" caption=\"c\"></field>" + content;
  return "<group ID=\"" + id + "\" caption=\"g\" filter=\"f\">" + content + "</group>";
}
// The root needs at least one field and one group; a document without
// them gets an unknown one of each.
std::string Doc(std::string rootFields, std::string groups) {
  if (rootFields.empty()) rootFields = Field("Unknown", "1");
  if (groups.empty()) groups = Group("Unknown", Field("Unknown", "1"));
  return "<?xml version=\"1.0\"?><Saved_Configuration>" + rootFields + groups + "</Saved_Configuration>";
}

// A second-form document with every key.
std::string SecondForm() {
  return Doc(Field("ProtocolType", "5"),
             Group("HTTPGroup", Field("HttpHost", "https://127.0.0.1:8443/datacenterx/DataCenter.asmx") +
                                    Field("HttpTimeout", "45") + Field("HttpAutoSendReceive", "false") +
                                    Field("EnableBreakRecovery", "true") +
                                    Field("HttpCheckReplyInterval", "7") + Field("HTTPProxyType", "3") +
                                    Group("HTTPProxy", Field("HTTPProxyServer", "proxy") +
                                                           Field("HTTPProxyPort", "0") +
                                                           Field("HTTPProxyAuthType", "1") +
                                                           Group("HTTPProxyCredentials",
                                                                 Field("HTTPProxyUser", "u") +
                                                                     Field("HTTPProxyPassword", "p&amp;w")))) +
                 Group("SMTPPOP3Group",
                       Field("SmtpMailAddress", "dc@example.invalid") + Field("SmtpTimeout", "12") +
                           Group("POP3", Field("POP3ServerName", "pop") + Field("POP3ServerPort", "995")) +
                           Group("Other", Field("SMTPServerName", "ignored")) +
                           Group("SMTP", Field("SMTPServerName", "smtp") + Field("SMTPServerPort", "-1"))) +
                 Group("MAPIGroup", Field("MapiAttachmentSize", "300")) +
                 Group("FOLDERGroup", Field("SendPath", "/s") + Field("FolderAttachmentSize", "9")) +
                 Group("FILEGroup", Field("Other", "1") + Field("FileAttachmentSize", "77")));
}

TEST(WeatherDLConfigTest, SecondFormReadsItsPlacesWithGuards) {
  KernelVersion v(405);
  WeatherDLConfig c;
  ASSERT_TRUE(c.LoadFromText(SecondForm()));
  EXPECT_TRUE(c.Loaded);
  ASSERT_TRUE(c.Document);
  EXPECT_EQ(c.ProtocolType, 5);
  EXPECT_EQ(c.HttpHost, "https://127.0.0.1:8443/datacenterx/DataCenter.asmx");
  EXPECT_EQ(c.Timeout, 45);
  EXPECT_FALSE(c.HttpAutoSendReceive);
  EXPECT_EQ(c.HttpCheckReplyInterval, 7);
  EXPECT_EQ(c.HTTPProxyType, 3);
  EXPECT_EQ(c.HTTPProxyServer, "proxy");
  EXPECT_EQ(c.HTTPProxyPort, 0);
  EXPECT_EQ(c.HTTPProxyAuthType, 1);
  EXPECT_EQ(c.HTTPProxyUser, "u");
  EXPECT_EQ(c.HTTPProxyPassword, "p&w");  // references decoded
  EXPECT_EQ(c.SmtpMailAddress, "dc@example.invalid");
  EXPECT_EQ(c.SmtpTimeout, 12);
  EXPECT_EQ(c.POP3ServerName, "pop");
  EXPECT_EQ(c.POP3ServerPort, 995);
  EXPECT_EQ(c.SMTPServerName, "smtp");  // "Other" is no SMTP group
  EXPECT_EQ(c.SMTPServerPort, 25);      // -1 refused
  EXPECT_EQ(c.MapiAttachmentSize, 300);
  EXPECT_EQ(c.SendPath, "/s");
  EXPECT_EQ(c.FolderAttachmentSize, 9);
  EXPECT_EQ(c.FileAttachmentSize, 1000);  // not the first field of FILEGroup
  // Never set by the second form.
  EXPECT_EQ(c.Host, 1);
  EXPECT_EQ(c.AttachmentSize, 1000);
}

TEST(WeatherDLConfigTest, ValueRulesOfBothForms) {
  struct Case {
    int version;
    std::string doc;
    std::function<bool(const WeatherDLConfig&)> check;
    const char* what;
  };
  const std::string http = "HTTPGroup";
  const Case cases[] = {
      {402, Doc(Field("ProtocolType", "0"), ""), [](auto& c) { return c.ProtocolType == 1; }, "0 refused"},
      {402, Doc(Field("ProtocolType", "-3"), ""), [](auto& c) { return c.ProtocolType == 1; }, "-3 refused"},
      {402, Doc(Field("ProtocolType", "x"), ""), [](auto& c) { return c.ProtocolType == 1; }, "text refused"},
      {402, Doc(Field("ProtocolType", "5"), ""), [](auto& c) { return c.ProtocolType == 5; }, "5 taken"},
      {404, Doc(Field("Host", "4"), ""), [](auto& c) { return c.Host == 4; }, "Host 4"},
      {404, Doc(Field("Timeout", "0") + Field("AttachmentSize", "-1"), ""),
       [](auto& c) { return c.Timeout == 0 && c.AttachmentSize == 1000; }, "Timeout 0, size -1"},
      {404, Doc("", Group(http, Field("HttpAutoSendReceive", "True"))),
       [](auto& c) { return !c.HttpAutoSendReceive; }, "True is false"},
      {404, Doc("", Group(http, Field("HttpAutoSendReceive", "1"))),
       [](auto& c) { return !c.HttpAutoSendReceive; }, "1 is false"},
      {404, Doc("", Group(http, Field("HttpAutoSendReceive", "", false))),
       [](auto& c) { return c.HttpAutoSendReceive; }, "no value attribute"},
      {404, Doc("", Group(http, Field("HTTPProxyType", "2"))), [](auto& c) { return c.HTTPProxyType == 2; }, "type 2"},
      {404, Doc("", Group(http, Field("Timeout", "9"))), [](auto& c) { return c.Timeout == 30; }, "Timeout only at root"},
      {404, Doc("", Group(http, Group("Other", Field("x", "1")) + Group("HTTPProxy", Field("HTTPProxyServer", "p")))),
       [](auto& c) { return c.HTTPProxyServer.empty() && c.HTTPProxyPort == 3128; }, "proxy second"},
      {404, Doc("", Group("MAIL", Group("POP3", Field("POP3UserName", "a")) + Group("X", Field("POP3UserName", "x")) +
                                     Group("SMTP", Field("SMTPUserName", "b")))),
       [](auto& c) { return c.POP3UserName == "a" && c.SMTPUserName == "b"; }, "mail nested any order"},
      {404, Doc("", Group("SMTP", Field("SMTPUserName", "b"))), [](auto& c) { return c.SMTPUserName.empty(); },
       "SMTP at root"},
      {404, Doc("", Group("File", Field("Other", "1") + Field("FileRmAftDwnld", "false"))),
       [](auto& c) { return c.FileRmAftDwnld; }, "File second field"},
      {404, Doc("", Group("File", Field("FileRmAftDwnld", "false"))), [](auto& c) { return !c.FileRmAftDwnld; },
       "File first field"},
      {404, Doc("", Group("Folder", Field("SendPath", "", true))), [](auto& c) { return c.SendPath.empty(); },
       "empty value"},
      {404, Doc("", Group("MAIL", Field("POP3CheckReplyInterval", "3")) + Group("MAIL", Field("POP3CheckReplyInterval", "4"))),
       [](auto& c) { return c.POP3CheckReplyInterval == 4; }, "later wins"},
      {404, Doc("", Group("httpgroup", Field("HTTPProxyType", "1"))), [](auto& c) { return c.HTTPProxyType == 0; },
       "case matters"},
      {405, Doc(Field("Host", "3"), Group("MAIL", Field("SmtpAutoSendReceive", "false"))),
       [](auto& c) { return c.Host == 1 && c.SmtpAutoSendReceive; }, "first form read by second"},
      {405, Doc("", Group(http, Field("HttpTimeout", "-5"))), [](auto& c) { return c.Timeout == 30; }, "timeout -5"},
      {405, Doc("", Group(http, Field("HttpTimeout", "12ab"))), [](auto& c) { return c.Timeout == 30; }, "12ab"},
      {405, Doc("", Group(http, Group("HTTPProxy", Field("HTTPProxyAuthType", "0")))),
       [](auto& c) { return c.HTTPProxyAuthType == 2; }, "auth 0"},
      {500, Doc("", Group("MAPIGroup", Field("MapiCheckReplyInterval", "1")) +
                        Group("MAPIGroup", Field("MapiAttachmentSize", "2"))),
       [](auto& c) { return c.MapiCheckReplyInterval == 1 && c.MapiAttachmentSize == 2; }, "two MAPI groups"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    KernelVersion v(k.version);
    WeatherDLConfig c;
    ASSERT_TRUE(c.LoadFromText(k.doc));
    EXPECT_TRUE(k.check(c));
  }
}

TEST(WeatherDLConfigTest, RefusedTextsAndFiles) {
  KernelVersion v(405);
  testing::TempFolder dir;
  WeatherDLConfig c;
  EXPECT_FALSE(c.LoadFromText(""));
  ASSERT_TRUE(c.LoadFromText(SecondForm()));
  // A group without its filter: not a configuration; defaults, no document.
  EXPECT_FALSE(c.LoadFromText("<Saved_Configuration>" + Field("ProtocolType", "5") +
                              "<group ID=\"HTTPGroup\" caption=\"g\">" + Field("HttpHost", "x") +
                              "</group></Saved_Configuration>"));
  EXPECT_FALSE(c.Loaded);
  EXPECT_FALSE(c.Document);
  EXPECT_EQ(c.ProtocolType, 1);

  ASSERT_TRUE(c.LoadFromText(SecondForm()));
  EXPECT_FALSE(c.LoadFromFile((dir / "missing.xml").string()));
  EXPECT_TRUE(c.Loaded);
  EXPECT_EQ(c.ProtocolType, 5);
  std::ofstream(dir / "empty.xml").close();
  EXPECT_FALSE(c.LoadFromFile((dir / "empty.xml").string()));
  EXPECT_FALSE(c.Loaded);
  EXPECT_EQ(c.ProtocolType, 5);
}

// A document with a field that has items and the optional attributes.
std::string PatchSource(bool firstForm) {
  const std::string proxy =
      Group("HTTPProxy", Field("HTTPProxyServer", "old") +
                             Group("HTTPProxyCredentials", Field("HTTPProxyUser", "old") +
                                                               "<field ID=\"HTTPProxyPassword\" caption=\"P\" type=\"pw\" mask=\"*\"></field>"));
  if (firstForm)
    return Doc(Field("ProtocolType", "1") + Field("Host", "1"),
               Group("HTTPGroup", Field("HTTPProxyType", "0") + proxy) +
                   Group("SMTPPOP3Group", Field("SmtpTimeout", "1")) +
                   Group("File", Field("FileRmAftDwnld", "true")));
  return Doc(Field("ProtocolType", "1") + Field("Host", "9"),
             Group("HTTPGroup", "<field ID=\"HTTPProxyType\" caption=\"T\"><item ID=\"0\" caption=\"Auto\" value=\"0\"/></field>" + proxy) +
                 Group("MAIL", Field("SmtpAutoSendReceive", "keep")) +
                 Group("FILEGroup", Field("Other", "x") + Field("FileAttachmentSize", "5")));
}

TEST(WeatherDLConfigTest, WritersPatchByteForByte) {
  {
    KernelVersion v(404);
    WeatherDLConfig c;
    ASSERT_TRUE(c.LoadFromText(PatchSource(true)));
    c.ProtocolType = 5;
    c.Host = 2;
    c.HTTPProxyType = 3;
    c.HTTPProxyServer = "a\"b<c>";
    c.HTTPProxyPassword = "s&cret";
    c.FileRmAftDwnld = false;
    std::string text;
    ASSERT_TRUE(c.BuildXml(text));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\r\n\n"
              "<Saved_Configuration>\r\n"
              "<field ID=\"ProtocolType\" caption=\"c\" value=\"5\"/>\r\n"
              "<field ID=\"Host\" caption=\"c\" value=\"2\"/>\r\n"
              "<group ID=\"HTTPGroup\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyType\" caption=\"c\" value=\"3\"/>\r\n"
              "<group ID=\"HTTPProxy\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyServer\" caption=\"c\" value=\"a&quot;b&lt;c&gt;\"/>\r\n"
              "<group ID=\"HTTPProxyCredentials\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyUser\" caption=\"c\" value=\"old\"/>\r\n"  // as read
              "<field ID=\"HTTPProxyPassword\" caption=\"P\" type=\"pw\" mask=\"*\" value=\"s&amp;cret\"/>\r\n"
              "</group>\r\n</group>\r\n</group>\r\n"
              "<group ID=\"SMTPPOP3Group\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"SmtpTimeout\" caption=\"c\" value=\"1\"/>\r\n"  // other layout: unchanged
              "</group>\r\n"
              "<group ID=\"File\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"FileRmAftDwnld\" caption=\"c\" value=\"false\"/>\r\n"
              "</group>\r\n</Saved_Configuration>\r\n");
    std::string again;
    ASSERT_TRUE(c.BuildXml(again));
    EXPECT_EQ(again, text);
    // What was written reads back to the same values.
    WeatherDLConfig back;
    ASSERT_TRUE(back.LoadFromText(text));
    EXPECT_EQ(back.HTTPProxyServer, "a\"b<c>");
    EXPECT_EQ(back.HTTPProxyPassword, "s&cret");
    EXPECT_EQ(back.Host, 2);
  }
  {
    KernelVersion v(500);
    WeatherDLConfig c;
    ASSERT_TRUE(c.LoadFromText(PatchSource(false)));
    c.ProtocolType = 1;
    c.HTTPProxyType = 1;
    c.HTTPProxyPort = -8;
    c.FileAttachmentSize = 12;
    std::string text;
    ASSERT_TRUE(c.BuildXml(text));
    EXPECT_EQ(text,
              "<Saved_Configuration>\r\n"
              "<field ID=\"ProtocolType\" caption=\"c\" value=\"1\"/>\r\n"
              "<field ID=\"Host\" caption=\"c\" value=\"9\"/>\r\n"  // not a key of this layout
              "<group ID=\"HTTPGroup\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyType\" caption=\"T\" value=\"1\">\r\n"
              "<item ID=\"0\" caption=\"Auto\" value=\"0\"/>\r\n"
              "</field>\r\n"
              "<group ID=\"HTTPProxy\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyServer\" caption=\"c\" value=\"old\"/>\r\n"
              "<group ID=\"HTTPProxyCredentials\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"HTTPProxyUser\" caption=\"c\" value=\"old\"/>\r\n"
              "<field ID=\"HTTPProxyPassword\" caption=\"P\" type=\"pw\" mask=\"*\" value=\"\"/>\r\n"
              "</group>\r\n</group>\r\n</group>\r\n"
              "<group ID=\"MAIL\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"SmtpAutoSendReceive\" caption=\"c\" value=\"keep\"/>\r\n"
              "</group>\r\n"
              "<group ID=\"FILEGroup\" caption=\"g\" filter=\"f\">\r\n"
              "<field ID=\"Other\" caption=\"c\" value=\"x\"/>\r\n"
              "<field ID=\"FileAttachmentSize\" caption=\"c\" value=\"5\"/>\r\n"  // not first
              "</group>\r\n</Saved_Configuration>\r\n");
  }
  WeatherDLConfig none;
  std::string out = "untouched";
  EXPECT_FALSE(none.BuildXml(out));
  EXPECT_EQ(out, "untouched");
}

TEST(WeatherDLConfigTest, SaveKeepsTheFileOwnerOnlyAndReadsItWhenNeeded) {
  KernelVersion v(450);
  testing::TempFolder dir;
  const std::string path = (dir / "configuration.xml").string();
  WeatherDLConfig c;
  EXPECT_FALSE(c.SaveXml(path));  // no document, no file
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_TRUE(SaveTextFileUtf16(path, SecondForm()));
  ::chmod(path.c_str(), 0644);
  c.HTTPProxyPassword = "top<secret>";
  ASSERT_TRUE(c.SaveXml(path));  // reads the file, patches, writes back
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  WeatherDLConfig back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.HTTPProxyPassword, "top<secret>");
  EXPECT_EQ(back.HttpHost, c.HttpHost);  // the record's values went in
  std::string raw;
  ASSERT_TRUE(util::ReadFileString(path, raw));
  EXPECT_EQ(raw.substr(0, 2), "\xFF\xFE");
}

}  // namespace
}  // namespace kovren
