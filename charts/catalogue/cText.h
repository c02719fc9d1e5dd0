// The container library's byte string with a built-in tokenizer, and the
// case-folded comparisons the whole library uses.
//
// Text is single-byte (Windows-1252, the chart catalogue's code page).
// Case-insensitive comparisons fold both bytes through one fixed table:
// 0x61-0x7A to 0x41-0x5A, 0x9A to 0x8A, 0x9C to 0x8C, 0xB8 to 0xA8 and
// 0xE0-0xFF to 0xC0-0xDF; every other byte maps to itself. Folded bytes
// compare as unsigned values.
//
// No operation throws; a failed allocation leaves the text as it was and the
// writing operation is skipped. One thread at a time per object.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace kovren::catalogue {

// The root of every class of the container library: objects are made on the
// heap and destroyed through this virtual destructor.
class cObject {
 public:
  virtual ~cObject() = default;
};

// The folded value of one byte (see above).
uint8_t FoldByte(uint8_t byte);

// Walks both strings byte by byte: -1, 0 or 1 by the first folded bytes that
// differ; 0 when both end together. Null counts as the empty string.
int CompareNoCase(const char* a, const char* b);
// The first n bytes, case-insensitively: -1 when `key` ends before n bytes,
// 1 when `item` does, 0 when all n match.
int CompareNoCaseN(const char* key, const char* item, int32_t n);
// 0 when n is 0; otherwise CompareNoCaseN, and then the byte of `item` after
// the n matched bytes must be a space or `terminator` (terminator 0 makes an
// exact match count), else 1.
int CompareWordNoCase(const char* key, const char* item, int32_t n, char terminator);
// True when every byte is '0'-'9' (the empty string counts).
bool IsAllDigits(const char* chars);

class cText : public cObject {
 public:
  cText();
  cText(const char* chars);  // null: the empty text
  explicit cText(int32_t value);  // its decimal digits
  explicit cText(const char16_t* wide);  // to the code page; null: empty
  cText(const cText& other);  // copies the characters only
  cText& operator=(const cText& other);
  ~cText() override;

  // Replaces the text by `length` bytes of `chars` (-1: up to the NUL);
  // resets the token position. Null gives the empty text.
  void Assign(const char* chars, int32_t length = -1);
  void AssignText(const cText& text);
  void Append(const char* chars);  // null: no change
  void AppendText(const cText& text);
  void AppendChar(char ch);  // the NUL byte is ignored

  // Ensures a buffer of at least n bytes; a smaller one is reallocated to
  // exactly n bytes with the bytes after the text zeroed. Whether a buffer
  // exists afterwards.
  bool Reserve(int32_t n);
  // Makes the text n spaces long and returns its writable buffer (n + 1
  // bytes with the NUL); null when it cannot be allocated.
  char* GetBuffer(int32_t n);
  // Takes the length from the NUL after an outside write into GetBuffer's
  // buffer; returns it.
  int32_t UpdateLength();

  // Replaces the text by the printf formatting of the arguments. The result
  // is measured first, so it is never cut. A null format changes nothing.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  // Tokenizer. Delimiters: each byte of `delimiters` (null or empty: the set
  // stays); quotes: each byte of `quotes` when given and not empty. Resets
  // the token position.
  void SetDelimiters(const char* delimiters, const char* quotes = nullptr);
  // Non-empty tokens in the whole text; 0 without text or delimiters. Does
  // not move the token position.
  int32_t TokenCount() const;
  // The next token from the token position (delimiters skipped first; a
  // delimiter between quote bytes does not end it, and the quotes stay in
  // it); the empty text when none is left.
  cText NextToken();

  int32_t Find(char ch) const;  // -1 when absent or the text is empty
  int32_t FindLast(char ch) const;
  void Truncate(int32_t pos);  // when 0 <= pos <= length
  int CharAt(int32_t pos) const;  // 0-255; 0 at or past the length
  bool EqualsNoCase(const char* chars) const;  // false without a buffer
  bool IsNumber() const;  // not empty, only digits and '.'
  int32_t ToInt() const;  // decimal when IsNumber, else 0
  void TrimLeft(char ch);
  void TrimRight(char ch);

  static cText Concat(const cText& a, const cText& b);
  static cText Concat(const cText& a, const char* b);
  // The folder part of `path` up to and including its last '\' or '/'
  // (whichever is later) with `name` appended when given; empty when `path`
  // is null or has no separator.
  static cText DirectoryOf(const char* path, const char* name);
  // DirectoryOf the running program's file name, with `name` appended.
  static cText ModuleDirectory(const char* name);

  // The characters (never null: "" without a buffer).
  const char* c_str() const { return chars_ ? chars_ : ""; }
  int32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  bool HasBuffer() const { return chars_ != nullptr; }
  int32_t Capacity() const { return capacity_; }
  int32_t TokenPosition() const { return tokenPos_; }

 private:
  bool Grow(int32_t needed);  // buffer of at least needed bytes, text kept
  bool IsDelimiter(uint8_t byte) const;
  bool IsQuote(uint8_t byte) const;
  static char* CopyOf(const char* chars);

  char* chars_ = nullptr;
  char* delimiters_ = nullptr;
  char* quotes_ = nullptr;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
  int32_t tokenPos_ = 0;
};

}  // namespace kovren::catalogue
