// The container library's typed dynamic arrays: one kind per value type a
// table column can hold (cTable.h). Element i lives at byte offset
// i × element size of one heap buffer that grows and shrinks in powers of two
// from 16 bytes; slots past the count always hold the kind's fill byte, so an
// insert beyond the end leaves the skipped elements reading 0 (-1, "empty
// entry", in the text kinds, whose fill byte is 0xFF).
//
// Values are passed by address in the kind's representation (a byte, a
// 16-bit word, a 32-bit word, the pointer for the pointer kinds, 8 bytes for
// a point or a double, 16 for a GUID), except the text kinds, which take and
// give the characters themselves (char for cTextArray, char16_t for
// cWTextArray).
//
// Ownership: the table, multitude and array kinds own the objects they hold
// and destroy them when an element is removed or replaced and with the
// array; the interface kind holds one reference per element (Add, InsertAt
// and SetAt take over the caller's reference). Copying one array into
// another works only between arrays of the same kind, and never for the
// owning kinds: an object has one owner (CopyFrom answers false and changes
// nothing).
//
// No operation throws; indices outside the valid range are ignored. A buffer
// that cannot be grown leaves the array as it was. One thread at a time per
// object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charts/catalogue/cText.h"

namespace kovren::com {
class IUnknown;
struct Guid;
}  // namespace kovren::com

namespace kovren::catalogue {

class cAssortment;
class cTable;

// The kind codes TypeCode reports and the column spec letters map to.
enum ArrayKind : int {
  kKindText = 0,
  kKindByte = 1,
  kKindWord = 2,
  kKindUint = 3,
  kKindTable = 4,
  kKindMultitude = 5,
  kKindPoint = 6,
  kKindWideText = 7,
  kKindGuid = 8,
  kKindDouble = 9,
  kKindUnknown = 10,
  kKindArray = 11,
};

struct ArrayPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const ArrayPoint&, const ArrayPoint&) = default;
};

// The plain array: 4-byte values compared as unsigned 32-bit numbers
// (kind code 3).
class cArray : public cObject {
 public:
  cArray();
  ~cArray() override;
  cArray(const cArray&) = delete;
  cArray& operator=(const cArray&) = delete;

  // Copies element size, fill byte, elements and count of an array of the
  // same kind; false (and no change) for another kind or an owning kind.
  virtual bool CopyFrom(const cArray& other);
  // Count 0 and a fresh 16-byte buffer of fill bytes.
  virtual void Clear();
  // InsertAt the end; the new element's index.
  virtual int32_t Add(const void* value);
  // Binary search of a sorted array: the index of an equal element with
  // notFound false, or the insertion position with notFound true.
  virtual int32_t FindSorted(const void* value, bool& notFound) const;
  // The first index >= start whose element equals `value`; -1.
  virtual int32_t IndexOf(const void* value, int32_t start) const;
  // Text kind: first position from `start` whose string starts with `length`
  // bytes of the key (-1: its length), case-insensitively. Unsigned kind: an
  // equality search (`length` ignored). With an order (a position→row map)
  // the loop runs over positions and returns a position. Others: -1.
  virtual int32_t IndexOfPrefix(const void* key, int32_t start, int32_t length, const cAssortment* order) const;
  // Text kind: as IndexOfPrefix with CompareWordNoCase. Others: -1.
  virtual int32_t IndexOfWord(const char* key, int32_t start, int32_t length, char terminator,
                              const cAssortment* order) const;
  // Unsigned kind: subtracts `delta` from every element greater than
  // `threshold`. Others: nothing.
  virtual void LowerAbove(uint32_t threshold, uint32_t delta);
  // Inserts at `index` (beyond the end: extends the array to it); the new
  // count. A negative index changes nothing.
  virtual uint32_t InsertAt(const void* value, int32_t index);
  virtual void RemoveAt(int32_t index);
  // Overwrites an existing element, or InsertAt when index >= count; the
  // count.
  virtual uint32_t SetAt(const void* value, int32_t index);
  // The element's address (text kinds: the characters, null for an empty
  // entry); null outside 0 … count-1. Valid until the next change.
  virtual const void* GetAt(int32_t index) const;
  cArray& Assign(const cArray& other);
  virtual int TypeCode() const { return kKindUint; }
  // FindSorted, then InsertAt there (equal values go before the one met).
  virtual int32_t InsertSorted(const void* value);
  // Resizes the buffer: doubled while bytes >= capacity, halved while
  // bytes < capacity / 2, never below 16.
  void SetCapacity(int32_t bytes);

