// The controls of the weather panel's Data pages: the forecast files and
// details pages, the order and subscription pages, the transport page and
// the request, save-request, reply-file and download-complete pages. The
// pages' behaviour is in TWeatherDlg2Files.cpp, TWeatherDlg2Order.cpp,
// TWeatherDlg2Area.cpp, TWeatherDlg2Transport.cpp and
// TWeatherDlg2Request.cpp.
#include <utility>

#include "platform/vcl/ControlFactory.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

// Builds the Data part of the weather dialog in code: a page control with hidden tabs, its sheets,
// the controls on them and the events that forward to the dialog's own handlers. BuildDataPages
// runs the sequence: the sheets come first because every builder parents its controls to them,
// then the page builders, and last the naming pass, which needs the finished pointers. The helpers
// in the unnamed namespace create controls with the dialog as owner and the given control as
// parent, so positions are relative to that parent. With no tabs to click, a page comes to the
// front when code sets ActivePage.
TTabSheet* MakeDataSheet(TWeatherDlg2* owner, TPageControl* pages) {
  auto* s = new TTabSheet(owner);
  // Assigning PageControl is what makes the sheet a page of that control; hiding the tab still
  // leaves the page reachable through ActivePage.
  s->PageControl = pages;
  s->TabVisible = false;
  return s;
}

// The height is fixed at 25, so buttons stacked at steps of 30 or 32, as on the files page, keep a
// gap of 5 or 7 between them.
TButton* MakeDataButton(TWeatherDlg2* owner, TWinControl* parent, const char* caption, int left, int top,
                        int width = 110) {
  auto* b = NewChild<TButton>(owner, parent, left, top, width, 25);
  b->Caption = caption;
  return b;
}

// With AutoSize off the label keeps the box it is given, and longer text wraps inside it instead
// of growing over neighbouring controls. Text that needs more lines than the height holds is cut
// off.
TLabel* MakeWrappedLabel(TWeatherDlg2* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* l = NewChild<TLabel>(owner, parent, left, top, width, height);
  l->AutoSize = false;
  l->WordWrap = true;
  return l;
}

// The edit starts 150 to the right of its caption, so the parent must be at least left + 150 +
// width wide: the proxy server field ends at 0 + 150 + 130 = 280 in a panel of 286. The caption is
// lowered by 4 to line up with the text in the edit. Only the edit is returned.
TEdit* MakeCaptionedEdit(TWeatherDlg2* owner, TWinControl* parent, const char* caption, int left, int top,
                         int width) {
  NewCaptionLabel(owner, parent, caption, left, top + 4);
  return NewChild<TEdit>(owner, parent, left + 150, top, width, 22);
}

// Without a bevel the panel is an invisible container; hiding it hides everything parented to it
// in one step.
TPanel* MakePlainPanel(TWeatherDlg2* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* p = NewChild<TPanel>(owner, parent, left, top, width, height);
  p->BevelOuter = bvNone;
  return p;
}

}  // namespace

// TabSheetData and sbtData must exist before this runs: the first becomes the parent of the page
// control, the second is dereferenced to attach its click handler.
void TWeatherDlg2::BuildDataPages() {
  PageControlData = new TPageControl(this);
  PageControlData->Parent = TabSheetData;
  PageControlData->Align = alClient;
  // The list holds the addresses of the member pointers, so the loop can fill each one. The order
  // here is also the order of the pages in the control.
  for (TTabSheet** sheet : {&TabDataLoad, &TabDataDetails, &TabDataSetupReq, &TabDataSubscription, &TabDataConfig,
                            &TabDataSaveReq, &TabDataReqActive, &TabDataLoadResponse, &TabDataReqComplete})
    *sheet = MakeDataSheet(this, PageControlData);
  BuildFilesPages();
  BuildOrderPages();
  BuildTransportPage();
  BuildRequestPages();
  // The forecast list is the page in front until OpenDataPages chooses between it and the active
  // request.
  PageControlData->ActivePage = TabDataLoad;
  sbtData->OnClick = [this](TObject* s) { sbtDataClick(s); };
  // This must stay last: the name table copies the pointers when it is built, so a control created
  // afterwards would not be in it.
  NameDataControls();
}

