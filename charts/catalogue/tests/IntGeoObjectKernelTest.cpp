// A feature loaded from the chart kernel's own object class and handed back
// as attribute arrays and a geometry block.
#include <gtest/gtest.h>

#include <cstring>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/IntGeoObjectBlock.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/GeometryBlock.h"

namespace kovren::catalogue {
namespace {

com::ComPtr<zeza::IGeoObject> KernelObject(std::vector<uint8_t> attributes, std::vector<uint8_t> geometry) {
  zeza::StoredObject row;
  row.classCode = 75;  // LIGHTS
  row.kind = zeza::GEOKIND_POINT;
  row.longName = {1, 2, 3, 4, 5, 6, 7, 8};
  row.attributes = std::move(attributes);
  row.geometry = std::move(geometry);
  auto object = com::MakeCom<zeza::GeoObject>(zeza::DatabaseContext{}, "US5TEST1", std::move(row));
  return com::ComPtr<zeza::IGeoObject>(object.get());
}

TEST(IntGeoObjectKernel, LoadsKeyClassAttributesAndGeometry) {
  std::vector<uint8_t> attributes;
  const std::vector<zeza::GeoAttributeValue> values = {{116, com::Variant::Text("Fl(2)")},
                                                       {117, com::Variant::Of<VT_R8>(12.5)}};
  zeza::WriteAttributeList(values, attributes);
  zeza::GeoGeometry g;
  g.kind = zeza::GEOKIND_POINT;
  g.point = {1000, -2000};
  auto object = KernelObject(attributes, zeza::WriteGeometryBlock(g));

  CFeatureEntry f;
  f.attributes.SetAttribute(1, com::Variant::Of<VT_I4>(1));  // replaced by the load
  ASSERT_EQ(f.LoadFromObject(object.get()), S_OK);
  ObjectKey key;
  object->GetKey(&key);
  EXPECT_EQ(f.key, key);
  EXPECT_EQ(f.classCode, 75);
  ASSERT_EQ(f.attributes.count, 2u);
  EXPECT_EQ(f.attributes.FindAttribute(116)->value.text().value_or(""), "Fl(2)");
  ASSERT_EQ(f.metrics.Primitive(), kPrimitivePoint);
  EXPECT_EQ(f.metrics.Node()->position, (GeoPoint{1000, -2000}));

  AttributeArrays arrays;
  ASSERT_EQ(f.ExportAttributes(&arrays), S_OK);
  ASSERT_EQ(arrays.count, 2u);
  EXPECT_EQ(arrays.codes[0], 116);
  EXPECT_EQ(arrays.codes[1], 117);
  EXPECT_EQ(arrays.values[1].vt(), VT_R8);
  EXPECT_EQ(arrays.reserved, 0u);
  EXPECT_EQ(FreeAttributeArrays(&arrays), S_OK);
  EXPECT_EQ(arrays.values, nullptr);
  EXPECT_EQ(arrays.count, 0u);
  EXPECT_EQ(FreeAttributeArrays(nullptr), E_POINTER);

  com::SafeArray block;
  ASSERT_EQ(f.GetGeometryBlock(&block), S_OK);
  EXPECT_EQ(block.vt(), VT_UI1);
  ASSERT_EQ(block.size(), 36u);
  const auto* bytes = static_cast<const uint8_t*>(block.data());
  CMetricsEntry back;
  EXPECT_EQ(ReadGeometryBlock(back, std::span<const uint8_t>(bytes, block.size())), 36u);
  EXPECT_EQ(f.GetGeometryBlock(nullptr), E_POINTER);
}

TEST(IntGeoObjectKernel, WithoutAttributesOrGeometry) {
  auto object = KernelObject({}, {});
  CFeatureEntry f;
  EXPECT_EQ(f.LoadFromObject(object.get()), S_FALSE);  // the object has no geometry
  EXPECT_EQ(f.attributes.count, 0u);
  EXPECT_EQ(f.metrics.Node(), nullptr);
  AttributeArrays arrays;
  arrays.count = 9;
  EXPECT_EQ(f.ExportAttributes(&arrays), S_FALSE);
  EXPECT_EQ(arrays.count, 0u);
  EXPECT_EQ(arrays.values, nullptr);
  EXPECT_EQ(f.LoadFromObject(nullptr), E_POINTER);
  EXPECT_EQ(f.classCode, -1);
}

// A broken block fails the load (through LoadFromObject too) and leaves no
// geometry; a block that does not begin with 0 is no error and no geometry.
TEST(IntGeoObjectKernel, ABrokenBlockFailsTheLoadWithNoGeometry) {
  zeza::GeoGeometry g;
  g.kind = zeza::GEOKIND_LINE;
  g.edges.push_back({ObjectKey{}, 0, {{0, 0}, {5, 5}}, {}});
  const std::vector<uint8_t> good = zeza::WriteGeometryBlock(g);
  std::vector<uint8_t> cut = good;
  cut.resize(cut.size() - 10);
  std::vector<uint8_t> noPoints = good;
  std::memset(noPoints.data() + 8 + 4 + 36, 0, 4);  // the edge claims no points
  std::vector<uint8_t> notOurs = good;
  notOurs[0] = 1;
  const struct {
    const char* what;
    const std::vector<uint8_t>* bytes;
    HRESULT result;
  } cases[] = {{"cut off", &cut, E_FAIL}, {"an edge without points", &noPoints, E_FAIL}, {"first field 1", &notOurs, S_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto object = KernelObject({}, *c.bytes);
    CFeatureEntry f;
    EXPECT_EQ(f.LoadGeometry(object.get()), c.result);
    EXPECT_TRUE(f.metrics.Edges() == nullptr || f.metrics.Edges()->count == 0u);
    CFeatureEntry whole;
    EXPECT_EQ(whole.LoadFromObject(object.get()), c.result);
  }
}

}  // namespace
}  // namespace kovren::catalogue
