// What the data-centre control takes from the web service before it
// touches the disk: the list of delivered files and the transfer's ticket
// (a folder name in the control's data folder).
#include <gtest/gtest.h>

#include "platform/zeza/DataCentreHttp_p.h"

namespace kovren::zeza {
namespace {

TEST(DataCentreHttp, DeliveryListsAreReadOrRefusedWithTheLine) {
  struct Case {
    const char* text;
    bool ok;
    const char* error;  // or the names read, '|' between them
  };
  const Case cases[] = {
      {"4950 2026-12-18T00-00-00_GFS.prognosis.grb\r\n12 Subscription.xml\n", true,
       "2026-12-18T00-00-00_GFS.prognosis.grb|Subscription.xml"},
      {"", true, ""},
      {"\n\n0 empty.grb", true, "empty.grb"},
      {"12 a b.grb\n", true, "a b.grb"},
      {"12\n", false, "line 1: SIZE NAME expected"},
      {"x12 a\n", false, "line 1: the size is not a whole number"},
      {"-1 a\n", false, "line 1: the size is not a whole number"},
      {"12a a\n", false, "line 1: the size is not a whole number"},
      {"99999999999999999999999 a\n", false, "line 1: the size is not a whole number"},
      {"1 ok\n2 ../evil\n", false, "line 2: the name is not a plain file name"},
      {"1 a/b\n", false, "line 1: the name is not a plain file name"},
      {"1 a\\b\n", false, "line 1: the name is not a plain file name"},
      {"1 ..\n", false, "line 1: the name is not a plain file name"},
      {"1 \n", false, "line 1: the name is not a plain file name"},
      {"1 a\tb\n", false, "line 1: the name is not a plain file name"},
      {"1 a\n2 a\n", false, "line 2: the name is repeated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::pair<std::string, uint64_t>> files{{"kept", 1}};
    std::string error;
    ASSERT_EQ(ParseDeliveryList(c.text, files, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(files.size(), 1u);  // untouched
      continue;
    }
    std::string names;
    for (const auto& f : files) names += (names.empty() ? "" : "|") + f.first;
    EXPECT_EQ(names, c.error);
  }
  std::vector<std::pair<std::string, uint64_t>> files;
  std::string error;
  ASSERT_TRUE(ParseDeliveryList("4950 a.grb\n", files, error));
  EXPECT_EQ(files[0].second, 4950u);
  std::string many;
  for (int i = 0; i <= 1000; ++i) many += "1 f" + std::to_string(i) + "\n";
  EXPECT_FALSE(ParseDeliveryList(many, files, error));
  EXPECT_EQ(error, "line 1001: more than 1000 files");
}

TEST(DataCentreHttp, TicketsNameNothingButAFolder) {
  for (const char* ok : {"T1", "a-b_C9", "0123456789012345678901234567890123456789012345678901234567890123"})
    EXPECT_TRUE(IsPlainTicket(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "transfer.txt", "a b", "{GUID}",
                          "01234567890123456789012345678901234567890123456789012345678901234"})
    EXPECT_FALSE(IsPlainTicket(bad)) << bad;
}

}  // namespace
}  // namespace kovren::zeza
