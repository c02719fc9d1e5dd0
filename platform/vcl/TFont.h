// A font description with its GDI font. Size is in points at
// PixelsPerInch (96); Height in pixels (negative: character height, as
// LOGFONT). Faces missing on this system are drawn with the installed font
// of the same role (platform/gdi/FontTable.h).
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TGraphicsObject.h"

namespace kovren::vcl {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  std::string ClassName() const override { return "TFont"; }

  Property<std::string> Name;
  Property<int> Height;        // pixels; < 0 character height
  ComputedProperty<int> Size;  // points: -Height * 72 / PixelsPerInch
  Property<TColor> Color;
  Property<TFontStyles> Style;
  Property<TFontCharset> Charset;
  Property<TFontPitch> Pitch;
  Property<int> Orientation;  // tenths of a degree, counterclockwise
  // The GDI font (owned). Assigning a font handle takes its description;
  // the caller keeps the handle it gave.
  ComputedProperty<HFONT> Handle;
  int PixelsPerInch = 96;

  void Assign(TPersistent* Source) override;

 private:
  void changed();
  HFONT handle_ = nullptr;
};

}  // namespace kovren::vcl
