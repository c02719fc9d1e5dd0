// The dictionary: GDAL's S-57 tables, the program's own entries, value
// types and the text protocol of IGeoDatabaseDictionary.
#include <gtest/gtest.h>

#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDictionary.h"

namespace kovren::zeza {
namespace {

TEST(GeoDictionaryTest, SharedHoldsTheS57CatalogueAndTheProgramEntries) {
  const GeoDictionary& d = GeoDictionary::Shared();
  ASSERT_EQ(d.loadError(), "");
  struct Class {
    int32_t code;
    const char* acronym;
  } classes[] = {{75, "LIGHTS"},    {42, "DEPARE"},   {301, "M_CSCL"},   {302, "M_COVR"},
                 {129, "SOUNDG"},   {500, "$AREAS"},  {53362, "tidsta"}, {58600, "pirinc"},
                 {27270, "chkfai"}, {27274, "chkmax"}};
  for (const Class& c : classes) {
    SCOPED_TRACE(c.acronym);
    const GeoClassInfo* byCode = d.FindClass(c.code);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->acronym, c.acronym);
    EXPECT_EQ(d.FindClass(c.acronym), byCode);
  }
  EXPECT_EQ(d.FindClass(27270)->name, "Check failure");
  EXPECT_EQ(d.FindClass(0), nullptr);
  EXPECT_EQ(d.FindClass("lights"), nullptr);  // acronyms are case-sensitive
}

TEST(GeoDictionaryTest, ValueTypesFollowTheAttributeFormat) {
  const GeoDictionary& d = GeoDictionary::Shared();
  struct Case {
    const char* acronym;
    int32_t code;
    VARTYPE type;
  } cases[] = {{"COLOUR", 75, VT_ARRAY | VT_UI2},
               {"CATLIT", 37, VT_ARRAY | VT_UI2},
               {"LITCHR", 107, VT_UI2},
               {"CSCALE", 80, VT_UI4},
               {"VALSOU", 179, VT_R8},
               {"OBJNAM", 116, VT_BSTR},
               {"DATSTA", 86, VT_DATE},
               {"PERSTA", 119, VT_DATE},
               {"QUAPOS", 402, VT_UI2},
               {"pirtyp", 58603, VT_UI2},
               {"upddat", 45001, VT_DATE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acronym);
    const GeoAttributeInfo* a = d.FindAttribute(c.acronym);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->code, c.code);
    EXPECT_EQ(a->type, c.type);
  }
  ASSERT_NE(d.FindValueName(75, 3), nullptr);
  EXPECT_EQ(*d.FindValueName(75, 3), "red");
  // A name GDAL's table writes with an escaped quote.
  ASSERT_NE(d.FindValueName(400, 13), nullptr);
  EXPECT_EQ(*d.FindValueName(400, 13), "Astro beacon \"E\" 1945");
}

TEST(GeoDictionaryTest, CsvLines) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"1,Light,LIGHTS", {"1", "Light", "LIGHTS"}},
      {"5,\"Beacon, cardinal\",BCNCAR,", {"5", "Beacon, cardinal", "BCNCAR", ""}},
      {"\"a \"\"b\"\"\",c", {"a \"b\"", "c"}},
      {"\"x \\\"y\\\"\"", {"x \"y\""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto f = SplitCsvLine(c.line);
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(*f, c.fields);
  }
  EXPECT_FALSE(SplitCsvLine("\"open"));
  EXPECT_FALSE(SplitCsvLine("\"a\"b,c"));
}

TEST(GeoDictionaryTest, BadRowsArePassedOverAndNamed) {
  GeoDictionary d = GeoDictionary::FromTables(
      "Code,ObjectClass,Acronym\n75,Light,LIGHTS\n\"broken,x,y\n0,###,###\n76,Light float,LITFLT\n",
      "Code,Attribute,Acronym,Attributetype,Class\n75,Colour,COLOUR,L,F\n20498,x,N/A,N/A,?\n",
      "Code,ID,Meaning\n75,1,white\n");
  EXPECT_NE(d.FindClass(75), nullptr);
  EXPECT_NE(d.FindClass(76), nullptr);
  EXPECT_EQ(d.FindClass(0), nullptr);
  EXPECT_EQ(d.FindAttribute(20498), nullptr);
  EXPECT_EQ(d.loadError(), "s57objectclasses.csv line 3 passed over: quote not closed");
  EXPECT_NE(d.FindClass(58601), nullptr);  // the program's entries are always there
}

TEST(GeoDictionaryTest, TextsComeAsLengthThenBuffer) {
  auto db = GeoDatabase::Create();
  IGeoDatabaseDictionary* dict = db.get();
  uint32_t length = 99;
  ASSERT_EQ(dict->GetClassName(75, 0, nullptr, &length), S_OK);
  EXPECT_EQ(length, 5u);  // "Light"
  std::string buffer(length + 1, 'x');
  EXPECT_EQ(dict->GetClassName(75, length + 1, buffer.data(), nullptr), S_OK);
  EXPECT_STREQ(buffer.c_str(), "Light");
  char small[4];
  EXPECT_EQ(dict->GetClassName(75, 4, small, &length), S_FALSE);
  EXPECT_STREQ(small, "Lig");
  EXPECT_EQ(length, 5u);
  char acronym[10];
  EXPECT_EQ(dict->GetClassAcronym(129, 10, acronym, nullptr), S_OK);
  EXPECT_STREQ(acronym, "SOUNDG");
  EXPECT_EQ(dict->GetClassName(424242, 10, acronym, nullptr), E_INVALIDARG);
  EXPECT_EQ(dict->GetClassName(75, 10, nullptr, nullptr), E_POINTER);
  int32_t code = 0;
  EXPECT_EQ(dict->GetAttributeCode("VALSOU", &code), S_OK);
  EXPECT_EQ(code, 179);
  VARTYPE vt = 0;
  EXPECT_EQ(dict->GetAttributeType(37, &vt), S_OK);
  EXPECT_EQ(vt, VT_ARRAY | VT_UI2);
  char value[32];
  EXPECT_EQ(dict->GetValueName(75, 4, sizeof value, value, nullptr), S_OK);
  EXPECT_STREQ(value, "green");
  EXPECT_EQ(dict->GetValueName(75, 999, sizeof value, value, nullptr), E_INVALIDARG);

  int32_t count = 0;
  ASSERT_EQ(dict->GetClassCount(&count), S_OK);
  std::vector<int32_t> codes(count);
  uint32_t fetched = 0;
  EXPECT_EQ(dict->GetClassCodes(count, codes.data(), &fetched), S_OK);
  EXPECT_EQ(fetched, static_cast<uint32_t>(count));
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(dict->GetClassCodes(3, codes.data(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u);
}

}  // namespace
}  // namespace kovren::zeza
