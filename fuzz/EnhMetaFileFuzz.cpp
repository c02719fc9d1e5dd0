// fuzz-deps: platform_gdi
// Report pages are metafiles written by another program; the checker must
// refuse anything malformed without reading past the data, and what it
// accepts must play onto a bitmap without fault.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Metafile.h"

using namespace kovren::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EmfInfo info;
  std::string why;
  if (!CheckEnhMetaFile(data, size, &info, &why)) return 0;
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 64);
  ReleaseDC(0, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  const RECT r{0, 0, 64, 64};
  PlayEnhMetaFile(dc, data, size, &r);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return 0;
}