// Lays out the forecast list page and the details page it leads to.
void TWeatherDlg2::BuildFilesPages() {
  TWinControl* p = TabDataLoad;
  // The label lies within the area of the grid below. It is what the page shows once
  // FillForecastFileList hides the grid for an empty list, and its own visibility is not switched
  // there.
  WDLlblNoFiles = NewCaptionLabel(this, p, "No Weather Forecast Files have been downloaded", 12, 40);
  WDLsgrFiles = NewChild<TStringGrid>(this, p, 4, 4, 420, 236);
  WDLsgrFiles->ColCount = 3;
  WDLsgrFiles->FixedCols = 0;
  WDLsgrFiles->FixedRows = 1;
  // One heading row and one data row are the minimum with a fixed row; FillForecastFileList later
  // sets the number of files plus one.
  WDLsgrFiles->RowCount = 2;
  WDLsgrFiles->DefaultRowHeight = 20;
  WDLsgrFiles->ScrollBars = ssVertical;
  // Every cell is painted by WDLsgrFilesDrawCell, including the heading and the selection, so
  // without that handler the cell texts would not appear.
  WDLsgrFiles->DefaultDrawing = false;
  // Row selection makes the whole line one choice, which is why the button handlers need only the
  // grid's Row to find the file. Editing is not among the options, so the cells are display only.
  WDLsgrFiles->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                        << goRowSelect;
  // The last argument is a reference, so the handler's answer gets back to the grid and decides
  // whether the cell may be selected.
  WDLsgrFiles->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { WDLsgrFilesSelectCell(s, c, r, can); };
  WDLsgrFiles->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
    WDLsgrFilesDrawCell(s, c, r, rect, st);
  };
  // The buttons in this group act on the selected row; the ones placed directly on the page work
  // without looking at it.
  WDLgrpSelected = NewChild<TGroupBox>(this, p, 430, 0, 150, 118);
  WDLgrpSelected->Caption = "Selected";
  WDLbtnLoad = MakeDataButton(this, WDLgrpSelected, "Load", 20, 20);
  WDLbtnDelete = MakeDataButton(this, WDLgrpSelected, "Delete", 20, 52);
  WDLbtnSelInfo = MakeDataButton(this, WDLgrpSelected, "Details", 20, 84);
  WDLbtnImport = MakeDataButton(this, p, "Import", 450, 124);
  WDLbtnDelOld = MakeDataButton(this, p, "Delete Old Files", 450, 154);
  WDLbtnCurInfo = MakeDataButton(this, p, "Current Details", 450, 184);
  WDLbtnDownload = MakeDataButton(this, p, "Download New", 450, 214);
  WDLbtnLoad->OnClick = [this](TObject* s) { WDLbtnLoadClick(s); };
  WDLbtnDelete->OnClick = [this](TObject* s) { WDLbtnDeleteClick(s); };
  WDLbtnSelInfo->OnClick = [this](TObject* s) { WDLbtnSelInfoClick(s); };
  WDLbtnImport->OnClick = [this](TObject* s) { WDLbtnImportClick(s); };
  WDLbtnDelOld->OnClick = [this](TObject* s) { WDLbtnDelOldClick(s); };
  WDLbtnCurInfo->OnClick = [this](TObject* s) { WDLbtnCurInfoClick(s); };
  WDLbtnDownload->OnClick = [this](TObject* s) { WDLbtnDownloadClick(s); };

  WDDgrpDetails = NewChild<TGroupBox>(this, TabDataDetails, 4, 0, 576, 236);
  // The index is the DetailLine value that ShowForecastDetails passes, so the captions, the places
  // below and that enumeration must keep the same order.
  static constexpr const char* kCaptions[kDetLineCount] = {
      "Model:", "Description:", "Forecast Period:", "Parameters:", "Area:",
      "North:", "South:",       "West:",            "East:",       "Cyclone Period:"};
  // Rows: model, description, period, parameters (two lines), area with
  // its four corners side by side, cyclone period.
  struct Place {
    int left, top, width;
  };
  // The parameters line starts at 78 and is given a height of 38, so it ends at 116, just above
  // the area line at 118. The area value is only 4 wide because it stays empty; its corners, north
  // and south over west and east, carry the text.
  static constexpr Place kValues[kDetLineCount] = {{110, 18, 450}, {110, 38, 450}, {110, 58, 450}, {110, 78, 450},
                                                   {110, 118, 4},   {160, 118, 94},  {300, 118, 100}, {160, 138, 94},
                                                   {300, 138, 100}, {110, 160, 450}};
  for (int i = 0; i < kDetLineCount; ++i) {
    const Place& v = kValues[i];
    // The range test relies on the four corners being consecutive. A corner's caption stands 45
    // left of its value, so North with its value at 160 gets its caption at 115, while the other
    // captions share the column at 10.
    const bool corner = i >= kDetNorth && i <= kDetEast;
    detailCaptions[i] = NewCaptionLabel(this, WDDgrpDetails, kCaptions[i], corner ? v.left - 45 : 10, v.top);
    detailValues[i] = MakeWrappedLabel(this, WDDgrpDetails, v.left, v.top, v.width, i == kDetParams ? 38 : 18);
  }
  WDDbtnBack = MakeDataButton(this, TabDataDetails, "Back", 470, 244, 100);
  WDDbtnBack->OnClick = [this](TObject* s) { WDDbtnBackClick(s); };
}

