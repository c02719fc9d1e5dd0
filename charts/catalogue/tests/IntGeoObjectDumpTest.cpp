// Attribute dump lines, validation errors and the object-type tree items.
#include <gtest/gtest.h>

#include <string>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/TMUTreeItem.h"
#include "charts/catalogue/cTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/SequentialStream.h"
#include "platform/zeza/GeoObject.h"

namespace kovren::catalogue {
namespace {

com::Variant ArrayOf(VARTYPE vt, std::initializer_list<int32_t> values) {
  com::SafeArray a(vt, static_cast<uint32_t>(values.size()));
  int32_t i = 0;
  for (int32_t v : values) {
    a.PutElement(std::span<const int32_t>(&i, 1), &v);
    ++i;
  }
  return com::Variant::Array(a);
}

std::string DumpOf(int32_t code, const com::Variant& value, uint32_t* bytes = nullptr) {
  CAttributeEntry e(code);
  e.value = value;
  auto stream = com::MakeCom<com::MemoryStream>();
  uint32_t n = 99;
  EXPECT_EQ(e.Dump(stream.get(), 0, &n), S_OK);
  EXPECT_EQ(n, stream->Contents().size());
  if (bytes) *bytes = n;
  return stream->Contents();
}

TEST(AttributeDump, LinesByValueType) {
  struct Case {
    const char* what;
    com::Variant value;
    std::string want;
  };
  const std::string s127(127, 'a'), s128(128, 'a');
  const Case cases[] = {
      {"VT_I2", com::Variant::Of<VT_I2>(-2), "  Code: 17  Type: 2  Value: -2\r\n"},
      {"VT_UI4", com::Variant::Of<VT_UI4>(7), "  Code: 17  Type: 13 Value: 7\r\n"},
      {"VT_R8", com::Variant::Of<VT_R8>(2.5), "  Code: 17  Type: 5 Value: 2.500000\r\n"},
      {"VT_UI1", com::Variant::Of<VT_UI1>('A'), "  Code: 17  Type: 11  Value: A\r\n"},
      {"VT_EMPTY", com::Variant(), "  Code: 17 Value: unknown\r\n"},
      {"VT_BOOL", com::Variant::Bool(true), "  Code: 17 Unknown attribute type: B\r\n"},
      {"127 characters", com::Variant::Text(s127), "  Code: 17  Type: 8 Value: " + s127 + "\r\n"},
      {"128 characters", com::Variant::Text(s128), "  Code: 17  Type: 8 Value: long string\r\n"},
      {"empty string", com::Variant::Text(""), ""},
      {"VT_DATE", com::Variant::Of<VT_DATE>(45000.0), ""},
      {"VT_I4 array",
       ArrayOf(VT_I4, {5, 6, 7}),
       "  Code: 17  Type: 2003 Value: \r\n     0: 5\r\n     1: 6\r\n     2: 7\r\n"},
      {"VT_INT array", ArrayOf(VT_INT, {5}), "  Code: 17  Type: 2016 Value: incorrect array element type\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DumpOf(17, c.value), c.want);
  }
  auto stream = com::MakeCom<com::MemoryStream>();
  CAttributeEntry e(1);
  e.value = ArrayOf(VT_I4, {1, 2});
  e.Dump(stream.get(), 0, nullptr);
  EXPECT_EQ(stream->WriteCalls(), 3u);  // one Write a line
  uint32_t n = 5;
  EXPECT_EQ(e.Dump(nullptr, 0, &n), E_POINTER);
  EXPECT_EQ(n, 0u);
}

TEST(AttributeValidation, ErrorsPushedAtTheHead) {
  CErrorList errors;
  CAttributeEntry boolean(5);
  boolean.value = com::Variant::Bool(true);
  EXPECT_EQ(boolean.Validate(nullptr, &errors), S_FALSE);
  CAttributeEntry empty(116);
  empty.value = com::Variant::Text("");
  EXPECT_EQ(empty.Validate(nullptr, &errors), S_OK);  // accepted, but reported
  ASSERT_EQ(errors.count, 2u);
  EXPECT_EQ(errors.head->message, "Empty string attribute");
  EXPECT_EQ(errors.tail->message, "Invalid atrribute type");
  EXPECT_EQ(errors.head->kind, 1);
  EXPECT_EQ(errors.head->level, 5);
  EXPECT_EQ(errors.head->source, "IntGeoObject::CAttributeEntry");
  EXPECT_EQ(com::Guid::FromKey(errors.head->originKey).ToString(), "{00000000-0000-0000-496E-7465726E616C}");

  CAttributeEntry ints(7);
  ints.value = ArrayOf(VT_INT, {1});
  EXPECT_EQ(ints.Validate(nullptr, nullptr), S_FALSE);  // no list: only the result tells
  ints.value = ArrayOf(VT_I4, {1});
  EXPECT_EQ(ints.Validate(nullptr, &errors), S_OK);
  ints.value = com::Variant::Of<VT_DATE>(1.0);
  EXPECT_EQ(ints.Validate(nullptr, &errors), S_OK);
  EXPECT_EQ(errors.count, 2u);

  // The key of the kernel object the attribute belongs to.
  zeza::StoredObject row;
  row.longName = {1, 2, 3, 4, 5, 6, 7, 8};
  auto object = com::MakeCom<zeza::GeoObject>(zeza::DatabaseContext{}, "US5TEST1", row);
  ObjectKey key;
  object->GetKey(&key);
  EXPECT_EQ(boolean.Validate(object.get(), &errors), S_FALSE);
  EXPECT_EQ(errors.head->objectKey, key);

  const std::string long255(255, 'm');
  CErrorListEntry tooLong(1, 5, long255.c_str(), "", nullptr, nullptr);
  EXPECT_TRUE(tooLong.message.empty());
  EXPECT_TRUE(tooLong.source.empty());
}

TEST(TMUTreeItem, OwnsItsSubtreeNotTheTables) {
  cTable catalogue("T,name;Tb,table");
  auto* buoys = new cTable("T,name");
  cRow row(&catalogue);
  row.Append(0, "Buoys");
  row.SetValue(1, 0, buoys);

  std::vector<TMUTreeItem*> roots;
  auto* group = new TMUTreeItem("Aids to navigation", nullptr, nullptr, &roots);
  auto* type = new TMUTreeItem("Buoys", buoys, group, &roots);
  new TMUTreeItem("Sub-group", nullptr, group, &roots);
  group->children.push_back(nullptr);  // skipped when destroyed
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(group->kind, kTreeItemGroup);
  EXPECT_EQ(type->kind, kTreeItemObjectType);
  EXPECT_EQ(group->children.size(), 3u);
  DeleteTreeItems(roots);
  EXPECT_TRUE(roots.empty());
  ASSERT_TRUE(row.First());
  EXPECT_EQ(row.GetTable(1), buoys);  // the catalogue's table is still there
  EXPECT_EQ(buoys->ColumnCount(), 1);
}

}  // namespace
}  // namespace kovren::catalogue
