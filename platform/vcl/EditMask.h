// The VCL's edit masks ("!99/99/00;1;_"): a mask, whether the literal
// characters are part of the text, and the character shown in empty
// positions, separated by ';'.
//
// Mask characters: L letter, l optional letter, A letter or digit, a
// optional letter or digit, C any character, c optional any character,
// 0 digit, 9 optional digit, # optional digit or sign; > upper-cases and
// < lower-cases the characters after it (<> neither), \ makes the next
// character a literal, ! makes optional characters leading blanks of the
// text (they are trailing blanks without it), _ is a literal blank, and
// every other character (: / ° . ' and so on) is a literal.
//
// The edit text holds one character per position: literals, typed
// characters and the blank character where nothing was typed. Immutable;
// any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovren::vcl {

class EditMask {
 public:
  EditMask() = default;
  explicit EditMask(std::string_view mask);

  bool Empty() const { return slots_.empty(); }
  int Length() const { return static_cast<int>(slots_.size()); }
  bool SaveLiterals() const { return save_; }
  char Blank() const { return blank_; }
  bool IsLiteral(int pos) const;
  // Whether the position must be filled.
  bool IsRequired(int pos) const;
  // Whether `c` may be typed at `pos`; `out` gets it after the case rule.
  bool Accepts(int pos, char c, char* out) const;

  // The edit text with nothing typed: literals and blanks.
  std::string EmptyText() const;
  // The edit text showing `value`: a value as long as the mask (the
  // literals written too) fills it position by position, a shorter one
  // fills the editable positions in order (with '!' from the right). Blanks
  // in the value become the blank character; characters the position does
  // not take are left empty.
  std::string FormatValue(std::string_view value) const;
  // The text of an edit text: blanks as spaces, literals kept when saved.
  std::string TextOf(std::string_view editText) const;
  // True when every required position holds a character.
  bool IsComplete(std::string_view editText) const;

  // The first editable position at or after `pos` (Length() when none) and
  // the last one before it (-1 when none).
  int NextEditable(int pos) const;
  int PrevEditable(int pos) const;

 private:
  struct Slot {
    bool literal = false;
    char ch = 0;   // the literal, or the mask character
    int caseRule = 0;  // 1 upper, 2 lower
  };
  std::vector<Slot> slots_;
  bool save_ = true;
  bool leadingBlanks_ = false;
  char blank_ = '_';
};

}  // namespace kovren::vcl
