/*
 * Steps through the objects of one dataset in reads of up to 256. Fill does the reading: it tops
 * up buffer_ when that is empty and moves lastId_ on. NextKeys, Next and Skip share it and take
 * objects off the front, so calls to them can be mixed and each goes on where the last one
 * stopped.
 */
#include "platform/zeza/GeoObjectIterator.h"

#include "platform/util/DebugOutput.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoDataSet.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {
// Objects read from the store at a time.
constexpr size_t kBatch = 256;
}  // namespace

GeoObjectIterator::GeoObjectIterator(DatabaseContext context, StoredDataSet dataSet,
                                     std::vector<int32_t> classes)
    : context_(std::move(context)), dataSet_(std::move(dataSet)), classes_(std::move(classes)) {}

bool GeoObjectIterator::Fill() {
  if (!buffer_.empty()) return true;
  if (atEnd_ || failed_) return false;
  auto batch = context_.store->ObjectsAfter(dataSet_.id, lastId_, kBatch, classes_);
  if (!batch) {
    util::OutputDebugString(detail::Cat({"GeoObjectIterator: ", batch.error()}));
    failed_ = true;
    return false;
  }
  // A short read means the end, which saves a further read: 300 objects come as 256 and 44. With
  // exactly 256 a second, empty read settles it.
  if (batch->size() < kBatch) atEnd_ = true;
  for (StoredObject& o : batch.value()) {
    // lastId_ follows the last object buffered, not the last handed out, so buffer_ and lastId_
    // must be copied or reset together.
    lastId_ = o.id;
    buffer_.push_back(std::move(o));
  }
  return !buffer_.empty();
}

HRESULT GeoObjectIterator::GetDataSet(IGeoDataSet** dataSet) {
  return GiveOut(dataSet, com::MakeCom<GeoDataSet>(context_, dataSet_).Detach());
}

HRESULT GeoObjectIterator::NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !keys) return E_POINTER;
  uint32_t n = 0;
  while (n < count && Fill()) {
    keys[n++] = ObjectKeyOf(buffer_.front().longName, dataSet_.name);
    buffer_.pop_front();
    if (fetched) *fetched = n;
  }
  // fetched already tells how many keys were handed out before the failure, and those are not
  // repeated on the next call.
  if (failed_ && n < count) {
    failed_ = false;  // the next call tries again from where it stopped
    return E_FAIL;
  }
  return n == count ? S_OK : S_FALSE;
}

HRESULT GeoObjectIterator::Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !objects) return E_POINTER;
  uint32_t n = 0;
  while (n < count && Fill()) {
    objects[n++] =
        com::MakeCom<GeoObject>(context_, dataSet_.name, std::move(buffer_.front())).Detach();
    buffer_.pop_front();
    if (fetched) *fetched = n;
  }
  if (failed_ && n < count) {
    failed_ = false;
    return E_FAIL;
  }
  return n == count ? S_OK : S_FALSE;
}

HRESULT GeoObjectIterator::Skip(uint32_t count) {
  uint32_t n = 0;
  while (n < count && Fill()) {
    buffer_.pop_front();
    ++n;
  }
  if (failed_ && n < count) {
    failed_ = false;
    return E_FAIL;
  }
  return n == count ? S_OK : S_FALSE;
}

HRESULT GeoObjectIterator::Reset() {
  lastId_ = 0;
  buffer_.clear();
  atEnd_ = false;
  failed_ = false;
  return S_OK;
}

HRESULT GeoObjectIterator::Clone(IGeoObjectIterator** out) {
  if (!out) return E_POINTER;
  auto c = com::MakeCom<GeoObjectIterator>(context_, dataSet_, classes_);
  // failed_ need not be copied, since the methods that call Fill clear it before they return.
  c->lastId_ = lastId_;
  c->buffer_ = buffer_;
  c->atEnd_ = atEnd_;
  *out = c.Detach();
  return S_OK;
}

}  // namespace kovren::zeza
