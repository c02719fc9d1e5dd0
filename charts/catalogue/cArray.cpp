#include "charts/catalogue/cArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "charts/catalogue/cAssortment.h"
#include "platform/com/IUnknown.h"

namespace kovren::catalogue {

namespace {

constexpr int32_t kMinBufferBytes = 16;
constexpr int32_t kMinPoolBytes = 256;
// Buffers never grow past this, so that byte counts stay in 32 bits.
constexpr int64_t kMaxBufferBytes = int64_t{1} << 30;

// The growth rule of element buffers and pools: double while needed >=
// capacity, halve while needed < capacity / 2, never below the minimum.
int32_t GrownCapacity(int32_t capacity, int64_t needed, int32_t minimum) {
  int64_t c = capacity < minimum ? minimum : capacity;
  while (needed >= c && c <= kMaxBufferBytes) c *= 2;
  while (needed < c / 2 && c / 2 >= minimum) c /= 2;
  return static_cast<int32_t>(c);
}

template <typename T>
int CompareValues(const void* a, const void* b) {
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (y < x ? 1 : 0);
}

size_t WideLength(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int CompareWide(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

}  // namespace

// --- cArray ---------------------------------------------------------------

cArray::cArray() : cArray(4, 0) {}

cArray::cArray(int32_t elementSize, uint8_t fill)
    : elementSize_(elementSize), fill_(fill), naturalSize_(elementSize) {
  ResetBuffer();
}

cArray::~cArray() { std::free(buffer_); }

bool cArray::ResetBuffer() {
  auto* fresh = static_cast<uint8_t*>(std::malloc(kMinBufferBytes));
  std::free(buffer_);
  buffer_ = fresh;
  count_ = 0;
  capacity_ = fresh ? kMinBufferBytes : 0;
  if (fresh) std::memset(fresh, fill_, kMinBufferBytes);
  return fresh != nullptr;
}

void cArray::SetCapacity(int32_t bytes) {
  if (!buffer_) return;
  const int32_t c = GrownCapacity(capacity_, bytes, kMinBufferBytes);
  if (c == capacity_ || c > kMaxBufferBytes) return;
  if (c < static_cast<int64_t>(count_) * elementSize_) return;  // would cut elements
  auto* resized = static_cast<uint8_t*>(std::realloc(buffer_, static_cast<size_t>(c)));
  if (!resized) return;
  if (c > capacity_) std::memset(resized + capacity_, fill_, static_cast<size_t>(c - capacity_));
  buffer_ = resized;
  capacity_ = c;
}

bool cArray::CopyFrom(const cArray& other) {
  if (&other == this) return true;
  if (OwnsElements() || other.OwnsElements() || other.TypeCode() != TypeCode()) return false;
  auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(other.capacity_)));
  if (!copy) return false;
  std::memcpy(copy, other.buffer_, static_cast<size_t>(other.capacity_));
  std::free(buffer_);
  buffer_ = copy;
  capacity_ = other.capacity_;
  count_ = other.count_;
  elementSize_ = other.elementSize_;
  fill_ = other.fill_;
  return true;
}

cArray& cArray::Assign(const cArray& other) {
  CopyFrom(other);
  return *this;
}

void cArray::Clear() {
  elementSize_ = naturalSize_;
  ResetBuffer();
}

int32_t cArray::Add(const void* value) {
  const uint32_t before = count_;
  InsertAt(value, static_cast<int32_t>(count_));
  return count_ > before ? static_cast<int32_t>(count_ - 1) : -1;
}

int cArray::CompareForSort(const void* value, const void* element) const {
  return CompareValues<uint32_t>(value, element);
}

int32_t cArray::FindSorted(const void* value, bool& notFound) const {
  int32_t low = 0, high = static_cast<int32_t>(count_);
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int r = CompareForSort(value, GetAt(middle));
    if (r < 0) high = middle;
    else if (r > 0) low = middle + 1;
    else {
      notFound = false;
      return middle;
    }
  }
  notFound = true;
  return low;
}

