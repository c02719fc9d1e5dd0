#include "links/forms/TFormReport.h"

#include <algorithm>
#include <cmath>

#include "platform/util/DebugOutput.h"
#include "platform/util/ScopeExit.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMetafile.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPrinter.h"
#include "platform/vcl/TScrollBox.h"
#include "platform/vcl/WinUser.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TFormReport* FormReport = nullptr;
ReportFormHooks ReportFormLink;

namespace {

// Buttons of the bottom panels: member, caption, left edge, width.
struct ReportButton {
  TButton* TFormReport::*member;
  const char* caption;
  int left, width;
  void (TFormReport::*click)(TObject*);
};
constexpr ReportButton kRouteButtons[] = {
    {&TFormReport::ButtonCloseRoute, "Close", 4, 70, &TFormReport::ButtonCloseClick},
    {&TFormReport::ButtonSaveRoute, "Save", 78, 70, &TFormReport::ButtonSaveClick},
    {&TFormReport::ButtonPrintRoute, "Print", 152, 70, &TFormReport::ButtonPrintClick},
    {&TFormReport::ButtonChartReport, "ENC Update Status", 226, 150, &TFormReport::ButtonChartReportClick},
    {&TFormReport::ButtonPrevRoute, "3", 560, 30, &TFormReport::ButtonPrevClick},
    {&TFormReport::ButtonNextRoute, "4", 594, 30, &TFormReport::ButtonNextClick},
};
constexpr ReportButton kChartsButtons[] = {
    {&TFormReport::ButtonCloseCharts, "Close", 4, 60, &TFormReport::ButtonCloseClick},
    {&TFormReport::ButtonSaveCharts, "Save", 68, 60, &TFormReport::ButtonSaveClick},
    {&TFormReport::ButtonPrintCharts, "Print", 132, 60, &TFormReport::ButtonPrintClick},
    {&TFormReport::ButtonPrevCharts, "3", 590, 30, &TFormReport::ButtonPrevClick},
    {&TFormReport::ButtonNextCharts, "4", 624, 30, &TFormReport::ButtonNextClick},
};

bool NonOfficialDatabase(const std::string& name) {
  return name == "Professional+" || name == "ZezaPRIMAR" || name == "ENC+";
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

std::string Reason(const char* format, const std::string& reason) { return util::Format(format, reason.c_str()); }

int Box(const std::string& text, const std::string& caption, UINT flags) { return MessageBox(0, text, caption, flags); }

}  // namespace

TFormReport::TFormReport(TComponent* Owner) : TForm(Owner), pageBitmap(std::make_unique<TBitmap>()) {
  // The window's first choices, which the [Reports] keys of the settings
  // read at start-up replace (the form is made before it).
  database = "ENC";
  officialOnly = true;
  allScales = true;
  Caption = "Route report";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  KeyPreview = true;
  Font->Name = "Haettenschweiler";
  Font->Height = 20;
  ClientWidth = 755;
  ClientHeight = 400;
  pageBitmap->PixelFormat = pf24bit;
  CreateControls();
  // The names the language file's section "FormReport" finds them by.
  const std::pair<vcl::TComponent*, const char*> names[] = {
      {ButtonCloseRoute, "ButtonCloseRoute"},   {ButtonSaveRoute, "ButtonSaveRoute"},
      {ButtonPrintRoute, "ButtonPrintRoute"},   {ButtonChartReport, "ButtonChartReport"},
      {ButtonPrevRoute, "ButtonPrevRoute"},     {ButtonNextRoute, "ButtonNextRoute"},
      {LabelPageRoute, "LabelPageRoute"},       {ButtonCloseCharts, "ButtonCloseCharts"},
      {ButtonSaveCharts, "ButtonSaveCharts"},   {ButtonPrintCharts, "ButtonPrintCharts"},
      {ButtonPrevCharts, "ButtonPrevCharts"},   {ButtonNextCharts, "ButtonNextCharts"},
      {LabelDBCharts, "LabelDBCharts"},         {cmbChartsDB, "cmbChartsDB"},
      {cbChartsAllScales, "cbChartsAllScales"}, {cbChartsNonOfficial, "cbChartsNonOfficial"},
      {LabelPageCharts, "LabelPageCharts"},     {ButtonCloseWait, "ButtonCloseWait"},
      {LabelWait, "LabelWait"}};
  for (const auto& [component, name] : names) component->Name = name;
  OnResize = [this](TObject* s) { FormResize(s); };
  OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyUp(s, k, sh); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, TPoint p, bool& h) { FormMouseWheel(s, sh, d, p, h); };
}

