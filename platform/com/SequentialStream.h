// The sequential byte stream interface (ISequentialStream) and a stream that
// keeps what is written in memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/IUnknown.h"

namespace kovren::com {

class ISequentialStream : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

  // Up to `size` bytes into `data`: S_OK, or S_FALSE when fewer were left;
  // *read (may be null) receives the count.
  virtual HRESULT Read(void* data, uint32_t size, uint32_t* read) = 0;
  // Writes `size` bytes; *written (may be null) receives the count.
  virtual HRESULT Write(const void* data, uint32_t size, uint32_t* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

// Writes append to a byte string; reads take from its start onwards.
// Thread safe.
class MemoryStream final : public ComObject<ISequentialStream> {
 public:
  HRESULT Read(void* data, uint32_t size, uint32_t* read) override;
  HRESULT Write(const void* data, uint32_t size, uint32_t* written) override;

  std::string Contents() const;
  uint32_t WriteCalls() const;

 private:
  mutable std::mutex m_;
  std::string bytes_;
  size_t readPos_ = 0;
  uint32_t writes_ = 0;
};

}  // namespace kovren::com