int32_t cArray::IndexOf(const void* value, int32_t start) const {
  if (!value || !buffer_) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < static_cast<int32_t>(count_); ++i) {
    if (std::memcmp(Slot(i), value, static_cast<size_t>(elementSize_)) == 0) return i;
  }
  return -1;
}

int32_t cArray::IndexOfPrefix(const void*, int32_t, int32_t, const cAssortment*) const { return -1; }

int32_t cArray::IndexOfWord(const char*, int32_t, int32_t, char, const cAssortment*) const { return -1; }

void cArray::LowerAbove(uint32_t, uint32_t) {}

uint32_t cArray::InsertRaw(const void* value, int32_t index) {
  if (index < 0 || !buffer_) return count_;
  const int64_t count = count_;
  const int64_t added = index >= count ? index - count + 1 : 1;
  const int64_t bytesAfter = (count + added) * elementSize_;
  if (bytesAfter > kMaxBufferBytes) return count_;  // an index no array can reach
  if (count + added - 1 >= capacity_ / elementSize_) {
    SetCapacity(static_cast<int32_t>(capacity_ + added * elementSize_));
    if (bytesAfter > capacity_) return count_;  // could not grow
  }
  if (index < count) {
    std::memmove(Slot(index + 1), Slot(index), static_cast<size_t>((count - index) * elementSize_));
  }
  if (value) std::memcpy(Slot(index), value, static_cast<size_t>(elementSize_));
  else std::memset(Slot(index), 0, static_cast<size_t>(elementSize_));
  count_ = static_cast<uint32_t>(count + added);
  return count_;
}

uint32_t cArray::InsertAt(const void* value, int32_t index) { return InsertRaw(value, index); }

void cArray::RemoveRaw(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(count_)) return;
  const int32_t last = static_cast<int32_t>(count_) - 1;
  if (index < last) {
    std::memmove(Slot(index), Slot(index + 1), static_cast<size_t>((last - index) * elementSize_));
  }
  std::memset(Slot(last), fill_, static_cast<size_t>(elementSize_));
  --count_;
}

void cArray::RemoveAt(int32_t index) { RemoveRaw(index); }

uint32_t cArray::SetAt(const void* value, int32_t index) {
  if (index < 0) return count_;
  if (index >= static_cast<int32_t>(count_)) return InsertAt(value, index);
  if (value) std::memcpy(Slot(index), value, static_cast<size_t>(elementSize_));
  return count_;
}

const void* cArray::GetAt(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(count_) || !buffer_) return nullptr;
  return Slot(index);
}

int32_t cArray::InsertSorted(const void* value) {
  bool notFound = false;
  const int32_t at = FindSorted(value, notFound);
  InsertAt(value, at);
  return at;
}

// --- value kinds ----------------------------------------------------------

cByteArray::cByteArray() : cArray(1, 0) {}
int cByteArray::CompareForSort(const void* v, const void* e) const { return CompareValues<uint8_t>(v, e); }
uint8_t cByteArray::GetValue(int32_t index) const {
  const void* p = GetAt(index);
  return p ? *static_cast<const uint8_t*>(p) : 0;
}

