// The rules the kernel's enumerators over a list share (the interfaces'
// shapes: IEnumerators.h): Next fills a batch from a position, Skip moves
// the position, and BatchList hands out a list of objects it holds.
//
// Threads: as the enumerator's (one at a time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

// Next over entries [position, size): take(index) gives the item of an
// entry (a ComPtr, or a value for keys); a null ComPtr passes the entry over.
// S_OK when `count` were delivered, S_FALSE when the entries ran out;
// *fetched (may be null) the number delivered; E_POINTER for a null out
// with a count.
template <class Out, class Take>
HRESULT NextFromList(uint32_t count, Out* out, uint32_t* fetched, size_t& position, size_t size, Take&& take) {
  if (fetched) *fetched = 0;
  if (count > 0 && !out) return E_POINTER;
  uint32_t n = 0;
  while (n < count && position < size) {
    auto item = take(position++);
    if constexpr (requires { item.Detach(); }) {
      if (!item) continue;
      out[n++] = item.Detach();
    } else {
      out[n++] = std::move(item);
    }
    if (fetched) *fetched = n;
  }
  return n == count ? S_OK : S_FALSE;
}

// Skip over `size` entries: moves on by `count`, S_FALSE (and at the end)
// when that passes the end.
inline HRESULT SkipInList(size_t& position, size_t size, uint32_t count) {
  if (count > size - position) {
    position = size;
    return S_FALSE;
  }
  position += count;
  return S_OK;
}

// Hands out the objects of a list it holds (interface I, of the
// IEnumBatches<Item> shape), one reference each.
template <class I, class Item>
class BatchList final : public com::ComObject<I> {
 public:
  explicit BatchList(std::vector<com::ComPtr<Item>> items) : items_(std::move(items)) {}

  HRESULT Next(uint32_t count, Item** out, uint32_t* fetched) override {
    return NextFromList(count, out, fetched, position_, items_.size(),
                        [this](size_t i) { return com::ComPtr<Item>(items_[i]); });
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }

 private:
  std::vector<com::ComPtr<Item>> items_;
  size_t position_ = 0;
};

}  // namespace kovren::zeza
