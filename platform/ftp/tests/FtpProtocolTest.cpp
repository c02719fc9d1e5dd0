#include "platform/ftp/FtpProtocol.h"

#include <gtest/gtest.h>

#include <string>

using namespace kovren::ftp;

TEST(FtpProtocol, CommandLines) {
  struct Case {
    std::string line;
    bool ok;
    const char* verb;
    const char* arg;
  };
  const Case cases[] = {
      {"STOR TransferData.zip\r\n", true, "STOR", "TransferData.zip"},
      {"stor a b.zip\n", true, "STOR", "a b.zip"},  // names may hold blanks
      {"PASV", true, "PASV", ""},
      {"PWD\r\n", true, "PWD", ""},
      {"PASS \r\n", true, "PASS", ""},
      {"", false, "", ""},
      {"\r\n", false, "", ""},
      {"ST\r\n", false, "", ""},
      {"STORE x\r\n", false, "", ""},
      {"ST0R x\r\n", false, "", ""},
      {std::string("STOR a\0b\r\n", 10), false, "", ""},
      {"STOR a\rb\r\n", false, "", ""},
      {"STOR " + std::string(kMaxCommandLine, 'x'), false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto cmd = ParseFtpCommand(c.line);
    ASSERT_EQ(cmd.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(cmd->verb, c.verb);
    EXPECT_EQ(cmd->arg, c.arg);
  }
}

TEST(FtpProtocol, ClientFileNamesAreReducedToBaseNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"TransferData.zip", "TransferData.zip"},
      {"../x", "x"},
      {"..\\..\\Windows\\win.ini", "win.ini"},
      {"/etc/passwd", "passwd"},
      {"C:\\Temp\\TransferData.zip", "TransferData.zip"},
      {"C:x", "x"},
      {"sub/dir/route 1.rtz", "route 1.rtz"},
      {"..", ""},
      {".", ""},
      {"dir/", ""},
      {"a/..", ""},
      {"", ""},
      {"  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FtpBaseName(c.in), c.out);
  }
}

TEST(FtpProtocol, PassiveReplies) {
  auto a = ParsePasvReply("227 Entering Passive Mode (172,31,3,5,195,80).");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->host, "172.31.3.5");
  EXPECT_EQ(a->port, 195 * 256 + 80);
  auto b = ParsePasvReply("227 =127,0,0,1,4,1");  // no parentheses
  ASSERT_TRUE(b);
  EXPECT_EQ(b->port, 1025);
  for (const char* bad : {"227 Entering Passive Mode (172,31,3,5,195).", "227 (1,2,3,4,256,1)",
                          "227 (1,2,3,4,0,0)", "227 ()", "227", "227 (1,2,3,4,5,0006)", "227 (-1,2,3,4,5,6)"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePasvReply(bad));
  }
  EXPECT_EQ(FormatPasvReply("10.1.2.3", 50001), "227 Entering Passive Mode (10,1,2,3,195,81).");
  EXPECT_EQ(ParsePasvReply(FormatPasvReply("10.1.2.3", 50001))->port, 50001);
}

TEST(FtpProtocol, ReplyReaderJoinsMultiLineReplies) {
  FtpReplyReader r;
  EXPECT_EQ(r.Feed("220 ICS Brisca FTP Server ready.\r\n"), 220);
  EXPECT_EQ(r.Text(), "220 ICS Brisca FTP Server ready.");
  EXPECT_FALSE(r.Feed("230-Welcome\r\n"));
  EXPECT_FALSE(r.Feed(" text inside\r\n"));
  EXPECT_FALSE(r.Feed("231 another code does not end it\r\n"));
  EXPECT_EQ(r.Feed("230 Logged in\n"), 230);
  EXPECT_EQ(r.Text(), "230-Welcome\r\n text inside\r\n231 another code does not end it\r\n230 Logged in");
  EXPECT_FALSE(r.Failed());

  FtpReplyReader bad;
  EXPECT_FALSE(bad.Feed("hello\r\n"));  // a reply must begin with its code
  EXPECT_TRUE(bad.Failed());
  EXPECT_FALSE(bad.Feed("220 ok\r\n"));  // and stays failed

  FtpReplyReader endless;
  endless.Feed("220-start");
  for (int i = 0; i < kMaxReplyLines; ++i) endless.Feed("more");
  EXPECT_TRUE(endless.Failed());
}
