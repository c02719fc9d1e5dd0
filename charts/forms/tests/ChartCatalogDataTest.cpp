// The chart library's catalogue rules as tables: tree texts and the
// dataset name read back from the key (a title with blanks), the progress
// maximum by database, the removal permission, office group texts and the
// 116-byte node data.
#include <gtest/gtest.h>

#include "charts/forms/ChartCatalogData.h"

namespace kovren {
namespace {

TEST(ChartCatalogDataTest, KeysCarryTheDatasetName) {
  DatasetKey k = DatasetKeyOfName("GB100001");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(k[i], 0) << i;
  EXPECT_EQ(DatasetNameOfKey(k), "GB100001");
  EXPECT_EQ(DatasetNameOfKey(DatasetKeyOfName("US5NY1ABCDEF")), "US5NY1AB");
  EXPECT_EQ(DatasetNameOfKey(DatasetKeyOfName("AB")), "AB");
  EXPECT_EQ(DatasetNameOfKey(DatasetKey{}), "");
}

TEST(ChartCatalogDataTest, TreeTexts) {
  struct Case {
    const char* title;
    const char* name;
    bool withdrawn;
    const char* text;
  };
  const Case cases[] = {
      {"Dover Strait", "GB100001", false, "Dover Strait    GB100001"},
      {"Dover Strait", "GB100001", true, "Dover Strait    GB100001 (Withdrawn)"},
      {"Port", "AB12.000", false, "Port    AB12"},
      {"", "FR301", false, "    FR301"},
      {"Bering Sea across the date line", "US1BS01M", false, "Bering Sea across the date line    US1BS01M"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DatasetTreeText(c.title, DatasetKeyOfName(c.name), c.withdrawn), c.text) << c.title;
}

// The selection reads the dataset from the node's key, never from its
// text: the second blank-separated word of "Dover Strait    GB100001" is
// "Strait".
TEST(ChartCatalogDataTest, SelectionTakesTheNameFromTheKeyNotTheText) {
  CatalogueNodeData n =
      CatalogueNodeData::Dataset(DatasetTreeText("Dover Strait", DatasetKeyOfName("GB100001"), false),
                                 DatasetKeyOfName("GB100001"), 0);
  EXPECT_EQ(DatasetNameOfKey(n.key), "GB100001");
}

TEST(ChartCatalogDataTest, ProgressMaximum) {
  struct Case {
    const char* database;
    int32_t maximum;
  };
  const Case cases[] = {{"Professional+", 18000}, {"World", 18000}, {"ZezaPRIMAR", 18000}, {"ENC+", 18000},
                        {"CAES", 18000},          {"ENC", 5000},    {"enc", 1000},         {"(S57)", 1000},
                        {"World2", 1000},         {"", 1000}};
  for (const Case& c : cases) EXPECT_EQ(CatalogueProgressMaximum(c.database), c.maximum) << c.database;
}

TEST(ChartCatalogDataTest, RemovalPermission) {
  struct Case {
    int32_t count;
    bool importer;
    const char* database;
    bool allowed;
  };
  const Case cases[] = {
      {2, true, "(S57)", true},      {2, true, "(S57 Baltic)", true}, {2, true, "(S63 UKHO)", true},
      {1, true, "(S57)", false},     {0, true, "(S57)", false},       {2, false, "(S57)", false},
      {2, true, "World", false},     {2, true, "(S57", false},        {2, true, "(S5)", false},
      {2, true, "(s57)", false},     {2, true, "(CM9)", false},       {3, true, "(S57)x", false},
      {2, true, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DatasetRemovalAllowed(c.count, c.importer, c.database), c.allowed)
        << c.database << " " << c.count << " " << c.importer;
}

TEST(ChartCatalogDataTest, OfficeGroupTexts) {
  auto lookup = [](int32_t code) -> std::optional<std::string> {
    if (code == 540) return std::string("United Kingdom");
    if (code == 1) return std::string();
    return std::nullopt;
  };
  EXPECT_EQ(OfficeGroupText(540, lookup), "United Kingdom");
  EXPECT_EQ(OfficeGroupText(550, lookup), "550");
  EXPECT_EQ(OfficeGroupText(1, lookup), "1");
  EXPECT_EQ(OfficeGroupText(-7, lookup), "-7");
  EXPECT_EQ(OfficeGroupText(550, nullptr), "550");
}

TEST(ChartCatalogDataTest, NodeDataLayout) {
  CatalogueNodeData g = CatalogueNodeData::Group("United Kingdom", 540);
  auto b = g.ToBytes();
  static_assert(sizeof(b) == 116);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "United Kingdom");
  EXPECT_EQ(b[92], 0x1C);
  EXPECT_EQ(b[93], 0x02);
  for (int i = 96; i < 112; ++i) EXPECT_EQ(b[i], 0) << i;
  for (int i = 112; i < 116; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  EXPECT_TRUE(CatalogueNodeData::FromBytes(b).IsGroup());

  CatalogueNodeData d = CatalogueNodeData::Dataset(std::string(120, 'x'), DatasetKeyOfName("GB100001"), 7);
  EXPECT_EQ(d.text.size(), 90u);
  auto db = d.ToBytes();
  EXPECT_EQ(db[90], 0);
  EXPECT_EQ(db[91], 0);
  EXPECT_EQ(db[104], 'G');
  EXPECT_EQ(db[112], 7);
  CatalogueNodeData back = CatalogueNodeData::FromBytes(db);
  EXPECT_FALSE(back.IsGroup());
  EXPECT_EQ(back.text, std::string(90, 'x'));
  EXPECT_EQ(back.officeCode, 0);
  EXPECT_EQ(back.key, DatasetKeyOfName("GB100001"));
  EXPECT_EQ(back.index, 7);
}

}  // namespace
}  // namespace kovren
