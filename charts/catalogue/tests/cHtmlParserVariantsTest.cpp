// The catalogue questions that need the kernel's dictionary, against the
// kernel's own S-57 dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "platform/zeza/GeoDatabase.h"

namespace kovren::catalogue {
namespace {

// Checks the parser's answers that depend on acronyms being turned into class and attribute codes
// by the kernel's dictionary. The fixture parses a small lights catalogue and looks up the codes,
// and its tests choose an entry for an object, fill features from an entry and list an attribute's
// values into a recording target. The last test reads the project's own catalogue file and checks
// its names against the same dictionary.
struct Recorded : ValueListTarget {
  void Clear() override { items.clear(), selection = -1; }
  // Returns the index of the new item, the same numbering that Select receives.
  int32_t Add(const std::string& text, int32_t data) override {
    items.push_back({text, data});
    return static_cast<int32_t>(items.size()) - 1;
  }
  void Select(int32_t index) override { selection = index; }
  std::vector<std::pair<std::string, int32_t>> items;
  int32_t selection = -1;
};

// The loop passes on each line that ends in a newline, and the call after it passes the rest,
// which is empty when the text ends in one.
void ParseAll(cHtmlParser& p, std::string_view html) {
  size_t start = 0;
  for (size_t end; (end = html.find('\n', start)) != std::string_view::npos; start = end + 1) {
    p.ParseLine(html.substr(start, end - start));
  }
  p.ParseLine(html.substr(start));
}

// Both entries are of class LIGHTS, so the class alone cannot tell them apart. Only Lighthouse has
// a required attribute, marked by +: CATLIT with the value 1.
const char* kLights =
    "<ul><li>Lights\n"
    "<ul><li>Lighthouse<table><tr><td>acronim<td>LIGHTS\n"
    "<tr><td>Category<td>CATLIT<td>+<td>1\n"
    "<tr><td>Colour<td>COLOUR<td><td>1,3#0\n"
    "<tr><td>Height<td>HEIGHT<td><td>\n"
    "</table>\n"
    "<li>Other light<table><tr><td>acronim<td>LIGHTS\n"
    "<tr><td>Colour<td>COLOUR<td><td>1,3#3\n"
    "<tr><td>Range<td>VALNMR<td><td>0-4294967295\n"
    "</table></ul></ul>\n";

// Each test gets a new database and a newly parsed catalogue. The codes come from the dictionary,
// so the tests do not depend on their numbers.
class CatalogueWithDictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    ParseAll(parser, kLights);
    // A plain pointer into the database, usable as long as db holds it.
    dictionary = db.get();
    // A fatal failure in SetUp skips the test body, so no test runs with a code left at -1.
    ASSERT_EQ(dictionary->GetClassCode("LIGHTS", &lights), S_OK);
    ASSERT_EQ(dictionary->GetAttributeCode("CATLIT", &catlit), S_OK);
    ASSERT_EQ(dictionary->GetAttributeCode("COLOUR", &colour), S_OK);
  }
  com::ComPtr<zeza::GeoDatabase> db = zeza::GeoDatabase::Create();
  zeza::IGeoDatabaseDictionary* dictionary = nullptr;
  cHtmlParser parser;
  int32_t lights = -1, catlit = -1, colour = -1;
};

