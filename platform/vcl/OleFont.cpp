#include "platform/vcl/OleFont.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/FontTable.h"
#include "platform/util/Text.h"

namespace kovren::vcl {

namespace {

class OleFont final : public com::ComObject<IFontDisp, IFont> {
 public:
  explicit OleFont(OleFontDescription d) : d_(std::move(d)) {}
  HRESULT GetDescription(OleFontDescription* out) override {
    if (out == nullptr) return E_POINTER;
    *out = d_;
    return S_OK;
  }
  HRESULT put_Size(double points) override {
    if (!(points > 0)) return E_INVALIDARG;
    d_.points = points;
    return S_OK;
  }
  HRESULT put_Bold(bool bold) override {
    d_.weight = bold ? 700 : 400;
    return S_OK;
  }

 private:
  OleFontDescription d_;
};

}  // namespace

HRESULT OleCreateFontIndirect(const FONTDESC* desc, const com::IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (desc == nullptr) return E_POINTER;
  if (desc->cbSizeofstruct != 32 || desc->lpstrName == nullptr || desc->cySize <= 0) return E_INVALIDARG;
  OleFontDescription d;
  d.name = util::Utf16ToAnsi(desc->lpstrName);
  const gdi::FontFace face = gdi::ResolveFontFace(d.name);
  d.drawnFamily = std::string(face.family);
  d.substituted = !face.known || face.family != face.requested;
  d.points = static_cast<double>(desc->cySize) / 10000.0;
  d.weight = desc->sWeight;
  d.charset = desc->sCharset;
  d.italic = desc->fItalic != 0;
  d.underline = desc->fUnderline != 0;
  d.strikethrough = desc->fStrikethrough != 0;
  com::ComPtr<OleFont> font = com::MakeCom<OleFont>(std::move(d));
  return font->QueryInterface(iid, out);
}

}  // namespace kovren::vcl
