// Streams of bytes: TStream and the in-memory TMemoryStream (images are
// loaded from and saved to streams).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Property.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  TStream();
  std::string ClassName() const override { return "TStream"; }

  // Up to Count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Returns how many bytes were written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position (clamped to 0 and above).
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(int64_t NewSize) = 0;

  // Exactly Count bytes, else EReadError "Stream read error" /
  // EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count 0 copies all of Source
  // from its beginning. Returns the bytes copied.
  int64_t CopyFrom(TStream* Source, int64_t Count);

  ComputedProperty<int64_t> Position;
  ComputedProperty<int64_t> Size;
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream();
  std::string ClassName() const override { return "TMemoryStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  // The bytes; valid until the size changes.
  void* Memory() { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  void Clear();
  // The whole file (a program path, see util::ProgramPath) replaces the
  // contents; position 0. EFOpenError when it cannot be read.
  void LoadFromFile(const std::string& FileName);
  // Writes the contents as a new file (temporary file and rename).
  // EFCreateError when it cannot be written.
  void SaveToFile(const std::string& FileName) const;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

}  // namespace kovren::vcl