TFormReport::~TFormReport() = default;

// --- controls ---------------------------------------------------------------------

void TFormReport::CreateControls() {
  PanelBottomWait = new TPanel(this);
  PanelBottomWait->Parent = this;
  PanelBottomWait->Align = alBottom;
  PanelBottomWait->Height = 30;
  PanelBottomWait->Caption = "";
  PanelBottomWait->Visible = false;
  ButtonCloseWait = new TButton(this);
  ButtonCloseWait->Parent = PanelBottomWait;
  ButtonCloseWait->Caption = "Close";
  ButtonCloseWait->SetBounds(4, 3, 70, 24);
  ButtonCloseWait->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  CreateRoutePanel();
  CreateChartsPanel();

  ScrollBoxPage = new TScrollBox(this);
  ScrollBoxPage->Parent = this;
  ScrollBoxPage->Align = alClient;
  ScrollBoxPage->VertScrollBar->Tracking = true;
  PaintBoxPage = new TPaintBox(this);
  PaintBoxPage->Parent = ScrollBoxPage;
  PaintBoxPage->SetBounds(0, 0, 10, 10);
  PaintBoxPage->OnPaint = [this](TObject* s) { PaintPagePaint(s); };

  PanelWait = new TPanel(this);
  PanelWait->Parent = this;
  PanelWait->Align = alClient;
  PanelWait->Caption = "";
  PanelWait->Visible = false;
  LabelWait = new TLabel(this);
  LabelWait->Parent = PanelWait;
  LabelWait->AutoSize = false;
  LabelWait->WordWrap = true;
  LabelWait->Alignment = taCenter;
  LabelWait->Caption = "Loading, please wait...";

  SaveDialog = new TSaveDialog(this);
  SaveDialog->Options = TOpenOptions() << ofOverwritePrompt << ofHideReadOnly << ofNoChangeDir << ofNoNetworkButton
                                       << ofOldStyleDialog << ofNoDereferenceLinks << ofEnableSizing
                                       << ofDontAddToRecent;
}

void TFormReport::CreateRoutePanel() {
  PanelBottomRoute = new TPanel(this);
  PanelBottomRoute->Parent = this;
  PanelBottomRoute->Align = alBottom;
  PanelBottomRoute->Height = 30;
  PanelBottomRoute->Caption = "";
  for (const ReportButton& b : kRouteButtons) {
    auto* button = new TButton(this);
    button->Parent = PanelBottomRoute;
    button->Caption = b.caption;
    button->SetBounds(b.left, 3, b.width, 24);
    const auto click = b.click;
    button->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*b.member = button;
  }
  for (TButton* b : {ButtonPrevRoute, ButtonNextRoute}) b->Font->Name = "Webdings";
  LabelPageRoute = new TLabel(this);
  LabelPageRoute->Parent = PanelBottomRoute;
  LabelPageRoute->SetBounds(632, 6, 110, 20);
  LabelPageRoute->Caption = "Page 1 of 1";
}

