#include "platform/vcl/TStatusBar.h"

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TPanel.h"

namespace kovren::vcl {

TStatusPanel::TStatusPanel(TStatusBar* bar)
    : Text([this] { return text_; },
           [this](const std::string& v) {
             text_ = v;
             bar_->Invalidate();
           }),
      Width([this] { return width_; },
            [this](const int& v) {
              width_ = v;
              bar_->Invalidate();
            }),
      Alignment([this] { return alignment_; },
                [this](const TAlignment& v) {
                  alignment_ = v;
                  bar_->Invalidate();
                }),
      Bevel([this] { return bevel_; },
            [this](const TStatusPanelBevel& v) {
              bevel_ = v;
              bar_->Invalidate();
            }),
      Style([this] { return style_; },
            [this](const TStatusPanelStyle& v) {
              style_ = v;
              bar_->Invalidate();
            }),
      bar_(bar) {}

int TStatusPanel::Index() const {
  for (int i = 0; i < bar_->Panels->Count(); ++i)
    if (bar_->Panels->Items(i) == this) return i;
  return -1;
}

TStatusPanel* TStatusPanels::Add() {
  panels_.push_back(std::make_unique<TStatusPanel>(bar_));
  bar_->Invalidate();
  return panels_.back().get();
}

void TStatusPanels::Clear() {
  panels_.clear();
  bar_->Invalidate();
}

void TStatusPanels::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  panels_.erase(panels_.begin() + Index);
  bar_->Invalidate();
}

TStatusPanel* TStatusPanels::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return panels_[static_cast<size_t>(Index)].get();
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner),
      panels_(std::make_unique<TStatusPanels>(this)),
      Panels(panels_.get()),
      SimplePanel([this] { return simple_; },
                  [this](const bool& v) {
                    simple_ = v;
                    Invalidate();
                  }),
      SimpleText([this] { return simpleText_; },
                 [this](const std::string& v) {
                   simpleText_ = v;
                   Invalidate();
                 }) {
  d_->focusable = false;
  d_->widget->setFocusPolicy(Qt::NoFocus);
  d_->align = alBottom;
  d_->height = 19;
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::Paint() {
  TCanvas* c = Canvas;
  c->Font->Assign(font_.get());
  TRect all = ClientRect;
  auto panel = [&](TRect r, const std::string& text, TAlignment a, TStatusPanelBevel bevel) {
    if (bevel != pbNone)
      Frame3D(c, r, bevel == pbLowered ? clBtnShadow : clBtnHighlight, bevel == pbLowered ? clBtnHighlight : clBtnShadow, 1);
    c->Brush->Style = bsClear;
    TTextFormat fmt = TTextFormat() << tfSingleLine << tfVerticalCenter << tfEndEllipsis;
    fmt << (a == taRightJustify ? tfRight : a == taCenter ? tfCenter : tfLeft);
    TRect tr(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
    c->TextRect(tr, text, fmt);
  };
  if (simple_ || panels_->Count() == 0) {
    panel(TRect(all.Left, all.Top + 2, all.Right, all.Bottom), simple_ ? simpleText_ : d_->text, taLeftJustify,
          simple_ ? pbNone : pbLowered);
    return;
  }
  int x = 0;
  for (int i = 0; i < panels_->Count(); ++i) {
    TStatusPanel* p = panels_->Items(i);
    // The last panel takes the rest of the bar.
    int right = i == panels_->Count() - 1 ? all.Right : x + p->width_;
    TRect r(x, all.Top + 2, right - 2, all.Bottom);
    if (p->style_ == psOwnerDraw && OnDrawPanel) {
      TRect inner = r;
      if (p->bevel_ != pbNone) Frame3D(c, inner, clBtnShadow, clBtnHighlight, 1);
      OnDrawPanel(this, p, inner);
    } else {
      panel(r, p->text_, p->alignment_, p->bevel_);
    }
    x = right;
  }
}

}  // namespace kovren::vcl
