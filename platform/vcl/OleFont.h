// OLE font objects: OleCreateFontIndirect makes a font object from a font
// description and hands it out as IFontDisp (or IFont). A face that is not
// installed is kept as asked for and drawn with its substitute
// (platform/gdi/FontTable.h), which the object also reports.
//
// Threads: a font object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"

namespace kovren::vcl {

// The font description as the system takes it (32 bytes on the original
// platform; cbSizeofstruct must say so).
struct FONTDESC {
  uint32_t cbSizeofstruct = 32;
  const char16_t* lpstrName = nullptr;
  int64_t cySize = 0;  // points as a currency value: points x 10000
  int16_t sWeight = 400;
  int16_t sCharset = 1;
  int32_t fItalic = 0;
  int32_t fUnderline = 0;
  int32_t fStrikethrough = 0;
};

// What a font object holds.
struct OleFontDescription {
  std::string name;        // the face asked for (Windows-1252)
  std::string drawnFamily; // the installed family that draws it
  bool substituted = false;
  double points = 0;
  int32_t weight = 400;
  int32_t charset = 1;
  bool italic = false, underline = false, strikethrough = false;
};

class IFont : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{BEF6E002-A874-101A-8BBA-00AA00300CAB}");
  virtual HRESULT GetDescription(OleFontDescription* out) = 0;
  virtual HRESULT put_Size(double points) = 0;
  virtual HRESULT put_Bold(bool bold) = 0;

 protected:
  ~IFont() = default;
};

class IFontDisp : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{BEF6E003-A874-101A-8BBA-00AA00300CAB}");
  virtual HRESULT GetDescription(OleFontDescription* out) = 0;

 protected:
  ~IFontDisp() = default;
};

// E_POINTER for a null description or out; E_INVALIDARG for a size field
// other than 32, no name, or a size not above 0; E_NOINTERFACE for an iid
// other than IFontDisp, IFont and IUnknown.
HRESULT OleCreateFontIndirect(const FONTDESC* desc, const com::IID& iid, void** out);

}  // namespace kovren::vcl
