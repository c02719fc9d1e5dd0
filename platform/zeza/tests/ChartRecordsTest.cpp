// Byte layouts the callers read: the dataset information record, attribute
// lists, geometry blocks, object entries and keys.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/util/ByteReader.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren::zeza {
namespace {

int32_t Word(const std::vector<uint8_t>& b, size_t index) {
  return static_cast<int32_t>(util::GetU32le(&b[4 * index]));
}

TEST(DatasetInfoTest, FieldsSitAtTheirOffsets) {
  DatasetInfo d;
  d.bounds = GeoRect{-100, -200, 300, 400};
  d.scale = 80000;
  d.band = 4;
  d.edition = 31;
  d.update = 3;
  d.updateDate = 0x0102030405060708ull;
  d.issueDate = 0x1112131415161718ull;
  d.unofficial = 1;
  d.agency = 550;
  d.sourceAgency = 551;
  d.type = 189;
  d.title = "US4MD81M";
  d.fileName = "US4MD81M.000";
  d.intendedUsage = 4;
  auto b = d.ToBytes();
  ASSERT_EQ(b.size(), 576u);
  EXPECT_EQ(static_cast<int32_t>(util::GetU32le(&b[0])), -100);
  EXPECT_EQ(static_cast<int32_t>(util::GetU32le(&b[4])), -200);
  EXPECT_EQ(util::GetU32le(&b[8]), 300u);
  EXPECT_EQ(util::GetU32le(&b[12]), 400u);
  EXPECT_EQ(util::GetU32le(&b[16]), 80000u);
  EXPECT_EQ(util::GetU32le(&b[20]), 4u);
  EXPECT_EQ(util::GetU16le(&b[24]), 31u);
  EXPECT_EQ(util::GetU16le(&b[26]), 3u);
  EXPECT_EQ(b[28], 0x08);  // FILETIME little-endian
  EXPECT_EQ(b[35], 0x01);
  EXPECT_EQ(b[36], 0x18);
  EXPECT_EQ(util::GetU32le(&b[44]), 1u);
  EXPECT_EQ(util::GetU32le(&b[48]), 550u);
  EXPECT_EQ(util::GetU32le(&b[52]), 551u);
  EXPECT_EQ(util::GetU32le(&b[56]), 189u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[60]), "US4MD81M");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[316]), "US4MD81M.000");
  EXPECT_EQ(util::GetU32le(&b[572]), 4u);
  EXPECT_EQ(DatasetInfo::FromBytes(b), d);
  EXPECT_FALSE(DatasetInfo::FromBytes(std::span(b).first(575)));
}

TEST(DatasetInfoTest, LongTextsAreCutAndTerminated) {
  DatasetInfo d;
  d.title = std::string(400, 'T');
  auto b = d.ToBytes();
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&b[60])), 255u);
  EXPECT_EQ(b[316], 0);  // the file name field begins untouched
}

