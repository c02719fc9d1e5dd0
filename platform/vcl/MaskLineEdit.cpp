#include "platform/vcl/MaskLineEdit_p.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

void MaskLineEdit::setMask(const std::string& mask) {
  std::string old = editText();
  mask_ = EditMask(mask);
  if (masked()) {
    setMaxLength(mask_.Length());
    setEditText(mask_.FormatValue(old));
  } else {
    setMaxLength(32767);
  }
}

std::string MaskLineEdit::editText() const { return AnsiStr(text()); }

void MaskLineEdit::setEditText(const std::string& t) {
  int cur = cursorPosition();
  setText(QStr(t));
  setCursorPosition(std::min(cur, static_cast<int>(t.size())));
}

void MaskLineEdit::clearRange(int from, int to) {
  std::string t = editText();
  for (int i = from; i < to && i < static_cast<int>(t.size()); ++i)
    if (!mask_.IsLiteral(i)) t[static_cast<size_t>(i)] = mask_.Blank();
  setEditText(t);
}

bool MaskLineEdit::typeChar(char c) {
  if (!masked()) {
    insert(QStr(std::string(1, c)));
    return true;
  }
  // The selection is blanked and the character put in as one change.
  std::string t = editText();
  if (static_cast<int>(t.size()) != mask_.Length()) t = mask_.FormatValue(t);
  int start = cursorPosition();
  if (hasSelectedText()) {
    start = selectionStart();
    int end = start + static_cast<int>(selectedText().size());
    for (int i = start; i < end && i < mask_.Length(); ++i)
      if (!mask_.IsLiteral(i)) t[static_cast<size_t>(i)] = mask_.Blank();
  }
  int p = mask_.NextEditable(start);
  char out;
  if (p >= mask_.Length() || !mask_.Accepts(p, c, &out)) {
    QApplication::beep();
    return false;
  }
  t[static_cast<size_t>(p)] = out;
  setText(QStr(t));
  setCursorPosition(std::min(mask_.NextEditable(p + 1), mask_.Length()));
  return true;
}

void MaskLineEdit::keyPressEvent(QKeyEvent* e) {
  if (!masked() || isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (e->matches(QKeySequence::Paste)) {
    for (QChar ch : QApplication::clipboard()->text()) {
      std::string a = AnsiStr(QString(ch));
      if (a.size() == 1) typeChar(a[0]);
    }
    return;
  }
  switch (e->key()) {
    case Qt::Key_Backspace: {
      if (hasSelectedText()) {
        int s = selectionStart();
        clearRange(s, s + static_cast<int>(selectedText().size()));
        setCursorPosition(s);
        return;
      }
      int p = mask_.PrevEditable(cursorPosition());
      if (p < 0) return;
      clearRange(p, p + 1);
      setCursorPosition(p);
      return;
    }
    case Qt::Key_Delete: {
      if (hasSelectedText()) {
        int s = selectionStart();
        clearRange(s, s + static_cast<int>(selectedText().size()));
        setCursorPosition(s);
        return;
      }
      int p = cursorPosition();
      int q = mask_.NextEditable(p);
      if (q < mask_.Length()) clearRange(q, q + 1);
      setCursorPosition(p);
      return;
    }
    default:
      break;
  }
  QString t = e->text();
  bool printable = t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127 &&
                   !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable) {
    std::string a = AnsiStr(t);
    if (a.size() == 1) typeChar(a[0]);
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void MaskLineEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (masked() && !hasSelectedText()) setCursorPosition(std::min(mask_.NextEditable(0), mask_.Length()));
}

}  // namespace kovren::vcl
