#include "xmlbinding/xmlBBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/util/Text.h"

void xmlBBuffer::PutReal(xmlBBuffer& buffer, double value) {
  std::string s = kovren::util::Format("%20.20f", value);
  size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) begin = s.size();
  size_t end = s.size();
  while (end - begin >= 2 && s[end - 1] == '0' && s[end - 2] != '.') --end;
  buffer.PutString(std::string_view(s).substr(begin, end - begin));
}

void xmlBBuffer::PutInteger(xmlBBuffer& buffer, int32_t value) {
  buffer.PutString(kovren::util::Format("%d", value));
}

xmlBStringBuffer::~xmlBStringBuffer() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

void xmlBStringBuffer::Reserve(int32_t need) {
  if (need < capacity_) return;
  int64_t cap = capacity_;
  while (cap < need) cap = cap < 2048 ? cap + 2048 : cap * 2;
  // The length is a signed 32-bit count; a document beyond it cannot be held.
  if (cap >= std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  char* p = static_cast<char*>(std::realloc(data_, static_cast<size_t>(cap) + 1));
  if (!p) throw std::bad_alloc();
  data_ = p;
  capacity_ = static_cast<int32_t>(cap);
}

void xmlBStringBuffer::NewLine() { PutChar('\n'); }

void xmlBStringBuffer::PutChar(char c) {
  Reserve(length_ + 1);
  data_[length_++] = c;
  data_[length_] = '\0';
}

void xmlBStringBuffer::PutString(std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - length_))
    throw std::bad_alloc();
  int32_t n = static_cast<int32_t>(text.size());
  Reserve(length_ + n);
  if (n > 0) std::memcpy(data_ + length_, text.data(), static_cast<size_t>(n));
  length_ += n;
  data_[length_] = '\0';
}
