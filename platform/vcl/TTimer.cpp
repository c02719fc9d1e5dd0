#include "platform/vcl/TTimer.h"

#include <QTimer>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

struct TTimer::Impl {
  QTimer timer;
};

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner),
      Enabled([this] { return enabled_; },
              [this](const bool& v) {
                enabled_ = v;
                update();
              }),
      Interval([this] { return interval_; },
               [this](const int& v) {
                 interval_ = std::max(0, v);
                 update();
               }) {
  EnsureWidgets();
  t_ = std::make_unique<Impl>();
  t_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&t_->timer, &QTimer::timeout, [this] {
    if (!enabled_ || IsDestroying()) return;
    SafeCall([this] {
      if (OnTimer) OnTimer(this);
    });
  });
  update();
}

TTimer::~TTimer() { t_->timer.stop(); }

void TTimer::update() {
  if (!t_) return;
  t_->timer.stop();
  if (enabled_ && interval_ > 0) t_->timer.start(interval_);
}

}  // namespace kovren::vcl