TEST(DatasetInfoTest, ScaleBands) {
  struct Case {
    uint32_t scale;
    int32_t band;
  } cases[] = {{0, 0},       {20000000, 0}, {7745967, 0}, {7745966, 1}, {3000000, 1},
               {1000000, 2}, {700000, 2},   {447214, 2},  {447213, 3},  {200000, 3},
               {100000, 4},  {80000, 4},    {50000, 5},   {22000, 6},   {20000, 6},
               {12247, 6},   {12246, 7},    {7500, 7},    {1500, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(ScaleBandOf(c.scale), c.band);
  }
}

// The record's FILETIME dates as automation dates agree with the calendar
// conversions of platform/util; no date stays no date.
TEST(DatasetInfoTest, FileTimesAsAutomationDates) {
  EXPECT_EQ(FileTimeToOleDate(0), 0.0);
  struct Case {
    uint16_t year, month, day, hour;
  } cases[] = {{1899, 12, 30, 0}, {1601, 1, 2, 0}, {2024, 2, 29, 12}, {2026, 12, 17, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    util::SYSTEMTIME st;
    st.wYear = c.year;
    st.wMonth = c.month;
    st.wDay = c.day;
    st.wHour = c.hour;
    util::FILETIME ft;
    ASSERT_TRUE(util::SystemTimeToFileTime(st, ft));
    EXPECT_NEAR(FileTimeToOleDate(util::FileTimeToU64(ft)), util::SystemTimeToDateTime(st),
                1e-9);
  }
}

TEST(AttributeListTest, EveryValueKindRoundTrips) {
  com::SafeArray list(VT_UI2, 3);
  uint16_t codes[] = {1, 3, 65535};
  for (int32_t i = 0; i < 3; ++i) {
    int32_t idx[] = {i};
    list.PutElement(idx, &codes[i]);
  }
  std::vector<GeoAttributeValue> in;
  in.push_back({75, com::Variant::Array(list)});
  in.push_back({116, com::Variant::Text("Kovholmen")});
  in.push_back({179, com::Variant::Of<VT_R8>(3.5)});
  in.push_back({80, com::Variant::Of<VT_UI4>(4000000000u)});
  in.push_back({107, com::Variant::Of<VT_UI2>(2)});
  in.push_back({86, com::Variant::Of<VT_DATE>(45000.5)});
  in.push_back({7, com::Variant::Of<VT_I1>(-5)});
  in.push_back({9, com::Variant()});
  std::vector<uint8_t> bytes;
  WriteAttributeList(in, bytes);
  util::ByteReader r(bytes);
  auto out = ReadAttributeList(r);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(r.remaining(), 0u);
  ASSERT_EQ(out->size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*out)[i].code, in[i].code);
    EXPECT_EQ((*out)[i].value.vt(), in[i].value.vt());
  }
  const com::SafeArray* arr = (*out)[0].value.array();
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(std::memcmp(arr->data(), codes, 6), 0);
  EXPECT_EQ(*(*out)[1].value.text(), "Kovholmen");
  EXPECT_EQ(*(*out)[3].value.Get<VT_UI4>(), 4000000000u);
  EXPECT_EQ(*(*out)[6].value.Get<VT_I1>(), -5);
}

TEST(AttributeListTest, RecordSizesFollowTheTable) {
  // VT_I4 10 bytes, VT_R8 14, "abc" 16, an empty string 6 with type 0.
  struct Case {
    com::Variant value;
    size_t size;
    VARTYPE written;
  } cases[] = {{com::Variant::Of<VT_I4>(1), 10, VT_I4},
               {com::Variant::Of<VT_R8>(1), 14, VT_R8},
               {com::Variant::Text("abc"), 16, VT_BSTR},
               {com::Variant::Text(""), 6, VT_EMPTY},
               {com::Variant::Of<VT_UI8>(1), 6, VT_EMPTY}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    WriteAttributeList(std::vector<GeoAttributeValue>{{5, c.value}}, bytes);
    SCOPED_TRACE(c.size);
    EXPECT_EQ(bytes.size(), 4 + c.size);
    EXPECT_EQ(util::GetU16le(&bytes[8]), c.written);
  }
}

TEST(AttributeListTest, MalformedListsAreRefusedWithTheirPlace) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {{1, 0, 0}, "no room for its count"},
      {{1, 0, 0, 0, 5, 0, 0, 0, 3, 0}, "cut off"},
      {{1, 0, 0, 0, 5, 0, 0, 0, 0x63, 0}, "unknown type"},
      // A string of 9 characters with 4 bytes left.
      {{1, 0, 0, 0, 75, 0, 0, 0, 8, 0, 9, 0, 0, 0, 'a', 0, 'b', 0}, "count 9 needs 18 bytes"},
      // A count that would wrap a 32-bit multiplication.
      {{1, 0, 0, 0, 75, 0, 0, 0, 0x12, 0x20, 0, 0, 0, 0x80}, "needs 4294967296 bytes"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "exceeds"},
  };
  for (const Case& c : cases) {
    util::ByteReader r(c.bytes);
    auto out = ReadAttributeList(r);
    SCOPED_TRACE(c.says);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().find(c.says), std::string::npos) << out.error();
  }
}

