// A value the main thread publishes and the output threads read: each side
// copies the whole value under its own lock, so a reader never sees half of
// a publication.
#pragma once

#include "platform/util/CritSection.h"

namespace kovren::detail {

template <typename T>
class LockedCopy {
 public:
  void Publish(const T& value) {
    util::AutoLockCritSection lock(lock_);
    value_ = value;
  }
  T Current() {
    util::AutoLockCritSection lock(lock_);
    return value_;
  }

 private:
  util::CritSection lock_;
  T value_{};
};

}  // namespace kovren::detail
