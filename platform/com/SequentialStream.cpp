#include "platform/com/SequentialStream.h"

#include <algorithm>
#include <cstring>

namespace kovren::com {

HRESULT MemoryStream::Read(void* data, uint32_t size, uint32_t* read) {
  std::lock_guard lock(m_);
  if (!data && size) return E_POINTER;
  const size_t n = std::min<size_t>(size, bytes_.size() - readPos_);
  if (n) std::memcpy(data, bytes_.data() + readPos_, n);
  readPos_ += n;
  if (read) *read = static_cast<uint32_t>(n);
  return n == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* data, uint32_t size, uint32_t* written) {
  std::lock_guard lock(m_);
  if (!data && size) return E_POINTER;
  bytes_.append(static_cast<const char*>(data), size);
  ++writes_;
  if (written) *written = size;
  return S_OK;
}

std::string MemoryStream::Contents() const {
  std::lock_guard lock(m_);
  return bytes_;
}

uint32_t MemoryStream::WriteCalls() const {
  std::lock_guard lock(m_);
  return writes_;
}

}  // namespace kovren::com
