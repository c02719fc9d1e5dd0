// The distribution of a view's database queries over their datasets: the
// kernel draws a query's datasets together, so the queries are re-cut into
// runs of consecutive datasets of one database in the program's chart
// priority order (official before unofficial, by scale, by layer).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace zeza {
class IGeoDatabaseQuery;
class IGeoDataSet;
}  // namespace zeza

// One dataset of a query, as the priority order reads it.
struct ShuffleRecord {
  uint32_t queryIndex = 0;
  uint32_t band = 0;
  uint32_t scale = 0;
  uint32_t unofficial = 0;
  uint32_t source = 0;
  uint8_t layer = 0;  // dataset property 4; 189 marks a special dataset
  uint32_t key1 = 0;
  uint32_t key2 = 0;
  ObjectKey key;
};

// -1 when x is drawn before y, +1 when after, 0 when the priority rules do
// not decide (`referenceScale`: an unofficial chart at least this scale
// comes after an official one; `byScale`: compare unofficial charts by scale
// instead of band).
int CompareShuffleRecords(const ShuffleRecord& x, const ShuffleRecord& y, uint32_t referenceScale,
                          bool byScale);
// The full order: the rules, then key 1 and key 2 descending, then the
// query index ascending.
bool ShuffleRecordLess(const ShuffleRecord& x, const ShuffleRecord& y, uint32_t referenceScale,
                       bool byScale);

// Re-cuts `count` queries. S_FALSE (the inputs handed back, one reference
// each) when no re-cut is needed or count is 0; S_OK with *count new
// queries; E_POINTER for missing arguments; E_FAIL when several queries
// hold no chart dataset; a kernel failure otherwise (nothing handed out).
HRESULT CM93v3_QueriesShuffle(uint32_t* count, zeza::IGeoDatabaseQuery* const* queries,
                              std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>>* out,
                              uint32_t referenceScale, bool byScale);

}  // namespace kovren
