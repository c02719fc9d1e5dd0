#include "platform/vcl/TLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

QString LabelText(const std::string& text, bool accel, const TFont& font) {
  std::string t = accel ? StripAccel(text) : text;
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      out += '\n';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
      continue;
    }
    out += t[i];
  }
  return QCaption(out, font);
}

int HFlags(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

int VFlags(TTextLayout l) {
  switch (l) {
    case tlCenter: return Qt::AlignVCenter;
    case tlBottom: return Qt::AlignBottom;
    default: return Qt::AlignTop;
  }
}

}  // namespace

TLabel::TLabel(TComponent* AOwner)
    : TGraphicControl(AOwner),
      Alignment([this] { return alignment_; },
                [this](const TAlignment& v) {
                  alignment_ = v;
                  Invalidate();
                }),
      Layout([this] { return layout_; },
             [this](const TTextLayout& v) {
               layout_ = v;
               Invalidate();
             }),
      WordWrap([this] { return wordWrap_; },
               [this](const bool& v) {
                 wordWrap_ = v;
                 adjustBounds();
                 Invalidate();
               }),
      Transparent([this] { return transparent_; },
                  [this](const bool& v) {
                    transparent_ = v;
                    Invalidate();
                  }),
      ShowAccelChar([this] { return showAccel_; },
                    [this](const bool& v) {
                      showAccel_ = v;
                      adjustBounds();
                      Invalidate();
                    }) {
  d_->canvasPaint = false;
  d_->seeThrough = [this] { return transparent_; };
  d_->autoSize = true;
  d_->width = 65;
  d_->height = 13;
  d_->applyGeometry();
  d_->paintQt = [this](QPainter& p, const QRect&) {
    QRect r(0, 0, d_->width, d_->height);
    if (!transparent_) p.fillRect(r, QColOf(d_->surfaceColour()));
    p.setFont(d_->fittedFont());
    p.setPen(d_->textColour(font_->Color, d_->enabled));
    int flags = HFlags(alignment_) | VFlags(layout_) | Qt::TextExpandTabs;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    p.drawText(r, flags, LabelText(d_->text, showAccel_, *font_));
  };
}

TLabel::~TLabel() = default;

// A label keeps its caption within its width (one that sizes itself is as
// wide as its caption, unless its bounds were set narrower); one that wraps
// needs no condensing.
int TLabel::CaptionRoom() const { return wordWrap_ ? -1 : std::max(1, d_->width); }

void TLabel::TextChanged() {
  adjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  adjustBounds();
}

void TLabel::adjustBounds() {
  if (!d_->autoSize) return;
  QFontMetrics fm(QtFontOf(*font_));
  QString t = LabelText(d_->text.empty() ? std::string(" ") : d_->text, showAccel_, *font_);
  int flags = Qt::TextExpandTabs | (wordWrap_ ? Qt::TextWordWrap : 0);
  QRect b = fm.boundingRect(QRect(0, 0, wordWrap_ ? std::max(1, d_->width) : 100000, 100000), flags, t);
  int w = wordWrap_ ? d_->width : b.width();
  int h = b.height();
  int left = d_->left;
  if (alignment_ == taRightJustify && !wordWrap_) left = d_->left + d_->width - w;
  SetBounds(left, d_->top, w, h);
}

// --- TStaticText -------------------------------------------------------------------

TStaticText::TStaticText(TComponent* AOwner)
    : TWinControl(AOwner),
      Alignment([this] { return alignment_; },
                [this](const TAlignment& v) {
                  alignment_ = v;
                  Invalidate();
                }),
      BorderStyle([this] { return border_; },
                  [this](const TStaticBorderStyle& v) {
                    border_ = v;
                    Invalidate();
                  }),
      ShowAccelChar([this] { return showAccel_; },
                    [this](const bool& v) {
                      showAccel_ = v;
                      Invalidate();
                    }) {
  d_->parentColor = true;
  d_->width = 65;
  d_->height = 17;
  d_->paintQt = [this](QPainter& p, const QRect&) {
    QRect r(0, 0, d_->width, d_->height);
    p.fillRect(r, QColOf(d_->surfaceColour()));
    if (border_ == sbsSingle) {
      p.setPen(QCol(clWindowFrame));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(1, 1, -1, -1);
    } else if (border_ == sbsSunken) {
      p.setPen(QCol(clBtnShadow));
      p.drawLine(0, 0, r.width() - 1, 0);
      p.drawLine(0, 0, 0, r.height() - 1);
      p.setPen(QCol(clBtnHighlight));
      p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
      p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
      r.adjust(1, 1, -1, -1);
    }
    p.setFont(QtFontOf(*font_));
    p.setPen(d_->textColour(font_->Color, d_->enabled));
    p.drawText(r, HFlags(alignment_) | Qt::AlignTop | Qt::TextExpandTabs, LabelText(d_->text, showAccel_, *font_));
  };
  d_->attach(new ControlWidget(d_.get()));
}

void TStaticText::TextChanged() { Invalidate(); }

}  // namespace kovren::vcl
