#include "shell/Screenshot.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TJPEGImage.h"
#include "shell/StartupState.h"

namespace kovren {

std::string ScreenshotName(const std::tm& t) {
  return util::Format("\\Screens\\%02d%02d%02d%02d%02d%02d.jpg", t.tm_year + 1900 - 2000, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
}

std::string SaveScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string path = util::ProgramPath(ScreenshotName(local));

  // The screen at the size taken at start-up.
  const int width = ScreenWidth > 0 ? ScreenWidth : static_cast<int>(gdi::ScreenSize().cx);
  const int height = ScreenHeight > 0 ? ScreenHeight : static_cast<int>(gdi::ScreenSize().cy);
  auto picture = std::make_unique<vcl::TBitmap>();
  picture->PixelFormat = vcl::pf24bit;
  picture->SetSize(width, height);
  HDC screen = ::GetDC(0);
  if (!screen) throw std::runtime_error("the screen cannot be read");
  const BOOL copied = ::BitBlt(picture->Canvas->Handle, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  ::ReleaseDC(0, screen);
  if (!copied) throw std::runtime_error("the screen cannot be copied");

  auto jpeg = std::make_unique<vcl::TJPEGImage>();
  jpeg->Assign(picture.get());
  const std::vector<uint8_t>& bytes = jpeg->Data();
  if (bytes.empty()) throw std::runtime_error("the screen picture cannot be compressed");
  const util::FileResult written = util::WriteFileAtomic(path, bytes);
  if (!written.ok()) throw std::runtime_error(written.message);
  return path;
}

}  // namespace kovren