// Lays out the order page and the read-only subscription page. The drop-down lists, the parameter
// list and the coverage labels are created empty here; no choices are filled in at this point.
void TWeatherDlg2::BuildOrderPages() {
  TWinControl* p = TabDataSetupReq;
  NewCaptionLabel(this, p, "Model:", 6, 8);
  WDScmbModel = NewChild<TComboBox>(this, p, 60, 4, 170, 24);
  // This style allows a choice from the list only, so handlers never meet free text typed by the
  // user.
  WDScmbModel->Style = csDropDownList;
  WDSlblModelDesc = MakeWrappedLabel(this, p, 240, 4, 340, 30);
  WDSlblPeriod = NewCaptionLabel(this, p, "Period:", 6, 42);
  WDScmbPeriod = NewChild<TComboBox>(this, p, 80, 38, 100, 24);
  WDScmbPeriod->Style = csDropDownList;
  WDSlblTimeStep = NewCaptionLabel(this, p, "Resolution:", 6, 72);
  WDScmbTimeStep = NewChild<TComboBox>(this, p, 80, 68, 100, 24);
  WDScmbTimeStep->Style = csDropDownList;
  WDSchbCyclones = NewChild<TCheckBox>(this, p, 6, 100, 170, 20);
  WDSchbCyclones->Caption = "Include Cyclones";
  WDSlblParams = NewCaptionLabel(this, p, "Select Parameters", 190, 40);
  WDSclbParams = NewChild<TCheckListBox>(this, p, 190, 56, 170, 120);
  // Controls on this panel are placed relative to it: the map button at 50 appears at 370 + 50 =
  // 420 on the page. The four coverage labels are arranged like a compass, north above, south
  // below, west and east on either side.
  WDSpnlArea = NewChild<TPanel>(this, p, 370, 38, 210, 138);
  WDSlblAreaCaption = NewCaptionLabel(this, WDSpnlArea, "Area (Screen)", 6, 4);
  WDSlblCovNorth = NewCaptionLabel(this, WDSpnlArea, "", 70, 24);
  WDSlblCovWest = NewCaptionLabel(this, WDSpnlArea, "", 6, 46);
  WDSlblCovEast = NewCaptionLabel(this, WDSpnlArea, "", 120, 46);
  WDSlblCovSouth = NewCaptionLabel(this, WDSpnlArea, "", 70, 68);
  WDSlblAreaDegrees = NewCaptionLabel(this, WDSpnlArea, "", 6, 90);
  WDSbtnMapCoverage = MakeDataButton(this, WDSpnlArea, "Select on Map", 50, 108);
  WDSlblEstimatedSize = NewCaptionLabel(this, p, "", 6, 186);
  WDSbtnBack = MakeDataButton(this, p, "Back", 6, 244, 100);
  WDSbtnShowSub = MakeDataButton(this, p, "Show Subscription", 112, 244, 130);
  WDSbtnConfig = MakeDataButton(this, p, "Configure Connection", 248, 244, 140);
  WDSbtnStart = MakeDataButton(this, p, "Start Download", 450, 244, 130);
  WDScmbModel->OnClick = [this](TObject* s) { WDScmbModelClick(s); };
  WDScmbPeriod->OnChange = [this](TObject* s) { WDScmbPeriodChange(s); };
  WDScmbTimeStep->OnChange = [this](TObject* s) { WDScmbTimeStepChange(s); };
  WDSchbCyclones->OnClick = [this](TObject* s) { WDSchbCyclonesClick(s); };
  // OnClickCheck fires when a box is ticked or cleared, while OnClick would also react to merely
  // moving the highlight.
  WDSclbParams->OnClickCheck = [this](TObject* s) { WDSclbParamsClickCheck(s); };
  WDSbtnMapCoverage->OnClick = [this](TObject* s) { WDSbtnMapCoverageClick(s); };
  WDSbtnBack->OnClick = [this](TObject* s) { WDSbtnBackClick(s); };
  WDSbtnShowSub->OnClick = [this](TObject* s) { WDSbtnShowSubClick(s); };
  WDSbtnConfig->OnClick = [this](TObject* s) { WDSbtnConfigClick(s); };
  WDSbtnStart->OnClick = [this](TObject* s) { WDSbtnStartClick(s); };

  WDSSmemSub = NewChild<TMemo>(this, TabDataSubscription, 4, 4, 576, 234);
  // The text can still be scrolled, selected and copied, but not changed.
  WDSSmemSub->ReadOnly = true;
  WDSSmemSub->ScrollBars = ssVertical;
  WDSSbtnBack = MakeDataButton(this, TabDataSubscription, "Back", 470, 244, 100);
  WDSSbtnBack->OnClick = [this](TObject* s) { WDSSbtnBackClick(s); };
}

