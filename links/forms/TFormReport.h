// TFormReport: the reports window. It shows, prints and saves the route
// report and the chart update status report ("ENC Update Status") through
// the two report managers (links/ReportManager.h): a wait text while a
// generator works, then the pages one at a time, scaled to the window, with
// page buttons, Page Up/Down, Home/End and the mouse wheel. Other windows
// print a route report or save it as PDF through it without showing it.
//
// The main window's 1 s tick calls OnReportTimer whether the window shows
// or not; that is how the workers' results arrive.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "links/ReportManager.h"
#include "platform/vcl/TForm.h"
#include "shell/Settings.h"

namespace kovren {

namespace vcl {
class TBitmap;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TMetafile;
class TPaintBox;
class TPanel;
class TSaveDialog;
class TScrollBox;
}  // namespace vcl

// What the window needs of the main window and the route file dialog; the
// program fills it. Unset entries are skipped.
struct ReportFormHooks {
  // Where the window stands: the main window's height, the chart area's
  // width and the side tool bar's width (0 without).
  struct Anchor {
    int mainHeight = 0, chartBoxWidth = 0, sideToolBarWidth = 0;
  };
  std::function<Anchor()> anchor;
  // The route print button released; the route file dialog's report mode
  // cleared; the dialog hidden when visible.
  std::function<void()> releaseRoutePrintButton;
  std::function<void()> clearFileDialogReportMode;
  std::function<void()> hideFileDialog;
  // The route file dialog in report mode: its save action, which returns
  // its file type choice (4: PDF).
  std::function<bool()> fileDialogInReportMode;
  std::function<int()> runFileDialogSave;
  std::function<bool()> chartLoaderVisible;
  // The installed chart databases in order, and whether one is open.
  std::function<std::vector<std::string>()> databaseNames;
  std::function<bool(const std::string& name)> databaseOpen;
};
extern ReportFormHooks ReportFormLink;

class TFormReport : public vcl::TForm {
 public:
  explicit TFormReport(vcl::TComponent* Owner);
  ~TFormReport() override;

  // --- used by other windows ---
  void SetReportType(int type);
  int ReportType() const { return reportType; }
  void SetRouteFiltered(bool on);
  bool RouteFiltered() const { return routeFiltered; }
  void UpdateColors(int textColor, int windowColor, int faceColor);
  void ButtonPrintClick(vcl::TObject* Sender);
  bool SaveToPDF(const std::string& fileName, std::string& errorText);
  void UpdateScreenRoute();
  void UpdateScreenCharts();
  void OnReportTimer();
  // The title of the route report (the route bar's print button gives the
  // names of the routes); shown as the caption whenever the route report is.
  void SetRouteTitle(const std::string& title);

  // --- controls ---
  vcl::TScrollBox* ScrollBoxPage = nullptr;
  vcl::TPaintBox* PaintBoxPage = nullptr;
  vcl::TPanel* PanelWait = nullptr;
  vcl::TLabel* LabelWait = nullptr;
  vcl::TPanel* PanelBottomRoute = nullptr;
  vcl::TButton *ButtonCloseRoute = nullptr, *ButtonSaveRoute = nullptr, *ButtonPrintRoute = nullptr,
               *ButtonChartReport = nullptr, *ButtonPrevRoute = nullptr, *ButtonNextRoute = nullptr;
  vcl::TLabel* LabelPageRoute = nullptr;
  vcl::TPanel* PanelBottomCharts = nullptr;
  vcl::TButton *ButtonCloseCharts = nullptr, *ButtonSaveCharts = nullptr, *ButtonPrintCharts = nullptr,
               *ButtonPrevCharts = nullptr, *ButtonNextCharts = nullptr;
  vcl::TLabel* LabelDBCharts = nullptr;
  vcl::TComboBox* cmbChartsDB = nullptr;
  vcl::TCheckBox *cbChartsAllScales = nullptr, *cbChartsNonOfficial = nullptr;
  vcl::TLabel* LabelPageCharts = nullptr;
  vcl::TPanel* PanelBottomWait = nullptr;
  vcl::TButton* ButtonCloseWait = nullptr;
  vcl::TSaveDialog* SaveDialog = nullptr;

  // --- handlers ---
  void FormResize(vcl::TObject* Sender);
  void FormKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos, bool& Handled);
  void PaintPagePaint(vcl::TObject* Sender);
  void ButtonPrevClick(vcl::TObject* Sender);
  void ButtonNextClick(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);
  void ButtonSaveClick(vcl::TObject* Sender);
  void ButtonChartReportClick(vcl::TObject* Sender);
  void cbChartsAllScalesClick(vcl::TObject* Sender);
  void cbChartsNonOfficialClick(vcl::TObject* Sender);
  void cmbChartsDBChange(vcl::TObject* Sender);

  // State, for the window's tests and the program.
  int CurrentPage() const { return currentPage; }
  int PageCount() const { return pageCount; }
  int OptionsCountdown() const { return optionsCountdown; }
  bool PageViewShown() const;
  const std::string& Database() const { return database; }
  bool OfficialOnly() const { return officialOnly; }
  bool AllScales() const { return allScales; }
  vcl::TBitmap* PageBitmap() const { return pageBitmap.get(); }
  TReportRouteManager& RouteManager() { return routeManager; }
  TReportChartsManager& ChartsManager() { return chartsManager; }

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  void CreateControls();
  void CreateRoutePanel();
  void CreateChartsPanel();
  void ShowError(const std::string& text);
  void SetWaitText(const std::string& text);
  // A text of the language file's section for this window, or `fallback`.
  static std::string Text(const char* name, const char* fallback);
  void ShowPageView(bool on);
  void ShowPage(int page);
  void ScalePage();
  void FillDatabaseList();
  void CentreWaitLabel();
  void PlaceNonOfficialBox();
  bool StartCharts(const std::string& waitText, bool setCaption, const char* displayFailure);
  bool StartRoute(const std::string& waitText, const char* displayFailure);
  void OnRouteDisplay();
  void OnChartsDisplay();
  void HandleEvent(int event);
  void ScrollTo(int position);
  int ScrollPosition() const;
  int ScrollMax() const;

  int currentPage = 1;
  int pageCount = 0;
  std::unique_ptr<vcl::TMetafile> pageMetafile;
  std::unique_ptr<vcl::TBitmap> pageBitmap;
  int reportType = 1;
  int backgroundColor = 16777215;
  TReportRouteManager routeManager;
  TReportChartsManager chartsManager;
  bool refreshPending = false;
  int optionsCountdown = 0;
  int pageMargin = 0;
  // The chart report's choices are the settings' [Reports] keys: start-up
  // reads them, the settings write stores them as they stand.
  std::string& database = Settings.charts_report_last_db_name;
  bool routeFiltered = false;
  bool& officialOnly = Settings.charts_report_official_only;
  bool& allScales = Settings.charts_report_all_scales;
  std::string routeTitle_ = "Route report";
  bool showFromSetType_ = false;
  int handlerDepth_ = 0;  // a handler running (waits serve the loop)
};

// The one instance, set by Application->CreateForm; null before.
extern TFormReport* FormReport;

}  // namespace kovren
