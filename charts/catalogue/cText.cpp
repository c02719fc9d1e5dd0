/*
 * Holds byte strings in one malloc'd block and compares, builds, searches and tokenizes them.
 * length_ leaves the terminating zero out and capacity_ counts it, and chars_ stays null until
 * something first needs a block, so a null chars_ reads as an empty text. Growth goes through
 * Grow, which may move the block and so ends the life of pointers into it. SetDelimiters must come
 * before TokenCount or NextToken, which find nothing without delimiters. tokenPos_ is the reading
 * position between NextToken calls, so operations that replace the text set it back to 0.
 */
#include "charts/catalogue/cText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren::catalogue {

// Works on single bytes, without the C locale: 0xE0 to 0xFF map to 0xC0 to 0xDF, so 0xE5 becomes
// 0xC5. No other byte folds to 0, which the comparisons rely on to stop at the end of the shorter
// string.
uint8_t FoldByte(uint8_t byte) {
  if (byte >= 0x61 && byte <= 0x7A) return static_cast<uint8_t>(byte - 0x20);
  if (byte >= 0xE0) return static_cast<uint8_t>(byte - 0x20);
  if (byte == 0x9A) return 0x8A;
  if (byte == 0x9C) return 0x8C;
  if (byte == 0xB8) return 0xA8;
  return byte;
}

// Null counts as empty. The order is that of the folded bytes taken as unsigned, so bytes from
// 0x80 up sort after ASCII.
int CompareNoCase(const char* a, const char* b) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a ? a : "");
  const auto* pb = reinterpret_cast<const uint8_t*>(b ? b : "");
  for (;; ++pa, ++pb) {
    if (*pa == *pb) {
      if (*pa == 0) return 0;
      continue;
    }
    const uint8_t fa = FoldByte(*pa), fb = FoldByte(*pb);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
}

// Equal means that n bytes exist on both sides and match. A key that ends early gives -1 even if
// the item ends at the same place: "ab" against "ab" with n = 3 is -1.
int CompareNoCaseN(const char* key, const char* item, int32_t n) {
  const auto* pk = reinterpret_cast<const uint8_t*>(key ? key : "");
  const auto* pi = reinterpret_cast<const uint8_t*>(item ? item : "");
  for (int32_t i = 0; i < n; ++i) {
    if (pk[i] == 0) return -1;
    if (pi[i] == 0) return 1;
    const uint8_t fk = FoldByte(pk[i]), fi = FoldByte(pi[i]);
    if (fk != fi) return fk < fi ? -1 : 1;
  }
  return 0;
}

int CompareWordNoCase(const char* key, const char* item, int32_t n, char terminator) {
  if (n == 0) return 0;
  const int r = CompareNoCaseN(key, item, n);
  if (r != 0) return r;
  // Reading item[n] is within bounds because the comparison above has already found n non-zero
  // bytes in the item. With key "ab", n = 2 and terminator ',', the items "AB c" and "ab,x" match
  // and "abc" gives 1.
  const char next = item[n];
  return next == ' ' || next == terminator ? 0 : 1;
}

// Null and empty strings pass, so a caller that needs at least one digit must test for that
// itself.
bool IsAllDigits(const char* chars) {
  if (!chars) return true;
  for (; *chars; ++chars) {
    if (*chars < '0' || *chars > '9') return false;
  }
  return true;
}

char* cText::CopyOf(const char* chars) {
  if (!chars || !*chars) return nullptr;
  const size_t n = std::strlen(chars) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, chars, n);
  return copy;
}

cText::cText() = default;

cText::cText(const char* chars) { Assign(chars); }

cText::cText(int32_t value) {
  // The longest value, "-2147483648", takes 12 bytes with its zero.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  Assign(digits);
}

cText::cText(const char16_t* wide) {
  if (!wide) return;
  const std::string ansi = util::Utf16ToAnsi(std::u16string_view(wide));
  Assign(ansi.c_str(), static_cast<int32_t>(ansi.size()));
}

