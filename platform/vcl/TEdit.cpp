#include "platform/vcl/TEdit.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/util/Text.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/MaskLineEdit_p.h"

namespace kovren::vcl {

namespace {

MaskLineEdit* EditOf(const TControl::Impl* d) { return static_cast<MaskLineEdit*>(d->widget.data()); }

std::string WithCase(const std::string& s, TEditCharCase c) {
  if (c == ecUpperCase) return util::AnsiUpperCase(s);
  if (c == ecLowerCase) return util::AnsiLowerCase(s);
  return s;
}

}  // namespace

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner),
      MaxLength([this] { return EditOf(d_.get())->maxLength() == 32767 ? 0 : EditOf(d_.get())->maxLength(); },
                [this](const int& v) { EditOf(d_.get())->setMaxLength(v <= 0 ? 32767 : v); }),
      ReadOnly([this] { return EditOf(d_.get())->isReadOnly(); },
               [this](const bool& v) { EditOf(d_.get())->setReadOnly(v); }),
      PasswordChar([this] { return EditOf(d_.get())->echoMode() == QLineEdit::Password ? '*' : '\0'; },
                   [this](const char& c) {
                     EditOf(d_.get())->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
                   }),
      CharCase([this] { return charCase_; },
               [this](const TEditCharCase& v) {
                 charCase_ = v;
                 SetText(GetText());
               }),
      BorderStyle([this] { return EditOf(d_.get())->hasFrame() ? bsSingle : bsNone; },
                  [this](const TBorderStyle& v) { EditOf(d_.get())->setFrame(v != bsNone); }),
      Alignment(
          [this] {
            Qt::Alignment a = EditOf(d_.get())->alignment();
            return (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
          },
          [this](const TAlignment& v) {
            EditOf(d_.get())->setAlignment(v == taRightJustify ? Qt::AlignRight
                                           : v == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft);
          }),
      SelStart(
          [this] {
            auto* e = EditOf(d_.get());
            return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
          },
          [this](const int& v) { EditOf(d_.get())->setCursorPosition(v); }),
      SelLength([this] { return static_cast<int>(EditOf(d_.get())->selectedText().size()); },
                [this](const int& v) {
                  auto* e = EditOf(d_.get());
                  int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                  e->setSelection(s, v);
                }),
      SelText([this] { return AnsiStr(EditOf(d_.get())->selectedText()); },
              [this](const std::string& v) { EditOf(d_.get())->insert(QStr(v)); }),
      Modified([this] { return EditOf(d_.get())->isModified(); },
               [this](const bool& v) { EditOf(d_.get())->setModified(v); }) {
  d_->focusable = true;
  d_->clickOnRelease = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 121;
  d_->height = 21;
  auto* e = new MaskLineEdit();
  e->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(e, &QLineEdit::textChanged, e, d_->guard([this] {
                     if (converting_) return;
                     auto* ed = EditOf(d_.get());
                     if (charCase_ != ecNormal) {
                       std::string t = AnsiStr(ed->text()), c = WithCase(t, charCase_);
                       if (c != t) {
                         converting_ = true;
                         int cur = ed->cursorPosition();
                         ed->setText(QStr(c));
                         ed->setCursorPosition(cur);
                         converting_ = false;
                       }
                     }
                     Change();
                   }));
  d_->attach(e);
}

TEdit::~TEdit() = default;

std::string TEdit::GetText() const { return AnsiStr(EditOf(d_.get())->text()); }

void TEdit::SetText(const std::string& Value) {
  auto* e = EditOf(d_.get());
  std::string v = WithCase(Value, charCase_);
  if (AnsiStr(e->text()) == v) return;
  e->setText(QStr(v));
  e->setModified(false);
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::SelectAll() { EditOf(d_.get())->selectAll(); }
void TEdit::ClearSelection() { EditOf(d_.get())->del(); }

// --- TMaskEdit ----------------------------------------------------------------------

TMaskEdit::TMaskEdit(TComponent* AOwner)
    : TEdit(AOwner),
      EditMask(
          [this] {
            // The mask as given is kept on the widget's property.
            return std::string(EditOf(d_.get())->property("kovrenMask").toByteArray().constData());
          },
          [this](const std::string& m) {
            auto* e = EditOf(d_.get());
            e->setProperty("kovrenMask", QByteArray(m.data(), static_cast<int>(m.size())));
            e->setMask(m);
          }),
      EditText([this] { return EditOf(d_.get())->editText(); },
               [this](const std::string& t) { EditOf(d_.get())->setEditText(t); }) {}

void TMaskEdit::DoExit() {
  // The text is checked when the focus leaves; a refused text keeps it.
  ValidateEdit();
  TEdit::DoExit();
}

bool TMaskEdit::IsMasked() const { return EditOf(d_.get())->masked(); }

void TMaskEdit::ValidateEdit() {
  auto* e = EditOf(d_.get());
  if (!e->masked() || e->mask().IsComplete(e->editText())) return;
  if (CanFocus()) SetFocus();
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

std::string TMaskEdit::GetText() const {
  auto* e = EditOf(d_.get());
  if (!e->masked()) return TEdit::GetText();
  return e->mask().TextOf(e->editText());
}

void TMaskEdit::SetText(const std::string& Value) {
  auto* e = EditOf(d_.get());
  if (!e->masked()) {
    TEdit::SetText(Value);
    return;
  }
  e->setEditText(e->mask().FormatValue(Value));
}

// --- TMemo ---------------------------------------------------------------------------

namespace {

QPlainTextEdit* MemoOf(const TControl::Impl* d) { return static_cast<QPlainTextEdit*>(d->widget.data()); }

// The memo's lines straight from its document, with the Windows rule that
// an empty last line (after a final line break) is no line.
class TMemoStrings final : public TStrings {
 public:
  explicit TMemoStrings(TControl::Impl* d) : d_(d) {}
  std::string ClassName() const override { return "TMemoStrings"; }

  void Clear() override { MemoOf(d_)->setPlainText(QString()); }

  void Delete(int Index) override {
    CheckIndex(Index);
    QTextDocument* doc = MemoOf(d_)->document();
    QTextBlock b = doc->findBlockByNumber(Index);
    QTextCursor c(b);
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (c.position() == b.position()) c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (Index == GetCount() - 1 && !b.next().isValid() && Index > 0) {
      // The last line without a break after it: take the break before it.
      c = QTextCursor(b);
      c.movePosition(QTextCursor::PreviousCharacter);
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
  }

  void Insert(int Index, const std::string& S) override {
    CheckIndex(Index, true);
    QTextDocument* doc = MemoOf(d_)->document();
    QString line = QStr(S);
    int n = GetCount();
    QTextCursor c(doc);
    if (Index < n) {
      c = QTextCursor(doc->findBlockByNumber(Index));
      c.insertText(line + '\n');
      return;
    }
    QTextBlock last = doc->lastBlock();
    c = QTextCursor(last);
    if (last.text().isEmpty()) {
      c.insertText(line + '\n');
    } else {
      c.movePosition(QTextCursor::EndOfBlock);
      c.insertText('\n' + line);
    }
  }

 protected:
  std::string Get(int Index) const override {
    CheckIndex(Index);
    return AnsiStr(MemoOf(d_)->document()->findBlockByNumber(Index).text());
  }

  void Put(int Index, const std::string& S) override {
    CheckIndex(Index);
    QTextCursor c(MemoOf(d_)->document()->findBlockByNumber(Index));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStr(S));
  }

  int GetCount() const override {
    QTextDocument* doc = MemoOf(d_)->document();
    int n = doc->blockCount();
    if (doc->lastBlock().text().isEmpty()) --n;
    return std::max(0, n);
  }

  void SetUpdateState(bool Updating) override {
    MemoOf(d_)->setUpdatesEnabled(!Updating);
    if (!Updating) MemoOf(d_)->viewport()->update();
  }

  void SetTextStr(const std::string& Value) override {
    std::string t;
    for (size_t i = 0; i < Value.size(); ++i) {
      if (Value[i] == '\r') {
        t += '\n';
        if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        continue;
      }
      t += Value[i];
    }
    MemoOf(d_)->setPlainText(QStr(t));
  }

 private:
  TControl::Impl* d_;
};

}  // namespace

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner),
      lines_(std::make_unique<TMemoStrings>(d_.get())),
      Lines(lines_.get()),
      ReadOnly([this] { return MemoOf(d_.get())->isReadOnly(); },
               [this](const bool& v) { MemoOf(d_.get())->setReadOnly(v); }),
      WordWrap([this] { return MemoOf(d_.get())->lineWrapMode() != QPlainTextEdit::NoWrap; },
               [this](const bool& v) {
                 MemoOf(d_.get())->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
               }),
      ScrollBars(
          [this] {
            auto* m = MemoOf(d_.get());
            bool h = m->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            bool v = m->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            return h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone;
          },
          [this](const TScrollStyle& s) {
            auto* m = MemoOf(d_.get());
            m->setHorizontalScrollBarPolicy(s == ssBoth || s == ssHorizontal ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
            m->setVerticalScrollBarPolicy(s == ssBoth || s == ssVertical ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
          }),
      WantReturns([this] { return d_->wantsReturn; }, [this](const bool& v) { d_->wantsReturn = v; }),
      WantTabs([this] { return d_->wantsTab; },
               [this](const bool& v) {
                 d_->wantsTab = v;
                 MemoOf(d_.get())->setTabChangesFocus(!v);
               }),
      Alignment(
          [this] {
            Qt::Alignment a = MemoOf(d_.get())->document()->defaultTextOption().alignment();
            return (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
          },
                [this](const TAlignment& v) {
                  QTextOption o = MemoOf(d_.get())->document()->defaultTextOption();
                  o.setAlignment(v == taRightJustify ? Qt::AlignRight : v == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
                  MemoOf(d_.get())->document()->setDefaultTextOption(o);
                }),
      SelStart([this] { return MemoOf(d_.get())->textCursor().selectionStart(); },
               [this](const int& v) {
                 QTextCursor c = MemoOf(d_.get())->textCursor();
                 c.setPosition(v);
                 MemoOf(d_.get())->setTextCursor(c);
               }),
      SelLength(
          [this] {
            QTextCursor c = MemoOf(d_.get())->textCursor();
            return c.selectionEnd() - c.selectionStart();
          },
          [this](const int& v) {
            QTextCursor c = MemoOf(d_.get())->textCursor();
            int s = c.selectionStart();
            c.setPosition(s);
            c.setPosition(s + v, QTextCursor::KeepAnchor);
            MemoOf(d_.get())->setTextCursor(c);
          }),
      SelText([this] { return AnsiStr(MemoOf(d_.get())->textCursor().selectedText()); },
              [this](const std::string& v) { MemoOf(d_.get())->textCursor().insertText(QStr(v)); }),
      CaretPos(
          [this] {
            QTextCursor c = MemoOf(d_.get())->textCursor();
            return TPoint(c.positionInBlock(), c.blockNumber());
          },
          [this](const TPoint& p) {
            QTextBlock b = MemoOf(d_.get())->document()->findBlockByNumber(p.y);
            if (!b.isValid()) return;
            QTextCursor c(b);
            c.setPosition(b.position() + std::min(p.x, b.length() - 1));
            MemoOf(d_.get())->setTextCursor(c);
          }),
      Modified([this] { return MemoOf(d_.get())->document()->isModified(); },
               [this](const bool& v) { MemoOf(d_.get())->document()->setModified(v); }) {
  d_->focusable = true;
  d_->clickOnRelease = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->wantsReturn = true;
  d_->width = 185;
  d_->height = 89;
  auto* m = new QPlainTextEdit();
  m->setFocusPolicy(Qt::StrongFocus);
  m->setTabChangesFocus(true);
  m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QObject::connect(m, &QPlainTextEdit::textChanged, m, d_->guard([this] {
                     if (OnChange) OnChange(this);
                   }));
  d_->attach(m);
  d_->addFiltered(m->viewport());
}

TMemo::~TMemo() = default;

std::string TMemo::GetText() const {
  std::string t = AnsiStr(MemoOf(d_.get())->toPlainText());
  std::string out;
  for (char c : t) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TMemo::SetText(const std::string& Value) { lines_->Text = Value; }

void TMemo::SelectAll() { MemoOf(d_.get())->selectAll(); }

void TMemo::DefaultHandler(TMessage& Message) {
  auto* m = MemoOf(d_.get());
  switch (Message.Msg) {
    case EM_SCROLLCARET:
      m->ensureCursorVisible();
      return;
    case WM_VSCROLL: {
      QScrollBar* sb = m->verticalScrollBar();
      switch (Message.WParam & 0xFFFF) {
        case SB_LINEUP: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: sb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_TOP: sb->setValue(sb->minimum()); break;
        case SB_BOTTOM: sb->setValue(sb->maximum()); break;
        default: break;
      }
      return;
    }
    default:
      TWinControl::DefaultHandler(Message);
  }
}

}  // namespace kovren::vcl
