#include "platform/vcl/TPicture.h"

#include <cctype>

#include "platform/util/Paths.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TIcon.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TPngImage.h"

namespace kovren::vcl {

namespace {

std::unique_ptr<TGraphic> NewOfClass(const TGraphic* g) {
  if (dynamic_cast<const TBitmap*>(g)) return std::make_unique<TBitmap>();
  if (dynamic_cast<const TJPEGImage*>(g)) return std::make_unique<TJPEGImage>();
  if (dynamic_cast<const TPngImage*>(g)) return std::make_unique<TPngImage>();
  if (dynamic_cast<const TIcon*>(g)) return std::make_unique<TIcon>();
  return nullptr;
}

}  // namespace

TPicture::TPicture()
    : Graphic([this] { return graphic_.get(); },
              [this](TGraphic* const& g) {
                if (g == graphic_.get()) return;
                std::unique_ptr<TGraphic> copy;
                if (g) {
                  copy = NewOfClass(g);
                  if (!copy) throw EConvertError("Cannot assign a " + g->ClassName() + " to a TPicture.");
                  copy->Assign(g);
                }
                setGraphic(std::move(copy));
              }),
      Bitmap(
          [this] {
            if (!dynamic_cast<TBitmap*>(graphic_.get())) setGraphic(std::make_unique<TBitmap>());
            return static_cast<TBitmap*>(graphic_.get());
          },
          [this](TBitmap* const& b) { Graphic = b; }),
      Width([this] { return graphic_ ? int(graphic_->Width) : 0; }),
      Height([this] { return graphic_ ? int(graphic_->Height) : 0; }) {}

TPicture::~TPicture() = default;

void TPicture::setGraphic(std::unique_ptr<TGraphic> g) {
  graphic_ = std::move(g);
  if (graphic_)
    graphic_->OnChange = [this](TObject*) {
      if (OnChange) OnChange(this);
    };
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const std::string& FileName) {
  std::string ext = util::ExtensionOf(FileName);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::unique_ptr<TGraphic> g;
  if (ext == ".bmp" || ext == ".dib")
    g = std::make_unique<TBitmap>();
  else if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif")
    g = std::make_unique<TJPEGImage>();
  else if (ext == ".png")
    g = std::make_unique<TPngImage>();
  else if (ext == ".ico")
    g = std::make_unique<TIcon>();
  else
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  g->LoadFromFile(FileName);
  setGraphic(std::move(g));
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (graphic_) graphic_->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    setGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    Graphic = p->graphic_.get();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    Graphic = g;
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace kovren::vcl
