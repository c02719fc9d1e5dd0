// A line edit that edits through a VCL edit mask when it has one: typing
// overwrites, the cursor steps over literals, characters the position does
// not take are refused, Backspace and Delete leave blanks. Private to
// platform/vcl (TMaskEdit and the grid's cell editor).
#pragma once

#include <QLineEdit>

#include <string>

#include "platform/vcl/EditMask.h"

namespace kovren::vcl {

class MaskLineEdit : public QLineEdit {
 public:
  explicit MaskLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
  void setMask(const std::string& mask);
  const EditMask& mask() const { return mask_; }
  bool masked() const { return !mask_.Empty(); }
  // Windows-1252 text as the edit shows it.
  std::string editText() const;
  void setEditText(const std::string& t);
  // Types one character as the keyboard does; false when the mask refuses it.
  bool typeChar(char c);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void clearRange(int from, int to);
  EditMask mask_;
};

}  // namespace kovren::vcl
