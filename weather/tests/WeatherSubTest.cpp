// Reading the granted subscription: filters, defaults, order and the
// kernel versions that take the extents.
#include "weather/WeatherSub.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chartview/KernelAccess.h"
#include "testsupport/TempFolder.h"
#include "xmlbinding/TextFiles.h"
#include "weather/tests/KernelVersionScope.h"

namespace kovren {
namespace {

std::string Product(int id, const std::string& name, const std::string& valid = "43000.5",
                    const std::string& coverage = "<Coverage Area='2' Name='c' width='3' height='4'/>",
                    const std::string& objects = "<Object Description='W' HeaderWeight='1' Name='WIND' Weight='2' id='1'/>") {
  return "<Product Description='d &amp; e' Name='" + name + "' Scheduled='1' Valid='" + valid + "' id='" +
         std::to_string(id) + "' history_days='5'>" + coverage + objects +
         "<TimeStep Value='6'/><TimeStep Value='3'/><TimeStep Value='6'/><Period Value='5'/></Product>";
}
std::string Document(const std::string& products) {
  return "<?xml version='1.0'?><Saved_Weather_Download_Subscription><Weather_Subscription>" + products +
         "</Weather_Subscription></Saved_Weather_Download_Subscription>";
}

TEST(WeatherSubTest, ReadsProductsInOfferedOrder) {
  testing::TempFolder dir;
  const std::string path = (dir / "Subscription.xml").string();
  KernelVersion v(405);
  ASSERT_TRUE(SaveTextFileUtf16(
      path, Document(Product(3, "C") + Product(10, "J") + Product(1, "A") + Product(20, "T") +
                     Product(7, "bad", "1e7") +
                     Product(20, "T2", "43000",
                             "<Coverage Area='1' Name='n' North='0' South='-40'/>",
                             "<Object Description='x' HeaderWeight='0' Name='A' Weight='0' id='16'/>"
                             "<Object Description='x' HeaderWeight='0' Name='B' Weight='0' id='2'/>"
                             "<Object Description='y' HeaderWeight='0' Name='C' Weight='0' id='2'/>"))));
  WeatherSub sub;
  ASSERT_TRUE(sub.LoadXmlFile(path));
  EXPECT_TRUE(sub.Loaded);
  EXPECT_EQ(sub.ProductOrder, (std::vector<int32_t>{1, 10, 3, 20}));  // 7: no date of years 100..9999
  const WeatherSub_Product& a = *sub.Product(1);
  EXPECT_EQ(a.Description, "d & e");
  EXPECT_DOUBLE_EQ(a.Valid, 43000.5);
  EXPECT_EQ(a.North, 80);
  EXPECT_EQ(a.South, -80);
  EXPECT_EQ(a.West, -180);
  EXPECT_EQ(a.East, 180);
  EXPECT_EQ(a.Width, 3);
  EXPECT_EQ(a.HistoryDays, 5);
  EXPECT_EQ(a.TimeSteps, (std::vector<int32_t>{6, 3, 6}));
  EXPECT_EQ(a.Objects.at(1).Name, "WIND");
  // The later product of an id replaces the earlier one whole.
  const WeatherSub_Product& t = *sub.Product(20);
  EXPECT_EQ(t.Name, "T2");
  EXPECT_EQ(t.North, 0);
  EXPECT_EQ(t.South, -40);
  EXPECT_EQ(t.Objects.size(), 1u);  // 16 left out; two of id 2: the later
  EXPECT_EQ(t.Objects.at(2).Name, "C");
  EXPECT_EQ(sub.Product(99), nullptr);

  KernelVersion old(402);
  ASSERT_TRUE(sub.LoadXmlFile(path));
  EXPECT_EQ(sub.Product(1)->Width, 0);
  EXPECT_EQ(sub.Product(1)->HistoryDays, 0);
}

TEST(WeatherSubTest, FailuresKeepWhatTheyShould) {
  testing::TempFolder dir;
  const std::string good = (dir / "good.xml").string();
  std::ofstream(good) << Document(Product(6, "F") + Product(9, "N"));
  WeatherSub sub;
  ASSERT_TRUE(sub.LoadXmlFile(good));
  EXPECT_EQ(sub.ProductOrder, (std::vector<int32_t>{9, 6}));

  EXPECT_FALSE(sub.LoadXmlFile((dir / "missing.xml").string()));
  EXPECT_TRUE(sub.Loaded);
  EXPECT_EQ(sub.Products.size(), 2u);

  std::ofstream(dir / "empty.xml").close();
  EXPECT_FALSE(sub.LoadXmlFile((dir / "empty.xml").string()));
  EXPECT_FALSE(sub.Loaded);
  EXPECT_EQ(sub.Products.size(), 2u);

  std::ofstream(dir / "none.xml") << Document("");
  EXPECT_FALSE(sub.LoadXmlFile((dir / "none.xml").string()));
  EXPECT_FALSE(sub.Loaded);
  EXPECT_TRUE(sub.Products.empty());
  EXPECT_TRUE(sub.ProductOrder.empty());
}

}  // namespace
}  // namespace kovren
