#include "platform/util/DebugOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/TempFolder.h"

using namespace kovren::util;
using kovren::testing::TempFolder;

// The debug log is UTF-8 throughout: the program's Windows-1252 texts are
// converted on the way, a line that already is UTF-8 is written unchanged.
TEST(DebugOutput, TheLogFileIsUtf8) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string path = (tmp.path() / "debug.log").string();
  SetDebugLogFile(path);
  OutputDebugString("COG 123.4\xB0 T");                    // Windows-1252 degree sign
  OutputDebugString("Pos. 59\xC2\xB0 05' N");              // already UTF-8
  OutputDebugString("\xE2\x82\xAC 5, mixed \x80 bytes");   // not UTF-8 as a whole
  OutputDebugString("cut \xE2\x82");                       // a sequence cut short
  SetDebugLogFile("");
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(),
            "COG 123.4\xC2\xB0 T\r\n"
            "Pos. 59\xC2\xB0 05' N\r\n"
            "\xC3\xA2\xE2\x80\x9A\xC2\xAC 5, mixed \xE2\x82\xAC bytes\r\n"
            "cut \xC3\xA2\xE2\x80\x9A\r\n");
}
