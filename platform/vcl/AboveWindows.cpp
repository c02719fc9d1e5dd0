// Controls that stay above the program's windows: the control's widget is
// held by a frameless window of its own that stays on top, does not take
// the keyboard and lies over the control's place in its parent. A window
// manager keeps such a window on top; on a bare X server it is raised
// again after every window brought to the front (RaiseAboveWindows).
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

namespace {

// Follows the parent's widgets (moved, resized, shown, hidden, minimised):
// the held control follows its place.
class AboveWatch final : public QObject {
 public:
  explicit AboveWatch(TControl::Impl* impl) : impl_(impl) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowStateChange:
      case QEvent::ParentChange:
        if (!impl_->destroying) impl_->syncAbove();
        break;
      default:
        break;
    }
    return QObject::eventFilter(o, e);
  }
  // Watches `from` and every widget above it.
  void watch(QWidget* from) {
    for (QObject* o : watched_)
      if (o) o->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = from; w; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_.emplace_back(w);
    }
  }
  ~AboveWatch() override {
    for (QObject* o : watched_)
      if (o) o->removeEventFilter(this);
  }

 private:
  TControl::Impl* impl_;
  std::vector<QPointer<QObject>> watched_;
};

// Any other window of the program shown: the held controls go back above
// it once it is up (a window shown by any path, not only the forms' own).
class ShownWatch final : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && !w->property("kovrenAbove").toBool() && !pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
          pending_ = false;
          RaiseAboveWindows();
        });
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool pending_ = false;
};

void WatchWindowsShown() {
  static ShownWatch* watch = nullptr;
  if (watch || !qApp) return;
  watch = new ShownWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace

void TControl::Impl::syncAbove() {
  QWidget* host = aboveHost.get();
  QWidget* w = place();
  if (!host || !w) return;
  QWidget* parentWidget = parent ? parent->impl()->widget.data() : nullptr;
  if (auto* watch = static_cast<AboveWatch*>(aboveWatch.get())) watch->watch(parentWidget);
  if (w->parentWidget() != host) w->setParent(host);
  w->setGeometry(0, 0, std::max(0, width), std::max(0, height));
  w->setVisible(visible);
  const bool show = visible && parentWidget && parentWidget->isVisible() &&
                    !(parentWidget->window()->windowState() & Qt::WindowMinimized);
  if (parentWidget) host->setGeometry(QRect(parentWidget->mapToGlobal(QPoint(left, top)), QSize(std::max(1, width), std::max(1, height))));
  if (show == host->isVisible()) return;
  host->setVisible(show);
  if (show) host->raise();
}

void TControl::StayAboveWindows(bool on) {
  if (on == StaysAboveWindows() || d_->isForm) return;
  if (on) {
    d_->aboveHost = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                     Qt::NoDropShadowWindowHint);
    d_->aboveHost->setAttribute(Qt::WA_ShowWithoutActivating);
    d_->aboveHost->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    d_->aboveHost->setWindowTitle(QStr(Name.get()));
    d_->aboveHost->setProperty("kovrenAbove", true);
    WatchWindowsShown();
    d_->aboveWatch = std::make_unique<AboveWatch>(d_.get());
    d_->syncAbove();
    return;
  }
  d_->aboveWatch.reset();
  if (QWidget* w = d_->place()) {
    w->setParent(d_->parent ? d_->parent->impl()->widget.data() : nullptr);
    d_->aboveHost.reset();
    d_->applyGeometry();
    d_->applyVisible();
  } else {
    d_->aboveHost.reset();
  }
}

bool TControl::StaysAboveWindows() const { return d_->aboveHost != nullptr; }

void RaiseAboveWindows() {
  for (QWidget* w : AboveWindowsShown()) w->raise();
}

std::vector<QWidget*> AboveWindowsShown() {
  std::vector<QWidget*> shown;
  for (TControl* c : TControl::Impl::All())
    if (QWidget* host = c->impl()->aboveHost.get(); host && host->isVisible()) shown.push_back(host);
  return shown;
}

}  // namespace kovren::vcl