cWordArray::cWordArray() : cArray(2, 0) {}
int cWordArray::CompareForSort(const void* v, const void* e) const { return CompareValues<uint16_t>(v, e); }
uint16_t cWordArray::GetValue(int32_t index) const {
  const void* p = GetAt(index);
  uint16_t v = 0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

int32_t cUintArray::IndexOf(const void* value, int32_t start) const {
  if (!value) return -1;
  uint32_t want;
  std::memcpy(&want, value, sizeof want);
  for (int32_t i = start < 0 ? 0 : start; i < static_cast<int32_t>(count_); ++i) {
    if (GetValue(i) == want) return i;
  }
  return -1;
}

int32_t cUintArray::IndexOfPrefix(const void* key, int32_t start, int32_t, const cAssortment* order) const {
  if (!order) return IndexOf(key, start);
  if (!key) return -1;
  uint32_t want;
  std::memcpy(&want, key, sizeof want);
  for (int32_t p = start < 0 ? 0 : start; p < static_cast<int32_t>(count_); ++p) {
    const void* e = GetAt(order->Map(p));
    if (e && CompareValues<uint32_t>(&want, e) == 0) return p;
  }
  return -1;
}

void cUintArray::LowerAbove(uint32_t threshold, uint32_t delta) {
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) {
    uint32_t v;
    std::memcpy(&v, Slot(i), sizeof v);
    if (v > threshold) {
      v -= delta;
      std::memcpy(Slot(i), &v, sizeof v);
    }
  }
}

