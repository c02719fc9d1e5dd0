#include "platform/vcl/TImage.h"

#include <QPainter>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"

namespace kovren::vcl {

struct TImage::Cache {
  QImage image;
  bool valid = false;
};

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner),
      picture_(std::make_unique<TPicture>()),
      Picture(picture_.get()),
      Stretch([this] { return stretch_; },
              [this](const bool& v) {
                stretch_ = v;
                Invalidate();
              }),
      Center([this] { return center_; },
             [this](const bool& v) {
               center_ = v;
               Invalidate();
             }),
      Proportional([this] { return proportional_; },
                   [this](const bool& v) {
                     proportional_ = v;
                     Invalidate();
                   }),
      Transparent([this] { return transparent_; },
                  [this](const bool& v) {
                    transparent_ = v;
                    pictureChanged();
                  }),
      Canvas([this]() -> TCanvas* {
        if (!picture_->Graphic.get()) {
          TBitmap b;
          b.SetSize(std::max(1, d_->width), std::max(1, d_->height));
          picture_->Graphic = &b;
        }
        auto* bmp = dynamic_cast<TBitmap*>(picture_->Graphic.get());
        if (!bmp) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
        return bmp->Canvas;
      }),
      cache_(std::make_unique<Cache>()) {
  d_->canvasPaint = false;
  picture_->OnChange = [this](TObject*) { pictureChanged(); };
  d_->paintQt = [this](QPainter& p, const QRect&) {
    TGraphic* g = picture_->Graphic;
    if (!g || g->Empty()) return;
    if (!cache_->valid) {
      bool key = transparent_ && dynamic_cast<TBitmap*>(g);
      cache_->image = QtImageOf(g, key);
      cache_->valid = true;
    }
    const QImage& img = cache_->image;
    QRect dst(0, 0, img.width(), img.height());
    int w = d_->width, h = d_->height;
    if (stretch_) {
      if (proportional_) {
        double s = std::min(double(w) / img.width(), double(h) / img.height());
        dst = QRect(0, 0, int(img.width() * s), int(img.height() * s));
      } else {
        dst = QRect(0, 0, w, h);
      }
    } else if (proportional_ && (img.width() > w || img.height() > h)) {
      double s = std::min(double(w) / img.width(), double(h) / img.height());
      dst = QRect(0, 0, int(img.width() * s), int(img.height() * s));
    }
    if (center_) dst.moveTo((w - dst.width()) / 2, (h - dst.height()) / 2);
    p.drawImage(dst, img);
  };
}

TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::pictureChanged() {
  cache_->valid = false;
  if (d_->widget) d_->widget->update();
}

// --- TBevel ---------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner)
    : TGraphicControl(AOwner),
      Shape([this] { return shape_; },
            [this](const TBevelShape& v) {
              shape_ = v;
              Invalidate();
            }),
      Style([this] { return style_; },
            [this](const TBevelStyle& v) {
              style_ = v;
              Invalidate();
            }) {
  d_->canvasPaint = false;
  d_->width = 50;
  d_->height = 50;
  d_->applyGeometry();
  d_->paintQt = [this](QPainter& p, const QRect&) {
    QColor c1 = QCol(style_ == bsLowered ? clBtnShadow : clBtnHighlight);
    QColor c2 = QCol(style_ == bsLowered ? clBtnHighlight : clBtnShadow);
    int w = d_->width, h = d_->height;
    auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
      p.setPen(c);
      p.drawLine(x1, y1, x2, y2);
    };
    switch (shape_) {
      case bsBox:
        line(c1, 0, 0, w - 1, 0);
        line(c1, 0, 0, 0, h - 1);
        line(c2, w - 1, 0, w - 1, h - 1);
        line(c2, 0, h - 1, w - 1, h - 1);
        break;
      case bsFrame:
        p.setPen(c1);
        p.drawRect(0, 0, w - 2, h - 2);
        p.setPen(c2);
        p.drawRect(1, 1, w - 2, h - 2);
        break;
      case bsTopLine:
        line(c1, 0, 0, w - 1, 0);
        line(c2, 0, 1, w - 1, 1);
        break;
      case bsBottomLine:
        line(c1, 0, h - 2, w - 1, h - 2);
        line(c2, 0, h - 1, w - 1, h - 1);
        break;
      case bsLeftLine:
        line(c1, 0, 0, 0, h - 1);
        line(c2, 1, 0, 1, h - 1);
        break;
      case bsRightLine:
        line(c1, w - 2, 0, w - 2, h - 1);
        line(c2, w - 1, 0, w - 1, h - 1);
        break;
      case bsSpacer:
        break;
    }
  };
}

// --- TShape ---------------------------------------------------------------------------

namespace {

QPen QtPenOf(const TPen& pen) {
  if (pen.Style == psClear) return QPen(Qt::NoPen);
  QPen q(QCol(pen.Color), std::max(1, pen.Width.get()));
  switch (pen.Style.get()) {
    case psDash: q.setStyle(Qt::DashLine); break;
    case psDot: q.setStyle(Qt::DotLine); break;
    case psDashDot: q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  q.setJoinStyle(Qt::MiterJoin);
  return q;
}

QBrush QtBrushOf(const TBrush& b) {
  switch (b.Style.get()) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(QCol(b.Color), Qt::HorPattern);
    case bsVertical: return QBrush(QCol(b.Color), Qt::VerPattern);
    case bsFDiagonal: return QBrush(QCol(b.Color), Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(QCol(b.Color), Qt::BDiagPattern);
    case bsCross: return QBrush(QCol(b.Color), Qt::CrossPattern);
    case bsDiagCross: return QBrush(QCol(b.Color), Qt::DiagCrossPattern);
    default: return QBrush(QCol(b.Color));
  }
}

}  // namespace

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner),
      pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()),
      Pen(pen_.get()),
      Brush(brush_.get()),
      Shape([this] { return shape_; },
            [this](const TShapeType& v) {
              shape_ = v;
              Invalidate();
            }) {
  d_->canvasPaint = false;
  d_->width = 65;
  d_->height = 65;
  d_->applyGeometry();
  brush_->Color = clWhite;
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
  d_->paintQt = [this](QPainter& p, const QRect&) {
    // The geometry of the VCL's TShape: the pen's width inside the bounds.
    int pw = pen_->Style == psClear ? 0 : pen_->Width;
    int x = pw / 2, y = x;
    int w = d_->width - pw + 1, h = d_->height - pw + 1;
    if (pw == 0) {
      --w;
      --h;
    }
    int s = std::min(w, h);
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
      x += (w - s) / 2;
      y += (h - s) / 2;
      w = h = s;
    }
    p.setPen(QtPenOf(*pen_));
    p.setBrush(QtBrushOf(*brush_));
    // Qt draws a width-1 outline on the right and bottom edge inclusive;
    // GDI's shapes end one pixel before.
    QRect r(x, y, std::max(0, w - 1), std::max(0, h - 1));
    switch (shape_) {
      case stRectangle:
      case stSquare: p.drawRect(r); break;
      case stRoundRect:
      case stRoundSquare: p.drawRoundedRect(r, s / 8.0, s / 8.0); break;
      case stEllipse:
      case stCircle: p.drawEllipse(r); break;
    }
  };
}

TShape::~TShape() {
  pen_->OnChange = nullptr;
  brush_->OnChange = nullptr;
}

}  // namespace kovren::vcl
