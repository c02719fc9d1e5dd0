#include "platform/vcl/TCustomControl.h"

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), Canvas([this] { return static_cast<TCanvas*>(d_->canvas.get()); }) {
  d_->canvasPaint = true;
  d_->parentColor = false;
  d_->focusable = true;
  d_->width = 100;
  d_->height = 100;
  d_->canvas = std::make_unique<TControlCanvas>(this);
  d_->paintCallback = [this] { Paint(); };
  auto* w = new ControlWidget(d_.get());
  w->setFocusPolicy(Qt::StrongFocus);
  d_->attach(w);
}

TCustomControl::~TCustomControl() = default;

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), Canvas([this] { return static_cast<TCanvas*>(d_->canvas.get()); }) {
  d_->canvasPaint = true;
  d_->parentColor = true;
  d_->width = 100;
  d_->height = 100;
  d_->canvas = std::make_unique<TControlCanvas>(this);
  d_->paintCallback = [this] { Paint(); };
  // A control without a window shows what its parent painted behind it.
  d_->eraseColor = [this] { return d_->parent ? d_->parent->Color.get() : d_->color; };
  d_->attach(new ControlWidget(d_.get()));
}

TGraphicControl::~TGraphicControl() = default;

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

}  // namespace kovren::vcl