uint32_t cUintArray::GetValue(int32_t index) const {
  const void* p = GetAt(index);
  uint32_t v = 0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

cPointArray::cPointArray() : cArray(8, 0) {}
ArrayPoint cPointArray::GetValue(int32_t index) const {
  ArrayPoint pt;
  if (const void* p = GetAt(index)) std::memcpy(&pt, p, sizeof pt);
  return pt;
}

cGUIDArray::cGUIDArray() : cArray(16, 0) {}
int cGUIDArray::CompareForSort(const void* v, const void* e) const {
  const int r = std::memcmp(v, e, 16);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
int32_t cGUIDArray::FindSortedByTail(const void* key, bool& notFound) const {
  int32_t low = 0, high = static_cast<int32_t>(count_);
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int r = std::memcmp(key, Slot(middle) + 8, 8);
    if (r < 0) high = middle;
    else if (r > 0) low = middle + 1;
    else {
      notFound = false;
      return middle;
    }
  }
  notFound = true;
  return low;
}

cDoubleArray::cDoubleArray() : cArray(8, 0) {}
int cDoubleArray::CompareForSort(const void* v, const void* e) const { return CompareValues<double>(v, e); }
double cDoubleArray::GetValue(int32_t index) const {
  double v = 0.0;
  if (const void* p = GetAt(index)) std::memcpy(&v, p, sizeof v);
  return v;
}

// --- cPooledArray ---------------------------------------------------------

cPooledArray::cPooledArray() : cArray(4, 0xFF) { ResetPool(); }

cPooledArray::~cPooledArray() { std::free(pool_); }

bool cPooledArray::ResetPool() {
  auto* fresh = static_cast<char*>(std::calloc(1, kMinPoolBytes));
  std::free(pool_);
  pool_ = fresh;
  poolUsed_ = 0;
  poolCapacity_ = fresh ? kMinPoolBytes : 0;
  return fresh != nullptr;
}

bool cPooledArray::CopyPooledFrom(const cArray& other) {
  if (&other == this) return true;
  if (other.TypeCode() != TypeCode()) return false;
  const auto& o = static_cast<const cPooledArray&>(other);
  auto* pool = static_cast<char*>(std::malloc(static_cast<size_t>(o.poolCapacity_)));
  if (!pool) return false;
  if (!cArray::CopyFrom(other)) {
    std::free(pool);
    return false;
  }
  std::memcpy(pool, o.pool_, static_cast<size_t>(o.poolCapacity_));
  std::free(pool_);
  pool_ = pool;
  poolUsed_ = o.poolUsed_;
  poolCapacity_ = o.poolCapacity_;
  return true;
}

void cPooledArray::Clear() {
  cArray::Clear();
  ResetPool();
}

int32_t cPooledArray::Offset(int32_t index) const {
  const void* p = cArray::GetAt(index);
  if (!p) return -1;
  int32_t offset;
  std::memcpy(&offset, p, sizeof offset);
  return offset;
}

const void* cPooledArray::GetAt(int32_t index) const {
  const int32_t offset = Offset(index);
  if (offset < 0 || offset >= poolUsed_) return nullptr;
  return pool_ + offset;
}

// --- cTextArray -----------------------------------------------------------

cTextArray::cTextArray() = default;

bool cTextArray::CopyFrom(const cArray& other) { return CopyPooledFrom(other); }

int32_t cTextArray::StoreString(const char* chars) {
  if (!pool_) return -1;
  if (!chars) chars = "";
  const size_t length = std::strlen(chars);
  if (length >= static_cast<size_t>(kMaxBufferBytes)) return -1;
  const int64_t size = static_cast<int64_t>(length) + 1;
  const int64_t needed = poolUsed_ + size;
  if (needed > kMaxBufferBytes) return -1;
  if (poolCapacity_ < needed) {
    const int32_t c = GrownCapacity(poolCapacity_, needed, kMinPoolBytes);
    auto* grown = static_cast<char*>(std::realloc(pool_, static_cast<size_t>(c)));
    if (!grown) return -1;
    std::memset(grown + poolCapacity_, 0, static_cast<size_t>(c - poolCapacity_));
    pool_ = grown;
    poolCapacity_ = c;
  }
  // `chars` may be a string of this pool, which realloc can have moved; the
  // caller passes only outside strings or copies.
  std::memcpy(pool_ + poolUsed_, chars, static_cast<size_t>(size));
  const int32_t offset = poolUsed_;
  poolUsed_ += static_cast<int32_t>(size);
  return offset;
}

uint32_t cTextArray::InsertAt(const void* chars, int32_t index) {
  if (index < 0) return count_;
  const auto* text = static_cast<const char*>(chars);
  // A string of this array's own pool is copied first: the pool may move.
  if (text && pool_ && text >= pool_ && text < pool_ + poolCapacity_) {
    const cText copy(text);
    return InsertAt(copy.c_str(), index);
  }
  const int32_t usedBefore = poolUsed_;
  const int32_t offset = StoreString(text);
  if (offset < 0) return count_;
  const uint32_t before = count_;
  InsertRaw(&offset, index);
  if (count_ == before) poolUsed_ = usedBefore;  // the element could not be added
  return count_;
}

int32_t cTextArray::Add(const void* chars) {
  const uint32_t before = count_;
  InsertAt(chars, static_cast<int32_t>(count_));
  return count_ > before ? static_cast<int32_t>(count_ - 1) : -1;
}

void cTextArray::RemoveAt(int32_t index) {
  const int32_t offset = Offset(index);
  if (index < 0 || index >= static_cast<int32_t>(count_)) return;
  RemoveRaw(index);
  if (offset < 0 || offset >= poolUsed_) return;  // an empty entry
  const auto size = static_cast<int32_t>(std::strlen(pool_ + offset) + 1);
  if (offset + size >= poolUsed_) return;  // the last string stays used until Clear
  std::memmove(pool_ + offset, pool_ + offset + size, static_cast<size_t>(poolUsed_ - offset - size));
  poolUsed_ -= size;
  std::memset(pool_ + poolUsed_, 0, static_cast<size_t>(size));
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) {
    int32_t o;
    std::memcpy(&o, Slot(i), sizeof o);
    if (o != -1 && o > offset) {
      o -= size;
      std::memcpy(Slot(i), &o, sizeof o);
    }
  }
}

uint32_t cTextArray::SetAt(const void* chars, int32_t index) {
  if (index < 0) return count_;
  const auto* text = static_cast<const char*>(chars);
  cText copy;
  if (text && pool_ && text >= pool_ && text < pool_ + poolCapacity_) {  // removal moves the pool
    copy.Assign(text);
    text = copy.c_str();
  }
  RemoveAt(index);
  return InsertAt(text, index);
}

