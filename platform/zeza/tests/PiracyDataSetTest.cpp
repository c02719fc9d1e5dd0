// The piracy data set: cells carrying piracy incidents and the general
// note are written by the cell tool and imported into a supplementary data
// set of type 229 with the attributes the piracy window reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/S57Import.h"
#include "platform/s57/S57Catalogue.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "platform/zeza/tests/ChartTestSupport.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

std::string SamplePiracyCell() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-piracy.txt", text);
  return text;
}

class PiracyDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s57::UseProgramS57Catalogue().ok());
    std::filesystem::create_directories(tmp_ / "cells");
    const std::string text = SamplePiracyCell();
    ASSERT_FALSE(text.empty());
    auto written = tools::WriteS57Cells(text, tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    cell_ = written->front();
    db_ = test::ImportedDatabase(tmp_ / "db", "(S57-PIRACY)", {cell_});
    ASSERT_TRUE(db_);
  }

  ComPtr<IGeoObject> Object(uint32_t fidn) {
    return test::WrittenObject(db_->geoDatabase(), PiracyDataSetName("XX5PIRA1"), fidn);
  }

  static com::Variant Value(IGeoObject* o, int32_t code) {
    com::Variant v;
    ComPtr<IGeoAttribute> a;
    if (o && o->GetAttribute(code, a.ReleaseAndGetAddressOf()) == S_OK && a) a->GetValue(&v);
    return v;
  }

  test::TempFolder tmp_;
  std::string cell_;
  ComPtr<GeoDatabase> db_;
};

TEST_F(PiracyDataSetTest, TheCellToolsIncidentsBecomeAPiracyDataSet) {
  const std::string piracyName = PiracyDataSetName("XX5PIRA1");
  EXPECT_EQ(piracyName.size(), 8u);
  EXPECT_EQ(piracyName[0], '^');
  auto sets = db_->store()->DataSets();
  ASSERT_TRUE(sets);
  std::map<std::string, int32_t> types;
  for (const StoredDataSet& d : *sets.value()) types[d.name] = d.info.type;
  EXPECT_EQ(types, (std::map<std::string, int32_t>{{"XX5PIRA1", 0}, {piracyName, GEODS_TYPE_PIRACY}}));

  auto piracy = db_->store()->FindDataSet(piracyName);
  ASSERT_TRUE(piracy && piracy.value());
  auto objects = db_->store()->ObjectsAfter(piracy.value()->id, 0, 1000);
  ASSERT_TRUE(objects);
  std::multiset<int32_t> classes;
  for (const StoredObject& o : *objects) classes.insert(o.classCode);
  EXPECT_EQ(classes, (std::multiset<int32_t>{58600, 58600, 58600, 58600, 58601}));

  // The iterator restricted to type 229 walks the piracy data set alone.
  ComPtr<IGeoDataSetIterator> it = test::DataSetsOfType(db_->geoDatabase(), GEODS_TYPE_PIRACY);
  ASSERT_TRUE(it);
  ObjectKey k;
  uint32_t fetched = 0;
  ASSERT_EQ(it->NextKeys(1, &k, &fetched), S_OK);
  EXPECT_EQ(DataSetNameOf(k), piracyName);
}

TEST_F(PiracyDataSetTest, AnIncidentKeepsTheAttributesThePiracyWindowReads) {
  auto o = Object(12);
  ASSERT_TRUE(o);
  int32_t cls = 0;
  o->GetClassCode(&cls);
  EXPECT_EQ(cls, GEO_CLASS_PIRACY_INCIDENT);
  EXPECT_EQ(Value(o.get(), 58600).text().value_or(""), "Kov Star");
  EXPECT_EQ(Value(o.get(), 111).text().value_or(""), "PA");
  EXPECT_NE(Value(o.get(), 102).text().value_or("").find("&amp;"), std::string::npos);
  EXPECT_EQ(Value(o.get(), 169).text().value_or(""), "20101211T143500");
  com::Variant date = Value(o.get(), 86);
  ASSERT_TRUE(date.Get<VT_DATE>());
  EXPECT_DOUBLE_EQ(*date.Get<VT_DATE>(), util::EncodeDate(2010, 12, 11));
  com::Variant type = Value(o.get(), 58603);
  ASSERT_TRUE(SUCCEEDED(type.ChangeType(VT_I4)));
  EXPECT_EQ(type.Get<VT_I4>().value_or(0), 7);
  EXPECT_EQ(Value(o.get(), 58602).text().value_or("x"), "x") << "no reference given";

  auto other = Object(11);
  ASSERT_TRUE(other);
  EXPECT_EQ(Value(other.get(), 58602).text().value_or(""), "Report 2010-117");
  EXPECT_EQ(Value(other.get(), 58601).text().value_or(""), "Tanker");

  auto note = Object(2);
  ASSERT_TRUE(note);
  o->GetClassCode(&cls);
  note->GetClassCode(&cls);
  EXPECT_EQ(cls, GEO_CLASS_PIRACY_INFORMATION);
  EXPECT_EQ(Value(note.get(), 102).text().value_or("").substr(0, 14), "Piracy reports");
}

TEST_F(PiracyDataSetTest, ReimportWithoutIncidentsRemovesThePiracyDataSet) {
  std::filesystem::create_directories(tmp_ / "later");
  auto later = tools::WriteS57Cells(
      "cell XX5PIRA1 scale=22000 issue=20240301\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n",
      tmp_ / "later");
  ASSERT_TRUE(later) << later.error();
  ASSERT_TRUE(ImportS57Cell(*db_->store(), later->front()));
  auto sets = db_->store()->DataSets();
  ASSERT_TRUE(sets);
  std::set<std::string> names;
  for (const StoredDataSet& d : *sets.value()) names.insert(d.name);
  EXPECT_EQ(names, (std::set<std::string>{"XX5PIRA1"}));
}

TEST(PiracyCellWriterTest, ThePiracyClassesKeepTheirAttributeChecks) {
  ASSERT_TRUE(s57::UseProgramS57Catalogue().ok());
  test::TempFolder tmp;
  auto bad = tools::WriteS57Cells("cell XX5PIRA2\npirinc point 10.6,59.1 VALSOU=3 id=5\n", tmp.path());
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("VALSOU"), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace kovren::zeza
