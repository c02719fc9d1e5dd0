// TFormMU: the "Manual Update" window, a strip along the bottom of the
// main window's chart area. Its left side shows the update history of the
// chosen database; its right side is a page control whose pages the
// program switches (no tabs). Handlers forward to the manual update
// manager (ManualUpdateManager.h). The Metrics page's coordinate grid and
// the editing of points with chart clicks are in TFormMUMetrics.cpp.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"

namespace kovren {

class ManualUpdateManager;

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TImageList;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TRadioButton;
class TStringGrid;
class TTabSheet;
class TTreeView;
}  // namespace vcl

// The pages of TFormMU::ShowPage.
enum class MUPage : int { Initial = 0, Attributes = 1, Metrics = 2, Add = 3, FromMariner = 4, MultiAttribute = 5 };

// The value editors of TFormMU::SetValueEditor.
enum class ValueEditorKind : int { Text = 0, List = 1, Choice = 2, Number = 3, Date = 4, PeriodicDate = 5 };

// What the window asks of the main window and the program, filled by the
// program (program/); every hook may be empty.
struct FormMUHooks {
  // The main window's height, its chart panel's left edge and width.
  std::function<bool(int& mainHeight, int& chartLeft, int& chartWidth)> placement;
  // Enables or disables the main window's chart set list (repainted).
  std::function<void(bool enable)> enableChartSetList;
  // Whether the chart set list is enabled.
  std::function<bool()> chartSetListEnabled;
  // The chart task ended (the synchronizer link, when there is one).
  std::function<void()> chartTaskEnded;
  // The shared flag that a dialog handled operator input.
  std::function<void()> inputHandled;
  // Operator activity (key presses in the window's edits).
  std::function<void()> operatorActivity;
  // The main window should repaint its overlays (the edited points).
  std::function<void()> repaintOverlays;
};

class TFormMU : public vcl::TForm {
 public:
  explicit TFormMU(vcl::TComponent* Owner);
  ~TFormMU() override;

  FormMUHooks hooks;

  // ---- controls ----
  vcl::TPanel* PanelMUHistory = nullptr;
  vcl::TComboBox* ComboMUDatabase = nullptr;
  vcl::TTreeView* TreeUpdateHistory = nullptr;
  vcl::TButton* BtnMUHighlight = nullptr;
  vcl::TButton* BtnMUReject = nullptr;
  vcl::TImageList* MUImages = nullptr;
  vcl::TImageList* MUTreeImages = nullptr;
  vcl::TPageControl* PagesMURight = nullptr;

  vcl::TTabSheet* TabMUInitial = nullptr;
  vcl::TButton* BtnMUAddNew = nullptr;
  vcl::TButton* BtnMUAttributesEdit = nullptr;
  vcl::TButton* BtnMUMetricsEdit = nullptr;
  vcl::TButton* BtnMUDeleteObject = nullptr;
  vcl::TButton* BtnMUShowHideObject = nullptr;
  vcl::TMemo* MemoMUHistory = nullptr;

  vcl::TTabSheet* TabMUAttributes = nullptr;
  vcl::TPanel* PanelMUAttrComplex = nullptr;
  vcl::TLabel* LblMUAttrComplexCaption = nullptr;
  vcl::TTreeView* TreeComplexAttributes = nullptr;
  vcl::TComboBox* ComboMUAttrComplex = nullptr;
  vcl::TButton* BtnMUAttrComplexAdd = nullptr;
  vcl::TButton* BtnMUAttrComplexDel = nullptr;
  vcl::TPanel* PanelMUAttributes = nullptr;
  vcl::TLabel* LblMUAttrCaption = nullptr;
  vcl::TButton* BtnMUAttrSave = nullptr;
  vcl::TButton* BtnMUAttrCancel = nullptr;
  vcl::TListBox* ListMUAttributes = nullptr;
  vcl::TLabel* LabelMUAttrValues = nullptr;
  vcl::TEdit* EditMUAttrValue = nullptr;
  vcl::TComboBox* ComboMUAttrValue = nullptr;
  vcl::TButton* BtnMUAttrValueEdit = nullptr;
  vcl::TDateTimePicker* DateMUAttrValue = nullptr;
  vcl::TCheckBox* CheckMUAttrDayWild = nullptr;
  vcl::TCheckBox* CheckMUAttrMonthWild = nullptr;

  vcl::TTabSheet* TabMUMetrics = nullptr;
  vcl::TLabel* LabelMUMetrics = nullptr;
  vcl::TButton* BtnMUMetricsSave = nullptr;
  vcl::TButton* BtnMUMetricsCancel = nullptr;
  vcl::TStringGrid* GridMUMetrics = nullptr;

  vcl::TTabSheet* TabMUAdd = nullptr;
  vcl::TLabel* LabelMUAddCaption = nullptr;
  vcl::TButton* BtnMUAddOk = nullptr;
  vcl::TButton* BtnMUAddCancel = nullptr;
  vcl::TRadioButton* RadioMUAddPoint = nullptr;
  vcl::TRadioButton* RadioMUAddLine = nullptr;
  vcl::TRadioButton* RadioMUAddArea = nullptr;
  vcl::TTreeView* TreeObjectTypes = nullptr;
  vcl::TCheckBox* CheckMUAddFromNotice = nullptr;
  vcl::TLabel* LabelMUAddFind = nullptr;
  vcl::TEdit* EditMUAddFind = nullptr;
  vcl::TButton* BtnMUAddFind = nullptr;

