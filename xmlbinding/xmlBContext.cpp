#include "xmlbinding/xmlBContext.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/util/Text.h"

namespace {
// Longest error text kept, and the input characters shown on each side.
constexpr size_t kMaxMessage = 256;
constexpr int32_t kContext = 40;
// Beyond this many powers of ten every double has become infinite or zero
// (doubles span about 10^-324 .. 10^308), so a longer loop cannot change
// the result; it only bounds the work a hostile exponent can ask for.
constexpr int32_t kMaxExponentSteps = 700;
}  // namespace

bool xmlBContext::CheckNotAtEnd() {
  if (GetPos() > InputLength()) {
    Error("Unexpected end of file");
    return false;
  }
  return true;
}

void xmlBContext::ResetError() {
  errorPosition = -1;
  errorFlag = 0;
  message.clear();
  errorLine = 0;
  errorElement.clear();
  errorAttribute.clear();
  errorRule.clear();
  depth_ = 0;
  elements_.clear();
  attribute_ = nullptr;
}

void xmlBContext::Error(std::string_view text) {
  if (errorFlag) return;
  message.assign(text.substr(0, kMaxMessage));
  errorPosition = GetPos();
  errorFlag = 1;
  errorLine = 1;
  for (int32_t i = 0; i < errorPosition && i < InputLength(); ++i)
    if (CharAt(i) == '\n') ++errorLine;
  for (auto it = elements_.rbegin(); it != elements_.rend() && errorElement.empty(); ++it)
    if (*it) errorElement = *it;
  if (attribute_) errorAttribute = attribute_;
  int64_t from = std::max<int64_t>(0, static_cast<int64_t>(errorPosition) - kContext);
  int64_t to = std::min<int64_t>(static_cast<int64_t>(errorPosition) + kContext, InputLength());
  const int64_t l = static_cast<int64_t>(message.size());
  if ((to - from) + l > static_cast<int64_t>(kMaxMessage)) to = from + static_cast<int64_t>(kMaxMessage) - l;
  for (int64_t i = from; i < to; ++i) {
    if (i == errorPosition) message.push_back('^');
    message.push_back(CharAt(static_cast<int32_t>(i)));
  }
}

void xmlBContext::ErrorF(const char* fmt, ...) {
  if (errorFlag) return;
  va_list ap;
  va_start(ap, fmt);
  std::string text = kovren::util::VFormat(fmt, ap);
  va_end(ap);
  Error(text);
}

void xmlBContext::SkipBlanks() {
  if (errorFlag) return;
  for (;;) {
    while (IsBlank(Current())) {
      Advance();
      CheckNotAtEnd();
      if (errorFlag) return;
    }
    if (MatchString("<!--")) {
      ReadUntil("-->", false);
      CheckNotAtEnd();
      if (errorFlag) return;
      continue;
    }
    if (Match2('<', '?') || Match2('<', '!')) {
      // Declarations hold nested brackets (an internal DTD subset); count
      // them. The depth cannot exceed the input length.
      int64_t depth = 1;
      while (depth > 0) {
        char c = Current();
        if (c == '<') ++depth;
        if (c == '>') --depth;
        Advance();
        if (!CheckNotAtEnd()) break;
      }
      if (errorFlag) return;
      continue;
    }
    return;
  }
}

std::optional<std::string> xmlBContext::ReadUntil(std::string_view terminator, bool wantText) {
  const int32_t start = GetPos();
  int32_t mark = start;
  const char first = terminator.empty() ? '\0' : terminator[0];
  for (;;) {
    SkipTo(first);
    mark = GetPos();
    if (mark > InputLength()) break;  // the end-of-file error is recorded
    if (MatchString(terminator)) break;
    Advance();
  }
  if (wantText && start < mark) return Substring(start, mark - start);
  return std::nullopt;
}

