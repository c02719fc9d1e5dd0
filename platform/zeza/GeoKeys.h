// Keys of datasets and objects of the chart databases (see IGeoDatabase.h
// and IGeoObject.h for their layout).
#pragma once

#include <string>
#include <string_view>

#include "platform/util/SharedTypes.h"
#include "platform/zeza/ChartStore.h"

namespace kovren::zeza {

// The key of a dataset name (at most 8 characters; longer names are cut).
ObjectKey DataSetKey(std::string_view name);
// The dataset name a key names: key bytes 8 to 15 up to the first zero
// byte, or bytes 0 to 7 when bytes 8 to 15 are all zero.
std::string DataSetNameOf(const ObjectKey& key);
// The key of an object: its long name, then its dataset's name.
ObjectKey ObjectKeyOf(const LongName& longName, std::string_view dataSetName);
// Bytes 0 to 7 of an object key.
LongName LongNameOf(const ObjectKey& key);
// True when both keys hold the same dataset name (bytes 8 to 15).
bool SameDataSetName(const ObjectKey& a, const ObjectKey& b);

}  // namespace kovren::zeza
