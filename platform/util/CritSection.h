// Critical sections and their scope guards, with the semantics of a Windows
// critical section: recursive, owned by one thread at a time.
#pragma once

#include <mutex>

namespace kovren::util {

// A recursive lock. The owning thread may enter it again; it must leave it
// once per entry. Any thread may create or destroy it; it must not be held
// when destroyed.
class CritSection {
 public:
  CritSection() = default;
  CritSection(const CritSection&) = delete;
  CritSection& operator=(const CritSection&) = delete;

  void Enter() { m_.lock(); }
  bool TryEnter() { return m_.try_lock(); }
  void Leave() { m_.unlock(); }

  // For std::lock_guard and std::unique_lock.
  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex m_;
};

// Enters the section in its constructor and leaves it once in its
// destructor. The section must exist.
class [[nodiscard]] AutoLockCritSection {
 public:
  explicit AutoLockCritSection(CritSection& cs) : cs_(cs) { cs_.Enter(); }
  ~AutoLockCritSection() { cs_.Leave(); }
  AutoLockCritSection(const AutoLockCritSection&) = delete;
  AutoLockCritSection& operator=(const AutoLockCritSection&) = delete;

 private:
  CritSection& cs_;
};

// Scope lock over a section that may be absent: made on a null section it
// locks nothing; otherwise it enters once and counts the entry. `Lock` and
// `Unlock` add and remove further counted entries; the destructor leaves the
// section once per entry still counted.
class [[nodiscard]] cLock {
 public:
  explicit cLock(CritSection* cs) : cs_(cs) { Lock(); }
  ~cLock() {
    while (count_ > 0) Unlock();
  }
  cLock(const cLock&) = delete;
  cLock& operator=(const cLock&) = delete;

  void Lock() {
    if (!cs_) return;
    cs_->Enter();
    ++count_;
  }
  void Unlock() {
    if (!cs_ || count_ == 0) return;
    --count_;
    cs_->Leave();
  }
  int Count() const { return count_; }

 private:
  CritSection* cs_;
  int count_ = 0;
};

}  // namespace kovren::util