void TFormReport::CreateChartsPanel() {
  PanelBottomCharts = new TPanel(this);
  PanelBottomCharts->Parent = this;
  PanelBottomCharts->Align = alBottom;
  PanelBottomCharts->Height = 36;
  PanelBottomCharts->Caption = "";
  PanelBottomCharts->Visible = false;
  for (const ReportButton& b : kChartsButtons) {
    auto* button = new TButton(this);
    button->Parent = PanelBottomCharts;
    button->Caption = b.caption;
    button->SetBounds(b.left, 6, b.width, 24);
    const auto click = b.click;
    button->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*b.member = button;
  }
  for (TButton* b : {ButtonPrevCharts, ButtonNextCharts}) b->Font->Name = "Webdings";
  LabelDBCharts = new TLabel(this);
  LabelDBCharts->Parent = PanelBottomCharts;
  LabelDBCharts->SetBounds(200, 10, 60, 20);
  LabelDBCharts->Caption = "Database";
  cmbChartsDB = new TComboBox(this);
  cmbChartsDB->Parent = PanelBottomCharts;
  cmbChartsDB->SetBounds(262, 6, 140, 24);
  cmbChartsDB->Style = csDropDownList;
  cmbChartsDB->DropDownCount = 12;
  for (const char* item : {" ENC", " Professional+", " (S63-GB)"}) cmbChartsDB->Items->Add(item);
  cmbChartsDB->OnChange = [this](TObject* s) { cmbChartsDBChange(s); };
  cbChartsAllScales = new TCheckBox(this);
  cbChartsAllScales->Parent = PanelBottomCharts;
  cbChartsAllScales->SetBounds(408, 8, 80, 20);
  cbChartsAllScales->Caption = "All scales";
  cbChartsAllScales->OnClick = [this](TObject* s) { cbChartsAllScalesClick(s); };
  cbChartsNonOfficial = new TCheckBox(this);
  cbChartsNonOfficial->Parent = PanelBottomCharts;
  cbChartsNonOfficial->SetBounds(492, 8, 95, 20);
  cbChartsNonOfficial->Caption = "Non-official cells";
  cbChartsNonOfficial->OnClick = [this](TObject* s) { cbChartsNonOfficialClick(s); };
  LabelPageCharts = new TLabel(this);
  LabelPageCharts->Parent = PanelBottomCharts;
  LabelPageCharts->SetBounds(662, 10, 90, 20);
  LabelPageCharts->Caption = "Page 1 of 1";
}

// --- views ----------------------------------------------------------------------

bool TFormReport::PageViewShown() const { return ScrollBoxPage->Visible; }

void TFormReport::SetWaitText(const std::string& text) { LabelWait->Caption = text; }

std::string TFormReport::Text(const char* name, const char* fallback) {
  std::string text = LngKeptOr("FormReport", name, fallback);
  for (char& c : text)
    if (c == '|') c = '\n';  // a line break of a language file's text
  return text;
}

void TFormReport::SetRouteTitle(const std::string& title) {
  routeTitle_ = title;
  if (Visible && reportType == 1) Caption = routeTitle_;
}

void TFormReport::ShowError(const std::string& text) {
  SetWaitText(text);
  if (PageViewShown()) ShowPageView(false);
}

void TFormReport::PlaceNonOfficialBox() {
  cbChartsAllScales->Visible = routeFiltered;
  cbChartsNonOfficial->Visible = NonOfficialDatabase(database);
  cbChartsNonOfficial->Left =
      cbChartsAllScales->Visible ? cbChartsAllScales->Left + cbChartsAllScales->Width + 4 : cbChartsAllScales->Left;
}

void TFormReport::ShowPageView(bool on) {
  if (!on) {
    ScrollBoxPage->Visible = false;
    PanelBottomRoute->Visible = false;
    PanelBottomCharts->Visible = false;
    PanelWait->Visible = true;
    PanelBottomWait->Visible = true;
    return;
  }
  PanelWait->Visible = false;
  PanelBottomWait->Visible = false;
  const bool printer = PrinterCount() > 0;
  if (reportType == 1) {
    PanelBottomRoute->Visible = true;
    ButtonPrintRoute->Enabled = printer;
    ButtonNextRoute->Enabled = currentPage < pageCount;
    ButtonPrevRoute->Enabled = currentPage > 1;
    ButtonChartReport->Enabled = !(ReportFormLink.chartLoaderVisible && ReportFormLink.chartLoaderVisible());
  } else {
    PanelBottomCharts->Visible = true;
    ButtonPrintCharts->Enabled = printer;
    ButtonNextCharts->Enabled = currentPage < pageCount;
    ButtonPrevCharts->Enabled = currentPage > 1;
    PlaceNonOfficialBox();
  }
  ScrollBoxPage->Visible = true;
}

void TFormReport::CentreWaitLabel() {
  constexpr int kLabelHeight = 60;
  LabelWait->SetBounds(2, std::max(0, (PanelWait->ClientHeight - kLabelHeight) / 2),
                       std::max(10, PanelWait->ClientWidth - 4), kLabelHeight);
}

// --- show and hide ------------------------------------------------------------------