// Copies the characters only; delimiters, quotes and the reading position stay behind.
cText::cText(const cText& other) { Assign(other.chars_, other.chars_ ? other.length_ : 0); }

cText& cText::operator=(const cText& other) {
  // Assigning a text to itself keeps the reading position, whereas AssignText resets it.
  if (this != &other) Assign(other.chars_, other.chars_ ? other.length_ : 0);
  return *this;
}

cText::~cText() {
  std::free(chars_);
  std::free(delimiters_);
  std::free(quotes_);
}

// `needed` includes the terminating zero. When realloc fails the old block and its capacity stay
// valid. Only the bytes past the old capacity are zeroed.
bool cText::Grow(int32_t needed) {
  if (needed <= capacity_ && chars_) return true;
  auto* grown = static_cast<char*>(std::realloc(chars_, static_cast<size_t>(needed)));
  if (!grown) return false;
  std::memset(grown + (chars_ ? capacity_ : 0), 0, static_cast<size_t>(needed - (chars_ ? capacity_ : 0)));
  if (!chars_) grown[0] = 0;
  chars_ = grown;
  capacity_ = needed;
  return true;
}

// A negative length means measure up to the zero. Null or length 0 empties the text but keeps its
// block for reuse.
void cText::Assign(const char* chars, int32_t length) {
  tokenPos_ = 0;
  if (!chars) length = 0;
  else if (length < 0) {
    const size_t n = std::strlen(chars);
    if (n >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
    length = static_cast<int32_t>(n);
  }
  if (length == 0) {
    if (chars_) chars_[0] = 0;
    length_ = 0;
    return;
  }
  // NextToken-style pieces of the text itself must not go through Grow, which could free the
  // source; the ranges may overlap, hence memmove.
  if (chars_ && chars >= chars_ && chars < chars_ + capacity_) {
    std::memmove(chars_, chars, static_cast<size_t>(length));  // a part of itself
  } else {
    if (!Grow(length + 1)) return;
    std::memcpy(chars_, chars, static_cast<size_t>(length));
  }
  chars_[length] = 0;
  length_ = length;
}

void cText::AssignText(const cText& text) {
  if (&text == this) {
    tokenPos_ = 0;
    return;
  }
  Assign(text.chars_, text.chars_ ? text.length_ : 0);
}

void cText::Append(const char* chars) {
  if (!chars || !*chars) return;
  const size_t n = std::strlen(chars);
  if (n >= static_cast<size_t>(std::numeric_limits<int32_t>::max() - length_ - 1)) return;
  const auto add = static_cast<int32_t>(n);
  // Doubling keeps repeated appends cheap: capacity 16, length 10 and 30 more bytes need 41, so 16
  // goes to 32, then 64. Near the int32_t limit doubling stops and the exact size is used.
  int32_t want = capacity_ > 0 ? capacity_ : 16;
  while (want < length_ + add + 1 && want < std::numeric_limits<int32_t>::max() / 2) want *= 2;
  if (want < length_ + add + 1) want = length_ + add + 1;
  // `chars` may lie in this text's own buffer, which Grow can move.
  const bool own = chars_ && chars >= chars_ && chars < chars_ + capacity_;
  const std::ptrdiff_t ownOffset = own ? chars - chars_ : 0;
  if (!Grow(want)) return;
  if (own) chars = chars_ + ownOffset;
  // The zero is not copied along: when the source is this text's own tail, its first byte has just
  // overwritten that zero.
  std::memmove(chars_ + length_, chars, n);
  length_ += add;
  chars_[length_] = 0;
}

void cText::AppendText(const cText& text) {
  if (&text == this) {
    const cText copy(text);
    Append(copy.c_str());
    return;
  }
  Append(text.chars_);
}

void cText::AppendChar(char ch) {
  if (ch == 0) return;
  const char two[2] = {ch, 0};
  Append(two);
}

bool cText::Reserve(int32_t n) {
  if (n > capacity_ || !chars_) {
    if (n <= 0) return chars_ != nullptr;
    if (!Grow(n)) return chars_ != nullptr;
    if (length_ >= n) {  // cannot happen with a grown buffer, kept for clarity
      length_ = n - 1;
      chars_[length_] = 0;
    }
  }
  return chars_ != nullptr;
}

// For callers that write the characters themselves: at most n bytes, then UpdateLength. After
// GetBuffer(8) and writing "abc" with its zero, the length reads 8 until UpdateLength makes it 3.
char* cText::GetBuffer(int32_t n) {
  if (n < 0 || n == std::numeric_limits<int32_t>::max()) return nullptr;
  if (!Reserve(n + 1)) return nullptr;
  std::memset(chars_, ' ', static_cast<size_t>(n));
  chars_[n] = 0;
  length_ = n;
  tokenPos_ = 0;
  return chars_;
}

int32_t cText::UpdateLength() {
  if (!chars_) return length_ = 0;
  const void* nul = std::memchr(chars_, 0, static_cast<size_t>(capacity_));
  // Without a zero in the block, the last byte is given up for one.
  length_ = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - chars_) : capacity_ - 1;
  chars_[length_] = 0;
  return length_;
}