  uint32_t Count() const { return count_; }
  int32_t CapacityBytes() const { return capacity_; }
  int32_t ElementSize() const { return elementSize_; }
  uint8_t FillByte() const { return fill_; }

 protected:
  cArray(int32_t elementSize, uint8_t fill);
  // FindSorted's order of a value against an element: <0, 0, >0.
  virtual int CompareForSort(const void* value, const void* element) const;
  // Whether the kind owns what its elements point to (kinds 4, 5, 11).
  virtual bool OwnsElements() const { return false; }
  // Bytes of element i (no range check).
  uint8_t* Slot(int32_t index) const { return buffer_ + static_cast<size_t>(index) * elementSize_; }
  // Element-level insert and removal of the base (no ownership handling).
  uint32_t InsertRaw(const void* value, int32_t index);
  void RemoveRaw(int32_t index);
  bool ResetBuffer();  // count 0, fresh 16-byte buffer of fill bytes

  uint8_t* buffer_ = nullptr;
  uint32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t elementSize_ = 4;
  uint8_t fill_ = 0;
  int32_t naturalSize_ = 4;  // the kind's element size, which Clear restores
};

class cByteArray : public cArray {
 public:
  cByteArray();
  int TypeCode() const override { return kKindByte; }
  uint8_t GetValue(int32_t index) const;  // 0 when missing
 protected:
  int CompareForSort(const void* value, const void* element) const override;
};

class cWordArray : public cArray {
 public:
  cWordArray();
  int TypeCode() const override { return kKindWord; }
  uint16_t GetValue(int32_t index) const;
 protected:
  int CompareForSort(const void* value, const void* element) const override;
};

class cUintArray : public cArray {
 public:
  cUintArray() = default;
  int32_t IndexOf(const void* value, int32_t start) const override;
  int32_t IndexOfPrefix(const void* key, int32_t start, int32_t length, const cAssortment* order) const override;
  void LowerAbove(uint32_t threshold, uint32_t delta) override;
  uint32_t GetValue(int32_t index) const;  // 0 when missing
};

class cPointArray : public cArray {
 public:
  cPointArray();
  int TypeCode() const override { return kKindPoint; }
  ArrayPoint GetValue(int32_t index) const;  // (0, 0) when missing
};

class cGUIDArray : public cArray {
 public:
  cGUIDArray();
  int TypeCode() const override { return kKindGuid; }
  // FindSorted comparing the first 8 bytes of `key` with bytes 8-15 of each
  // element (dataset keys the program builds carry the name there).
  int32_t FindSortedByTail(const void* key, bool& notFound) const;
 protected:
  int CompareForSort(const void* value, const void* element) const override;
};

class cDoubleArray : public cArray {
 public:
  cDoubleArray();
  int TypeCode() const override { return kKindDouble; }
  double GetValue(int32_t index) const;  // 0.0 when missing
 protected:
  int CompareForSort(const void* value, const void* element) const override;
};

// The two string arrays' common part: elements are 4-byte offsets into one
// pool of strings owned by the array.
class cPooledArray : public cArray {
 public:
  ~cPooledArray() override;
  void Clear() override;
  const void* GetAt(int32_t index) const override;
  int32_t PoolUsed() const { return poolUsed_; }
  int32_t PoolCapacity() const { return poolCapacity_; }

 protected:
  cPooledArray();
  // Copies an array of this one's kind with its pool; false for another
  // kind or when the memory is not there.
  bool CopyPooledFrom(const cArray& other);
  bool ResetPool();
  int32_t Offset(int32_t index) const;

  char* pool_ = nullptr;
  int32_t poolUsed_ = 0;
  int32_t poolCapacity_ = 0;
};

