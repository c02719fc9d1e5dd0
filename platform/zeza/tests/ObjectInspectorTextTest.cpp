// The object inspector component without a window: agency names and the
// field texts of objects and data sets.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/util/Text.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/ObjectInspectorText.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

class ObjectInspectorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = test::DatabaseOfCells(tmp_.path(), "(S57-INS)", {test::SampleDescription()});
    ASSERT_TRUE(db_);
    void* raw = nullptr;
    ASSERT_EQ(CreateZezaObject(CLSID_XObjectInspector, IXObjectInspector::iid, &raw), S_OK);
    inspector_.Attach(static_cast<IXObjectInspector*>(raw));
  }
  // The key text of the first object of a class.
  std::u16string KeyOf(int32_t classCode) {
    auto set = db_->store()->FindDataSet("XX5DEMO1").value();
    auto objects = db_->store()->ObjectsAfter(set->id, 0, 1000);
    for (const auto& o : objects.value())
      if (o.classCode == classCode)
        return util::AnsiToUtf16(
            com::Guid::FromKey(ObjectKeyOf(o.longName, "XX5DEMO1")).ToString());
    return {};
  }
  std::string Format(const std::u16string& key) {
    std::u16string text;
    EXPECT_EQ(inspector_->FormatAttributes(db_.get(), key, &text), S_OK);
    return util::Utf16ToAnsi(text);
  }

  test::TempFolder tmp_;
  ComPtr<GeoDatabase> db_;
  ComPtr<IXObjectInspector> inspector_;
};

TEST_F(ObjectInspectorTextTest, AgencyNamesComeFromTheS57Table) {
  std::u16string name, token;
  ASSERT_EQ(inspector_->HOCode2Name(550, &name, &token), S_OK);
  EXPECT_EQ(name, u"Office of Coast Survey, USA");  // the name holds a comma
  EXPECT_EQ(token, u"US");
  EXPECT_EQ(inspector_->HOCode2Name(999999, &name, &token), E_INVALIDARG);
  EXPECT_EQ(inspector_->HOCode2Name(550, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(inspector_->SetInfo(com::Variant()), E_NOTIMPL);  // no window
}

TEST_F(ObjectInspectorTextTest, FieldsOfDataSetsAndObjects) {
  std::string set =
      Format(util::AnsiToUtf16(com::Guid::FromKey(DataSetKey("XX5DEMO1")).ToString()));
  EXPECT_EQ(set.rfind("Data set\rXX5DEMO1\rEdition\r2\rUpdate\r1\rIssue date\r20240105\r", 0), 0u)
      << set;
  EXPECT_NE(
      set.find("\rProducing agency\rOffice of Coast Survey, USA\rCompilation scale\r1:22000\r"),
      std::string::npos)
      << set;

  // BOYLAT (17): enumerated and list values with their descriptions.
  std::string buoy = Format(KeyOf(17));
  EXPECT_EQ(buoy.rfind("Object class\r", 0), 0u) << buoy;
  EXPECT_NE(buoy.find("(BOYLAT)\r"), std::string::npos) << buoy;
  EXPECT_NE(buoy.find("\r3 (red)\r"), std::string::npos) << buoy;
  EXPECT_NE(buoy.find("\rKov 1\r"), std::string::npos) << buoy;

  std::u16string text;
  EXPECT_EQ(inspector_->FormatAttributes(db_.get(), u"no key", &text), E_INVALIDARG);
  EXPECT_EQ(
      inspector_->FormatAttributes(db_.get(), u"{00000000-0000-0000-0000-000000000001}", &text),
      E_INVALIDARG);
  EXPECT_EQ(inspector_->FormatAttributes(nullptr, KeyOf(17), &text), E_POINTER);
}

TEST(InspectorFieldText, PairsStayPairsForReadersThatStopAtAnEmptyField) {
  InspectorFields fields{{"Edition", "2"},
                         {"Update date", ""},
                         {"Object name", "Kov\r1\n"},
                         {"", "x"},
                         {"Scale", "1:22000"}};
  EXPECT_EQ(JoinFields(fields), u"Edition\r2\rObject name\rKov 1 \rScale\r1:22000\r");
}

TEST(ValueFormat, OneStringDirectiveAndNothingElse) {
  struct Case {
    const char* format;
    bool ok;
    const char* applied;
  };
  for (const Case& c : {Case{" (%s)", true, " (red)"}, Case{"%s", true, "red"}, Case{"", false, ""},
                        Case{" (%d)", false, ""}, Case{"%s %s", false, ""}, Case{"%s%%", false, ""},
                        Case{"%n%s", false, ""}, Case{"100%", false, ""}}) {
    EXPECT_EQ(IsValueFormat(c.format), c.ok) << c.format;
    EXPECT_EQ(ApplyValueFormat(c.format, "red"), c.applied) << c.format;
  }
}

}  // namespace
}  // namespace kovren::zeza