int32_t xmlBContext::ReadInteger() {
  if (errorFlag) return 0;
  bool negative = false;
  if (Current() == '-') {
    negative = true;
    Advance();
    CheckNotAtEnd();
  } else if (Current() == '+') {
    Advance();
    CheckNotAtEnd();
  }
  // Accumulated as a magnitude; one more than INT32_MAX is allowed for a
  // negative number. Digits beyond the range are consumed all the same.
  const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  uint64_t value = 0;
  bool overflow = false;
  while (IsDigit(Current())) {
    if (!overflow) {
      value = value * 10 + static_cast<uint64_t>(Current() - '0');
      if (value > limit) overflow = true;
    }
    Advance();
  }
  if (overflow) {
    Error("Number out of range");
    return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

double xmlBContext::ReadReal() {
  if (errorFlag) return 0;
  double sign = 1.0;
  if (Current() == '-') {
    sign = -1.0;
    Advance();
  } else if (Current() == '+') {
    Advance();
  }
  double value = 0;
  while (IsDigit(Current())) {
    const int digit = Current() - '0';
    Advance();
    value = value * 10 + digit;
  }
  if (Current() == '.') {
    Advance();
    double scale = 0.1;
    while (IsDigit(Current())) {
      const int digit = Current() - '0';
      Advance();
      value = digit * scale + value;
      // The factor is taken in extended precision, the product stored as a
      // double, as the program always computed it.
      scale = static_cast<double>(static_cast<long double>(scale) * 0.1L);
    }
  }
  if (Current() == 'e' || Current() == 'E') {
    Advance();
    int32_t exponent = ReadInteger();
    if (errorFlag) return 0;
    if (exponent > kMaxExponentSteps) exponent = kMaxExponentSteps;
    if (exponent < -kMaxExponentSteps) exponent = -kMaxExponentSteps;
    for (int32_t i = 0; i < exponent; ++i) value = value * 10;
    for (int32_t i = 0; i > exponent; --i)
      value = static_cast<double>(static_cast<long double>(value) * 0.1L);
  }
  if (std::isinf(value)) {
    Error("Number out of range");
    return 0;
  }
  return sign * value;
}

std::string xmlBContext::ReadAttributeString(int32_t maxLength, char quote) {
  const int32_t start = GetPos();
  while (Current() != quote) {
    Advance();
    if (!CheckNotAtEnd()) break;
  }
  const int32_t length = GetPos() - start;
  if (maxLength > 0 && length > maxLength)
    ErrorF("Maximum attribute length exceeded:  %d > %d\n", length, maxLength);
  return Substring(start, length);
}

bool xmlBContext::MatchTag(std::string_view name) {
  const int32_t saved = GetPos();
  if (!MatchString(name)) return false;
  const char c = Current();
  if (IsBlank(c) || c == '/' || c == '>' || c == '<') return true;
  SetPos(saved);
  return false;
}

bool xmlBContext::EnterElement(const char* name) {
  if (depth_ >= kMaxNestingDepth) {
    Error("Maximum nesting depth exceeded");
    return false;
  }
  ++depth_;
  elements_.push_back(name);
  attribute_ = nullptr;
  return true;
}

void xmlBContext::LeaveElement() {
  --depth_;
  if (!elements_.empty()) elements_.pop_back();
  attribute_ = nullptr;
}

// ---------------------------------------------------------------------------

void xmlBStringContext::SkipTo(char c) {
  while (Current() != c) {
    Advance();
    if (!CheckNotAtEnd()) break;
  }
  CheckNotAtEnd();
}

bool xmlBStringContext::Match2(char a, char b) {
  if (CharAt(position_) == a && CharAt(position_ + 1) == b) {
    position_ += 2;
    return true;
  }
  return false;
}

bool xmlBStringContext::Match3(char a, char b, char c) {
  if (CharAt(position_) == a && CharAt(position_ + 1) == b && CharAt(position_ + 2) == c) {
    position_ += 3;
    return true;
  }
  return false;
}

bool xmlBStringContext::MatchString(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (CharAt(position_ + static_cast<int32_t>(i)) != text[i]) return false;
  }
  position_ += static_cast<int32_t>(text.size());
  return true;
}

void xmlBStringContext::Reset() {
  input_.clear();
  input_.shrink_to_fit();
  position_ = 0;
  ResetError();
}

bool xmlBStringContext::LoadFile(const std::string& path) {
  Reset();
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!f) return false;
  char block[1024];
  for (;;) {
    size_t n = std::fread(block, 1, sizeof block, f.get());
    if (n == 0) break;
    if (!AppendInput(std::string_view(block, n))) break;
  }
  return true;
}

std::string xmlBStringContext::Substring(int32_t start, int32_t count) const {
  if (start < 0) {
    count += start;
    start = 0;
  }
  if (count <= 0 || static_cast<size_t>(start) >= input_.size()) return std::string();
  return input_.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

bool xmlBStringContext::AppendInput(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  // Positions are signed 32-bit and one step past the end must stay
  // representable.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 2) - input_.size())
    return false;
  input_.append(text);
  return true;
}
