// Output buffers into which XML elements print themselves.
//
// `xmlBBuffer` is the interface the element classes write through;
// `xmlBStringBuffer` collects the text in memory. Text is the program's
// 8-bit text and is written byte for byte: a buffer never converts or
// escapes (escaping is the element's or the writer's business).
//
// A buffer belongs to the one caller that made it; no locking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class xmlBBuffer {
 public:
  virtual ~xmlBBuffer() = default;
  // One line feed (0x0A), no carriage return.
  virtual void NewLine() = 0;
  virtual void PutChar(char c) = 0;
  virtual void PutString(std::string_view text) = 0;

  // A double in fixed notation with 20 decimals ("%20.20f" in the C
  // locale), leading blanks dropped, trailing zeros removed down to one
  // digit after the point: 1.5 -> "1.5", 2 -> "2.0", 1e-25 -> "0.0".
  // Never an exponent.
  static void PutReal(xmlBBuffer& buffer, double value);
  // "%d".
  static void PutInteger(xmlBBuffer& buffer, int32_t value);
};

// Collects the printed text. The array grows by 2048 characters while it
// holds fewer than 2048, then doubles, so printing a document costs few
// reallocations.
class xmlBStringBuffer : public xmlBBuffer {
 public:
  xmlBStringBuffer() = default;
  ~xmlBStringBuffer() override;
  xmlBStringBuffer(const xmlBStringBuffer&) = delete;
  xmlBStringBuffer& operator=(const xmlBStringBuffer&) = delete;

  void NewLine() override;
  void PutChar(char c) override;
  void PutString(std::string_view text) override;

  // Makes room for `need` characters (see above); the text is kept.
  void Reserve(int32_t need);

  // The text printed so far (empty before the first write).
  std::string_view View() const { return std::string_view(data_ ? data_ : "", length_); }
  std::string Text() const { return std::string(View()); }
  // NUL-terminated text; null before the first write.
  const char* data() const { return data_; }
  int32_t capacity() const { return capacity_; }
  int32_t length() const { return length_; }

 private:
  char* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};