ObjectKey Key(uint8_t fill) {
  ObjectKey k;
  k.bytes.fill(fill);
  return k;
}

TEST(GeometryBlockTest, PointWordsAsTheViewsReadThem) {
  GeoGeometry g;
  g.kind = GEOKIND_POINT;
  g.key = Key(0xAB);
  g.point = GeoPoint{123456, -654321};
  auto b = WriteGeometryBlock(g);
  ASSERT_EQ(b.size(), 36u);  // form, kind, key, x, y, empty attribute list
  EXPECT_EQ(Word(b, 0), 0);
  EXPECT_EQ(Word(b, 1), 1);
  EXPECT_EQ(b[8], 0xAB);
  EXPECT_EQ(Word(b, 6), 123456);
  EXPECT_EQ(Word(b, 7), -654321);
  EXPECT_EQ(Word(b, 8), 0);
}

TEST(GeometryBlockTest, LineAndAreaBoundsSitAtTheirWords) {
  GeoGeometry line;
  line.kind = GEOKIND_LINE;
  line.edges.push_back(GeoEdge{{}, 0, {{10, 20}, {30, -40}, {-5, 7}}, {}});
  auto b = WriteGeometryBlock(line);
  EXPECT_EQ(Word(b, 2), 1);  // one edge
  EXPECT_EQ(Word(b, 7), 0);  // flags
  EXPECT_EQ(Word(b, 8), -5);
  EXPECT_EQ(Word(b, 9), -40);
  EXPECT_EQ(Word(b, 10), 30);
  EXPECT_EQ(Word(b, 11), 20);
  EXPECT_EQ(Word(b, 12), 3);  // point count
  EXPECT_EQ(b.size(), 4u * 13 + 3 * 8 + 4);

  GeoGeometry area;
  area.kind = GEOKIND_AREA;
  GeoRing outer{{}, 1, {GeoEdge{{}, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 0}}, {}}}};
  area.faces.push_back(GeoFace{{}, {outer}});
  b = WriteGeometryBlock(area);
  EXPECT_EQ(Word(b, 2), 1);   // faces
  EXPECT_EQ(Word(b, 7), 1);   // rings of the face
  EXPECT_EQ(Word(b, 12), 1);  // ring flags: exterior
  EXPECT_EQ(Word(b, 13), 0);
  EXPECT_EQ(Word(b, 14), 0);
  EXPECT_EQ(Word(b, 15), 100);
  EXPECT_EQ(Word(b, 16), 50);
  EXPECT_EQ(Word(b, 17), 1);  // edges of the ring

  GeoGeometry sound;
  sound.kind = GEOKIND_MULTIPOINT;
  sound.key = Key(7);
  sound.soundings = {{{5, 6}, 12.5}, {{-3, 9}, 4.25}};
  b = WriteGeometryBlock(sound);
  EXPECT_EQ(Word(b, 6), -3);
  EXPECT_EQ(Word(b, 7), 6);
  EXPECT_EQ(Word(b, 8), 5);
  EXPECT_EQ(Word(b, 9), 9);
  EXPECT_EQ(Word(b, 10), 2);
  double depth;
  std::memcpy(&depth, &b[4 * 13], 8);
  EXPECT_EQ(depth, 12.5);
}