// An entry stays in the choice when the object meets all its required attributes, and the one with
// the most of them wins. Other light requires none and so counts 0, which is enough once
// Lighthouse is out.
TEST_F(CatalogueWithDictionary, TheVariantByRequiredAttributes) {
  CFeatureEntry object;
  object.classCode = lights;
  object.attributes.SetAttribute(catlit, com::Variant::Of<VT_UI2>(2));
  std::string name;
  cTable* other = parser.ChooseVariant(&name, object, dictionary);
  EXPECT_EQ(name, "Other light");  // CATLIT 2 fails the lighthouse's requirement
  // Changes the value in place, so the object still has a single CATLIT.
  object.attributes.FindAttribute(catlit)->value = com::Variant::Of<VT_UI2>(1);
  cTable* lighthouse = parser.ChooseVariant(&name, object, dictionary);
  EXPECT_EQ(name, "Lighthouse");  // one required attribute matched beats none
  EXPECT_EQ(parser.BestCount(), 1);
  EXPECT_NE(lighthouse, other);
  // Looks only at the sub-list of the named entry, so the group finds the lighthouse and the
  // lighthouse itself, a leaf, finds nothing.
  EXPECT_EQ(parser.ChooseVariantIn(&name, "Lights", object, dictionary), lighthouse);
  EXPECT_EQ(parser.ChooseVariantIn(&name, "Lighthouse", object, dictionary), nullptr);  // no sub-list
}

TEST_F(CatalogueWithDictionary, AttributeListsAndDefaults) {
  CFeatureEntry f;
  ASSERT_TRUE(parser.ListAttributes("Lighthouse", nullptr, &f, dictionary));
  EXPECT_EQ(f.classCode, lights);
  // CATLIT, COLOUR and HEIGHT. The acronym row gives the class code and adds no attribute.
  EXPECT_EQ(f.attributes.count, 3u);
  EXPECT_TRUE(f.attributes.FindAttribute(colour)->value.isEmpty());

  CFeatureEntry d;
  ASSERT_TRUE(parser.AddDefaultAttributes("Lights", "Lighthouse", &d, dictionary));
  ASSERT_NE(d.attributes.FindAttribute(catlit), nullptr);  // fixed value 1
  const com::Variant& cat = d.attributes.FindAttribute(catlit)->value;
  // The lone number 1 is still stored as an array, because the type follows the attribute and not
  // the way the catalogue writes the value.
  EXPECT_EQ(cat.vt(), VT_ARRAY | VT_UI2);  // CATLIT is a list attribute
  const com::Variant& col = d.attributes.FindAttribute(colour)->value;  // fixed value 0
  EXPECT_EQ(col.vt(), VT_ARRAY | VT_UI2);
  EXPECT_EQ(d.attributes.count, 2u);  // HEIGHT is neither fixed, required nor may-be-empty
  // f still holds the three attributes from the first call, so the count of 0 below shows that a
  // failed call empties the list.
  EXPECT_FALSE(parser.ListAttributes("", nullptr, &f, dictionary));
  EXPECT_FALSE(parser.ListAttributes("Absent", nullptr, &f, dictionary));
  EXPECT_EQ(f.attributes.count, 0u);
}

TEST_F(CatalogueWithDictionary, ValueListsWithNotDefinedAndACappedRange) {
  Recorded combo;
  ASSERT_TRUE(parser.FillValueList("Lighthouse", nullptr, "COLOUR", &combo, true, -1, dictionary));
  // "1,3#0" may be empty, so the "not defined" item with data -1 comes before 1 and 3, and the
  // fixed value 0 selects it.
  ASSERT_EQ(combo.items.size(), 3u);
  EXPECT_EQ(combo.items[0], (std::pair<std::string, int32_t>{"not defined", -1}));
  EXPECT_EQ(combo.selection, 0);
  EXPECT_EQ(combo.items[1].second, 1);
  EXPECT_EQ(combo.items[2].second, 3);

  Recorded other;
  ASSERT_TRUE(parser.FillValueList("Other light", nullptr, "COLOUR", &other, true, -1, dictionary));
  // "1,3#3" may not be empty, so no "not defined" item appears although the same flag is passed.
  ASSERT_EQ(other.items.size(), 2u);
  EXPECT_EQ(other.selection, 1);  // the fixed value 3

  // A range up to 4294967295 lists a bounded number of values and ends.
  Recorded range;
  ASSERT_TRUE(parser.FillValueList("Other light", nullptr, "VALNMR", &range, false, 0, dictionary));
  // 4294967295 is the largest 32-bit unsigned number: a 32-bit counter tested with <= would wrap
  // to 0 and run on without end.
  EXPECT_LE(range.items.size(), static_cast<size_t>(kMaxListedValues) + 1);
  // CATLIT is a row of Lighthouse only. The target still holds the items of the range, which shows
  // that it is cleared even when the call fails.
  EXPECT_FALSE(parser.FillValueList("Other light", nullptr, "CATLIT", &range, false, 0, dictionary));
  EXPECT_TRUE(range.items.empty());  // emptied first
}

}  // namespace
}  // namespace kovren::catalogue

