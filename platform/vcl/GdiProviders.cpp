// The window device contexts and the screen's pixels that platform/gdi
// takes from the GUI layer.
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TForm.h"

namespace kovren::vcl {

namespace {

HDC WindowDC(HWND h) {
  if (!util::MainThread::IsCurrent()) return nullptr;
  TWinControl* c = FindControl(h);
  // Controls drawn through a canvas lend their pixels; others draw
  // themselves through Qt and have none.
  if (!c || !c->impl()->canvasPaint || !c->impl()->widget) return nullptr;
  return c->impl()->makeDC();
}

int ReleaseWindowDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

// The screen as the program's windows show it: grabbed from the display,
// or, headless, the program's visible windows painted over the desktop
// colour in their stacking order. Refreshed when drawing starts after a
// pause, so one screenshot sees one moment.
class ScreenPixels final : public gdi::Surface {
 public:
  explicit ScreenPixels(SIZE s) : image_(std::max(1, int(s.cx)), std::max(1, int(s.cy)), QImage::Format_RGB32) {}
  uint8_t* bits() override {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ > std::chrono::milliseconds(100) && util::MainThread::IsCurrent()) refresh();
    last_ = now;
    return image_.bits();
  }
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  int stride() const override { return static_cast<int>(image_.bytesPerLine()); }

 private:
  void refresh() {
    if (!HeadlessPlatform()) {
      if (QScreen* s = QGuiApplication::primaryScreen()) {
        QImage grab = s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        QPainter p(&image_);
        p.drawImage(0, 0, grab);
        return;
      }
    }
    image_.fill(QCol(clBackground));
    QPainter p(&image_);
    auto forms = FormsInZOrder();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      QWidget* w = (*it)->impl()->outer;
      if (!w) continue;
      p.drawPixmap(w->pos(), w->grab());
    }
    for (QWidget* w : AboveWindowsShown()) p.drawPixmap(w->pos(), w->grab());
  }
  QImage image_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

void InstallGdiProviders() {
  gdi::SetWindowDCProvider(gdi::WindowDCProvider{&WindowDC, &ReleaseWindowDC});
  gdi::SetScreenSurface(std::make_shared<ScreenPixels>(gdi::ScreenSize()));
}

}  // namespace kovren::vcl
