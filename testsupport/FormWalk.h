// A walk over a created form: every visible label, button, check box,
// group title, panel caption, list item and grid cell is measured in its own font
// against the room its control gives it, and every two visible sibling
// controls are checked for overlap. The faults are listed by form, control
// and text, for a test to print.
//
// Header-only; the test binary links platform/vcl. Run on the main thread
// with the forms created but not shown: the walk reads the design as made.
#pragma once

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScrollBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren::testing {

struct FormFault {
  std::string form;     // class of the form
  std::string control;  // name (or class) of the control
  std::string text;     // the text concerned, "" for an overlap
  std::string what;     // what is wrong, with the numbers
};

// The room a kind of control leaves its text, beyond the text itself.
struct TextRoom {
  int margin;  // pixels the control keeps for its frame, box or padding
};
inline constexpr TextRoom kButtonRoom{6};     // push and speed buttons: frame and padding
inline constexpr TextRoom kBoxRoom{19};       // check box and radio button: the box and its gap
inline constexpr TextRoom kTitleRoom{16};     // group box title: the frame's indent on both sides
inline constexpr TextRoom kCellRoom{4};       // grid cell: 2 pixels each side
inline constexpr TextRoom kPanelRoom{4};      // panel caption beside its bevels
inline constexpr TextRoom kListRoom{6};       // list item: the frame and the item's padding
inline constexpr int kScrollBarWidth = 16;
inline constexpr int kOverlapSlack = 2;

class FormWalk {
 public:
  // Size of the screen the forms must fit on (the bridge display's).
  int screenWidth = 1280;
  int screenHeight = 1024;

  std::vector<FormFault> faults;

  // Forms (by class) that size themselves anew as they turn to a page: the
  // pages they do not show yet are not held to the size they show now.
  std::vector<std::string> pagesSizedWhenTurnedTo;

  // Also holds texts to their control's height (a label's lines, wrapped
  // where it wraps; the one line of a button or box) and text controls to
  // their parent's bottom edge: a walk of a form laid out as shown, where
  // a text cut at the bottom is as lost as one cut at the side.
  bool measureHeights = false;

  void Walk(vcl::TForm* form) {
    form_ = form->ClassName();
    // A form that lays itself out when sized does so before it first shows.
    if (form->OnResize) form->OnResize(form);
    // A window of fixed size must fit the screen; a sizeable one is held to
    // it by the window manager.
    const bool fixedSize = form->BorderStyle == vcl::bsDialog || form->BorderStyle == vcl::bsSingle ||
                           form->BorderStyle == vcl::bsNone || form->BorderStyle == vcl::bsToolWindow;
    if (fixedSize && (form->Width > screenWidth || form->Height > screenHeight))
      Add(form, "", "is " + Size(form->Width, form->Height) + ", larger than the screen " +
                        Size(screenWidth, screenHeight));
    WalkChildren(form);
  }

  static std::string Line(const FormFault& f) {
    std::string line = f.form + "." + f.control;
    if (!f.text.empty()) line += " \"" + f.text + "\"";
    return line + ": " + f.what;
  }

  std::string Report() const {
    std::ostringstream out;
    for (const FormFault& f : faults) out << "\n  " << Line(f);
    return out.str();
  }

 private:
  std::string form_;

  static std::string Size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

  static std::string Rect(vcl::TControl* c) {
    return "(" + std::to_string(c->Left) + ", " + std::to_string(c->Top) + ", " + Size(c->Width, c->Height) + ")";
  }

  static std::string NameOf(vcl::TControl* c) {
    std::string n = c->Name;
    return n.empty() ? std::string(c->ClassName()) : n;
  }

  void Add(vcl::TControl* c, std::string text, std::string what) {
    faults.push_back({form_, c ? NameOf(c) : std::string(), std::move(text), std::move(what)});
  }

  // As the control draws it: its font, condensed where the control
  // condenses a caption too wide for it.
  static int Width(vcl::TControl* c, const std::string& text) { return c->DrawnTextWidth(text); }

  static std::string Stripped(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
      if (caption[i] == '&') {
        if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
        continue;
      }
      out += caption[i];
    }
    return out;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.emplace_back();
      } else {
        lines.back() += text[i];
      }
    }
    return lines;
  }

  // The lines `text` takes broken at spaces within `room`; -1 when a word
  // alone is wider.
  static int WrappedLines(vcl::TControl* c, const std::string& text, int room) {
    int lines = 0;
    for (const std::string& paragraph : Lines(text)) {
      if (paragraph.empty()) continue;  // a closing line break adds no line
      std::string current;
      int count = 1;
      size_t i = 0;
      while (i <= paragraph.size()) {
        const size_t end = std::min(paragraph.find(' ', i), paragraph.size());
        const std::string word = paragraph.substr(i, end - i);
        if (!word.empty()) {
          if (Width(c, word) > room) return -1;
          const std::string joined = current.empty() ? word : current + " " + word;
          if (Width(c, joined) <= room) {
            current = joined;
          } else {
            ++count;
            current = word;
          }
        }
        i = end + 1;
      }
      lines += count;
    }
    return lines;
  }

  // Measures every line of text against the room.
  void Fit(vcl::TControl* c, const std::string& text, int room, const char* where = "its control") {
    if (c->Width <= 0) return;  // sized when its form is laid out on showing
    for (const std::string& line : Lines(text)) {
      if (line.empty()) continue;
      const int w = Width(c, line);
      if (w > room)
        Add(c, line, "needs " + std::to_string(w) + " px, " + where + " gives " + std::to_string(room));
    }
  }

  struct Box {
    int left, top, width, height;
  };

  // What of a control shows: a label shows its text, placed by its
  // alignment, and leaves the rest of its box to what lies under it.
  static Box Shown(vcl::TControl* c) {
    Box b{c->Left, c->Top, c->Width, c->Height};
    auto* l = dynamic_cast<vcl::TLabel*>(c);
    if (!l || l->WordWrap) return b;
    int ink = 0;
    for (const std::string& line : Lines(l->ShowAccelChar ? Stripped(l->Caption) : std::string(l->Caption)))
      ink = std::max(ink, c->DrawnTextWidth(line));
    ink = std::min(ink, b.width);
    if (l->Alignment == vcl::taRightJustify)
      b.left += b.width - ink;
    else if (l->Alignment == vcl::taCenter)
      b.left += (b.width - ink) / 2;
    b.width = ink;
    return b;
  }

  // An on-screen keypad is laid over the controls it types into while the
  // operator has it open (and closes it with its own button); the main
  // window's tool pages lie over the top of the data panel while open.
  static bool Overlay(vcl::TControl* c) {
    return std::string(c->ClassName()) == "TiKeyBoard" || std::string(c->Name) == "ToolDlg";
  }

  static bool Decoration(vcl::TControl* c) {
    // A label without a text shows nothing yet (its text comes with the data).
    if (auto* l = dynamic_cast<vcl::TLabel*>(c); l && std::string(l->Caption).empty()) return true;
    return dynamic_cast<vcl::TBevel*>(c) || dynamic_cast<vcl::TShape*>(c) || dynamic_cast<vcl::TImage*>(c) ||
           dynamic_cast<vcl::TPaintBox*>(c) || dynamic_cast<vcl::TTabSheet*>(c) || Overlay(c);
  }

  void WalkChildren(vcl::TWinControl* parent) {
    std::vector<vcl::TControl*> shown;
    for (int i = 0; i < parent->ControlCount; ++i) {
      vcl::TControl* c = parent->Controls[i];
      // Every page of a page control is one the operator can turn to.
      if (!c->Visible && !dynamic_cast<vcl::TTabSheet*>(c)) continue;
      shown.push_back(c);
      Measure(c);
      if (auto* w = dynamic_cast<vcl::TWinControl*>(c)) WalkChildren(w);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      vcl::TControl* a = shown[i];
      if (Decoration(a) || a->Align != vcl::alNone || a->Width <= 0 || a->Height <= 0) continue;
      Within(parent, a);
      for (size_t j = i + 1; j < shown.size(); ++j) {
        vcl::TControl* b = shown[j];
        if (Decoration(b) || b->Align != vcl::alNone || b->Width <= 0 || b->Height <= 0) continue;
        const Box ra = Shown(a), rb = Shown(b);
        const int x0 = std::max(ra.left, rb.left), x1 = std::min(ra.left + ra.width, rb.left + rb.width);
        const int y0 = std::max(ra.top, rb.top), y1 = std::min(ra.top + ra.height, rb.top + rb.height);
        // Two pixels are the leading of a label's line or a frame's edge. A
        // control wholly within another is one of the alternatives a form
        // shows in one place, one at a time, or a note laid over a list on
        // purpose: only a partial overlap covers part of a control.
        auto within = [](const Box& i, const Box& o) {
          return i.left >= o.left && i.top >= o.top && i.left + i.width <= o.left + o.width &&
                 i.top + i.height <= o.top + o.height;
        };
        const bool aInB = within(ra, rb), bInA = within(rb, ra);
        if (x1 - x0 > kOverlapSlack && y1 - y0 > kOverlapSlack && !aInB && !bInA)
          Add(a, std::string(a->Caption), "at " + Rect(a) + " overlaps " + NameOf(b) + " at " + Rect(b) + " by " + Size(x1 - x0, y1 - y0));
      }
    }
  }

  // A button or box that reaches past its parent's right edge has its
  // frame and text cut there (a label is measured with its text; a scrolled
  // box scrolls to what lies beyond).
  void Within(vcl::TWinControl* parent, vcl::TControl* c) {
    using namespace vcl;
    const bool textControl = dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
                             dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c);
    if (!textControl || dynamic_cast<TScrollBox*>(parent)) return;
    int room = parent->ClientWidth;
    // A page not yet turned to has no size of its own: it takes its page
    // control's, less the frame (2 pixels a side at the least).
    if (auto* page = dynamic_cast<TTabSheet*>(parent); page && room <= 0 && page->Parent) {
      if (std::find(pagesSizedWhenTurnedTo.begin(), pagesSizedWhenTurnedTo.end(), form_) !=
          pagesSizedWhenTurnedTo.end())
        return;
      room = page->Parent->Width - 4;
    }
    if (room <= 0 || c->Left + c->Width <= room) return;
    Add(c, Stripped(c->Caption), "at " + Rect(c) + " ends at " + std::to_string(c->Left + c->Width) +
                                     ", beyond its parent's " + std::to_string(room) + " px");
  }

  static int LineHeight(vcl::TControl* c) {
    vcl::TBitmap probe;
    probe.SetSize(8, 8);
    probe.Canvas->Font->Assign(c->Font);
    return std::max(1, probe.Canvas->TextHeight("Ag"));
  }

  // The height a control's text needs against the height it has, and the
  // control against its parent's bottom edge.
  void MeasureHeight(vcl::TControl* c) {
    using namespace vcl;
    if (c->Width <= 0 || c->Height <= 0) return;
    std::string text;
    int lines = 1, room = c->Height;
    if (auto* l = dynamic_cast<TLabel*>(c)) {
      text = l->ShowAccelChar ? Stripped(l->Caption) : std::string(l->Caption);
      if (text.empty()) return;
      int n = 0;
      if (l->WordWrap) {
        n = WrappedLines(c, text, c->Width);
      } else {
        for (const std::string& line : Lines(text)) n += line.empty() ? 0 : 1;
      }
      lines = std::max(1, n);
    } else if (dynamic_cast<TButton*>(c) || dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c)) {
      text = Stripped(c->Caption);
      if (text.empty()) return;
      if (dynamic_cast<TButton*>(c)) room -= 4;  // the frame
    } else {
      return;
    }
    const int need = lines * LineHeight(c);
    if (need > room)
      Add(c, text, "needs " + std::to_string(need) + " px of height, its control gives " + std::to_string(room));
    if (TWinControl* p = c->Parent; p && p->ClientHeight > 0 && c->Top + c->Height > p->ClientHeight)
      Add(c, text, "at " + Rect(c) + " ends at " + std::to_string(c->Top + c->Height) + ", below its parent's " +
                       std::to_string(p->ClientHeight) + " px");
  }

  void Measure(vcl::TControl* c) {
    using namespace vcl;
    if (measureHeights) MeasureHeight(c);
    if (auto* l = dynamic_cast<TLabel*>(c)) {
      if (l->WordWrap) return;
      const std::string t = l->ShowAccelChar ? Stripped(l->Caption) : std::string(l->Caption);
      Fit(c, t, l->Width);
      if (TWinControl* p = c->Parent;
          p && p->ClientWidth > 0 && l->Left + l->Width > p->ClientWidth && c->Align == alNone)
        Add(c, t, "ends at " + std::to_string(l->Left + l->Width) + ", beyond its parent's " +
                      std::to_string(p->ClientWidth) + " px");
    } else if (auto* s = dynamic_cast<TStaticText*>(c)) {
      Fit(c, Stripped(s->Caption), s->Width);
    } else if (dynamic_cast<TButton*>(c)) {
      Fit(c, Stripped(c->Caption), c->Width - kButtonRoom.margin);
    } else if (auto* sb = dynamic_cast<TSpeedButton*>(c)) {
      int room = c->Width - kButtonRoom.margin;
      if (!sb->Glyph->Empty()) room -= sb->Glyph->Width / std::max<int>(1, sb->NumGlyphs) + 4;
      Fit(c, Stripped(c->Caption), room);
    } else if (auto* tb = dynamic_cast<TToolButton*>(c)) {
      if (tb->Style == tbsButton || tb->Style == tbsCheck) Fit(c, Stripped(c->Caption), c->Width - 4);
    } else if (dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c)) {
      // Items of a radio group are measured with their group.
      if (!dynamic_cast<TRadioGroup*>(c->Parent.get())) Fit(c, Stripped(c->Caption), c->Width - kBoxRoom.margin);
    } else if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
      Fit(c, Stripped(c->Caption), c->Width - kTitleRoom.margin, "its frame");
      const int columns = std::max<int>(1, rg->Columns);
      const int column = (c->Width - 8) / columns;
      for (int i = 0; i < rg->Items->Count; ++i)
        Fit(c, Stripped(rg->Items->Strings[i]), column - kBoxRoom.margin, "its column");
    } else if (dynamic_cast<TGroupBox*>(c)) {
      Fit(c, Stripped(c->Caption), c->Width - kTitleRoom.margin, "its frame");
    } else if (auto* p = dynamic_cast<TPanel*>(c)) {
      const int bevels = (p->BevelOuter != bvNone) + (p->BevelInner != bvNone);
      Fit(c, p->Caption, c->Width - 2 * (bevels * p->BevelWidth + p->BorderWidth) - kPanelRoom.margin);
    } else if (auto* lb = dynamic_cast<TListBox*>(c); lb && lb->Style == lbStandard) {
      // Items beside the vertical scroll bar when they outnumber the rows,
      // and right of their boxes in a check list.
      const int rows = std::max(1, lb->ItemHeight.get());
      int room = lb->ClientWidth - kListRoom.margin;
      if (lb->Items->Count * rows > lb->ClientHeight) room -= kScrollBarWidth;
      if (dynamic_cast<TCheckListBox*>(c)) room -= kBoxRoom.margin;
      for (int i = 0; i < lb->Items->Count; ++i) {
        const std::string item = lb->Items->Strings[i];
        if (item.empty() || lb->ClientWidth <= 0) continue;
        const int w = lb->Canvas->TextWidth(item);
        if (w > room) Add(c, item, "needs " + std::to_string(w) + " px, the list gives " + std::to_string(room));
      }
    } else if (auto* g = dynamic_cast<TStringGrid*>(c)) {
      vcl::TBitmap probe;
      probe.SetSize(8, 8);
      probe.Canvas->Font->Assign(g->Font);
      const int line = std::max(1, probe.Canvas->TextHeight("Ag"));
      for (int col = 0; col < g->ColCount; ++col)
        for (int row = 0; row < g->RowCount; ++row) {
          const std::string cell = g->Cells[col][row];
          if (cell.empty()) continue;
          const int room = g->ColWidths[col] - kCellRoom.margin;
          // A row made taller than two lines holds its cells' texts wrapped
          // at the column's width: they must fit its height.
          const int height = g->RowHeights[row];
          if (height >= 2 * line) {
            const int lines = WrappedLines(c, cell, room);
            if (lines < 0)
              Add(c, cell, "has a word wider than column " + std::to_string(col) + "'s " + std::to_string(room) + " px");
            else if (lines * line > height)
              Add(c, cell, "needs " + std::to_string(lines) + " lines of " + std::to_string(line) + " px, row " +
                               std::to_string(row) + " gives " + std::to_string(height));
            continue;
          }
          Fit(c, cell, room, ("column " + std::to_string(col)).c_str());
        }
    }
  }
};

}  // namespace kovren::testing