void TFormReport::DoShow() {
  currentPage = 1;
  ClientWidth = 755;
  ClientHeight = reportType == 1 ? 400 : 420;
  if (ReportFormLink.hideFileDialog) ReportFormLink.hideFileDialog();
  if (ReportFormLink.anchor) {
    const ReportFormHooks::Anchor a = ReportFormLink.anchor();
    Top = a.mainHeight - Height;
    Left = a.chartBoxWidth - Width + a.sideToolBarWidth;
  }
  TForm::DoShow();
  CentreWaitLabel();
  if (reportType == 1) {
    Caption = routeTitle_;
    UpdateScreenRoute();
  } else {
    cbChartsNonOfficial->Checked = !officialOnly;
    cbChartsAllScales->Checked = allScales;
    optionsCountdown = 0;  // the ticks above were the form's own
    FillDatabaseList();
    UpdateScreenCharts();
  }
  if (!showFromSetType_) ScrollTo(0);
}

void TFormReport::DoHide() {
  pageMetafile.reset();
  if (reportType == 1) {
    if (ReportFormLink.releaseRoutePrintButton) ReportFormLink.releaseRoutePrintButton();
    if (ReportFormLink.clearFileDialogReportMode) ReportFormLink.clearFileDialogReportMode();
  }
  TForm::DoHide();
}

void TFormReport::SetReportType(int type) {
  if (!Visible || type == reportType) {
    reportType = type;
    return;
  }
  const bool leavingRoute = reportType == 1 && type != 1;
  showFromSetType_ = true;
  auto done = util::ScopeExit([this] { showFromSetType_ = false; });
  Hide();
  reportType = type;
  if (leavingRoute) {
    if (ReportFormLink.releaseRoutePrintButton) ReportFormLink.releaseRoutePrintButton();
    if (ReportFormLink.clearFileDialogReportMode) ReportFormLink.clearFileDialogReportMode();
  }
  Show();
}

void TFormReport::SetRouteFiltered(bool on) {
  if (Visible && reportType == 2 && on != routeFiltered) {
    showFromSetType_ = true;
    auto done = util::ScopeExit([this] { showFromSetType_ = false; });
    Hide();
    routeFiltered = on;
    Show();
    return;
  }
  routeFiltered = on;
}

// --- starting runs ---------------------------------------------------------------

bool TFormReport::StartRoute(const std::string& waitText, const char* displayFailure) {
  SetWaitText(waitText);
  ShowPageView(false);
  Repaint();
  pageCount = 0;
  if (!routeManager.PrepareData()) {
    ShowError(Reason("Failed to prepare route data.\nReason: %s", routeManager.GetErrorMessage()));
    return false;
  }
  if (!routeManager.Display()) {
    ShowError(Reason(displayFailure, routeManager.GetErrorMessage()));
    return false;
  }
  return true;
}

bool TFormReport::StartCharts(const std::string& waitText, bool setCaption, const char* displayFailure) {
  const char* kind = officialOnly ? "ENC" : "chart";
  SetWaitText(waitText.empty() ? LngFill(Text("generating", "Generating %s update status report, please wait..."), {kind}) : waitText);
  if (setCaption)
    Caption = util::Format(routeFiltered ? "Route filtered %s update status report for database %s"
                                         : "Full %s update status report for database %s",
                           kind, database.c_str());
  ShowPageView(false);
  Repaint();
  pageCount = 0;
  if (!chartsManager.SetPreferences(database, routeFiltered, officialOnly, allScales)) {
    ShowError("Failed to set chart report user preferences.");
    return false;
  }
  if (!chartsManager.PrepareData()) {
    ShowError(Reason("Failed to prepare charts data.\nReason: %s", chartsManager.GetErrorMessage()));
    return false;
  }
  if (!chartsManager.Display()) {
    ShowError(Reason(displayFailure, chartsManager.GetErrorMessage()));
    return false;
  }
  return true;
}

void TFormReport::UpdateScreenRoute() {
  refreshPending = false;
  if (!Visible) return;
  try {
    if (!routeManager.IsReady()) {
      refreshPending = true;
      return;
    }
    StartRoute(Text("loading", "Loading, please wait..."), "Failed to start route report generation on show.\nReason: %s");
  } catch (const std::exception&) {
    ShowError("Exception in UpdateScreenRoute.");
  }
}