// Strings in one pool per array; each element is the 32-bit offset of its
// string, -1 for an empty entry (no string at all, unlike an empty string).
// Inserting appends a copy to the pool; removing a string that does not end
// the pool moves the later strings down over it.
class cTextArray : public cPooledArray {
 public:
  cTextArray();
  bool CopyFrom(const cArray& other) override;
  int32_t Add(const void* chars) override;
  int32_t FindSorted(const void* chars, bool& notFound) const override;
  int32_t IndexOf(const void* chars, int32_t start) const override;
  int32_t IndexOfPrefix(const void* key, int32_t start, int32_t length, const cAssortment* order) const override;
  int32_t IndexOfWord(const char* key, int32_t start, int32_t length, char terminator,
                      const cAssortment* order) const override;
  uint32_t InsertAt(const void* chars, int32_t index) override;
  void RemoveAt(int32_t index) override;
  uint32_t SetAt(const void* chars, int32_t index) override;
  int TypeCode() const override { return kKindText; }
  int32_t InsertSorted(const void* chars) override;

  const char* GetText(int32_t index) const { return static_cast<const char*>(GetAt(index)); }

 private:
  int32_t StoreString(const char* chars);  // its offset, or -1
};

// Wide (UTF-16) strings in one pool, as cTextArray. Searches compare code
// units exactly (no case fold: nothing searches wide columns by text).
class cWTextArray : public cPooledArray {
 public:
  cWTextArray();
  bool CopyFrom(const cArray& other) override;
  int32_t Add(const void* chars) override;
  int32_t FindSorted(const void* chars, bool& notFound) const override;
  int32_t IndexOf(const void* chars, int32_t start) const override;
  uint32_t InsertAt(const void* chars, int32_t index) override;
  void RemoveAt(int32_t index) override;
  uint32_t SetAt(const void* chars, int32_t index) override;
  int TypeCode() const override { return kKindWideText; }
  int32_t InsertSorted(const void* chars) override;

  const char16_t* GetText(int32_t index) const { return static_cast<const char16_t*>(GetAt(index)); }

 private:
  int32_t StoreString(const char16_t* chars);
};

// Elements are pointers to objects of the library, owned: removing or
// replacing an element destroys its object, RemoveAt(-1) destroys all of
// them and clears the array. A null or all-ones element is an empty entry.
class cOwningArray : public cArray {
 public:
  ~cOwningArray() override;
  void Clear() override;
  int32_t IndexOf(const void* value, int32_t start) const override;
  void RemoveAt(int32_t index) override;
  uint32_t SetAt(const void* value, int32_t index) override;
  // The object at `index`; null for an empty entry or a missing element.
  cObject* ObjectAt(int32_t index) const;

 protected:
  cOwningArray();
  bool OwnsElements() const override { return true; }
  int CompareForSort(const void* value, const void* element) const override;

 private:
  void DestroyAt(int32_t index);
};

class cTableArray : public cOwningArray {
 public:
  int TypeCode() const override { return kKindTable; }
  cTable* TableAt(int32_t index) const;
};

class cMultitudeArray : public cOwningArray {
 public:
  int TypeCode() const override { return kKindMultitude; }
};

class cArrayArray : public cOwningArray {
 public:
  int TypeCode() const override { return kKindArray; }
};

// Interface pointers, one reference held per element.
class cIUnknownArray : public cArray {
 public:
  cIUnknownArray();
  ~cIUnknownArray() override;
  // Copies the pointers of another interface array, adding one reference to
  // each non-empty one.
  bool CopyFrom(const cArray& other) override;
  void Clear() override;
  int32_t IndexOf(const void* value, int32_t start) const override;
  void RemoveAt(int32_t index) override;
  uint32_t SetAt(const void* value, int32_t index) override;
  int TypeCode() const override { return kKindUnknown; }
  // The pointer, or null for an empty entry or a missing element.
  com::IUnknown* GetValue(int32_t index) const;

 protected:
  int CompareForSort(const void* value, const void* element) const override;

 private:
  void ReleaseAt(int32_t index);
};

// A new empty array of a kind code; a plain cArray for codes outside 0-11.
cArray* NewArrayOfKind(int kind);

// Whether a pointer element read from an array is an empty entry (null or
// all ones).
inline bool IsEmptyPointer(const void* p) {
  return p == nullptr || reinterpret_cast<std::uintptr_t>(p) == ~std::uintptr_t{0};
}

}  // namespace kovren::catalogue
