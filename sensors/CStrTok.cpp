#include "sensors/CStrTok.h"

#include <cstring>

namespace kovren {

char* CStrTok::FirstToken(char* buffer, const char* delimiters) {
  Stop();
  position_ = buffer;
  return NextToken(delimiters);
}

char* CStrTok::NextToken(const char* delimiters) {
  if (!position_) return nullptr;
  const bool hadSaved = saved_ != 0;
  if (hadSaved) *position_ = saved_;
  char* start = position_;
  if (!keepEmptyFields) {
    start += std::strspn(start, delimiters);
  } else if (hadSaved && *start != 0 && std::strchr(delimiters, *start)) {
    // Step over the one delimiter that ended the previous token.
    ++start;
  }
  char* end = start + std::strcspn(start, delimiters);
  if (*end == 0) {
    saved_ = 0;
    position_ = nullptr;
  } else {
    saved_ = *end;
    *end = 0;
    position_ = end;
  }
  if (!keepEmptyFields && *start == 0) return nullptr;
  return start;
}

void CStrTok::Restart(char* position) {
  if (saved_ != 0 && position_) *position_ = saved_;
  saved_ = 0;
  position_ = position;
}

}  // namespace kovren
