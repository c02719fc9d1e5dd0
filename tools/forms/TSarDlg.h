// TSarDlg: "S. A. R.", the search and rescue dialog. It plans a sector
// search, an expanding square or a parallel track search from the own
// ship or the chart centre (tools/SarPattern.h), previews it over the
// chart while it shows, and builds it into a route ("Route") or a user
// line ("Line") stored in the user database. Its "QRS" type keeps up to
// four reference grids, which the main window draws while their boxes
// are ticked.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TUpDown.h"
#include "tools/SarPattern.h"

namespace kovren::vcl {
class TButton;
class TCanvas;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TRadioGroup;
}  // namespace kovren::vcl

namespace kovren {

// What the dialog needs of the main window; the program fills them.
struct SarDlgHooks {
  std::function<GeoPoint()> chartCentre;
  std::function<bool(GeoPoint position, POINT* pixel)> geoToScreen;
  std::function<void()> requestChartRedraw;
  // Adds point `number` (1 starts a new object) of the search route
  // (object kind 12) or line (kind 13), without the object dialog; false
  // when the main window refused it.
  std::function<bool(int number, GeoPoint point, bool line)> addObjectPoint;
  // After the last point: the route marked changed, put into its drawing
  // state and stored (RtOkExecute); the line stored (LiOkExecute), the
  // symbol buttons down and the data copy options updated.
  std::function<void()> finishRoute, finishLine;
  // Cancel: the main window's route editing and drawing mode end.
  std::function<void()> endRouteEditing;
  // Hidden: the search button up and the drawing mode off.
  std::function<void()> dialogHidden;
  // The user-line colour (1..6), choosing one (its colour button down),
  // and the colour each number draws in.
  std::function<int()> lineColour;
  std::function<void(int colour)> setLineColour;
  std::function<vcl::TColor(int colour)> lineColourValue;
  // A key or the mouse wheel in the dialog; a key released in a field.
  std::function<void()> operatorActivity;
  std::function<void()> fieldTyped;
};
extern SarDlgHooks SarDlgLink;

// A QRS reference grid: its corner, cell size (tenths of a nautical mile)
// and the direction of its 16-cell side (degrees).
struct QrsGrid {
  GeoPoint reference;
  int32_t cellTenths = 0;
  double orientationDeg = 0;
};

class TSarDlg : public vcl::TForm {
 public:
  explicit TSarDlg(vcl::TComponent* Owner);

  vcl::TRadioGroup *rgType = nullptr, *rgStart = nullptr;
  vcl::TEdit *edCourse = nullptr, *edDistance = nullptr, *edIterations = nullptr, *edWidth = nullptr;
  vcl::TUpDown *udCourse = nullptr, *udDistanse = nullptr, *udIterations = nullptr, *udWidth = nullptr;
  vcl::TLabel *lbIterations = nullptr, *lbWidth = nullptr;
  vcl::TGroupBox* gbQrs = nullptr;
  std::array<vcl::TCheckBox*, 4> ckQrs{};
  // Red, blue, green, yellow, magenta, black: user-line colours 1..6.
  std::array<vcl::TPanel*, 6> pColour{};
  vcl::TPanel* pCol = nullptr;
  vcl::TButton *btnLine = nullptr, *btnRoute = nullptr, *btnCancel = nullptr;
  // Why the last typed value was refused (two lines), empty otherwise.
  vcl::TLabel* lbRefused = nullptr;

  // The four grids (index 0..3 = grid 1..4), the grid the controls edit
  // (1..4, 0 none), when a field was last typed in, the last start point.
  std::array<QrsGrid, 4> QrsGrids{};
  int32_t CurrentQrs = 0;
  double LastTyped = 0;  // TDateTime
  GeoPoint PatternOrigin;

  // Published handlers.
  void rgTypeClick(vcl::TObject* Sender);
  void rgStartClick(vcl::TObject* Sender);
  void ckQrsClick(vcl::TObject* Sender);
  void udChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, vcl::TUpDownDirection Direction);
  void edFieldKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // Enter in a field or leaving it: the typed text is taken, or refused
  // with its reason and range and the value from before the typing kept.
  void FieldCommit(vcl::TObject* Sender);
  void pColourClick(vcl::TObject* Sender);
  void btnRouteClick(vcl::TObject* Sender);
  void btnLineClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);

  // The pattern of the controls: previewed on `canvas` (the pen already
  // set; dx, dy the canvas's offset from the chart view), or built into a
  // route or a line. QRS only asks for a chart redraw.
  void BuildPattern(bool preview, bool asLine, int dx, int dy, vcl::TCanvas* canvas = nullptr);
  // The pattern's input as the controls hold it (the start point taken now).
  SarPatternInput PatternInput() const;
  // A ticked QRS box (grid 1..4).
  bool QrsShown(int grid) const;

 protected:
  void DoShow() override;
  void DoHide() override;
  bool DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos) override;

 private:
  void BuildControls();
  void SetField(vcl::TUpDown* ud, int value);
  void RaiseRedraw();
  SarField FieldOf(const vcl::TObject* control) const;
  vcl::TUpDown* UpDownOf(SarField field) const;
  vcl::TEdit* EditOf(SarField field) const;
  // Moves a field's up-down as a typed change does (a grid follows).
  void TypedMove(SarField field, int value);

  // The field being typed in and its value when the typing began.
  vcl::TEdit* typing_ = nullptr;
  int beforeTyping_ = 0;
};

// The one instance, set by Application->CreateForm; null before.
extern TSarDlg* SarDlg;

}  // namespace kovren