void cText::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// The arguments must not point into this text, since its block may move and is overwritten while
// they are read.
void cText::FormatV(const char* format, va_list args) {
  if (!format) return;
  va_list measure;
  // Measuring consumes an argument list, so it works on a copy and `args` remains for the writing
  // pass.
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed < 0 || needed >= std::numeric_limits<int32_t>::max() - 1) return;
  if (!Reserve(needed + 1)) return;
  std::vsnprintf(chars_, static_cast<size_t>(needed) + 1, format, args);
  length_ = needed;
  tokenPos_ = 0;
}

// A null or empty argument keeps the previous set. Reading restarts at the first token in either
// case.
void cText::SetDelimiters(const char* delimiters, const char* quotes) {
  if (delimiters && *delimiters) {
    std::free(delimiters_);
    delimiters_ = CopyOf(delimiters);
  }
  if (quotes && *quotes) {
    std::free(quotes_);
    quotes_ = CopyOf(quotes);
  }
  tokenPos_ = 0;
}

bool cText::IsDelimiter(uint8_t byte) const {
  // strchr also finds the terminating zero, so byte 0 is ruled out first.
  return byte != 0 && delimiters_ && std::strchr(delimiters_, byte) != nullptr;
}

bool cText::IsQuote(uint8_t byte) const {
  return byte != 0 && quotes_ && std::strchr(quotes_, byte) != nullptr;
}

// Leaves the reading position alone. Any quote byte toggles quoting, and an unclosed quote runs to
// the end. With delimiter ',' and quote '\'', the text ,,a,'b,c', has two tokens.
int32_t cText::TokenCount() const {
  if (!chars_ || !delimiters_) return 0;
  int32_t count = 0;
  int32_t pos = 0;
  while (pos < length_) {
    while (pos < length_ && IsDelimiter(static_cast<uint8_t>(chars_[pos]))) ++pos;
    if (pos >= length_) break;
    ++count;
    bool quoted = false;
    for (; pos < length_; ++pos) {
      const auto b = static_cast<uint8_t>(chars_[pos]);
      if (IsQuote(b)) quoted = !quoted;
      else if (!quoted && IsDelimiter(b)) break;
    }
  }
  return count;
}

