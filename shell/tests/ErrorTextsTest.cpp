// Socket and system error texts for the operator's message boxes.
#include <gtest/gtest.h>

#include <string>

#include "shell/ErrorTexts.h"
#include "shell/TextFormats.h"

namespace kovren {
namespace {

// The prefix "#<code> ", the exact texts (trailing spaces and the typo
// kept), "Error #: <code>" without a text, and the result left in the
// shared text buffer.
TEST(WinsockErrorText, PrefixExactTextsAndUnknownCodes) {
  struct Case {
    int code;
    const char* want;
  } cases[] = {
      {10061, "#10061 Connection refused."},
      {10059, "Error #: 10059"},
      {10051, "#10051 Network is unreachable. "},
      {10060, "#10060 Connection timed out. "},
      {10094, "#10094 Graceful shutdown in progress. "},
      {10013, "#10013 Permissin denied"},
      {11004, "#11004 Valid name, no data record of requested type."},
      {0, "Error #: 0"},
      {-1, "Error #: -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string& text = WinsockErrorText(c.code);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(&text, &SharedTextBuffer);
  }
}

// The system's text without its LF (the CR stays); "Unknown" for a code
// the system has no text for.
TEST(SystemErrorText, LineFeedsRemovedAndUnknownCodes) {
  std::string text = "previous";
  SystemErrorText(2, text);
  EXPECT_EQ(text, "The system cannot find the file specified.\r");
  SystemErrorText(5, text);
  EXPECT_EQ(text, "Access is denied.\r");
  for (uint32_t code : {1u, 99999u, 0xFFFFFFFFu}) {
    SystemErrorText(code, text);
    EXPECT_EQ(text, "Unknown") << code;
  }
}

}  // namespace
}  // namespace kovren
