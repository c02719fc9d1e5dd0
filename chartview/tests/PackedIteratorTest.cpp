// The packed dataset iterator over the datasets of the "(S57)" database.
#include <gtest/gtest.h>

#include "chartview/PackedGeoDataSetIterator.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/IGeoDataSet.h"

namespace kovren {
namespace {

class PackedIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    db_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(folder_.charts().string(), test::kS57Name, false), S_OK);
    com::ComPtr<zeza::IGeoDataSetIterator> source;
    ASSERT_EQ(db_->GetDataSetIterator(source.ReleaseAndGetAddressOf()), S_OK);
    packed_ = MakePackedDataSetIterator(source.get());
    ASSERT_TRUE(packed_);
    ObjectKey probe;
    EXPECT_NE(source->NextKeys(1, &probe, nullptr), S_OK);  // the source is at its end
  }
  PackedGeoDataSetIterator* Packed() { return static_cast<PackedGeoDataSetIterator*>(packed_.get()); }
  test::ChartFolder folder_;
  com::ComPtr<zeza::GeoDatabase> db_;
  com::ComPtr<zeza::IGeoDataSetIterator> packed_;
};

TEST_F(PackedIteratorTest, KeysSkipResetAndClone) {
  const uint32_t n = static_cast<uint32_t>(Packed()->keys.size());
  ASSERT_GE(n, 3u);  // the three cells and the tide data set
  ObjectKey keys[8];
  uint32_t fetched = 9;
  EXPECT_EQ(packed_->NextKeys(2, keys, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(packed_->Skip(n), S_FALSE);
  EXPECT_EQ(Packed()->position, n);
  EXPECT_EQ(packed_->NextKeys(1, keys, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  packed_->Reset();
  EXPECT_EQ(packed_->Skip(n), S_OK);
  packed_->Reset();
  packed_->Skip(1);
  com::ComPtr<zeza::IGeoDataSetIterator> clone;
  ASSERT_EQ(packed_->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  packed_->Skip(1);
  ObjectKey fromClone;
  ASSERT_EQ(clone->NextKeys(1, &fromClone, nullptr), S_OK);
  EXPECT_EQ(fromClone, Packed()->keys[1]);
  EXPECT_EQ(packed_->Select(nullptr, 0, 0), E_NOTIMPL);
}

TEST_F(PackedIteratorTest, DatasetsThatDoNotOpenArePassedOverAndNoDatabaseIsRefused) {
  ObjectKey bogus;
  bogus.bytes.fill(0x5A);
  Packed()->keys.insert(Packed()->keys.begin(), bogus);
  zeza::IGeoDataSet* sets[2] = {};
  uint32_t fetched = 0;
  ASSERT_EQ(packed_->Next(2, sets, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(Packed()->position, 3u);
  for (auto* s : sets) s->Release();
  // An iterator packed from nothing has no database: refused, not crashed.
  auto empty = com::MakeCom<PackedGeoDataSetIterator>();
  empty->keys.push_back(bogus);
  EXPECT_EQ(empty->Next(1, sets, &fetched), E_POINTER);
  EXPECT_EQ(fetched, 0u);
  zeza::IGeoDatabase* db = reinterpret_cast<zeza::IGeoDatabase*>(1);
  EXPECT_EQ(empty->GetDatabase(&db), S_OK);
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(empty->GetDatabase(nullptr), E_POINTER);
}

}  // namespace
}  // namespace kovren
