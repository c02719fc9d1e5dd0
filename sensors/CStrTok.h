// A tokenizer that splits a writable text buffer in place at the characters
// of a delimiter set. Unlike strtok it keeps its state in the object, and in
// keep-empty mode every single delimiter separates two fields, so the fixed
// field places of comma-separated sentences survive empty fields.
//
// The caller owns the buffer: it must stay writable and alive while tokens
// are taken, and every token points into it. The tokenizer writes a NUL over
// the delimiter that ends each token and puts the delimiter back when the
// next token is taken (or at Restart/Stop/FirstToken); the destructor leaves
// the buffer as it is.
//
// Threads: an object belongs to one thread; tokenizers on different buffers
// may run at the same time.
#pragma once

namespace kovren {

class CStrTok {
 public:
  CStrTok() = default;
  virtual ~CStrTok() = default;
  CStrTok(const CStrTok&) = delete;
  CStrTok& operator=(const CStrTok&) = delete;

  // false: runs of delimiters count as one and leading delimiters are
  // skipped (the strtok rule); true: empty fields come back as "". Set it
  // before FirstToken.
  bool keepEmptyFields = false;

  // Repairs the buffer used before, starts on `buffer` (NUL-terminated) and
  // returns its first token, or null (default mode: no token in it).
  char* FirstToken(char* buffer, const char* delimiters);
  // The next token, or null when the buffer is exhausted. The delimiter set
  // may change from call to call; an empty set gives the rest of the buffer.
  char* NextToken(const char* delimiters);
  // Puts the overwritten delimiter back, forgets it and continues at
  // `position` (null ends the tokenizing).
  void Restart(char* position);
  void Stop() { Restart(nullptr); }
  // True when no position is held: the last token has been returned, or
  // the tokenizer was stopped or never started.
  bool AtEnd() const { return position_ == nullptr; }

 private:
  char* position_ = nullptr;
  char saved_ = 0;
};

}  // namespace kovren