  vcl::TTabSheet* TabMUFromMariner = nullptr;
  vcl::TComboBox* ComboMUMarinerDatabase = nullptr;
  vcl::TEdit* EditMUMarinerNotice = nullptr;
  vcl::TComboBox* ComboMUMarinerAgency = nullptr;
  vcl::TEdit* EditMUMarinerAgency = nullptr;
  vcl::TComboBox* ComboMUMarinerSource = nullptr;
  vcl::TButton* BtnMUMarinerOk = nullptr;
  vcl::TButton* BtnMUMarinerCancel = nullptr;
  vcl::TButton* BtnMUMarinerShow = nullptr;

  vcl::TTabSheet* TabMUMultiAttr = nullptr;
  vcl::TLabel* LblMultiAttrCaption = nullptr;
  vcl::TListBox* ListMultiAttrAvailable = nullptr;
  vcl::TListBox* ListMultiAttrSelected = nullptr;
  vcl::TButton* BtnMultiAttrAdd = nullptr;
  vcl::TButton* BtnMultiAttrRemove = nullptr;
  vcl::TButton* BtnMultiAttrOk = nullptr;
  vcl::TButton* BtnMultiAttrCancel = nullptr;

  // ---- window fields ----
  bool m_numericValue = false;
  std::vector<GeoPoint> m_points;  // the geometry being edited; one point at 0, 0
  int32_t m_grabbedPoint = -1;
  std::string m_editText;
  int32_t m_editRow = 0;
  int32_t m_editCol = 0;
  int32_t m_geometryKind = 0;  // 0 point, 1 line, 2 area
  bool m_serviceMode = false;  // written by the main window
  std::string m_baseCaption;

  // ---- operations used by the manager ----
  void ShowPage(MUPage page);
  void SetValueEditor(ValueEditorKind kind);
  // The value row's widths from its panel's (the list's editor leaves room
  // for its Edit button).
  void PlaceValueEditors(bool list);
  void ShowComplexPanel(bool show);
  void EnableHistory(bool enable);

  // ---- metrics grid and chart-click point editing ----
  void ShowMetrics(const std::vector<GeoPoint>* points);
  bool ChartClicked(int button, GeoPoint position);
  bool MoveGrabbedPoint(GeoPoint position);
  bool IsMetricsEditing() const;
  bool IsDraggingPoint() const;
  void RefreshInspector();
  // Coordinate texts of the grid, "%3d\xB0 %02d.%03d' N" (14 characters);
  // a text that does not parse gives 0.
  static int32_t ParseLatitude(const std::string& text);
  static int32_t ParseLongitude(const std::string& text);
  static std::string FormatLatitude(int32_t y);
  static std::string FormatLongitude(int32_t x);
  // Whether a grid row may get a neighbour (row 0 always may).
  bool IsRowValid(int row) const;
  void AppendPoint(GeoPoint point);
  void InsertPoint(int row, GeoPoint point);
  void DeletePoint(int row);
  void SelectCell(int row, int column, bool openEditor);
  void SelectRow(int row);
  // Closes the grid's editor and commits its cell before the rows move.
  void FinishCellEdit();
  void RemoveUnsetPoints();
  void OrientArea();
  void LayoutMetricsGrid();
  // The coordinate columns share the grid's width.
  void FitMetricsColumns();
  // The Metrics page's grid set up and its handlers set (constructor).
  void AttachMetricsHandlers();
  void TabMUMetricsShow(vcl::TObject* Sender);
  void TabMUMetricsHide(vcl::TObject* Sender);
  std::string GridMUMetricsGetEditMask(int column) const;
  void GridMUMetricsSetEditText(int column, const std::string& text, int row);
  // Commits the cell last edited unless (column, row) is that cell.
  void GridMUMetricsGetEditText(int column, int row);
  bool GridMUMetricsSelectCell(int column, int row) const;
  void GridMUMetricsMouseDown(vcl::TMouseButton button, int x, int y);
  void GridMUMetricsKeyDown(WORD& key);
  void BtnMUMetricsSaveClick(vcl::TObject* Sender);
  void BtnMUMetricsCancelClick(vcl::TObject* Sender);

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormDestroy(vcl::TObject* Sender);

 protected:
  // The right pages follow the window's width: narrower than the design
  // (the chart left of the data panel is), every page's controls close up
  // to it, so nothing lies beyond the window's edge.
  void Resize() override;

 private:
  // The controls of the layout table, in its order (unnamed labels too).
  std::vector<vcl::TControl*> layoutControls_;
  // Sets every control's event to its handler (the layout's handler table).
  void BindHandlers();
  // A handler: nothing without the manager; `flags` disable the window for
  // the call and raise the main window's input flag.
  void RunHandler(void (*call)(ManualUpdateManager&), int flags);
  // The manager this window made (freed with it when OnDestroy did not run).
  ManualUpdateManager* ownManager_ = nullptr;
};

// The one instance, set by Application->CreateForm; null before.
extern TFormMU* FormMU;

}  // namespace kovren
