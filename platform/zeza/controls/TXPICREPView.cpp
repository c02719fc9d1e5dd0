/*
 * Decodes a picture file once, keeps a darkened copy of its pixels and stretches that copy onto
 * the control at each paint. Loading and a change of shading remake the copy through Reshade,
 * while a zoom change only repaints, as scaling is left to the drawing call. The interface class
 * checks the host's variants and passes them on to the same public methods that code uses.
 */
#include "platform/zeza/controls/TXPICREPView.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"

namespace kovren::zeza {

namespace {

class PicrepViewInterface final : public AxInterface<TXPICREPView, IXPICREPView> {
 public:
  using AxInterface::AxInterface;

  HRESULT set_Property(int32_t id, const com::Variant& value) override {
    TXPICREPView* view = Control();
    if (!view) return E_UNEXPECTED;
    switch (id) {
      case kPicrepPropertyFile: {
        // An empty variant and an empty string both clear the view; only other variant types are a
        // mismatch.
        if (value.vt() == VT_EMPTY) {
          view->Clear();
          return S_OK;
        }
        const std::u16string* path = value.bstr();
        if (!path) return DISP_E_TYPEMISMATCH;
        if (path->empty()) {
          view->Clear();
          return S_OK;
        }
        return view->LoadFile(util::Utf16ToUtf8(*path));
      }
      case kPicrepPropertyZoom: {
        auto zoom = value.As<VT_I4>();
        if (!zoom) return DISP_E_TYPEMISMATCH;
        view->SetZoom(*zoom);
        return S_OK;
      }
      default:
        return E_INVALIDARG;
    }
  }
  HRESULT get_Property(int32_t id, com::Variant* value) override {
    TXPICREPView* view = Control();
    if (!view) return E_UNEXPECTED;
    if (!value) return E_POINTER;
    switch (id) {
      case kPicrepPropertyFile: *value = com::Variant::Bstr(util::Utf8ToUtf16(view->File())); return S_OK;
      case kPicrepPropertyZoom: *value = com::Variant::Of<VT_I4>(view->Zoom()); return S_OK;
      default: return E_INVALIDARG;
    }
  }
  HRESULT SetPalIdxShading(int32_t index, int32_t shading) override {
    TXPICREPView* view = Control();
    if (!view) return E_UNEXPECTED;
    // Index 0 is the only one accepted; the shading applies to the whole picture.
    if (index != 0) return E_INVALIDARG;
    view->SetShading(shading);
    return S_OK;
  }
};

}  // namespace

TXPICREPView::TXPICREPView(vcl::TComponent* owner) : AxControl(owner) {}

com::ComPtr<com::IUnknown> TXPICREPView::MakeInterface() {
  return MakeLinkedInterface<PicrepViewInterface>(this);
}

com::ComPtr<IXPICREPView> TXPICREPView::GetDefaultInterface() { return ControlInterface().As<IXPICREPView>(); }

HRESULT TXPICREPView::LoadFile(const std::string& path) {
  auto decoded = DecodePicrepFile(path);
  if (!decoded) {
    // Clear also empties error_, so the reason has to be stored after it. A failed load leaves no
    // picture, not the previous one.
    Clear();
    error_ = decoded.error();
    return E_FAIL;
  }
  picture_ = std::move(decoded.value());
  file_ = path;
  error_.clear();
  // The shading outlives a load, so the new pixels have to be darkened by the current value.
  Reshade();
  Invalidate();
  return S_OK;
}

void TXPICREPView::Clear() {
  picture_ = {};
  shaded_.clear();
  file_.clear();
  error_.clear();
  Invalidate();
}

void TXPICREPView::SetZoom(int32_t percent) {
  zoom_ = std::clamp(percent, kPicrepMinZoom, kPicrepMaxZoom);
  Invalidate();
}

void TXPICREPView::SetShading(int32_t percent) {
  const int32_t shading = std::clamp(percent, 0, 100);
  if (shading == shading_) return;
  shading_ = shading;
  Reshade();
  Invalidate();
}

// Scales each colour channel by the part that remains: at shading 25 a channel of 200 becomes 200
// * 75 / 100 = 150, and at 100 all turn black. It always starts from the decoded pixels, so
// repeated changes do not darken further. The top byte comes out 0.
void TXPICREPView::Reshade() {
  const uint32_t keep = uint32_t(100 - shading_);
  shaded_.resize(picture_.pixels.size());
  for (size_t i = 0; i < shaded_.size(); ++i) {
    const uint32_t p = picture_.pixels[i];
    shaded_[i] = ((p >> 16 & 0xFF) * keep / 100) << 16 | ((p >> 8 & 0xFF) * keep / 100) << 8 | (p & 0xFF) * keep / 100;
  }
}

void TXPICREPView::Paint() {
  const vcl::TRect client = ClientRect;
  Fill(client, AXC_BACKGROUND);
  if (picture_.pixels.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = picture_.width;
  info.bmiHeader.biHeight = -picture_.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Multiplied in 64 bits so a wide picture at a high zoom does not overflow. One pixel at 50
  // percent would come to 0 and is raised to 1.
  const int w = std::max(1, int(int64_t(picture_.width) * zoom_ / 100));
  const int h = std::max(1, int(int64_t(picture_.height) * zoom_ / 100));
  // Rows of 32-bit pixels need no padding, so the vector can be passed as it is.
  StretchDIBits(Canvas->Handle, 0, 0, w, h, 0, 0, picture_.width, picture_.height, shaded_.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace kovren::zeza