namespace kovren::catalogue {
namespace {

// The project's own catalogue: every class and attribute it names is one the
// kernel's dictionary knows, and its lateral buoys are told apart by CATLAM.
TEST(ManUpdateCatalogue, NamesOnlyKnownClassesAndAttributes) {
  cHtmlParser p;
  ASSERT_TRUE(p.ReadFile(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm"));
  auto db = zeza::GeoDatabase::Create();
  zeza::IGeoDatabaseDictionary* dict = db.get();
  std::vector<TMUTreeItem*> roots;
  p.BuildTree(roots);
  // This count and the 19 object types below belong to the catalogue file, so adding or removing
  // an entry there means changing them here.
  ASSERT_EQ(roots.size(), 6u);
  int types = 0;
  for (TMUTreeItem* group : roots) {
    EXPECT_EQ(group->kind, kTreeItemGroup) << group->name.c_str();
    for (TMUTreeItem* item : group->children) {
      SCOPED_TRACE(item->name.c_str());
      ASSERT_EQ(item->kind, kTreeItemObjectType);
      ++types;
      cRow row(item->table);
      // The first row names the class; the rows that Next reaches after it name attributes.
      ASSERT_TRUE(row.First());
      int32_t code = -1;
      EXPECT_EQ(dict->GetClassCode(row.GetText(row.ColumnIndex("Value1")).c_str(), &code), S_OK);
      while (row.Next()) {
        const std::string acronym = row.GetText(row.ColumnIndex("Value1")).c_str();
        EXPECT_EQ(dict->GetAttributeCode(acronym.c_str(), &code), S_OK) << acronym;
      }
    }
  }
  EXPECT_EQ(types, 19);
  DeleteTreeItems(roots);

  int32_t boylat = -1, catlam = -1;
  dict->GetClassCode("BOYLAT", &boylat);
  dict->GetAttributeCode("CATLAM", &catlam);
  // ChooseVariant looks among entries of the object's class, so the class is set here by hand.
  CFeatureEntry buoy;
  buoy.classCode = boylat;
  CFeatureEntry defaults;
  ASSERT_TRUE(p.AddDefaultAttributes("Lateral buoy, starboard", nullptr, &defaults, dict));
  ASSERT_NE(defaults.attributes.FindAttribute(catlam), nullptr);
  std::string name;
  // Starboard has three required attributes, as BestCount shows at the end, so CATLAM alone does
  // not satisfy it and the choice falls back to the first entry of the class.
  buoy.attributes.SetAttribute(catlam, defaults.attributes.FindAttribute(catlam)->value);
  ASSERT_NE(p.ChooseVariant(&name, buoy, dict), nullptr);
  EXPECT_EQ(name, "Lateral buoy, port");  // no entry has all its required attributes: the first
  // Walks the linked list of defaults, which supplies the other required values.
  for (const CAttributeEntry* a = defaults.attributes.first; a; a = a->next) buoy.attributes.SetAttribute(a->code, a->value);
  ASSERT_NE(p.ChooseVariant(&name, buoy, dict), nullptr);
  EXPECT_EQ(name, "Lateral buoy, starboard");
  EXPECT_EQ(p.BestCount(), 3);
}

}  // namespace
}  // namespace kovren::catalogue
