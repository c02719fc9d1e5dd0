#include "tools/SkinWindow.h"

#include <cstring>
#include <vector>

#include "chartview/SkinArchive.h"
#include "platform/gdi/Regions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

SkinWindowHooks SkinWindowLink;

int SkinColourMode() { return SkinWindowLink.colourMode ? SkinWindowLink.colourMode() : 0; }

HRGN SkinRegion(vcl::TBitmap& bitmap, vcl::TColor transparent) {
  if (bitmap.Empty() || bitmap.Width <= 0 || bitmap.Height <= 0) return nullptr;
  // A 32-bit copy: each pixel is blue, green, red, unused.
  vcl::TBitmap copy;
  copy.Assign(&bitmap);
  copy.PixelFormat = vcl::pf32bit;
  const COLORREF t = static_cast<COLORREF>(vcl::ColorToRGB(transparent));
  auto near = [](int value, int target) { return value >= std::max(0, target - 10) && value <= std::min(255, target + 10); };
  const int tr = t & 0xFF, tg = (t >> 8) & 0xFF, tb = (t >> 16) & 0xFF;
  std::vector<RECT> rects;
  rects.reserve(100);
  const int width = copy.Width, height = copy.Height;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(copy.ScanLine[y]);
    int x = 0;
    while (x < width) {
      auto shown = [&](int px) {
        const uint8_t* p = row + 4 * px;
        return !(near(p[2], tr) && near(p[1], tg) && near(p[0], tb));
      };
      while (x < width && !shown(x)) ++x;
      const int start = x;
      while (x < width && shown(x)) ++x;
      if (x > start) {
        if (rects.size() == rects.capacity()) rects.reserve(rects.size() + 100);
        rects.push_back(RECT{start, y, x, y + 1});
      }
    }
  }
  std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  header.rcBound = RECT{0, 0, width, height};
  std::memcpy(buffer.data(), &header, sizeof header);
  if (!rects.empty()) std::memcpy(buffer.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), reinterpret_cast<const RGNDATA*>(buffer.data()));
}

int LoadSkinShape(vcl::TForm* form, const std::string& archive, const std::string& entry) {
  if (!form) return kSkinInvalidHandle;
  vcl::TBitmap bitmap;
  const int result = LoadSkinComponent(&bitmap, archive, entry);
  if (result != kSkinOk || bitmap.Empty()) return result;
  HRGN region = SkinRegion(bitmap, vcl::clWhite);
  if (!region) return result;
  form->ClientWidth = bitmap.Width;
  form->ClientHeight = bitmap.Height;
  // Window coordinates: the client area's offset within the window.
  RECT window{};
  GetWindowRect(form->Handle, &window);
  const vcl::TPoint client = form->ClientOrigin;
  OffsetRgn(region, client.x - window.left, client.y - window.top);
  SetWindowRgn(form->Handle, region, TRUE);
  return result;
}

const char* SkinFaceEntry(int mode, const char* day, const char* dark) {
  return mode == 1 || mode == 2 ? dark : day;
}

}  // namespace kovren