int32_t cTextArray::FindSorted(const void* chars, bool& notFound) const {
  const auto* key = static_cast<const char*>(chars);
  int32_t low = 0, high = static_cast<int32_t>(count_);
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int r = CompareNoCase(key, GetText(middle));
    if (r < 0) high = middle;
    else if (r > 0) low = middle + 1;
    else {
      notFound = false;
      return middle;
    }
  }
  notFound = true;
  return low;
}

int32_t cTextArray::InsertSorted(const void* chars) {
  bool notFound = false;
  const int32_t at = FindSorted(chars, notFound);
  InsertAt(chars, at);
  return at;
}

int32_t cTextArray::IndexOf(const void* chars, int32_t start) const {
  const auto* key = static_cast<const char*>(chars);
  for (int32_t i = start < 0 ? 0 : start; i < static_cast<int32_t>(count_); ++i) {
    const char* item = GetText(i);
    if (item && CompareNoCase(item, key) == 0) return i;
  }
  return -1;
}

int32_t cTextArray::IndexOfPrefix(const void* key, int32_t start, int32_t length, const cAssortment* order) const {
  const auto* k = static_cast<const char*>(key);
  if (!k) return -1;
  if (length < 0) length = static_cast<int32_t>(std::strlen(k));
  for (int32_t p = start < 0 ? 0 : start; p < static_cast<int32_t>(count_); ++p) {
    const char* item = GetText(order ? order->Map(p) : p);
    if (item && CompareNoCaseN(k, item, length) == 0) return p;
  }
  return -1;
}

int32_t cTextArray::IndexOfWord(const char* key, int32_t start, int32_t length, char terminator,
                                const cAssortment* order) const {
  if (!key) return -1;
  if (length < 0) length = static_cast<int32_t>(std::strlen(key));
  for (int32_t p = start < 0 ? 0 : start; p < static_cast<int32_t>(count_); ++p) {
    const char* item = GetText(order ? order->Map(p) : p);
    if (item && CompareWordNoCase(key, item, length, terminator) == 0) return p;
  }
  return -1;
}

// --- cWTextArray ----------------------------------------------------------

cWTextArray::cWTextArray() = default;

bool cWTextArray::CopyFrom(const cArray& other) { return CopyPooledFrom(other); }

int32_t cWTextArray::StoreString(const char16_t* chars) {
  if (!pool_) return -1;
  static const char16_t kEmpty[1] = {0};
  if (!chars) chars = kEmpty;
  const size_t length = WideLength(chars);
  if (length >= static_cast<size_t>(kMaxBufferBytes / 2)) return -1;
  const int64_t size = 2 * (static_cast<int64_t>(length) + 1);
  const int64_t needed = poolUsed_ + size;
  if (needed > kMaxBufferBytes) return -1;
  if (poolCapacity_ < needed) {
    const int32_t c = GrownCapacity(poolCapacity_, needed, kMinPoolBytes);
    auto* grown = static_cast<char*>(std::realloc(pool_, static_cast<size_t>(c)));
    if (!grown) return -1;
    std::memset(grown + poolCapacity_, 0, static_cast<size_t>(c - poolCapacity_));
    pool_ = grown;
    poolCapacity_ = c;
  }
  std::memcpy(pool_ + poolUsed_, chars, static_cast<size_t>(size));
  const int32_t offset = poolUsed_;
  poolUsed_ += static_cast<int32_t>(size);
  return offset;
}

uint32_t cWTextArray::InsertAt(const void* chars, int32_t index) {
  if (index < 0) return count_;
  const auto* text = static_cast<const char16_t*>(chars);
  const auto* bytes = static_cast<const char*>(chars);
  if (text && pool_ && bytes >= pool_ && bytes < pool_ + poolCapacity_) {
    const std::u16string copy(text);
    return InsertAt(copy.c_str(), index);
  }
  const int32_t usedBefore = poolUsed_;
  const int32_t offset = StoreString(text);
  if (offset < 0) return count_;
  const uint32_t before = count_;
  InsertRaw(&offset, index);
  if (count_ == before) poolUsed_ = usedBefore;
  return count_;
}