// Lays out the connection settings as nested panels: common settings on the left, HTTP settings on
// the right, manual proxy fields inside those and the login fields inside the manual ones. Hiding
// an outer panel therefore hides all the inner ones with it.
void TWeatherDlg2::BuildTransportPage() {
  TWinControl* p = TabDataConfig;
  // The message spans 20 to 560 across, over both setting panels, which cover 4 to 284 and 290 to
  // 580 at the same height.
  WDClblEditManually = MakeWrappedLabel(this, p, 20, 60, 540, 40);
  WDClblEditManually->Visible = false;  // until the setting panels are hidden
  WDClblEditManually->Caption =
      "Current Configuration is not supported by this interface. Edit Configuration.xml manually.";
  WDCpnlCommon = MakePlainPanel(this, p, 4, 4, 280, 236);
  WDCrgpProtocol = NewChild<TRadioGroup>(this, WDCpnlCommon, 0, 0, 276, 44);
  WDCrgpProtocol->Caption = "Communication Type";
  WDCrgpProtocol->Columns = 2;
  // ItemIndex follows the order of adding, so Internet is 0 and E-Mail is 1. Reordering these
  // items, or those of the groups below, changes the meaning of every index read from or written
  // to the group.
  for (const char* item : {"Internet", "E-Mail"}) WDCrgpProtocol->Items->Add(item);
  WDCrgpHost = NewChild<TRadioGroup>(this, WDCpnlCommon, 0, 50, 276, 44);
  WDCrgpHost->Caption = "Connect To Server";
  WDCrgpHost->Columns = 3;
  for (const char* item : {"Europe", "Americas", "Asia"}) WDCrgpHost->Items->Add(item);
  WDCledTimeout = MakeCaptionedEdit(this, WDCpnlCommon, "Connection Timeout  (s)", 0, 104, 80);
  WDCledAttSize = MakeCaptionedEdit(this, WDCpnlCommon, "Max Attachment Size (kb)", 0, 132, 80);
  WDCpnlHTTP = MakePlainPanel(this, p, 290, 4, 290, 236);
  WDCrgpProxyType = NewChild<TRadioGroup>(this, WDCpnlHTTP, 0, 0, 286, 44);
  WDCrgpProxyType->Caption = "HTTP Proxy Server";
  WDCrgpProxyType->Columns = 3;
  // Auto is 0, Direct is 1 and Manual is 2.
  for (const char* item : {"Auto", "Direct", "Manual"}) WDCrgpProxyType->Items->Add(item);
  WDCpnlHTTPManual = MakePlainPanel(this, WDCpnlHTTP, 0, 50, 286, 180);
  WDCledProxyServer = MakeCaptionedEdit(this, WDCpnlHTTPManual, "Proxy Server", 0, 0, 130);
  WDCledProxyPort = MakeCaptionedEdit(this, WDCpnlHTTPManual, "Proxy Port     ", 0, 28, 60);
  WDCchbProxyManual = NewChild<TCheckBox>(this, WDCpnlHTTPManual, 0, 56, 150, 20);
  WDCchbProxyManual->Caption = "Manual Login";
  // The panel sits below the check box at 56, so the box stays visible and usable when the login
  // fields are hidden.
  WDCpnlHTTPManualBasic = MakePlainPanel(this, WDCpnlHTTPManual, 0, 80, 286, 60);
  WDCledProxyUser = MakeCaptionedEdit(this, WDCpnlHTTPManualBasic, "Proxy User    ", 0, 0, 130);
  WDCledProxyPassword = MakeCaptionedEdit(this, WDCpnlHTTPManualBasic, "Password      ", 0, 28, 130);
  // This masks the display only; the Text property still gives the characters as typed.
  WDCledProxyPassword->PasswordChar = '*';
  WDCbtnBack = MakeDataButton(this, p, "Back", 350, 244, 100);
  WDCbtnSave = MakeDataButton(this, p, "Save Config", 460, 244, 110);
  // The handlers are attached once all controls of the page exist, so whichever of them a handler
  // touches has been created.
  WDCrgpProtocol->OnClick = [this](TObject* s) { WDCrgpProtocolClick(s); };
  WDCrgpProxyType->OnClick = [this](TObject* s) { WDCrgpProxyTypeClick(s); };
  WDCchbProxyManual->OnClick = [this](TObject* s) { WDCchbProxyManualClick(s); };
  WDCbtnSave->OnClick = [this](TObject* s) { WDCbtnSaveClick(s); };
  WDCbtnBack->OnClick = [this](TObject* s) { WDCbtnBackClick(s); };
}