void TFormReport::UpdateScreenCharts() {
  refreshPending = false;
  if (!Visible) return;
  try {
    if (!chartsManager.IsReady()) {
      refreshPending = true;
      return;
    }
    StartCharts("", true, "Failed to start charts report generation on show.\nReason: %s");
  } catch (const std::exception&) {
    ShowError("Exception in UpdateScreenCharts.");
  }
}

void TFormReport::UpdateColors(int textColor, int windowColor, int faceColor) {
  backgroundColor = windowColor;
  routeManager.SetColors(textColor, windowColor, faceColor);
  chartsManager.SetColors(textColor, windowColor, faceColor);
  if (!Visible || !PageViewShown()) return;
  TReportManager& m = reportType == 1 ? static_cast<TReportManager&>(routeManager) : chartsManager;
  if (!m.IsReady()) {
    refreshPending = true;
    return;
  }
  if (reportType == 1)
    StartRoute(Text("updating", "Updating, please wait..."), "Failed to start report generation on color update.\nReason: %s");
  else
    StartCharts(Text("updating", "Updating, please wait..."), false,
                "Failed to start chart report generation on color update.\nReason: %s");
}

// --- the timer ---------------------------------------------------------------------

void TFormReport::OnRouteDisplay() {
  if (!Visible) return;
  int text = 0, window = 0, face = 0;
  TReportManager& m = reportType == 1 ? static_cast<TReportManager&>(routeManager) : chartsManager;
  m.GetColors(text, window, face);
  backgroundColor = window;
  pageCount = m.GetPageCount();
  if (pageCount > 0) {
    currentPage = std::min(currentPage, pageCount);
    ShowPageView(true);
    ShowPage(currentPage);
  } else {
    ShowError(Text("noPages", "No pages generated."));
  }
}

void TFormReport::OnChartsDisplay() { OnRouteDisplay(); }

void TFormReport::HandleEvent(int event) {
  const bool route = reportType == 1;
  TReportManager& m = route ? static_cast<TReportManager&>(routeManager) : chartsManager;
  const char* stage = "Exception on report display event.";
  try {
    switch (event) {
      case kReportDisplay:
        route ? OnRouteDisplay() : OnChartsDisplay();
        break;
      case kReportPrintComplete:
      case kReportPdfSaved:
        stage = event == kReportPrintComplete ? "Exception on print complete event." : "Exception on pdf save complete event.";
        if (refreshPending)
          route ? UpdateScreenRoute() : UpdateScreenCharts();
        else
          route ? OnRouteDisplay() : OnChartsDisplay();
        if (event == kReportPdfSaved && !Visible) {
          if (route)
            Box(LngFill(Text("routeSaved", "Route saved as '%s'"), {m.GetPdfFileName()}),
                Text("routeSavedCaption", "Route saved"), MB_OK | MB_ICONINFORMATION);
          else
            Box(LngFill(Text("statusSaved", "Update status report saved as '%s'"), {m.GetPdfFileName()}),
                Text("statusSavedCaption", "Update status report saved"), MB_OK | MB_ICONINFORMATION);
        }
        break;
      case kReportError: {
        stage = "Exception on error reporting event.";
        std::string text = m.GetErrorMessage();
        if (text.empty()) text = route ? "Unknown route reporter error." : "Unknown charts reporter error.";
        if (Visible)
          ShowError(Reason(route ? "Route reporter error: %s" : "Charts reporter error: %s", text));
        else
          Box(text, route ? "Route Reporter error" : "Charts Reporter error", MB_OK | MB_ICONERROR);
        break;
      }
      default:
        break;
    }
  } catch (const std::exception&) {
    if (event == kReportError && !Visible)
      Box(stage, route ? "Route Reporter error" : "Charts Reporter error", MB_OK | MB_ICONERROR);
    else
      ShowError(stage);
  }
}

void TFormReport::OnReportTimer() {
  // A handler waiting for a worker serves the event loop: the tick waits
  // for its end rather than run inside it.
  if (handlerDepth_ > 0) return;
  try {
    TReportManager& m = reportType == 1 ? static_cast<TReportManager&>(routeManager) : chartsManager;
    if (m.IsReady()) HandleEvent(m.TakeEvent());
    if (optionsCountdown >= 1) {
      const bool fire = optionsCountdown == 1;
      --optionsCountdown;
      if (fire && reportType == 2) UpdateScreenCharts();
    }
  } catch (const std::exception&) {
    ShowError("Exception on timer event.");
  }
}