int32_t cWTextArray::Add(const void* chars) {
  const uint32_t before = count_;
  InsertAt(chars, static_cast<int32_t>(count_));
  return count_ > before ? static_cast<int32_t>(count_ - 1) : -1;
}

void cWTextArray::RemoveAt(int32_t index) {
  const int32_t offset = Offset(index);
  if (index < 0 || index >= static_cast<int32_t>(count_)) return;
  RemoveRaw(index);
  if (offset < 0 || offset >= poolUsed_) return;
  const auto size =
      static_cast<int32_t>(2 * (WideLength(reinterpret_cast<const char16_t*>(pool_ + offset)) + 1));
  if (offset + size >= poolUsed_) return;
  std::memmove(pool_ + offset, pool_ + offset + size, static_cast<size_t>(poolUsed_ - offset - size));
  poolUsed_ -= size;
  std::memset(pool_ + poolUsed_, 0, static_cast<size_t>(size));
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) {
    int32_t o;
    std::memcpy(&o, Slot(i), sizeof o);
    if (o != -1 && o > offset) {
      o -= size;
      std::memcpy(Slot(i), &o, sizeof o);
    }
  }
}

uint32_t cWTextArray::SetAt(const void* chars, int32_t index) {
  if (index < 0) return count_;
  const auto* text = static_cast<const char16_t*>(chars);
  std::u16string copy;
  const auto* bytes = static_cast<const char*>(chars);
  if (text && pool_ && bytes >= pool_ && bytes < pool_ + poolCapacity_) {
    copy = text;
    text = copy.c_str();
  }
  RemoveAt(index);
  return InsertAt(text, index);
}

int32_t cWTextArray::FindSorted(const void* chars, bool& notFound) const {
  static const char16_t kEmpty[1] = {0};
  const auto* key = chars ? static_cast<const char16_t*>(chars) : kEmpty;
  int32_t low = 0, high = static_cast<int32_t>(count_);
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const char16_t* item = GetText(middle);
    const int r = CompareWide(key, item ? item : kEmpty);
    if (r < 0) high = middle;
    else if (r > 0) low = middle + 1;
    else {
      notFound = false;
      return middle;
    }
  }
  notFound = true;
  return low;
}

int32_t cWTextArray::InsertSorted(const void* chars) {
  bool notFound = false;
  const int32_t at = FindSorted(chars, notFound);
  InsertAt(chars, at);
  return at;
}

int32_t cWTextArray::IndexOf(const void* chars, int32_t start) const {
  if (!chars) return -1;
  const auto* key = static_cast<const char16_t*>(chars);
  for (int32_t i = start < 0 ? 0 : start; i < static_cast<int32_t>(count_); ++i) {
    const char16_t* item = GetText(i);
    if (item && CompareWide(item, key) == 0) return i;
  }
  return -1;
}

// --- owning kinds ---------------------------------------------------------

cOwningArray::cOwningArray() : cArray(static_cast<int32_t>(sizeof(void*)), 0) {}

cOwningArray::~cOwningArray() {
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) DestroyAt(i);
}

cObject* cOwningArray::ObjectAt(int32_t index) const {
  const void* p = cArray::GetAt(index);
  if (!p) return nullptr;
  cObject* object;
  std::memcpy(&object, p, sizeof object);
  return IsEmptyPointer(object) ? nullptr : object;
}

void cOwningArray::DestroyAt(int32_t index) {
  cObject* object = ObjectAt(index);
  if (!object) return;
  cObject* none = nullptr;
  std::memcpy(Slot(index), &none, sizeof none);  // no second destruction on re-entry
  delete object;
}

void cOwningArray::Clear() { RemoveAt(-1); }

void cOwningArray::RemoveAt(int32_t index) {
  if (index == -1) {
    for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) DestroyAt(i);
    cArray::Clear();
    return;
  }
  if (index < 0 || index >= static_cast<int32_t>(count_)) return;
  DestroyAt(index);
  RemoveRaw(index);
}