// Splits as TokenCount does and keeps quote bytes in the token. An empty result marks the end,
// since runs of delimiters never yield empty tokens.
cText cText::NextToken() {
  cText token;
  if (!chars_ || !delimiters_) return token;
  int32_t pos = tokenPos_;
  while (pos < length_ && IsDelimiter(static_cast<uint8_t>(chars_[pos]))) ++pos;
  const int32_t start = pos;
  bool quoted = false;
  for (; pos < length_; ++pos) {
    const auto b = static_cast<uint8_t>(chars_[pos]);
    if (IsQuote(b)) quoted = !quoted;
    else if (!quoted && IsDelimiter(b)) break;
  }
  tokenPos_ = pos;
  if (pos > start) token.Assign(chars_ + start, pos - start);
  return token;
}

int32_t cText::Find(char ch) const {
  if (!chars_ || length_ == 0) return -1;
  const void* at = std::memchr(chars_, static_cast<unsigned char>(ch), static_cast<size_t>(length_));
  return at ? static_cast<int32_t>(static_cast<const char*>(at) - chars_) : -1;
}

int32_t cText::FindLast(char ch) const {
  if (!chars_ || length_ == 0) return -1;
  for (int32_t i = length_ - 1; i >= 0; --i) {
    if (chars_[i] == ch) return i;
  }
  return -1;
}

void cText::Truncate(int32_t pos) {
  if (!chars_ || pos < 0 || pos > length_) return;
  chars_[pos] = 0;
  length_ = pos;
  // Clamped rather than reset, so tokens already read are not returned again.
  if (tokenPos_ > length_) tokenPos_ = length_;
}

int cText::CharAt(int32_t pos) const {
  if (!chars_ || pos < 0 || pos >= length_) return 0;
  // The cast keeps bytes from 0x80 up positive, apart from the 0 that means out of range.
  return static_cast<uint8_t>(chars_[pos]);
}

bool cText::EqualsNoCase(const char* chars) const {
  // A text that never got a block equals nothing, not even ""; one emptied later does equal "".
  return chars_ != nullptr && CompareNoCase(chars_, chars) == 0;
}

bool cText::IsNumber() const {
  if (length_ == 0) return false;
  for (int32_t i = 0; i < length_; ++i) {
    const char c = chars_[i];
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// "12.7" gives 12, while "-5" gives 0 because a minus sign is not accepted. IsNumber also rejects
// the empty text, so atol never gets null.
int32_t cText::ToInt() const { return IsNumber() ? static_cast<int32_t>(std::atol(chars_)) : 0; }

void cText::TrimLeft(char ch) {
  if (!chars_ || ch == 0) return;
  int32_t n = 0;
  while (n < length_ && chars_[n] == ch) ++n;
  if (n == 0) return;
  // The extra byte moves the terminating zero along.
  std::memmove(chars_, chars_ + n, static_cast<size_t>(length_ - n + 1));
  length_ -= n;
  tokenPos_ = 0;
}

void cText::TrimRight(char ch) {
  if (!chars_ || ch == 0) return;
  while (length_ > 0 && chars_[length_ - 1] == ch) --length_;
  chars_[length_] = 0;
  if (tokenPos_ > length_) tokenPos_ = length_;
}

cText cText::Concat(const cText& a, const cText& b) {
  cText result(a);
  result.AppendText(b);
  return result;
}

cText cText::Concat(const cText& a, const char* b) {
  cText result(a);
  result.Append(b);
  return result;
}

cText cText::DirectoryOf(const char* path, const char* name) {
  cText result;
  if (!path) return result;
  const char* back = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  // A missing separator is null and loses to the other. For "a/b\c.txt" and name "d.ini" the
  // result is "a/b\d.ini"; with no separator it is empty and the name is not added.
  const char* last = back > slash ? back : slash;
  if (!last) return result;
  result.Assign(path, static_cast<int32_t>(last - path + 1));
  result.Append(name);
  return result;
}

cText cText::ModuleDirectory(const char* name) {
  // The program's file name; only its folder part is used.
  const std::string folder = util::ProgramFolder() + "/";
  return DirectoryOf(folder.c_str(), name);
}

}  // namespace kovren::catalogue
