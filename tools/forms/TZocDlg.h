// TZocDlg ("Zones Of Confidence"): the read-only table of the zone of
// confidence categories (tools/ZocTable.h) along the bottom of the main
// window. A click on a header cell or on certain body cells opens the note
// behind it over the table; the next click, a click on the note or Close
// (also Esc) closes the note, and Close with no note open closes the
// window. The chart legend opens it.
//
// Where the window goes comes from the main window through `ZocLink`,
// which the program fills.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

namespace vcl {
class TButton;
class TMemo;
class TPanel;
}  // namespace vcl

struct ZocDlgHooks {
  // The main window's width and height.
  std::function<int()> mainWidth, mainHeight;
  // Widths of what stands beside the window, 0 while hidden: the side
  // toolbar (on the left), the main panel and the legend window.
  std::function<int()> sideToolbarWidth, mainPanelWidth, legendWidth;
  std::function<void()> noteActivity;
};
extern ZocDlgHooks ZocLink;

class TZocDlg : public vcl::TForm {
 public:
  explicit TZocDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* sgZoc = nullptr;
  vcl::TPanel* PanelBottom = nullptr;
  vcl::TButton* ButtonClose = nullptr;
  vcl::TPanel* PanelInfo = nullptr;
  vcl::TMemo* MemoInfo = nullptr;

  void FormShow(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void sgZocDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void sgZocMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void MemoInfoClick(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);

  // Opens the note of cell (col, row); false for a cell without one.
  bool OpenNote(int col, int row);

 private:
  int TextHeightWrapped(const std::string& text, int width) const;
};

// The one instance, set by Application->CreateForm; null before.
extern TZocDlg* ZocDlg;

}  // namespace kovren