TEST(GeometryBlockTest, RoundTripAndBoundsAcross180) {
  GeoGeometry area;
  area.kind = GEOKIND_AREA;
  // A ring on both sides of 180 degrees: its bounds run from west of the
  // meridian to east of it.
  int32_t w = 0x7F000000, e = static_cast<int32_t>(0x81000000u);
  GeoRing ring{{}, 1, {GeoEdge{Key(1), 0, {{w, 0}, {e, 0}, {e, 1000}, {w, 1000}, {w, 0}}, {}}}};
  GeoRing hole{
      {}, 2, {GeoEdge{{}, 0, {{w + 10, 10}, {w + 20, 10}, {w + 10, 20}, {w + 10, 10}}, {}}}};
  area.faces.push_back(GeoFace{Key(2), {ring, hole}});
  auto b = WriteGeometryBlock(area);
  EXPECT_EQ(Word(b, 13), w);
  EXPECT_EQ(Word(b, 15), e);  // west > east: across 180
  auto back = ReadGeometryBlock(b);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->faces.size(), 1u);
  ASSERT_EQ(back->faces[0].rings.size(), 2u);
  EXPECT_EQ(back->faces[0].key, Key(2));
  EXPECT_EQ(back->faces[0].rings[1].flags, 2u);
  EXPECT_EQ(back->faces[0].rings[0].edges[0].points, ring.edges[0].points);
  GeoRect r = GeometryBounds(*back);
  EXPECT_EQ(r.west, w);
  EXPECT_EQ(r.east, e);
  EXPECT_EQ(GeometryPoints(*back).size(), 9u);
}

TEST(GeometryBlockTest, MalformedBlocksAreRefused) {
  GeoGeometry line;
  line.kind = GEOKIND_LINE;
  line.edges.push_back(GeoEdge{{}, 0, {{1, 2}, {3, 4}}, {}});
  auto good = WriteGeometryBlock(line);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "edge 1"},
      {{2, 0, 0, 0, 1, 0, 0, 0}, "form 2"},
      {{0, 0, 0}, "at least 8"},
      // An edge count no block can hold.
      {{0, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, "exceeds"},
  };
  for (const Case& c : cases) {
    auto g = ReadGeometryBlock(c.bytes);
    SCOPED_TRACE(c.says);
    ASSERT_FALSE(g);
    EXPECT_NE(g.error().find(c.says), std::string::npos) << g.error();
  }
  // An edge with one point.
  auto one = good;
  util::PutU32le(&one[4 * 12], 1);
  EXPECT_FALSE(ReadGeometryBlock(std::span(one).first(one.size() - 8)));
}

TEST(ObjectEntryTest, TwentyBytesHandleThenKey) {
  ObjectEntry e{0x11223344, Key(0x5A)};
  auto b = e.ToBytes();
  ASSERT_EQ(b.size(), 20u);
  EXPECT_EQ(b[0], 0x44);
  EXPECT_EQ(b[3], 0x11);
  EXPECT_EQ(b[4], 0x5A);
  EXPECT_EQ(b[19], 0x5A);
  EXPECT_EQ(ObjectEntry::FromBytes(b), e);
}

TEST(GeoKeysTest, DatasetAndObjectKeys) {
  ObjectKey ds = DataSetKey("US4MD81M");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ds.bytes[i], 0);
  EXPECT_EQ(std::memcmp(&ds.bytes[8], "US4MD81M", 8), 0);
  EXPECT_EQ(DataSetNameOf(ds), "US4MD81M");
  LongName n{0x26, 0x02, 0xD7, 0x7A, 0xEC, 0x01, 0x32, 0x00};
  ObjectKey o = ObjectKeyOf(n, "US4MD81M");
  EXPECT_EQ(LongNameOf(o), n);
  EXPECT_EQ(DataSetNameOf(o), "US4MD81M");
  // A key with the name in its first half names the same dataset.
  ObjectKey first;
  std::memcpy(first.bytes.data(), "XX5DEMO1", 8);
  EXPECT_EQ(DataSetNameOf(first), "XX5DEMO1");
  EXPECT_EQ(DataSetNameOf(DataSetKey("AB")), "AB");
  // Keys compare by the dataset name alone: an object's key matches its
  // dataset's; a name that is a prefix of another does not match it.
  EXPECT_TRUE(SameDataSetName(o, ds));
  EXPECT_FALSE(SameDataSetName(DataSetKey("US4MD81"), ds));
  EXPECT_FALSE(SameDataSetName(first, DataSetKey("XX5DEMO1")));
}

}  // namespace
}  // namespace kovren::zeza