// --- pages -------------------------------------------------------------------------

void TFormReport::ShowPage(int page) {
  if (pageCount < 1 || page < 1 || page > pageCount) return;
  if (!pageMetafile) pageMetafile = std::make_unique<TMetafile>();
  TReportManager& m = reportType == 1 ? static_cast<TReportManager&>(routeManager) : chartsManager;
  if (!m.GetPage(page, pageMetafile.get()))
    ShowError(util::Format(reportType == 1 ? "Failed to load route report page %d.\nReason: %s"
                                           : "Failed to load charts report page %d.\nReason: %s",
                           page, m.GetErrorMessage().c_str()));
  ScalePage();
  currentPage = page;
  TLabel* label = reportType == 1 ? LabelPageRoute : LabelPageCharts;
  label->Caption = LngFill(Text("pageOf", "Page %d of %d"), {std::to_string(page), std::to_string(pageCount)});
  for (TButton* b : {ButtonPrevRoute, ButtonPrevCharts}) b->Enabled = pageCount >= 2 && currentPage >= 2;
  for (TButton* b : {ButtonNextRoute, ButtonNextCharts}) b->Enabled = pageCount >= 2 && currentPage < pageCount;
  Repaint();
}

void TFormReport::ScalePage() {
  if (!pageMetafile || pageMetafile->Empty()) return;
  const double ratio = static_cast<double>(pageMetafile->Width) / std::max(1, pageMetafile->Height.get());
  const int boxWidth = ScrollBoxPage->Width;
  pageMargin = (static_cast<int>(std::floor(boxWidth * 1.09)) - boxWidth) / 2;
  int width = boxWidth + 2 * pageMargin;
  if (static_cast<int>(std::ceil(boxWidth / ratio)) > ScrollBoxPage->ClientHeight)
    width -= GetSystemMetrics(SM_CXVSCROLL);
  const int height = static_cast<int>(std::ceil(width / ratio));
  pageBitmap->SetSize(std::max(1, width), std::max(1, height));
  TCanvas* c = pageBitmap->Canvas;
  c->Brush->Color = static_cast<TColor>(backgroundColor);
  c->FillRect(TRect{0, 0, width, height});
  c->StretchDraw(TRect{0, 0, width, height}, pageMetafile.get());
  const int top = PaintBoxPage->Top;
  PaintBoxPage->SetBounds(0, top, std::max(1, width - 2 * pageMargin), std::max(1, height - 2 * pageMargin));
  ScrollBoxPage->VertScrollBar->Range = PaintBoxPage->Height;
  // A page of the same size as the one shown moves nothing: it is painted
  // anew all the same.
  PaintBoxPage->Invalidate();
}

void TFormReport::PaintPagePaint(TObject*) {
  TCanvas* c = PaintBoxPage->Canvas;
  if (!c || !c->Handle || pageBitmap->Empty()) return;
  const TRect dest{0, 0, PaintBoxPage->Width, PaintBoxPage->Height};
  const TRect src{pageMargin, pageMargin, pageMargin + PaintBoxPage->Width, pageMargin + PaintBoxPage->Height};
  c->CopyRect(dest, pageBitmap->Canvas, src);
}

void TFormReport::FormResize(TObject*) {
  CentreWaitLabel();
  ScalePage();
}

int TFormReport::ScrollPosition() const { return ScrollBoxPage->VertScrollBar->Position; }
int TFormReport::ScrollMax() const { return ScrollBoxPage->MaxPosition(); }
void TFormReport::ScrollTo(int position) { ScrollBoxPage->VertScrollBar->Position = position; }

void TFormReport::ButtonPrevClick(TObject*) {
  if (currentPage > 1) ShowPage(currentPage - 1);
}

void TFormReport::ButtonNextClick(TObject*) {
  if (currentPage < pageCount) ShowPage(currentPage + 1);
}

void TFormReport::ButtonCloseClick(TObject*) { Close(); }

