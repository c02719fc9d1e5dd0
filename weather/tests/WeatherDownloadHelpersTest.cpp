// The weather download's helpers: failure texts, the clean-up of product
// and subscription documents, the two sort orders, and the tag-per-line
// layout of its documents.
#include "weather/WeatherDownloadHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/com/ErrorInfo.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(HResultTextTest, ErrorObjectThenSystemTextThenFallback) {
  struct Case {
    HRESULT code;
    const char* text;
  };
  const Case cases[] = {
      {E_FAIL, "Unspecified error (HR=0x80004005)"},
      {5, "Access is denied (HR=0x000005)"},  // trailing full stop dropped
      {0, "The operation completed successfully (HR=00000000)"},
      {21, "The device is not ready (HR=0x000015)"},
      {170, "The requested resource is in use (HR=0x0000aa)"},
      {E_INVALIDARG, "The parameter is incorrect (HR=0x80070057)"},
      {static_cast<HRESULT>(0x80041234u), "Unidentified error (HR=0x80041234)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string out;
    EXPECT_EQ(&HResultText(c.code, out), &out);
    EXPECT_EQ(out, c.text);
  }
  // The thread's error object wins and is used once.
  com::SetErrorInfo(com::CreateErrorInfo("Identity refused by the data centre").get());
  EXPECT_EQ(HResultText(E_FAIL), "Identity refused by the data centre (HR=0x80004005)");
  EXPECT_EQ(HResultText(E_FAIL), "Unspecified error (HR=0x80004005)");
}

TEST(DeleteSubscriptionFilesTest, OnlyProductAndSubscriptionDocuments) {
  testing::TempFolder dir;
  for (const char* name : {"a.products.xml", "b.subscription.xml", "Subscription.xml", "c.xml",
                           "d.Products.xml", "e.products.xml.bak"})
    std::ofstream(dir / name) << "x";
  DeleteSubscriptionFiles(dir.str() + "/");
  for (const char* gone : {"a.products.xml", "b.subscription.xml"})
    EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
  for (const char* kept : {"Subscription.xml", "c.xml", "d.Products.xml", "e.products.xml.bak"})
    EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
  DeleteSubscriptionFiles(dir.str() + "/missing");  // no failure
}

TEST(WeatherSortOrderTest, StrictInBothDirections) {
  WeatherFileInfo a, b;
  a.SendTime = b.SendTime = 43000.5;
  EXPECT_FALSE(FileInfoNewerFirst(a, b));
  EXPECT_FALSE(FileInfoNewerFirst(b, a));
  a.SendTime = 43001;
  EXPECT_TRUE(FileInfoNewerFirst(a, b));
  WeatherDataFile x, y;
  x.FileDate = y.FileDate = 1;
  EXPECT_FALSE(DataFileOlderFirst(x, y));
  EXPECT_FALSE(DataFileOlderFirst(y, x));
  x.FileDate = 0.5;
  EXPECT_TRUE(DataFileOlderFirst(x, y));
}

TEST(WeatherDocumentLayoutTest, LineBreaksOnlyBetweenTags) {
  EXPECT_EQ(weatherdoc::TagsPerLine("<?xml v=\"1\"?><a x=\"p>q\" y='r>s'><b/></a>"),
            "<?xml v=\"1\"?>\r\n<a x=\"p>q\" y='r>s'>\r\n<b/>\r\n</a>\r\n");
  EXPECT_EQ(weatherdoc::TagsPerLine("<field ID=\"A\" caption=\">\"></field><field ID=\"B\"><item/></field>", true),
            "<field ID=\"A\" caption=\">\"/>\r\n<field ID=\"B\">\r\n<item/>\r\n</field>\r\n");
  EXPECT_EQ(weatherdoc::Escape("a\"b<c&d>e'\r\n"), "a&quot;b&lt;c&amp;d&gt;e&apos;&#13;&#10;");
  EXPECT_EQ(weatherdoc::Unescape("a&quot;b&lt;c&amp;d&gt;e&apos;&#13;&#x0A;&#233;&unknown;&"),
            "a\"b<c&d>e'\r\n\xE9&unknown;&");
}

}  // namespace
}  // namespace kovren
