// TNavtorAIOInspector ("Admiralty Information Overlay (AIO) Notices"): the
// overlay features picked on the chart in a grid, the details of one
// (attributes, texts, pictures), the overlay's cells, the display options
// of the notices and the notice search. Its panel does the work; the form
// holds the controls and the three views (list, details, status).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "platform/com/Variant.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListView.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTabControl.h"
#include "platform/zeza/controls/TXPICREPView.h"

namespace kovren {

// What the inspector needs of the main window; the program fills it.
struct AioInspectorHooks {
  std::function<void()> arrangePanels;
  std::function<int()> mainWindowHeight;
  // The chart redrawn after `ticks` of the 1 s timer.
  std::function<void(int ticks)> refreshChartIn;
  // "Query Chart": the pick position becomes the main window's, the chart
  // objects there go to the chart object inspector, which keeps showing
  // that position.
  std::function<void(GeoPoint position, com::Variant& objects)> showChartObjects;
  // The chart cells available to the system: producer code and cell name;
  // empty when there is no list.
  std::function<std::vector<std::pair<std::string, std::string>>()> availableCells;
};

class TNavtorAIOInspector : public vcl::TForm {
 public:
  explicit TNavtorAIOInspector(vcl::TComponent* Owner);
  ~TNavtorAIOInspector() override;

  vcl::TPanel *PanelRight, *PanelLeft, *PanelLeftBottom, *PanelAttributes, *PanelOptions, *PanelOptionsBottom,
      *PanelZoom;
  vcl::TTabControl* TabControl;
  vcl::TPageControl* PageControl;
  vcl::TTabSheet *AttrTab, *TextTab, *PictureTab;
  vcl::TListView* AttributeListView;
  vcl::TMemo *TextMemo, *MemoDatasets;
  zeza::TXPICREPView* mXPICREPView;
  vcl::TSpeedButton *ButtonDetails, *ButtonChart, *ButtonOptions, *ButtonDatasets;
  vcl::TStringGrid* FeatureGrid;
  vcl::TLabel *LabelOptions, *LabelFind, *LabelZoom, *LabelZoomPercent;
  vcl::TCheckBox *CheckBoxT, *CheckBoxP, *CheckBoxEP, *CheckBoxNI, *CheckBoxText, *CheckBoxArea, *CheckBoxFill;
  vcl::TEdit* EditFind;
  vcl::TButton *ButtonZoomOut, *ButtonZoomIn;
  vcl::TPanel* BevelZoom;  // the line above the zoom

  AioInspectorHooks hooks;
  std::unique_ptr<cEcsAioInspectorPanel> panel;
  GeoPoint pickPosition;
  int32_t lastTabIndex = 1;
  bool gridKeyDown = false;

  void ShowFeatures(GeoPoint position, const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& features,
                    sdk::gdb::ObjectID selected);
  void ClearView();
  void TimerTick();

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void ButtonDetailsClick(vcl::TObject* Sender);
  void ButtonOptionsClick(vcl::TObject* Sender);
  void ButtonChartClick(vcl::TObject* Sender);
  void TabControlChange(vcl::TObject* Sender);
  void FeatureGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void FeatureGridClick(vcl::TObject* Sender);
  void FeatureGridDblClick(vcl::TObject* Sender);
  void FeatureGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void AttributeListViewCustomDraw(vcl::TObject* Sender, const vcl::TRect& ARect, bool& DefaultDraw);
  void OnVisCheckClick(vcl::TObject* Sender);
  void EditFindKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void ButtonZoomInClick(vcl::TObject* Sender);
  void ButtonZoomOutClick(vcl::TObject* Sender);

  void SizeAttributeColumns();
  void ResetFeatureGrid();
  void ClearPages();

 private:
  void BuildLeft();
  void BuildPages();
  void BuildOptions();
  void UpdateZoomLabel();
  bool InDetailsView() const { return ButtonDetails->Down; }
};

// The one instance, set by Application->CreateForm; null before.
extern TNavtorAIOInspector* NavtorAIOInspector;

}  // namespace kovren