void TFormReport::FormKeyUp(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  const int page = ScrollBoxPage->Height;
  switch (Key) {
    case VK_PRIOR:
      if (ScrollPosition() > 0) {
        ScrollTo(ScrollPosition() - page);
      } else if (currentPage > 1) {
        ShowPage(currentPage - 1);
        ScrollTo(ScrollMax());
      }
      break;
    case VK_NEXT:
      if (ScrollPosition() + page < ScrollBoxPage->VertScrollBar->Range) {
        ScrollTo(ScrollPosition() + page);
      } else if (currentPage < pageCount) {
        ShowPage(currentPage + 1);
        ScrollTo(0);
      }
      break;
    case VK_HOME:
      if (currentPage != 1) ShowPage(1);
      ScrollTo(0);
      break;
    case VK_END:
      if (currentPage != pageCount) ShowPage(pageCount);
      ScrollTo(ScrollMax());
      break;
    default:
      break;
  }
}

void TFormReport::FormMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint MousePos, bool& Handled) {
  // Only over the page area.
  const TPoint p = ScrollBoxPage->ScreenToClient(MousePos);
  if (p.x < 0 || p.y < 0 || p.x >= ScrollBoxPage->Width || p.y >= ScrollBoxPage->Height || !PageViewShown()) return;
  if (WheelDelta > 0 && ScrollPosition() > 0) ScrollTo(ScrollPosition() - 20);
  if (WheelDelta < 0 && ScrollPosition() + ScrollBoxPage->Height < ScrollBoxPage->VertScrollBar->Range)
    ScrollTo(ScrollPosition() + 20);
  Handled = true;
}

// --- print and save ----------------------------------------------------------------

