#include "platform/vcl/TFont.h"

#include <cstring>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace kovren::vcl {

TFont::TFont()
    : Name("MS Sans Serif", [this] { changed(); }),
      Height(-11, [this] { changed(); }),
      Size([this] { return -MulDiv(Height, 72, PixelsPerInch); },
           [this](const int& pt) { Height = -MulDiv(pt, PixelsPerInch, 72); }),
      Color(clWindowText, [this] { changed(); }),
      Style(TFontStyles(), [this] { changed(); }),
      Charset(DEFAULT_CHARSET, [this] { changed(); }),
      Pitch(fpDefault, [this] { changed(); }),
      Orientation(0, [this] { changed(); }),
      Handle(
          [this] {
            if (!handle_) {
              LOGFONTA lf;
              lf.lfHeight = Height;
              lf.lfEscapement = Orientation;
              lf.lfOrientation = Orientation;
              lf.lfWeight = Style->Contains(fsBold) ? FW_BOLD : FW_NORMAL;
              lf.lfItalic = Style->Contains(fsItalic);
              lf.lfUnderline = Style->Contains(fsUnderline);
              lf.lfStrikeOut = Style->Contains(fsStrikeOut);
              lf.lfCharSet = Charset;
              lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
              lf.lfQuality = DEFAULT_QUALITY;
              lf.lfPitchAndFamily = Pitch == fpFixed      ? FIXED_PITCH
                                    : Pitch == fpVariable ? VARIABLE_PITCH
                                                          : DEFAULT_PITCH;
              std::strncpy(lf.lfFaceName, Name->c_str(), LF_FACESIZE - 1);
              handle_ = CreateFontIndirectA(&lf);
            }
            return handle_;
          },
          [this](const HFONT& h) {
            LOGFONTA lf;
            if (GetObjectA(h, sizeof lf, &lf) != int(sizeof lf)) return;
            TFontStyles st;
            if (lf.lfWeight >= FW_BOLD) st << fsBold;
            if (lf.lfItalic) st << fsItalic;
            if (lf.lfUnderline) st << fsUnderline;
            if (lf.lfStrikeOut) st << fsStrikeOut;
            Name.setSilently(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
            Height.setSilently(lf.lfHeight);
            Style.setSilently(st);
            Charset.setSilently(lf.lfCharSet);
            Orientation.setSilently(lf.lfEscapement);
            changed();
          }) {}

TFont::~TFont() { DeleteObject(handle_); }

void TFont::changed() {
  if (handle_) {
    DeleteObject(handle_);
    handle_ = nullptr;
  }
  Changed();
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    Name.setSilently(f->Name);
    Height.setSilently(f->Height);
    Color.setSilently(f->Color);
    Style.setSilently(f->Style);
    Charset.setSilently(f->Charset);
    Pitch.setSilently(f->Pitch);
    Orientation.setSilently(f->Orientation);
    PixelsPerInch = f->PixelsPerInch;
    changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

}  // namespace kovren::vcl
