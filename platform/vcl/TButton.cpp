#include "platform/vcl/TButton.h"

#include <QPushButton>
#include <QStyle>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TForm.h"

namespace kovren::vcl {

TButton::TButton(TComponent* AOwner)
    : TWinControl(AOwner),
      Default([this] { return default_; },
              [this](const bool& v) {
                default_ = v;
                if (auto* b = qobject_cast<QPushButton*>(d_->widget.data())) b->setDefault(v);
              }) {
  d_->focusable = true;
  d_->bgRoles = {QPalette::Button};
  d_->fgRoles = {QPalette::ButtonText};
  d_->width = 75;
  d_->height = 25;
  auto* b = new QPushButton();
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(b, &QPushButton::clicked, b, d_->guard([this] { Click(); }));
  d_->attach(b);
}

TButton::~TButton() = default;

void TButton::TextChanged() {
  if (auto* b = qobject_cast<QPushButton*>(d_->widget.data())) b->setText(QCaption(d_->text, *font_));
}

// The frame and the padding of a push button.
int TButton::CaptionRoom() const { return std::max(1, Width.get() - 6); }

void TButton::Click() {
  if (TForm* f = FormOf(this); f && ModalResult != 0) f->ModalResult = ModalResult;
  TWinControl::Click();
}

// --- TBitBtn -------------------------------------------------------------------------

namespace {

struct KindInfo {
  const char* caption;
  int modalResult;
  QStyle::StandardPixmap icon;
};

KindInfo InfoOf(TBitBtnKind k) {
  switch (k) {
    case bkOK: return {"OK", 1, QStyle::SP_DialogOkButton};
    case bkCancel: return {"Cancel", 2, QStyle::SP_DialogCancelButton};
    case bkHelp: return {"&Help", 0, QStyle::SP_DialogHelpButton};
    case bkYes: return {"&Yes", 6, QStyle::SP_DialogYesButton};
    case bkNo: return {"&No", 7, QStyle::SP_DialogNoButton};
    case bkClose: return {"&Close", 0, QStyle::SP_DialogCloseButton};
    case bkAbort: return {"Abort", 3, QStyle::SP_DialogAbortButton};
    case bkRetry: return {"&Retry", 4, QStyle::SP_BrowserReload};
    case bkIgnore: return {"&Ignore", 5, QStyle::SP_DialogIgnoreButton};
    case bkAll: return {"&All", 8, QStyle::SP_DialogYesToAllButton};
    default: return {"", 0, QStyle::SP_CustomBase};
  }
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner),
      glyph_(std::make_unique<TBitmap>()),
      Glyph(glyph_.get()),
      NumGlyphs([this] { return numGlyphs_; },
                [this](const int& v) {
                  numGlyphs_ = std::clamp(v, 1, 4);
                  updateGlyph();
                }),
      Kind([this] { return kind_; },
           [this](const TBitBtnKind& k) {
             kind_ = k;
             KindInfo i = InfoOf(k);
             if (k != bkCustom) {
               Caption = i.caption;
               ModalResult = i.modalResult;
               if (k == bkOK || k == bkYes) Default = true;
               if (k == bkCancel || k == bkNo) Cancel = true;
             }
             updateGlyph();
           }),
      Layout([this] { return layout_; },
             [this](const TButtonLayout& v) {
               layout_ = v;
               if (auto* b = qobject_cast<QPushButton*>(d_->widget.data()))
                 b->setLayoutDirection(v == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
             }) {
  glyph_->OnChange = [this](TObject*) { updateGlyph(); };
}

TBitBtn::~TBitBtn() { glyph_->OnChange = nullptr; }

void TBitBtn::updateGlyph() {
  auto* b = qobject_cast<QPushButton*>(d_->widget.data());
  if (!b) return;
  if (!glyph_->Empty()) {
    QPixmap pm = FirstGlyphOf(glyph_.get(), numGlyphs_);
    b->setIcon(GlyphIconOf(glyph_.get(), numGlyphs_));
    b->setIconSize(pm.size());
  } else if (kind_ != bkCustom) {
    b->setIcon(b->style()->standardIcon(InfoOf(kind_).icon));
  } else {
    b->setIcon(QIcon());
  }
}

}  // namespace kovren::vcl
