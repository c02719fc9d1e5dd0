// The parse context of the generated XML bindings: the whole document as
// 8-bit text in memory, a read position, the character-level scanning
// operations and the record of the first error with its message.
//
// Parsing is recursive descent driven by the element classes; the first
// error stops it. Every comparison takes an input byte as a signed 8-bit
// value, so bytes 0x80..0xFF compare below the blank: SkipBlanks skips
// them and MatchTag takes them as the end of a name (a UTF-8 byte order
// mark in front of a document is therefore skipped like blanks).
//
// Outside documents are hostile input. Every scanning loop ends at the end
// of the input with "Unexpected end of file"; numbers are bounded (see
// ReadInteger and ReadReal); element nesting is bounded (EnterElement).
//
// A context belongs to the one caller that parses one document with it;
// no locking.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xmlbinding/xmlBBuffer.h"

class xmlBContext {
 public:
  // Input position of the first error; -1 while there is none.
  int32_t errorPosition = -1;
  // 0 until the first error, then 1.
  int32_t errorFlag = 0;
  // The first error's text (at most 256 characters), then up to 40 input
  // characters on each side of the error position with "^" in front of
  // the character at that position.
  std::string message;
  // Where the first error stood, for readers that report it: the line of
  // the error position (1-based; 0 while there is no error), the element
  // being read and the attribute whose value was being read (each empty
  // when there was none), and what that attribute accepts when the binding
  // knows it (the keywords of an enumeration).
  int32_t errorLine = 0;
  std::string errorElement;
  std::string errorAttribute;
  std::string errorRule;

  // Deepest element nesting a document may have. Only the configuration
  // document's groups nest without a bound of their own; real documents
  // stay below ten levels.
  static constexpr int kMaxNestingDepth = 256;

  virtual ~xmlBContext() = default;

  // Error("Unexpected end of file") when the position is past the end of
  // the input. True while the position is within the input or exactly at
  // its end.
  virtual bool CheckNotAtEnd();
  virtual void Advance() = 0;
  virtual void Back(int32_t n) = 0;
  // Moves forward to the next `c` (not consumed); at the end of the input
  // the loop stops with the end-of-file error.
  virtual void SkipTo(char c) = 0;
  // Consume the characters when they all match (a character past the end
  // reads as 0); otherwise the position is unchanged and the result false.
  virtual bool Match2(char a, char b) = 0;
  virtual bool Match3(char a, char b, char c) = 0;
  virtual bool MatchString(std::string_view text) = 0;
  // Empties the input and forgets the error.
  virtual void Reset() = 0;
  // Reset, then reads a file as text (stops at a NUL byte of a block). No
  // reader of the program uses it; documents come through
  // LoadTextFileAnyEncoding and AppendInput.
  virtual bool LoadFile(const std::string& path) = 0;
  // The byte at `i`, 0 outside the input.
  virtual char CharAt(int32_t i) const = 0;
  virtual char Current() const = 0;
  virtual void SetPos(int32_t p) = 0;
  virtual int32_t GetPos() const = 0;
  virtual bool HasLength(int32_t n) const = 0;
  // `count` bytes from `start`, cut to the input.
  virtual std::string Substring(int32_t start, int32_t count) const = 0;
  virtual int Pending() const = 0;
  // Appends text up to its first NUL byte; false when the document would
  // exceed the signed 32-bit positions.
  virtual bool AppendInput(std::string_view text) = 0;
  virtual int32_t InputLength() const = 0;

  // Records the first error (later calls change nothing).
  void Error(std::string_view text);
  // Error with printf formatting ("String expected: %s\n").
  void ErrorF(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Skips characters up to and including the blank (and bytes 0x80..0xFF),
  // comments, processing instructions and declarations ("<?", "<!" with
  // nested angle brackets).
  void SkipBlanks();
  // Reads up to and past `terminator`; with `wantText` the text before it
  // (none when empty).
  std::optional<std::string> ReadUntil(std::string_view terminator, bool wantText);
  // Optional sign and decimal digits. A value outside the signed 32-bit
  // range is an error ("Number out of range"); no digits give 0 without an
  // error.
  int32_t ReadInteger();
  // Optional sign, digits, fraction, exponent; see the implementation for
  // the exact arithmetic. An infinite result or an exponent beyond the
  // 32-bit range is an error ("Number out of range").
  double ReadReal();
  // The bytes up to `quote` (not consumed), undecoded. With maxLength > 0
  // a longer value is an error ("Maximum attribute length exceeded") but is
  // still returned.
  std::string ReadAttributeString(int32_t maxLength, char quote);
  // True, past the name, when `name` follows and ends there (blank, "/",
  // ">", "<" or a byte above 0x7F after it); else false, position unchanged.
  bool MatchTag(std::string_view name);

  // Element nesting, counted by the create-and-parse operations with the
  // element's name. Entering past kMaxNestingDepth is an error ("Maximum
  // nesting depth exceeded") and gives false.
  bool EnterElement(const char* name = nullptr);
  void LeaveElement();
  // The attribute whose value is being read (null: none).
  void SetAttribute(const char* name) { attribute_ = name; }

  // True for "A"-"Z", "a"-"z", "0"-"9".
  static bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  }
  // True for bytes up to and including the blank taken as signed.
  static bool IsBlank(char c) { return static_cast<int8_t>(c) <= 0x20; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 protected:
  void ResetError();

 private:
  int depth_ = 0;
  std::vector<const char*> elements_;
  const char* attribute_ = nullptr;
};

// The context over one in-memory document.
class xmlBStringContext : public xmlBContext {
 public:
  xmlBStringContext() = default;
  xmlBStringContext(const xmlBStringContext&) = delete;
  xmlBStringContext& operator=(const xmlBStringContext&) = delete;

  void Advance() override { ++position_; }
  void Back(int32_t n) override { position_ -= n; }
  void SkipTo(char c) override;
  bool Match2(char a, char b) override;
  bool Match3(char a, char b, char c) override;
  bool MatchString(std::string_view text) override;
  void Reset() override;
  bool LoadFile(const std::string& path) override;
  char CharAt(int32_t i) const override {
    return i >= 0 && static_cast<size_t>(i) < input_.size() ? input_[static_cast<size_t>(i)] : '\0';
  }
  char Current() const override { return CharAt(position_); }
  void SetPos(int32_t p) override { position_ = p; }
  int32_t GetPos() const override { return position_; }
  bool HasLength(int32_t n) const override {
    return n <= 0 || input_.size() >= static_cast<size_t>(n);
  }
  std::string Substring(int32_t start, int32_t count) const override;
  int Pending() const override { return 0; }
  bool AppendInput(std::string_view text) override;
  int32_t InputLength() const override { return static_cast<int32_t>(input_.size()); }

  const std::string& input() const { return input_; }

 private:
  int32_t position_ = 0;
  std::string input_;
};