uint32_t cOwningArray::SetAt(const void* value, int32_t index) {
  if (index < 0) return count_;
  if (index >= static_cast<int32_t>(count_)) return InsertAt(value, index);
  cObject* incoming = nullptr;
  if (value) std::memcpy(&incoming, value, sizeof incoming);
  if (incoming == ObjectAt(index)) return count_;  // storing the same object again
  DestroyAt(index);
  std::memcpy(Slot(index), &incoming, sizeof incoming);
  return count_;
}

int32_t cOwningArray::IndexOf(const void* value, int32_t start) const { return cArray::IndexOf(value, start); }

int cOwningArray::CompareForSort(const void* value, const void* element) const {
  return CompareValues<std::uintptr_t>(value, element);
}

// --- cIUnknownArray -------------------------------------------------------

cIUnknownArray::cIUnknownArray() : cArray(static_cast<int32_t>(sizeof(void*)), 0) {}

cIUnknownArray::~cIUnknownArray() {
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) ReleaseAt(i);
}

com::IUnknown* cIUnknownArray::GetValue(int32_t index) const {
  const void* p = cArray::GetAt(index);
  if (!p) return nullptr;
  com::IUnknown* unknown;
  std::memcpy(&unknown, p, sizeof unknown);
  return IsEmptyPointer(unknown) ? nullptr : unknown;
}

void cIUnknownArray::ReleaseAt(int32_t index) {
  com::IUnknown* unknown = GetValue(index);
  if (!unknown) return;
  com::IUnknown* none = nullptr;
  std::memcpy(Slot(index), &none, sizeof none);
  try {
    unknown->Release();
  } catch (...) {
    // A release that fails is ignored; the element is gone either way.
  }
}

bool cIUnknownArray::CopyFrom(const cArray& other) {
  if (&other == this) return true;
  if (other.TypeCode() != kKindUnknown) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) ReleaseAt(i);
  if (!cArray::CopyFrom(other)) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) {
    if (com::IUnknown* unknown = GetValue(i)) unknown->AddRef();
  }
  return true;
}

void cIUnknownArray::Clear() { RemoveAt(-1); }

void cIUnknownArray::RemoveAt(int32_t index) {
  if (index == -1) {
    for (int32_t i = 0; i < static_cast<int32_t>(count_); ++i) ReleaseAt(i);
    cArray::Clear();
    return;
  }
  if (index < 0 || index >= static_cast<int32_t>(count_)) return;
  ReleaseAt(index);
  RemoveRaw(index);
}

uint32_t cIUnknownArray::SetAt(const void* value, int32_t index) {
  if (index < 0) return count_;
  if (index >= static_cast<int32_t>(count_)) return InsertAt(value, index);
  ReleaseAt(index);
  if (value) std::memcpy(Slot(index), value, sizeof(void*));
  return count_;
}

int32_t cIUnknownArray::IndexOf(const void* value, int32_t start) const { return cArray::IndexOf(value, start); }

int cIUnknownArray::CompareForSort(const void* value, const void* element) const {
  return CompareValues<std::uintptr_t>(value, element);
}

// --- factory --------------------------------------------------------------

cArray* NewArrayOfKind(int kind) {
  switch (kind) {
    case kKindText: return new cTextArray;
    case kKindByte: return new cByteArray;
    case kKindWord: return new cWordArray;
    case kKindUint: return new cUintArray;
    case kKindTable: return new cTableArray;
    case kKindMultitude: return new cMultitudeArray;
    case kKindPoint: return new cPointArray;
    case kKindWideText: return new cWTextArray;
    case kKindGuid: return new cGUIDArray;
    case kKindDouble: return new cDoubleArray;
    case kKindUnknown: return new cIUnknownArray;
    case kKindArray: return new cArrayArray;
    default: return new cArray;
  }
}

}  // namespace kovren::catalogue
