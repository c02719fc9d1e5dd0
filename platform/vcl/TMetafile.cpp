#include "platform/vcl/TMetafile.h"

#include "platform/gdi/Metafile.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  const int64_t left = Stream->Size - Stream->Position;
  // Report pages are a few hundred kilobytes; anything past 64 MB is not one.
  if (left > (int64_t(64) << 20)) throw EInvalidGraphic("Metafile is not valid: too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(left > 0 ? left : 0));
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  gdi::EmfInfo info;
  std::string why;
  if (!gdi::CheckEnhMetaFile(bytes.data(), bytes.size(), &info, &why))
    throw EInvalidGraphic("Metafile is not valid: " + why);
  bytes_ = std::move(bytes);
  width_ = info.width;
  height_ = info.height;
  Changed();
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (Stream && !bytes_.empty()) Stream->WriteBuffer(bytes_.data(), static_cast<int64_t>(bytes_.size()));
}

void TMetafile::Clear() {
  bytes_.clear();
  width_ = height_ = 0;
  Changed();
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || !ACanvas) return;
  const RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  gdi::PlayEnhMetaFile(ACanvas->Handle, bytes_.data(), bytes_.size(), &r);
}

}  // namespace kovren::vcl
