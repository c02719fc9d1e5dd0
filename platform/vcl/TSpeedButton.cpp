#include "platform/vcl/TSpeedButton.h"

#include <QToolButton>

#include <algorithm>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TMenu.h"

namespace kovren::vcl {

namespace {

QToolButton* ButtonOf(const TControl::Impl* d) { return static_cast<QToolButton*>(d->widget.data()); }

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner),
      glyph_(std::make_unique<TBitmap>()),
      Down([this] { return down_; }, [this](const bool& v) { setDown(v); }),
      GroupIndex([this] { return group_; },
                 [this](const int& v) {
                   group_ = v;
                   if (!group_) setDown(false);
                 }),
      AllowAllUp([this] { return allowAllUp_; }, [this](const bool& v) { allowAllUp_ = v; }),
      Flat([this] { return ButtonOf(d_.get())->autoRaise(); },
           [this](const bool& v) { ButtonOf(d_.get())->setAutoRaise(v); }),
      Glyph(glyph_.get()),
      NumGlyphs([this] { return numGlyphs_; },
                [this](const int& v) {
                  numGlyphs_ = std::clamp(v, 1, 4);
                  updateLook();
                }) {
  d_->parentColor = true;
  d_->bgRoles = {QPalette::Button};
  d_->fgRoles = {QPalette::ButtonText};
  d_->width = 23;
  d_->height = 22;
  auto* b = new QToolButton();
  b->setFocusPolicy(Qt::NoFocus);
  b->setCheckable(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QObject::connect(b, &QToolButton::clicked, b, d_->guard([this] {
                     // The button's own rules decide the state, not Qt's toggle.
                     bool want = down_;
                     if (group_ != 0 && !(down_ && !allowAllUp_)) want = !down_;
                     setDown(want);
                     updateLook();
                     Click();
                   }));
  d_->attach(b);
  glyph_->OnChange = [this](TObject*) { updateLook(); };
}

TSpeedButton::~TSpeedButton() { glyph_->OnChange = nullptr; }

void TSpeedButton::setDown(bool v) {
  if (group_ == 0) v = false;
  if (v != down_) {
    if (down_ && !v && !allowAllUp_) {
      updateLook();
      return;
    }
    down_ = v;
    if (v && d_->parent) {
      for (int i = 0; i < d_->parent->ControlCount; ++i) {
        auto* o = dynamic_cast<TSpeedButton*>(d_->parent->Controls[i]);
        if (o && o != this && o->group_ == group_ && o->down_) {
          o->down_ = false;
          o->updateLook();
        }
      }
    }
  }
  updateLook();
}

void TSpeedButton::updateLook() {
  auto* b = ButtonOf(d_.get());
  if (!b) return;
  b->setChecked(down_);
  if (!glyph_->Empty()) {
    QPixmap pm = FirstGlyphOf(glyph_.get(), numGlyphs_);
    b->setIcon(GlyphIconOf(glyph_.get(), numGlyphs_));
    b->setIconSize(pm.size());
  }
}

void TSpeedButton::Click() { TControl::Click(); }

// The frame, the padding and the glyph beside the caption.
int TSpeedButton::CaptionRoom() const {
  int room = Width.get() - 6;
  if (!glyph_->Empty()) room -= glyph_->Width / std::max(1, numGlyphs_) + 4;
  return std::max(1, room);
}

void TSpeedButton::TextChanged() {
  auto* b = ButtonOf(d_.get());
  b->setText(QCaption(d_->text, *font_));
  b->setToolButtonStyle(glyph_->Empty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
}

// --- TToolButton -----------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner)
    : TControl(AOwner),
      Down([this] { return down_; }, [this](const bool& v) { setDown(v); }),
      Style([this] { return style_; },
            [this](const TToolButtonStyle& v) {
              style_ = v;
              if ((v == tbsSeparator || v == tbsDivider) && d_->width == 23) d_->width = 8;
              updateLook();
              if (d_->parent) d_->parent->Realign();
            }),
      Grouped([this] { return grouped_; }, [this](const bool& v) { grouped_ = v; }),
      AllowAllUp([this] { return allowAllUp_; }, [this](const bool& v) { allowAllUp_ = v; }),
      ImageIndex([this] { return imageIndex_; },
                 [this](const int& v) {
                   imageIndex_ = v;
                   updateLook();
                 }),
      Marked([this] { return marked_; },
             [this](const bool& v) {
               marked_ = v;
               updateLook();
             }),
      Indeterminate([this] { return indeterminate_; },
                    [this](const bool& v) {
                      indeterminate_ = v;
                      updateLook();
                    }),
      Wrap([this] { return wrap_; },
           [this](const bool& v) {
             wrap_ = v;
             if (d_->parent) d_->parent->Realign();
           }),
      Index([this] {
        TToolBar* b = bar();
        if (!b) return -1;
        auto v = b->buttons();
        auto it = std::find(v.begin(), v.end(), this);
        return it == v.end() ? -1 : static_cast<int>(it - v.begin());
      }) {
  d_->parentColor = true;
  d_->bgRoles = {QPalette::Button};
  d_->fgRoles = {QPalette::ButtonText};
  d_->width = 23;
  d_->height = 22;
  auto* b = new QToolButton();
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setCheckable(true);
  QObject::connect(b, &QToolButton::clicked, b, d_->guard([this] {
                     if (style_ == tbsSeparator || style_ == tbsDivider) return;
                     Click();
                   }));
  d_->attach(b);
}

TToolButton::~TToolButton() = default;

TToolBar* TToolButton::bar() const { return dynamic_cast<TToolBar*>(d_->parent); }

void TToolButton::setDown(bool v) {
  if (v != down_) {
    down_ = v;
    if (v && grouped_) {
      // The group: the grouped check buttons next to this one.
      if (TToolBar* b = bar()) {
        auto all = b->buttons();
        auto it = std::find(all.begin(), all.end(), this);
        auto clear = [&](auto from, auto to, int step) {
          for (auto p = from; p != to; p += step) {
            TToolButton* o = *p;
            if (!o->grouped_ || o->style_ != tbsCheck) break;
            if (o->down_) {
              o->down_ = false;
              o->updateLook();
            }
          }
        };
        if (it != all.end()) {
          clear(it + 1, all.end(), 1);
          for (auto p = it; p != all.begin();) {
            --p;
            TToolButton* o = *p;
            if (!o->grouped_ || o->style_ != tbsCheck) break;
            if (o->down_) {
              o->down_ = false;
              o->updateLook();
            }
          }
        }
      }
    }
  }
  updateLook();
}

void TToolButton::Click() {
  if (style_ == tbsCheck) {
    if (!(down_ && grouped_ && !allowAllUp_)) setDown(!down_);
  }
  updateLook();
  if (style_ == tbsDropDown && DropdownMenu.get() && !OnClick) {
    TPoint p = ClientToScreen(TPoint(0, d_->height));
    DropdownMenu->Popup(p.x, p.y);
    return;
  }
  TControl::Click();
}

void TToolButton::updateLook() {
  auto* b = ButtonOf(d_.get());
  if (!b) return;
  bool sep = style_ == tbsSeparator || style_ == tbsDivider;
  b->setEnabled(!sep && d_->enabled);
  b->setChecked(down_ || marked_);
  b->setText(QCaption(d_->text, *font_));
  TToolBar* tb = bar();
  QIcon icon;
  if (QPixmap pm = PixmapOf(tb ? tb->images_ : nullptr, imageIndex_); !pm.isNull()) {
    icon = QIcon(pm);
    b->setIconSize(pm.size());
  }
  b->setIcon(icon);
  b->setToolButtonStyle(sep ? Qt::ToolButtonTextOnly
                        : (tb && tb->showCaptions_) ? Qt::ToolButtonTextUnderIcon
                        : icon.isNull()             ? Qt::ToolButtonTextOnly
                                                    : Qt::ToolButtonIconOnly);
  if (sep) b->setText(QString());
}

void TToolButton::TextChanged() { updateLook(); }

// A tool button's caption under or beside its image, within its frame.
int TToolButton::CaptionRoom() const { return std::max(1, Width.get() - 4); }

// --- TToolBar ------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner)
    : TCustomControl(AOwner),
      ButtonWidth([this] { return buttonWidth_; },
                  [this](const int& v) {
                    buttonWidth_ = std::max(1, v);
                    Realign();
                  }),
      ButtonHeight([this] { return buttonHeight_; },
                   [this](const int& v) {
                     buttonHeight_ = std::max(1, v);
                     Realign();
                   }),
      Images([this] { return images_; },
             [this](TImageList* const& v) {
               images_ = v;
               if (v) v->OnChange = [this](TObject*) { refreshButtons(); };
               refreshButtons();
             }),
      ShowCaptions([this] { return showCaptions_; },
                   [this](const bool& v) {
                     showCaptions_ = v;
                     refreshButtons();
                   }),
      Flat([this] { return flat_; },
           [this](const bool& v) {
             flat_ = v;
             for (TToolButton* b : buttons()) ButtonOf(b->impl())->setAutoRaise(v);
           }),
      Wrapable([this] { return wrapable_; },
               [this](const bool& v) {
                 wrapable_ = v;
                 Realign();
               }),
      Indent([this] { return indent_; },
             [this](const int& v) {
               indent_ = v;
               Realign();
             }),
      ButtonCount([this] { return static_cast<int>(buttons().size()); }),
      Buttons([this](int i) -> TToolButton* {
        auto v = buttons();
        if (i < 0 || i >= static_cast<int>(v.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return v[static_cast<size_t>(i)];
      }) {
  d_->focusable = false;
  d_->widget->setFocusPolicy(Qt::NoFocus);
  d_->align = alTop;
  d_->height = 29;
  d_->width = 150;
}

TToolBar::~TToolBar() {
  if (images_) images_->OnChange = nullptr;
}

std::vector<TToolButton*> TToolBar::buttons() const {
  std::vector<TToolButton*> v;
  for (TControl* c : children_)
    if (auto* b = dynamic_cast<TToolButton*>(c)) v.push_back(b);
  return v;
}

void TToolBar::refreshButtons() {
  for (TToolButton* b : buttons()) b->updateLook();
  Realign();
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  int x = indent_, y = 0, w = ClientWidth;
  for (TToolButton* b : buttons()) {
    if (!b->impl()->visible) continue;
    bool sep = b->style_ == tbsSeparator || b->style_ == tbsDivider;
    int bw = sep ? b->impl()->width : buttonWidth_;
    if (wrapable_ && x > indent_ && x + bw > w) {
      x = indent_;
      y += buttonHeight_;
    }
    b->SetBounds(x, y, bw, buttonHeight_);
    x += bw;
    if (b->wrap_) {
      x = indent_;
      y += buttonHeight_;
    }
  }
  TCustomControl::AlignControls(AControl, Rect);
}

void TToolBar::Paint() {
  // The bar is the button face with the buttons over it.
}

}  // namespace kovren::vcl