// Lays out the pages a request passes through: choosing where to save it, its progress, choosing
// reply files and the final result.
void TWeatherDlg2::BuildRequestPages() {
  // The directory browser ends at 4 + 234 = 238, leaving the row at 244 free for the buttons.
  WDSVaxdDirectory = NewChild<zeza::TDirAx>(this, TabDataSaveReq, 4, 4, 576, 234);
  WDSVbtnSelect = MakeDataButton(this, TabDataSaveReq, "Select", 350, 244, 100);
  WDSVbtnCancel = MakeDataButton(this, TabDataSaveReq, "Cancel", 460, 244, 100);
  WDSVbtnSelect->OnClick = [this](TObject* s) { WDSVbtnSelectClick(s); };
  WDSVbtnCancel->OnClick = [this](TObject* s) { WDSVbtnCancelClick(s); };

  TWinControl* a = TabDataReqActive;
  WDAlblCaption = MakeWrappedLabel(this, a, 10, 10, 520, 36);
  WDAldsTimerActive = NewChild<instruments::TiLedSpiral>(this, a, 540, 8, 36, 36);
  // The indicator starts hidden, so a newly built page shows no activity.
  WDAldsTimerActive->Visible = false;
  WDAprbProgress = NewChild<instruments::TiLedBar>(this, a, 10, 52, 566, 20);
  // The bar takes positions on a scale of 0 to 100, so progress has to be converted to a
  // percentage before it is set.
  WDAprbProgress->PositionMin = 0;
  WDAprbProgress->PositionMax = 100;
  WDAlblReqFileInfo = MakeWrappedLabel(this, a, 10, 80, 566, 36);
  WDAlblInstructions = MakeWrappedLabel(this, a, 10, 120, 566, 60);
  WDAbtnLoadContinue = MakeDataButton(this, a, "Continue Download", 300, 244, 130);
  WDAbtnCancel = MakeDataButton(this, a, "Cancel Download", 440, 244, 130);
  WDAbtnLoadContinue->OnClick = [this](TObject* s) { WDAbtnLoadContinueClick(s); };
  WDAbtnCancel->OnClick = [this](TObject* s) { WDAbtnCancelClick(s); };

  TWinControl* r = TabDataLoadResponse;
  NewCaptionLabel(this, r, "Select one or more Response Files", 300, 4);
  // The directory browser on the left drives the list on the right: a change of directory calls
  // WDLRaxdDirectoryChange.
  WDLRaxdDirectory = NewChild<zeza::TDirAx>(this, r, 4, 4, 290, 234);
  WDLRlsbFiles = NewChild<TListBox>(this, r, 300, 22, 280, 216);
  // With several rows selectable, the choice has to be read row by row through Selected; ItemIndex
  // gives only the focused row.
  WDLRlsbFiles->MultiSelect = true;
  WDLRbtnSelect = MakeDataButton(this, r, "Select", 350, 244, 100);
  WDLRbtnCancel = MakeDataButton(this, r, "Cancel", 460, 244, 100);
  WDLRaxdDirectory->OnChange = [this](TObject* s) { WDLRaxdDirectoryChange(s); };
  WDLRbtnSelect->OnClick = [this](TObject* s) { WDLRbtnSelectClick(s); };
  WDLRbtnCancel->OnClick = [this](TObject* s) { WDLRbtnCancelClick(s); };

  TWinControl* c = TabDataReqComplete;
  WDRClblFilesCaption = MakeWrappedLabel(this, c, 10, 10, 566, 36);
  // Both file lines start empty, so they take no visible space until a text is assigned.
  WDRClblFile1 = NewCaptionLabel(this, c, "", 20, 60);
  WDRClblFile2 = NewCaptionLabel(this, c, "", 20, 84);
  WDRCbtnLoadReturn = MakeDataButton(this, c, "Load and Return", 320, 244, 130);
  WDRCbtnReturn = MakeDataButton(this, c, "Return", 460, 244, 100);
  WDRCbtnLoadReturn->OnClick = [this](TObject* s) { WDRCbtnLoadReturnClick(s); };
  WDRCbtnReturn->OnClick = [this](TObject* s) { WDRCbtnReturnClick(s); };
}

