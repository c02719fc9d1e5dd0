// TListDlg: the point list of the route or line being drawn or edited, one
// row per stored point (number, latitude, longitude), in which the
// operator types positions. A typed row goes to the user database at once
// as the point with the row's number; the first typed point of a new
// drawing creates the route or line itself and opens the object
// information window so it can be named. Insert and Delete add a point
// before the row or remove the row's point. The rows are always written
// again from the database (ShowObjectPoints); the dialog keeps no points.
//
// Typed positions are refused, with a log line saying why, beyond 90
// degrees of latitude and with minutes above 59; longitudes beyond 180
// degrees are taken as 179 degrees (ObjectListText.h).
//
// What it needs of the main window comes through UserObjectFormsLink.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

class TListDlg : public vcl::TForm {
 public:
  explicit TListDlg(vcl::TComponent* Owner);

  // 3 columns (number, latitude, longitude), first row and column fixed.
  vcl::TStringGrid* Grid = nullptr;
  // The cell last selected or being edited (row 1 = the first point).
  int editCol = 1;
  int editRow = 1;
  // A key was typed in the grid since the last apply.
  bool editPending = false;
  // A cell's text was changed by typing (not by Enter or a hemisphere letter).
  bool cellChanged = false;

  void FormShow(vcl::TObject* Sender);
  void GridGetEditMask(vcl::TObject* Sender, int ACol, int ARow, std::string& Value);
  void GridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GridKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void GridKeyPress(vcl::TObject* Sender, char& Key);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The height for the rows shown ((row height + 1) x rows + 37), at most
  // the chart box's height (then 250 wide, else 233).
  void FormResize(vcl::TObject* Sender);

  // The stored points of object `id` as rows 1..n; the row count becomes
  // n + 2 (one empty row after the last point), the current row the last
  // point's, and the form is resized.
  void ShowObjectPoints(uint32_t id);
  // Stores the row being edited when a cell of it was changed by typing.
  void ApplyEditedRow();
  // The object the dialog serves: the line drawn or edited (line tool
  // state above 1), else the active route while it is drawn or edited; 0
  // when there is none yet.
  bool ServesLine() const;
  uint32_t ServedObjectId() const;

 private:
  // Enter: the row applied, the cursor to the next cell (latitude to
  // longitude, longitude to the next row's latitude).
  void EnterKey();
  // Creates the route or line for its first typed point; false when it
  // could not be stored.
  bool CreateObject(int32_t lat, int32_t lon);
  void InsertPoint();
  void DeletePoint();
};

// The one instance, set by Application->CreateForm; null before.
extern TListDlg* ListDlg;

}  // namespace kovren
