#include "chartview/SkinArchive.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPicture.h"
#include "platform/vcl/TStream.h"

namespace kovren {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int64_t FileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  return size < 0 ? -1 : static_cast<int64_t>(size);
}

bool ReadAt(std::FILE* f, int64_t offset, void* out, size_t count) {
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, count, f) == count;
}

int32_t Int32Le(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int64_t Int64Le(const uint8_t* b) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return static_cast<int64_t>(v);
}

// The entry's bytes through a memory stream into `load`.
template <typename Load>
int LoadEntry(const std::string& archivePath, const std::string& name, Load&& load) {
  int32_t size = 0;
  std::vector<uint8_t> data;
  const int result = ReadSkinArchiveEntry(archivePath, name, &size, &data);
  if (result != kSkinOk) return result;
  vcl::TMemoryStream stream;
  if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  stream.Position = 0;
  load(stream);
  return kSkinOk;
}

}  // namespace

int ReadSkinArchiveEntry(const std::string& archivePath, const std::string& name, int32_t* size,
                         std::vector<uint8_t>* data) {
  if (archivePath.empty()) return kSkinFileNotFound;
  // A bare name is the program folder's file, whatever the current folder.
  File f(std::fopen(util::ProgramPath(archivePath).c_str(), "rb"));
  if (!f) return kSkinFileNotFound;
  const int64_t fileSize = FileSize(f.get());
  uint8_t header[8];
  if (fileSize < 8 || !ReadAt(f.get(), 0, header, 8) || Int32Le(header) != kSkinArchiveMagic)
    return kSkinInvalidData;
  const int32_t count = Int32Le(header + 4);
  // The index must lie inside the file.
  if (count < 0 || static_cast<int64_t>(count) > (fileSize - 8) / 8) return kSkinInvalidData;
  std::vector<uint8_t> index(static_cast<size_t>(count) * 8);
  if (count > 0 && !ReadAt(f.get(), 8, index.data(), index.size())) return kSkinInvalidData;

  for (int32_t i = 0; i < count; ++i) {
    const int64_t offset = Int64Le(index.data() + static_cast<size_t>(i) * 8);
    // A record that does not fit the file ends the scan, as a short read.
    if (offset < 0 || offset > fileSize - 8) break;
    uint8_t fields[8];
    if (!ReadAt(f.get(), offset, fields, 8)) break;
    const int32_t entrySize = Int32Le(fields);
    const int32_t nameLength = Int32Le(fields + 4);
    if (size) *size = entrySize;
    const int64_t nameStart = offset + 8;
    if (nameLength < 0 || nameLength > fileSize - nameStart) break;
    std::string stored(static_cast<size_t>(nameLength), '\0');
    if (nameLength > 0 && !ReadAt(f.get(), nameStart, stored.data(), stored.size())) break;
    // The stored name ends at its first zero byte.
    stored.resize(std::strlen(stored.c_str()));
    for (char& c : stored) c = static_cast<char>(static_cast<uint8_t>(c) ^ kSkinNameKey);
    if (stored != name) continue;
    const int64_t dataStart = nameStart + nameLength;
    if (entrySize < 0 || entrySize > fileSize - dataStart) return kSkinInvalidData;
    std::vector<uint8_t> bytes(static_cast<size_t>(entrySize));
    if (entrySize > 0 && !ReadAt(f.get(), dataStart, bytes.data(), bytes.size())) return kSkinInvalidData;
    if (data) *data = std::move(bytes);
    return kSkinOk;
  }
  return kSkinNameNotFound;
}

int LoadSkinPicture(vcl::TImage* image, const std::string& archivePath, const std::string& name) {
  if (!image) return kSkinInvalidHandle;
  if (archivePath.empty()) return kSkinFileNotFound;
  if (name.empty()) return kSkinNameNotFound;
  return LoadEntry(archivePath, name, [&](vcl::TMemoryStream& stream) {
    // Loaded aside first, so bad data leaves the picture as it was.
    vcl::TBitmap bitmap;
    bitmap.LoadFromStream(&stream);
    image->Picture->Bitmap = &bitmap;
  });
}

int LoadSkinComponent(vcl::TGraphic* graphic, const std::string& archivePath, const std::string& name) {
  if (!graphic) return kSkinInvalidHandle;
  if (archivePath.empty()) return kSkinFileNotFound;
  if (name.empty()) return kSkinNameNotFound;
  return LoadEntry(archivePath, name, [&](vcl::TMemoryStream& stream) { graphic->LoadFromStream(&stream); });
}

}  // namespace kovren