void TFormReport::ButtonPrintClick(TObject*) {
  if (handlerDepth_ > 0) return;
  ++handlerDepth_;
  auto done = util::ScopeExit([this] { --handlerDepth_; });
  const std::string caption = Text("printCaption", "Print");
  if (Visible && Box(Text("printQuestion", "Print this report?"), caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (pageCount > 50 &&
      Box(LngFill(Text("longReport",
                       "Warning: This report is %d pages long.\nAre you sure you want to send it to the printer?"),
                  {std::to_string(pageCount)}),
          caption, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (reportType == 1) {
    if (!routeManager.PrepareData())
      return ShowError(Reason("Failed to prepare route data.\nReason: %s", routeManager.GetErrorMessage()));
    if (!routeManager.Print())
      return ShowError(Reason("Failed to print route report.\nReason: %s", routeManager.GetErrorMessage()));
  } else {
    if (!chartsManager.SetPreferences(database, routeFiltered, officialOnly, allScales))
      return ShowError("Failed to set chart report user preferences.");
    if (!chartsManager.PrepareData())
      return ShowError(Reason("Failed to prepare charts data.\nReason: %s", chartsManager.GetErrorMessage()));
    if (!chartsManager.Print())
      return ShowError(Reason("Failed to print charts report.\nReason: %s", chartsManager.GetErrorMessage()));
  }
  SetWaitText(Text("printing", "Printing, please wait..."));
  ShowPageView(false);
}

void TFormReport::ButtonSaveClick(TObject*) {
  if (handlerDepth_ > 0) return;
  ++handlerDepth_;
  auto done = util::ScopeExit([this] { --handlerDepth_; });
  if (reportType == 1) {
    if (ReportFormLink.fileDialogInReportMode && ReportFormLink.fileDialogInReportMode() &&
        ReportFormLink.runFileDialogSave && ReportFormLink.runFileDialogSave() == 4) {
      SetWaitText(Text("savingPdf", "Saving PDF, please wait..."));
      ShowPageView(false);
    }
    return;
  }
  std::string name;
  for (char c : database)
    if (c != '+' && c != '(' && c != ')') name.push_back(c);
  SaveDialog->FileName = "";
  SaveDialog->InitialDir = "C:\\";
  SaveDialog->Filter = "PDF file (*.pdf)|*.pdf";
  SaveDialog->FileName = util::Format(routeFiltered ? "%s update status.pdf" : "%s full update status.pdf", name.c_str());
  if (!SaveDialog->Execute() || SaveDialog->FileName.get().empty()) return;
  if (!chartsManager.SetPreferences(database, routeFiltered, officialOnly, allScales))
    return ShowError("Failed to set chart report user preferences.");
  if (!chartsManager.PrepareData())
    return ShowError(Reason("Failed to prepare charts data.\nReason: %s", chartsManager.GetErrorMessage()));
  if (!chartsManager.SavePdf(SaveDialog->FileName))
    return ShowError(Reason("Failed to save charts report as pdf.\nReason: %s", chartsManager.GetErrorMessage()));
  SetWaitText(Text("savingPdf", "Saving PDF, please wait..."));
  ShowPageView(false);
}

bool TFormReport::SaveToPDF(const std::string& fileName, std::string& errorText) {
  ++handlerDepth_;
  auto done = util::ScopeExit([this] { --handlerDepth_; });
  errorText.clear();
  try {
    if (reportType == 1) {
      if (!routeManager.PrepareData())
        errorText = Reason("Failed to prepare route data.\nReason: %s", routeManager.GetErrorMessage());
      else if (!routeManager.SavePdf(fileName))
        errorText = Reason("Failed to save route report to pdf.\nReason: %s", routeManager.GetErrorMessage());
      else
        return true;
    } else {
      if (!chartsManager.SetPreferences(database, routeFiltered, officialOnly, allScales)) {
        if (Visible) ShowError("Failed to set chart report user preferences.");
        return false;
      }
      if (!chartsManager.PrepareData())
        errorText = Reason("Failed to prepare charts data.\nReason: %s", chartsManager.GetErrorMessage());
      else if (!chartsManager.SavePdf(fileName))
        errorText = Reason("Failed to save charts report to pdf.\nReason: %s", chartsManager.GetErrorMessage());
      else
        return true;
    }
    if (Visible) ShowError(errorText);
  } catch (const std::exception&) {
    errorText = "Exception in FormReport->SaveToPDF.";
  }
  return false;
}

// --- chart report options --------------------------------------------------------

void TFormReport::ButtonChartReportClick(TObject*) {
  SetRouteFiltered(true);
  SetReportType(2);
}

void TFormReport::cbChartsAllScalesClick(TObject*) {
  allScales = cbChartsAllScales->Checked;
  optionsCountdown = 3;
}

void TFormReport::cbChartsNonOfficialClick(TObject*) {
  officialOnly = !cbChartsNonOfficial->Checked;
  optionsCountdown = 3;
}

void TFormReport::cmbChartsDBChange(TObject*) {
  if (cmbChartsDB->ItemIndex >= 0) {
    database = Trim(cmbChartsDB->Items->Strings[cmbChartsDB->ItemIndex]);
    FillDatabaseList();
  }
  optionsCountdown = 3;
}

void TFormReport::FillDatabaseList() {
  if (!ReportFormLink.databaseNames) return;
  try {
    std::vector<std::string> names;
    for (const std::string& n : ReportFormLink.databaseNames())
      if (!n.empty()) names.push_back(n);
    const auto open = [](const std::string& n) { return ReportFormLink.databaseOpen && ReportFormLink.databaseOpen(Trim(n)); };
    const auto change = cmbChartsDB->OnChange;
    cmbChartsDB->OnChange = nullptr;
    cmbChartsDB->Items->Clear();
    for (const std::string& n : names) cmbChartsDB->Items->Add(n);
    int chosen = -1;
    for (size_t i = 0; i < names.size() && chosen < 0; ++i)
      if (open(names[i]) && Trim(names[i]) == database) chosen = static_cast<int>(i);
    for (size_t i = 0; i < names.size() && chosen < 0; ++i)
      if (open(names[i])) chosen = static_cast<int>(i);
    if (chosen < 0 && !names.empty()) chosen = 0;
    cmbChartsDB->ItemIndex = chosen;
    if (chosen >= 0) database = Trim(names[static_cast<size_t>(chosen)]);
    cmbChartsDB->OnChange = change;
    cbChartsNonOfficial->Visible = NonOfficialDatabase(database);
    if (!cbChartsNonOfficial->Visible) {
      const auto click = cbChartsNonOfficial->OnClick;
      cbChartsNonOfficial->OnClick = nullptr;
      cbChartsNonOfficial->Checked = false;
      cbChartsNonOfficial->OnClick = click;
      officialOnly = true;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<report window> database list: ") + e.what());
  }
}

}  // namespace kovren
