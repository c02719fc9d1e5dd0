// The shapes the kernel's enumerators and iterators share. An interface of
// that shape derives from one of these and adds its own identifier and
// what else it offers. One thread at a time per enumerator.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

// One item at a time into *out: S_OK, or S_FALSE at the end. Reset goes
// back to the first.
template <class Out>
class IEnumOneAtATime : public com::IUnknown {
 public:
  virtual HRESULT Next(Out* out) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumOneAtATime() = default;
};

// Items handed out in batches. Next gives up to `count` items (one
// reference each) into out[0..count-1]: S_OK when all `count` were
// delivered, S_FALSE when the end came first; *fetched (may be null)
// receives the number delivered. Reset goes back to the first.
template <class Item>
class IEnumBatches : public com::IUnknown {
 public:
  virtual HRESULT Next(uint32_t count, Item** out, uint32_t* fetched) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumBatches() = default;
};

// Batches that also skip and clone. Skip moves on by `count`: S_FALSE when
// that passes the end (the position is then at the end). Clone gives an
// independent enumerator of type Self at the same position.
template <class Self, class Item>
class IEnumWithClone : public IEnumBatches<Item> {
 public:
  virtual HRESULT Skip(uint32_t count) = 0;
  virtual HRESULT Clone(Self** out) = 0;

 protected:
  ~IEnumWithClone() = default;
};

// A walk over the keys of stored items that hands out the keys or the
// items. NextKeys gives up to `count` keys into keys[0..count-1], S_OK,
// S_FALSE and *fetched as Next.
template <class Self, class Item>
class IKeyWalk : public IEnumWithClone<Self, Item> {
 public:
  virtual HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) = 0;

 protected:
  ~IKeyWalk() = default;
};

}  // namespace kovren::zeza
