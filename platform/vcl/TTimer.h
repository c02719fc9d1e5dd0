// TTimer: OnTimer every Interval milliseconds on the main thread while
// Enabled. Setting Enabled or Interval starts the period anew. A handler
// that runs long delays the next tick; ticks do not queue up.
#pragma once

#include <memory>

#include "platform/vcl/TComponent.h"

namespace kovren::vcl {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  ComputedProperty<bool> Enabled;
  ComputedProperty<int> Interval;  // ms; 0 stops the timer
  TNotifyEvent OnTimer;

 private:
  void update();
  struct Impl;
  std::unique_ptr<Impl> t_;
  bool enabled_ = true;
  int interval_ = 1000;
};

}  // namespace kovren::vcl
