#include "platform/vcl/TPanel.h"

#include <QGroupBox>
#include <typeinfo>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas->Pen->Width = 1;
  Canvas->Pen->Style = psSolid;
  Rect.Bottom -= 1;
  Rect.Right -= 1;
  for (int i = 0; i < Width; ++i) {
    Canvas->Pen->Color = TopColor;
    TPoint top[] = {TPoint(Rect.Left, Rect.Bottom), TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right, Rect.Top)};
    Canvas->Polyline(top);
    Canvas->Pen->Color = BottomColor;
    TPoint bottom[] = {TPoint(Rect.Right, Rect.Top), TPoint(Rect.Right, Rect.Bottom),
                       TPoint(Rect.Left - 1, Rect.Bottom)};
    Canvas->Polyline(bottom);
    Rect.Left += 1;
    Rect.Top += 1;
    Rect.Right -= 1;
    Rect.Bottom -= 1;
  }
  Rect.Bottom += 1;
  Rect.Right += 1;
}

TPanel::TPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      BevelOuter([this] { return outer_; },
                 [this](const TBevelCut& v) {
                   outer_ = v;
                   Realign();
                   Invalidate();
                 }),
      BevelInner([this] { return inner_; },
                 [this](const TBevelCut& v) {
                   inner_ = v;
                   Realign();
                   Invalidate();
                 }),
      BevelWidth([this] { return bevelWidth_; },
                 [this](const int& v) {
                   bevelWidth_ = std::max(1, v);
                   Realign();
                   Invalidate();
                 }),
      BorderWidth([this] { return borderWidth_; },
                  [this](const int& v) {
                    borderWidth_ = std::max(0, v);
                    Realign();
                    Invalidate();
                  }),
      BorderStyle([this] { return border_; },
                  [this](const TBorderStyle& v) {
                    border_ = v;
                    Invalidate();
                  }),
      Alignment([this] { return alignment_; },
                [this](const TAlignment& v) {
                  alignment_ = v;
                  Invalidate();
                }),
      VerticalAlignment([this] { return valign_; },
                        [this](const TVerticalAlignment& v) {
                          valign_ = v;
                          Invalidate();
                        }) {
  d_->focusable = false;
  d_->widget->setFocusPolicy(Qt::NoFocus);
  d_->width = 185;
  d_->height = 41;
  d_->applyGeometry();
  // A panel without bevels, frame or caption shows its colour alone (the
  // border is drawn in that colour too): it keeps no picture of its size
  // until something draws on its canvas. A class made from TPanel may draw
  // more in its own Paint.
  d_->paintsNothing = [this] {
    return typeid(*this) == typeid(TPanel) && border_ != bsSingle && outer_ == bvNone && inner_ == bvNone &&
           d_->text.empty();
  };
}

void TPanel::Paint() {
  TCanvas* c = Canvas;
  TRect r = ClientRect;
  if (border_ == bsSingle) Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
  auto colours = [](TBevelCut cut, TColor& top, TColor& bottom) {
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (outer_ != bvNone) {
    colours(outer_, top, bottom);
    Frame3D(c, r, top, bottom, bevelWidth_);
  }
  if (borderWidth_ > 0) Frame3D(c, r, d_->color, d_->color, borderWidth_);
  if (inner_ != bvNone) {
    colours(inner_, top, bottom);
    Frame3D(c, r, top, bottom, bevelWidth_);
  }
  c->Brush->Color = d_->color;
  c->Brush->Style = bsSolid;
  c->FillRect(r);
  if (d_->text.empty()) return;
  c->Font->Assign(font_.get());
  c->Brush->Style = bsClear;
  TTextFormat fmt = TTextFormat() << tfSingleLine << tfExpandTabs;
  fmt << (alignment_ == taLeftJustify ? tfLeft : alignment_ == taRightJustify ? tfRight : tfCenter);
  fmt << (valign_ == taAlignTop ? tfTop : valign_ == taAlignBottom ? tfBottom : tfVerticalCenter);
  if (!d_->enabled) c->Font->Color = clGrayText;
  c->TextRect(r, StripAccel(d_->text), fmt);
}

// --- TGroupBox -------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  d_->width = 185;
  d_->height = 105;
  d_->parentColor = true;
  auto* g = new QGroupBox();
  g->setAutoFillBackground(false);
  d_->attach(g);
}

void TGroupBox::TextChanged() {
  if (auto* g = qobject_cast<QGroupBox*>(d_->widget.data())) g->setTitle(QCaption(d_->text, *font_));
}

}  // namespace kovren::vcl
