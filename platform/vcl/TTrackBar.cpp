#include "platform/vcl/TTrackBar.h"

#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {
QSlider* SliderOf(const TControl::Impl* d) { return static_cast<QSlider*>(d->widget.data()); }
QProgressBar* BarOf(const TControl::Impl* d) { return static_cast<QProgressBar*>(d->widget.data()); }
QScrollBar* ScrollOf(const TControl::Impl* d) { return static_cast<QScrollBar*>(d->widget.data()); }
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner)
    : TWinControl(AOwner),
      Min([this] { return SliderOf(d_.get())->minimum(); }, [this](const int& v) { SliderOf(d_.get())->setMinimum(v); }),
      Max([this] { return SliderOf(d_.get())->maximum(); }, [this](const int& v) { SliderOf(d_.get())->setMaximum(v); }),
      Position([this] { return SliderOf(d_.get())->value(); }, [this](const int& v) { SliderOf(d_.get())->setValue(v); }),
      Frequency([this] { return SliderOf(d_.get())->tickInterval(); },
                [this](const int& v) { SliderOf(d_.get())->setTickInterval(std::max(1, v)); }),
      LineSize([this] { return SliderOf(d_.get())->singleStep(); },
               [this](const int& v) { SliderOf(d_.get())->setSingleStep(v); }),
      PageSize([this] { return SliderOf(d_.get())->pageStep(); },
               [this](const int& v) { SliderOf(d_.get())->setPageStep(v); }),
      Orientation(
          [this] { return SliderOf(d_.get())->orientation() == Qt::Vertical ? trVertical : trHorizontal; },
          [this](const TTrackBarOrientation& o) {
            auto* s = SliderOf(d_.get());
            s->setOrientation(o == trVertical ? Qt::Vertical : Qt::Horizontal);
            // A vertical track bar has its minimum at the top.
            s->setInvertedAppearance(o == trVertical);
            s->setInvertedControls(o == trVertical);
            updateTicks();
          }),
      TickStyle([this] { return tickStyle_; },
                [this](const TTickStyle& v) {
                  tickStyle_ = v;
                  updateTicks();
                }),
      TickMarks([this] { return tickMarks_; },
                [this](const TTickMark& v) {
                  tickMarks_ = v;
                  updateTicks();
                }) {
  d_->focusable = true;
  d_->parentColor = true;
  d_->wantsArrows = true;
  d_->width = 150;
  d_->height = 45;
  auto* s = new QSlider(Qt::Horizontal);
  s->setFocusPolicy(Qt::StrongFocus);
  s->setRange(0, 10);
  s->setPageStep(2);
  s->setTickInterval(1);
  QObject::connect(s, &QSlider::valueChanged, s, d_->guard([this] {
                     if (OnChange) OnChange(this);
                   }));
  d_->attach(s);
  updateTicks();
}

void TTrackBar::updateTicks() {
  auto* s = SliderOf(d_.get());
  if (tickStyle_ == tsNone) {
    s->setTickPosition(QSlider::NoTicks);
    return;
  }
  switch (tickMarks_) {
    case tmTopLeft: s->setTickPosition(QSlider::TicksAbove); break;
    case tmBoth: s->setTickPosition(QSlider::TicksBothSides); break;
    default: s->setTickPosition(QSlider::TicksBelow); break;
  }
}

// --- TProgressBar -------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner)
    : TWinControl(AOwner),
      Min([this] { return BarOf(d_.get())->minimum(); }, [this](const int& v) { BarOf(d_.get())->setMinimum(v); }),
      Max([this] { return BarOf(d_.get())->maximum(); }, [this](const int& v) { BarOf(d_.get())->setMaximum(v); }),
      Position([this] { return BarOf(d_.get())->value(); },
               [this](const int& v) {
                 auto* b = BarOf(d_.get());
                 b->setValue(std::clamp(v, b->minimum(), b->maximum()));
               }),
      Orientation(
          [this] { return BarOf(d_.get())->orientation() == Qt::Vertical ? pbVertical : pbHorizontal; },
          [this](const TProgressBarOrientation& o) {
            BarOf(d_.get())->setOrientation(o == pbVertical ? Qt::Vertical : Qt::Horizontal);
          }) {
  d_->width = 150;
  d_->height = 16;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->color = clBtnFace;
  auto* b = new QProgressBar();
  b->setRange(0, 100);
  b->setValue(0);
  b->setTextVisible(false);
  d_->attach(b);
}

void TProgressBar::StepIt() { StepBy(Step); }

void TProgressBar::StepBy(int Delta) {
  auto* b = BarOf(d_.get());
  int v = b->value() + Delta;
  // The bar starts again at its minimum after passing the maximum.
  if (v > b->maximum()) v = b->minimum() + (v - b->maximum());
  b->setValue(std::clamp(v, b->minimum(), b->maximum()));
}

// --- TScrollBar -------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner),
      Kind([this] { return ScrollOf(d_.get())->orientation() == Qt::Vertical ? sbVertical : sbHorizontal; },
           [this](const TScrollBarKind& k) {
             ScrollOf(d_.get())->setOrientation(k == sbVertical ? Qt::Vertical : Qt::Horizontal);
           }),
      Min([this] { return ScrollOf(d_.get())->minimum(); }, [this](const int& v) { ScrollOf(d_.get())->setMinimum(v); }),
      Max([this] { return ScrollOf(d_.get())->maximum(); },
          [this](const int& v) { ScrollOf(d_.get())->setMaximum(v); }),
      Position([this] { return ScrollOf(d_.get())->value(); }, [this](const int& v) { ScrollOf(d_.get())->setValue(v); }),
      SmallChange([this] { return ScrollOf(d_.get())->singleStep(); },
                  [this](const int& v) { ScrollOf(d_.get())->setSingleStep(v); }),
      LargeChange([this] { return ScrollOf(d_.get())->pageStep(); },
                  [this](const int& v) { ScrollOf(d_.get())->setPageStep(v); }),
      PageSize([this] { return ScrollOf(d_.get())->pageStep(); },
               [this](const int& v) { ScrollOf(d_.get())->setPageStep(std::max(1, v)); }) {
  d_->focusable = true;
  d_->wantsArrows = true;
  d_->width = 121;
  d_->height = 17;
  auto* s = new QScrollBar(Qt::Horizontal);
  s->setRange(0, 100);
  s->setSingleStep(1);
  s->setPageStep(1);
  QObject::connect(s, &QScrollBar::valueChanged, s, d_->guard([this] {
                     if (OnChange) OnChange(this);
                   }));
  QObject::connect(s, &QScrollBar::actionTriggered, s, d_->guard([this](int action) {
                     if (!OnScroll) return;
                     TScrollCode code = scPosition;
                     switch (action) {
                       case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
                       case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
                       case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
                       case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
                       case QAbstractSlider::SliderToMinimum: code = scTop; break;
                       case QAbstractSlider::SliderToMaximum: code = scBottom; break;
                       case QAbstractSlider::SliderMove: code = scTrack; break;
                       default: break;
                     }
                     auto* sb = ScrollOf(d_.get());
                     int pos = sb->sliderPosition();
                     OnScroll(this, code, pos);
                     if (pos != sb->sliderPosition()) sb->setSliderPosition(pos);
                   }));
  d_->attach(s);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  auto* s = ScrollOf(d_.get());
  s->setRange(AMin, AMax);
  s->setValue(APosition);
}

}  // namespace kovren::vcl
