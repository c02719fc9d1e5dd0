#include "platform/vcl/TStream.h"

#include <algorithm>
#include <cstring>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Exceptions.h"

namespace kovren::vcl {

TStream::TStream()
    : Position([this] { return Seek(0, soCurrent); }, [this](const int64_t& p) { Seek(p, soBeginning); }),
      Size(
          [this] {
            int64_t here = Seek(0, soCurrent);
            int64_t end = Seek(0, soEnd);
            Seek(here, soBeginning);
            return end;
          },
          [this](const int64_t& s) { SetSize(s); }) {}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (!Source) return 0;
  if (Count == 0) {
    Source->Position = 0;
    Count = Source->Size;
  }
  uint8_t buf[65536];
  int64_t done = 0;
  while (done < Count) {
    int64_t n = std::min<int64_t>(sizeof buf, Count - done);
    Source->ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    done += n;
  }
  return done;
}

TMemoryStream::TMemoryStream() = default;

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || pos_ >= int64_t(data_.size())) return 0;
  int64_t n = std::min<int64_t>(Count, int64_t(data_.size()) - pos_);
  std::memcpy(Buffer, data_.data() + pos_, size_t(n));
  pos_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (pos_ + Count > int64_t(data_.size())) data_.resize(size_t(pos_ + Count));
  std::memcpy(data_.data() + pos_, Buffer, size_t(Count));
  pos_ += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? pos_ : int64_t(data_.size());
  pos_ = std::max<int64_t>(0, base + Offset);
  return pos_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  data_.resize(size_t(std::max<int64_t>(0, NewSize)));
  if (pos_ > int64_t(data_.size())) pos_ = int64_t(data_.size());
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  std::vector<uint8_t> bytes;
  util::FileResult r = util::ReadFileBytes(util::ProgramPath(FileName), bytes);
  if (!r) throw EFOpenError("Cannot open file \"" + FileName + "\". " + r.message);
  data_ = std::move(bytes);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  util::FileResult r = util::WriteFileAtomic(util::ProgramPath(FileName), data_);
  if (!r) throw EFCreateError("Cannot create file \"" + FileName + "\". " + r.message);
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Clear();
  if (!Stream) return;
  Stream->Position = 0;
  int64_t n = Stream->Size;
  data_.resize(size_t(n));
  Stream->ReadBuffer(data_.data(), n);
}

void TMemoryStream::SaveToStream(TStream* Stream) const {
  if (Stream) Stream->WriteBuffer(data_.data(), int64_t(data_.size()));
}

}  // namespace kovren::vcl