// The names the language files address the controls by.
void TWeatherDlg2::NameDataControls() {
  // Each entry pairs a pointer with its own member name. All these components have the dialog as
  // owner, and a component name must be unique within its owner, so a copied entry with an
  // unchanged name would clash. A control added to the pages needs an entry here to be found by
  // name.
  const std::pair<TComponent*, const char*> named[] = {
      {PageControlData, "PageControlData"},   {TabDataLoad, "TabDataLoad"},
      {TabDataDetails, "TabDataDetails"},     {TabDataSetupReq, "TabDataSetupReq"},
      {TabDataSubscription, "TabDataSubscription"}, {TabDataConfig, "TabDataConfig"},
      {TabDataSaveReq, "TabDataSaveReq"},     {TabDataReqActive, "TabDataReqActive"},
      {TabDataLoadResponse, "TabDataLoadResponse"}, {TabDataReqComplete, "TabDataReqComplete"},
      {WDLsgrFiles, "WDLsgrFiles"},           {WDLlblNoFiles, "WDLlblNoFiles"},
      {WDLgrpSelected, "WDLgrpSelected"},     {WDLbtnLoad, "WDLbtnLoad"},
      {WDLbtnDelete, "WDLbtnDelete"},         {WDLbtnSelInfo, "WDLbtnSelInfo"},
      {WDLbtnImport, "WDLbtnImport"},         {WDLbtnDelOld, "WDLbtnDelOld"},
      {WDLbtnCurInfo, "WDLbtnCurInfo"},       {WDLbtnDownload, "WDLbtnDownload"},
      {WDDgrpDetails, "WDDgrpDetails"},       {WDDbtnBack, "WDDbtnBack"},
      {WDScmbModel, "WDScmbModel"},           {WDSlblModelDesc, "WDSlblModelDesc"},
      {WDScmbPeriod, "WDScmbPeriod"},         {WDScmbTimeStep, "WDScmbTimeStep"},
      {WDSclbParams, "WDSclbParams"},         {WDSchbCyclones, "WDSchbCyclones"},
      {WDSpnlArea, "WDSpnlArea"},             {WDSlblAreaCaption, "WDSlblAreaCaption"},
      {WDSlblAreaDegrees, "WDSlblAreaDegrees"}, {WDSbtnMapCoverage, "WDSbtnMapCoverage"},
      {WDSlblEstimatedSize, "WDSlblEstimatedSize"}, {WDSbtnBack, "WDSbtnBack"},
      {WDSbtnStart, "WDSbtnStart"},           {WDSbtnConfig, "WDSbtnConfig"},
      {WDSbtnShowSub, "WDSbtnShowSub"},       {WDSSmemSub, "WDSSmemSub"},
      {WDSSbtnBack, "WDSSbtnBack"},           {WDClblEditManually, "WDClblEditManually"},
      {WDCpnlCommon, "WDCpnlCommon"},         {WDCrgpProtocol, "WDCrgpProtocol"},
      {WDCrgpHost, "WDCrgpHost"},             {WDCledTimeout, "WDCledTimeout"},
      {WDCledAttSize, "WDCledAttSize"},       {WDCpnlHTTP, "WDCpnlHTTP"},
      {WDCrgpProxyType, "WDCrgpProxyType"},   {WDCpnlHTTPManual, "WDCpnlHTTPManual"},
      {WDCledProxyServer, "WDCledProxyServer"}, {WDCledProxyPort, "WDCledProxyPort"},
      {WDCchbProxyManual, "WDCchbProxyManual"}, {WDCpnlHTTPManualBasic, "WDCpnlHTTPManualBasic"},
      {WDCledProxyUser, "WDCledProxyUser"},   {WDCledProxyPassword, "WDCledProxyPassword"},
      {WDCbtnBack, "WDCbtnBack"},             {WDCbtnSave, "WDCbtnSave"},
      {WDSVaxdDirectory, "WDSVaxdDirectory"}, {WDSVbtnSelect, "WDSVbtnSelect"},
      {WDSVbtnCancel, "WDSVbtnCancel"},       {WDAlblCaption, "WDAlblCaption"},
      {WDAlblReqFileInfo, "WDAlblReqFileInfo"}, {WDAlblInstructions, "WDAlblInstructions"},
      {WDAldsTimerActive, "WDAldsTimerActive"}, {WDAprbProgress, "WDAprbProgress"},
      {WDAbtnLoadContinue, "WDAbtnLoadContinue"}, {WDAbtnCancel, "WDAbtnCancel"},
      {WDLRaxdDirectory, "WDLRaxdDirectory"}, {WDLRlsbFiles, "WDLRlsbFiles"},
      {WDLRbtnSelect, "WDLRbtnSelect"},       {WDLRbtnCancel, "WDLRbtnCancel"},
      {WDRClblFilesCaption, "WDRClblFilesCaption"}, {WDRClblFile1, "WDRClblFile1"},
      {WDRClblFile2, "WDRClblFile2"},         {WDRCbtnLoadReturn, "WDRCbtnLoadReturn"},
      {WDRCbtnReturn, "WDRCbtnReturn"},
  };
  for (const auto& [component, name] : named) component->Name = name;
}

}  // namespace kovren
