#include "platform/zeza/controls/AxControl.h"

#include "platform/vcl/TCanvas.h"

namespace kovren::zeza {

namespace {

// Default table: black on white rows, navy selection, grey headings.
constexpr std::array<vcl::TColor, AXC_COUNT> DefaultColours() {
  std::array<vcl::TColor, AXC_COUNT> c{};
  c[AXC_BACKGROUND] = 0xFFFFFF;
  c[AXC_TEXT] = 0x000000;
  c[AXC_SELECTED_BACKGROUND] = 0x800000;
  c[AXC_SELECTED_TEXT] = 0xFFFFFF;
  c[AXC_HEADER_BACKGROUND] = 0xC0C0C0;
  c[AXC_HEADER_TEXT] = 0x000000;
  c[AXC_LINES] = 0x808080;
  c[AXC_DIMMED_TEXT] = 0x808080;
  return c;
}
constexpr std::array<vcl::TColor, AXC_COUNT> kDefaultColours = DefaultColours();

}  // namespace

AxControl::AxControl(vcl::TComponent* owner)
    : vcl::TCustomControl(owner), colours_(kDefaultColours) {
  Color = colours_[AXC_BACKGROUND];
}

AxControl::~AxControl() {
  if (link_) link_->control = nullptr;
}

void AttachLink(AxControl* control, AxLink* link) { control->link_ = link; }

com::ComPtr<com::IUnknown> AxControl::ControlInterface() {
  if (!interface_) interface_ = MakeInterface();
  return interface_;
}

HRESULT AxControl::SetColours(const uint32_t* colours, int32_t count) {
  if (!colours) return E_POINTER;
  if (count < AXC_COUNT) return E_INVALIDARG;
  for (size_t i = 0; i < colours_.size(); ++i)
    colours_[i] = static_cast<vcl::TColor>(colours[i] & 0xFFFFFF);
  Color = colours_[AXC_BACKGROUND];
  AppearanceChanged();
  return S_OK;
}

HRESULT AxControl::GetColours(uint32_t* colours, int32_t count) const {
  if (!colours) return E_POINTER;
  if (count < AXC_COUNT) return E_INVALIDARG;
  for (size_t i = 0; i < colours_.size(); ++i) colours[i] = static_cast<uint32_t>(colours_[i]);
  return S_OK;
}

HRESULT AxControl::SetFonts(const AxFont& large, const AxFont& medium, const AxFont& small) {
  for (const AxFont* f : {&large, &medium, &small})
    if (f->name.empty() || f->points <= 0 || f->points > 200) return E_INVALIDARG;
  large_ = large;
  medium_ = medium;
  small_ = small;
  AppearanceChanged();
  return S_OK;
}

void AxControl::UseFont(const AxFont& font, AxColour colour) {
  vcl::TFont* f = Canvas->Font;
  f->Name = font.name;
  f->Size = font.points;
  vcl::TFontStyles style;
  if (font.weight >= 600) style << vcl::fsBold;
  if (font.italic) style << vcl::fsItalic;
  if (font.underline) style << vcl::fsUnderline;
  if (font.strikeout) style << vcl::fsStrikeOut;
  f->Style = style;
  f->Color = Colour(colour);
}

void AxControl::Fill(const vcl::TRect& r, AxColour colour) {
  Canvas->Brush->Style = vcl::bsSolid;
  Canvas->Brush->Color = Colour(colour);
  Canvas->FillRect(r);
}

int AxControl::RowHeight(const AxFont& font) {
  UseFont(font, AXC_TEXT);
  return Canvas->TextHeight("Ag") + 4;
}

}  // namespace kovren::zeza
