#include "tools/forms/TTideWin.h"

#include <cmath>
#include <exception>
#include <vector>

#include "platform/util/Cp1252.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/com/Variant.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/controls/TCMCLTideDiagrams.h"
#include "sensors/SensorSupervision.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TTideWin* TideWin = nullptr;
TideWinHooks TideWinLink;

namespace {

constexpr int kTideClientWidth = 563, kTideClientHeight = 262;
constexpr int kTideDiagramWidth = 555, kTideDiagramHeight = 192;
constexpr int kTideLabelTop = 196, kTideRowTop = 214, kTideRowHeight = 22, kTideBottomTop = 238;
// The caption's local-time mark: AuxText "10" of the language file.
constexpr int kTideLocalMarkText = 29;
constexpr uint32_t kTideCursorGreen = 0x00FF00;

// One caption label and the control below it, by position on the page.
struct TideField {
  const char* labelName;
  const char* caption;
  int left, width;
};

// A value panel or label: lowered, centred text.
TPanel* TideValuePanel(TComponent* owner, TWinControl* parent, const char* name, int left, int width) {
  auto* p = NewChild<TPanel>(owner, parent, left, kTideRowTop, width, kTideRowHeight);
  p->Name = name;
  p->Caption = "";
  p->BevelOuter = bvLowered;
  return p;
}

TLabel* TideLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                  int width) {
  auto* l = NewCaptionLabel(owner, parent, caption, left, kTideLabelTop);
  l->Name = name;
  l->AutoSize = false;
  // Between the diagram and the value row, not over the row.
  l->SetBounds(left, kTideLabelTop, width, kTideRowTop - kTideLabelTop);
  l->Layout = tlCenter;
  l->Alignment = taCenter;
  return l;
}

TDateTimePicker* TideDatePicker(TComponent* owner, TWinControl* parent, const char* name) {
  auto* d = NewChild<TDateTimePicker>(owner, parent, 4, kTideRowTop, 120, kTideRowHeight);
  d->Name = name;
  d->Kind = dtkDate;
  d->Format = "dd.MMM.yyyy";
  d->DateMode = dmComboBox;
  return d;
}

TButton* TideButton(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                    int top, int width) {
  auto* b = NewChild<TButton>(owner, parent, left, top, width, kTideRowHeight);
  b->Name = name;
  b->Caption = caption;
  return b;
}

TRadioButton* TideRadio(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left) {
  auto* r = NewChild<TRadioButton>(owner, parent, left, kTideBottomTop + 2, 64, 20);
  r->Name = name;
  r->Caption = caption;
  return r;
}

std::optional<com::Variant> TideAttribute(zeza::IGeoObject* object, int32_t code) {
  com::ComPtr<zeza::IGeoAttribute> attribute;
  if (FAILED(object->GetAttribute(code, attribute.ReleaseAndGetAddressOf())) || !attribute) return std::nullopt;
  com::Variant value;
  if (FAILED(attribute->GetValue(&value)) || value.isEmpty()) return std::nullopt;
  return value;
}

MapView* TideMainView() { return MainMapView.load(); }

}  // namespace

TTideWin::TTideWin(TComponent* Owner) : TForm(Owner), cursorColour_(kTideCursorGreen) {
  Name = "TideWin";
  Caption = "Tide Info";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = kTideClientWidth;
  ClientHeight = kTideClientHeight;
  PageControl = NewChild<TPageControl>(this, this, 0, 0, kTideClientWidth, kTideClientHeight);
  PageControl->Align = alClient;
  TabSheetTide = new TTabSheet(this);
  TabSheetTide->Name = "TabSheetTide";
  TabSheetTide->PageControl = PageControl;
  TabSheetTide->TabVisible = false;
  TabSheetStream = new TTabSheet(this);
  TabSheetStream->Name = "TabSheetStream";
  TabSheetStream->PageControl = PageControl;
  TabSheetStream->TabVisible = false;
  BuildTidePage();
  BuildStreamPage();
  PageControl->ActivePage = TabSheetTide;
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
}

void TTideWin::BuildTidePage() {
  TTabSheet* page = TabSheetTide;
  m_axTide = NewChild<zeza::TCMCLTidalDiagram>(this, page, 0, 0, kTideDiagramWidth, kTideDiagramHeight);
  m_axTide->Name = "m_axTide";
  m_axTide->OnMouseAction = [this](TObject* s, double h, double m) { m_axTideMouseAction(s, h, m); };
  m_lblDate = TideLabel(this, page, "m_lblDate", "Startdato", 4, 174);
  m_lblMaxTide = TideLabel(this, page, "m_lblMaxTide", "Neste Høy"_ansi, 184, 110);
  m_lblMinTide = TideLabel(this, page, "m_lblMinTide", "Neste Lav", 298, 110);
  m_lblTime = TideLabel(this, page, "m_lblTime", "Tid", 412, 56);
  m_lblTide = TideLabel(this, page, "m_lblTide", "Tidevann", 472, 80);
  m_pnlMaxTide = TideValuePanel(this, page, "m_pnlMaxTide", 184, 110);
  m_pnlMinTide = TideValuePanel(this, page, "m_pnlMinTide", 298, 110);
  m_pnlCurTime = TideValuePanel(this, page, "m_pnlCurTime", 412, 56);
  m_pnlCurTide = TideValuePanel(this, page, "m_pnlCurTide", 472, 80);
  m_dtpDate = TideDatePicker(this, page, "m_dtpDate");
  m_btnPrevDate = TideButton(this, page, "m_btnPrevDate", "<", 128, kTideRowTop, 24);
  m_btnNextDate = TideButton(this, page, "m_btnNextDate", ">", 154, kTideRowTop, 24);
  m_btnClose = TideButton(this, page, "m_btnClose", "Lukk", 472, kTideBottomTop, 80);
  m_rbTimeLocal = TideRadio(this, page, "m_rbTimeLocal", "Local", 4);
  m_rbTimeGMT = TideRadio(this, page, "m_rbTimeGMT", "GMT", 72);
  m_rbTimeGMT->Checked = true;
  m_dtpDate->OnChange = [this](TObject* s) { m_dtpDateChange(s); };
  m_btnPrevDate->OnClick = [this](TObject* s) { m_btnPrevDateClick(s); };
  m_btnNextDate->OnClick = [this](TObject* s) { m_btnNextDateClick(s); };
  m_btnClose->OnClick = [this](TObject* s) { m_btnCloseClick(s); };
  m_rbTimeLocal->OnClick = [this](TObject* s) { m_rbTimeLocalClick(s); };
  m_rbTimeGMT->OnClick = [this](TObject* s) { m_rbTimeGMTClick(s); };
  page->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { TideMouseMove(s, sh, x, y); };
  for (TControl* c : std::initializer_list<TControl*>{m_lblDate, m_lblMaxTide, m_lblMinTide, m_lblTime, m_lblTide,
                                                      m_pnlMaxTide, m_pnlMinTide, m_pnlCurTime, m_pnlCurTide,
                                                      m_btnPrevDate, m_btnNextDate, m_btnClose, m_rbTimeLocal,
                                                      m_rbTimeGMT})
    c->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { TideMouseMove(s, sh, x, y); };
}

void TTideWin::BuildStreamPage() {
  TTabSheet* page = TabSheetStream;
  m_axStream = NewChild<zeza::TCMCLStreamDiagram>(this, page, 0, 0, kTideDiagramWidth, kTideDiagramHeight);
  m_axStream->Name = "m_axStream";
  m_axStream->OnMouseAction = [this](TObject* s, double h, double kn, double deg, uint8_t fe) {
    m_axStreamMouseAction(s, h, kn, deg, fe);
  };
  m_lblDate2 = TideLabel(this, page, "m_lblDate2", "Start Date", 4, 174);
  m_lblFloodEbb = TideLabel(this, page, "m_lblFloodEbb", "Type", 184, 80);
  m_lblTime2 = TideLabel(this, page, "m_lblTime2", "Time", 268, 56);
  m_lblStreamDirection = TideLabel(this, page, "m_lblStreamDirection", "Direction", 328, 90);
  m_lblStreamSpeed = TideLabel(this, page, "m_lblStreamSpeed", "Speed", 422, 90);
  m_btnFloodEbb = NewChild<TSpeedButton>(this, page, 184, kTideRowTop, 80, kTideRowHeight);
  m_btnFloodEbb->Name = "m_btnFloodEbb";
  m_btnFloodEbb->Caption = "Flood";
  m_btnFloodEbb->GroupIndex = 1;
  m_btnFloodEbb->AllowAllUp = true;
  m_pnlCurTime2 = TideValuePanel(this, page, "m_pnlCurTime2", 268, 56);
  m_pnlStreamDirection = TideValuePanel(this, page, "m_pnlStreamDirection", 328, 90);
  m_pnlStreamSpeed = TideValuePanel(this, page, "m_pnlStreamSpeed", 422, 90);
  m_dtpDate2 = TideDatePicker(this, page, "m_dtpDate2");
  m_btnPrevDate2 = TideButton(this, page, "m_btnPrevDate2", "<", 128, kTideRowTop, 24);
  m_btnNextDate2 = TideButton(this, page, "m_btnNextDate2", ">", 154, kTideRowTop, 24);
  m_btnClose2 = TideButton(this, page, "m_btnClose2", "Close", 472, kTideBottomTop, 80);
  m_rbTimeGMT2 = TideRadio(this, page, "m_rbTimeGMT2", "GMT", 72);
  m_rbTimeLocal2 = TideRadio(this, page, "m_rbTimeLocal2", "Local", 4);
  m_rbTimeGMT2->Checked = true;
  m_dtpDate2->OnChange = [this](TObject* s) { m_dtpDate2Change(s); };
  m_btnPrevDate2->OnClick = [this](TObject* s) { m_btnPrevDateClick(s); };
  m_btnNextDate2->OnClick = [this](TObject* s) { m_btnNextDateClick(s); };
  m_btnClose2->OnClick = [this](TObject* s) { m_btnCloseClick(s); };
  m_btnFloodEbb->OnClick = [this](TObject* s) { m_btnFloodEbbClick(s); };
  m_rbTimeLocal2->OnClick = [this](TObject* s) { m_rbTimeLocal2Click(s); };
  m_rbTimeGMT2->OnClick = [this](TObject* s) { m_rbTimeGMT2Click(s); };
  page->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { TideMouseMove(s, sh, x, y); };
  for (TControl* c : std::initializer_list<TControl*>{m_lblDate2, m_lblFloodEbb, m_lblTime2, m_lblStreamDirection,
                                                      m_lblStreamSpeed, m_btnFloodEbb, m_pnlCurTime2,
                                                      m_pnlStreamDirection, m_pnlStreamSpeed, m_btnPrevDate2,
                                                      m_btnNextDate2, m_btnClose2, m_rbTimeGMT2, m_rbTimeLocal2})
    c->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { TideMouseMove(s, sh, x, y); };
}

// ---- showing a station ----

bool TTideWin::TakeCalculators() {
  if (tides_ && streams_) return true;
  MapManager* manager = MapManagerInstance;
  if (!manager || !manager->tidalHeightCalculator() || !manager->streamCalculator()) return false;
  tides_ = com::ComPtr<zeza::ICMCLTidalHLW>(manager->tidalHeightCalculator());
  streams_ = com::ComPtr<zeza::ICMCLStreamCalculator>(manager->streamCalculator());
  return true;
}

double TTideWin::TimeBase() const {
  const MapView* view = TideMainView();
  return view ? view->secondPresentationTime() : 0;
}

void TTideWin::SetCaption() {
  std::string mark = "(GMT)";
  if (!gmt_) mark = LngTexts[kTideLocalMarkText].empty() ? "!" : LngTexts[kTideLocalMarkText];
  Caption = " " + name_ + "  " + mark;
}

bool TTideWin::SetUpTideDiagram(zeza::IGeoObject* station) {
  auto diagram = m_axTide->GetDefaultInterface();
  if (!diagram) return false;
  const uint8_t gmt = gmt_ ? 1 : 0;
  const bool active = Visible && PageControl->ActivePage == TabSheetTide;
  if (!active) {
    if (FAILED(diagram->TidalDiagram_SetInputTimeGMTStatus(gmt)) ||
        FAILED(diagram->TidalDiagram_SetOutputTimeGMTStatus(gmt)) ||
        FAILED(diagram->TidalDiagram_InitCurrentDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)) ||
        FAILED(diagram->TidalDiagram_Init(tides_.get())))
      return false;
  }
  diagram->TidalDiagram_ResetDiagram();
  if (FAILED(tides_->SetStation(station)) || FAILED(diagram->TidalDiagram_SetGeoObject(station))) return false;
  PageControl->ActivePage = TabSheetTide;
  return true;
}

bool TTideWin::SetUpStreamDiagram(zeza::IGeoObject* station) {
  auto diagram = m_axStream->GetDefaultInterface();
  if (!diagram) return false;
  const uint8_t gmt = gmt_ ? 1 : 0;
  const bool active = Visible && PageControl->ActivePage == TabSheetStream;
  if (!active) {
    if (FAILED(diagram->StreamDiagram_SetInputTimeGMTStatus(gmt)) ||
        FAILED(diagram->StreamDiagram_SetOutputTimeGMTStatus(gmt)))
      return false;
    if (FAILED(diagram->StreamDiagram_SetGraphRepresentationMode(m_btnFloodEbb->Down ? zeza::STREAM_GRAPH_SPEED
                                                                                     : zeza::STREAM_GRAPH_FLOOD_EBB)))
      m_btnFloodEbb->Down = false;
    if (FAILED(diagram->StreamDiagram_InitCurrentDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)) ||
        FAILED(diagram->StreamDiagram_Init(streams_.get())))
      return false;
  }
  diagram->StreamDiagram_ResetDiagram();
  if (FAILED(streams_->SetStation(station)) || FAILED(diagram->StreamDiagram_SetGeoObject(station))) return false;
  PageControl->ActivePage = TabSheetStream;
  return true;
}

void TTideWin::ShowStation(zeza::IGeoObject* station) {
  if (!station || !m_axTide || !m_axStream) return;
  switching_ = false;
  if (!TakeCalculators()) return;
  lastPresentation_ = 0;
  tides_->SetInputTimeGMT(gmt_ ? 1 : 0);
  tides_->SetOutputTimeGMT(gmt_ ? 1 : 0);
  int32_t code = 0;
  if (FAILED(station->GetClassCode(&code))) return;
  const auto name = TideAttribute(station, zeza::TIDE_ATTR_NAME);
  const auto text = name ? name->text() : std::nullopt;
  const std::string fallback = code == zeza::TIDE_CLASS_STATION ? "Tide Info" : "Stream Info";
  // A station without a readable time zone is never shown.
  const auto zoneValue = TideAttribute(station, zeza::TIDE_ATTR_TIME_ZONE);
  const auto zone = zoneValue ? zoneValue->As<VT_R8>() : std::nullopt;
  if (!zone || !std::isfinite(*zone)) return;
  name_ = text.value_or(fallback);
  zone_ = *zone;
  const bool stream = code == zeza::TIDE_CLASS_STREAM_HARMONIC || code == zeza::TIDE_CLASS_STREAM_FIXED ||
                      code == zeza::TIDE_CLASS_STREAM_SERIES;
  if (!stream && code != zeza::TIDE_CLASS_STATION) return;
  const bool wasShown = Visible;
  for (TRadioButton* r : {m_rbTimeGMT, m_rbTimeLocal, m_rbTimeGMT2, m_rbTimeLocal2}) r->Enabled = zone_ != 0;
  if (zone_ == 0) {
    // UTC is the station's time: GMT as if the operator had chosen it.
    m_rbTimeGMT->Checked = true;
    m_rbTimeGMTClick(m_rbTimeGMT);
  }
  const TideMoment now = TideMomentOf(TimeBase(), gmt_, zone_);
  if (!wasShown) {
    moment_.year = now.year;
    moment_.month = now.month;
    moment_.day = now.day;
  }
  moment_.hours = now.hours;
  SetCaption();
  if (!(stream ? SetUpStreamDiagram(station) : SetUpTideDiagram(station))) return;
  if (!wasShown) SetBothDates(TideDateTime(moment_.year, moment_.month, moment_.day, 0));
  Show();
  UpdateDiagrams();
}

// ---- refresh ----

void TTideWin::UpdateDiagrams() {
  if (!tides_ || !streams_) return;
  const double base = TimeBase();
  const TideMoment now = TideMomentOf(base, gmt_, zone_);
  const double shownDay = TideDateTime(moment_.year, moment_.month, moment_.day, 0);
  const double nowDay = TideDateTime(now.year, now.month, now.day, 0);
  // The day moves on over midnight when the diagram showed the day before;
  // a day the operator chose stays.
  if (lastPresentation_ != 0) {
    const TideMoment last = TideMomentOf(lastPresentation_, gmt_, zone_);
    if (TideDateTime(last.year, last.month, last.day, 0) == shownDay && nowDay != shownDay) SetBothDates(nowDay);
  }
  int y = 0, m = 0, d = 0;
  util::DecodeDate(m_dtpDate->Date, y, m, d);
  moment_ = TideMoment{y, m, d, now.hours};
  lastPresentation_ = base;
  if (!currentValues_) ValuePanelsColour(static_cast<uint32_t>(ColorToRGB(clWindowText)));
  if (PageControl->ActivePage == TabSheetTide)
    RefreshTide();
  else
    RefreshStream();
}

void TTideWin::RefreshTide() {
  auto diagram = m_axTide->GetDefaultInterface();
  if (!diagram ||
      FAILED(diagram->TidalDiagram_InitCurrentDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)) ||
      FAILED(tides_->SetDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)))
    return;
  m_pnlCurTime->Caption = TideClockText(moment_.hours);
  double height = 0;
  m_pnlCurTide->Caption = SUCCEEDED(tides_->GetHeight(&height)) ? TideHeightText(height) : kTideNoValue;
  currentValues_ = true;
  FillNextTides();
  diagram->TidalDiagram_RedrawDiagram();
}

void TTideWin::FillNextTides() {
  const double t0 = TideDateTime(moment_.year, moment_.month, moment_.day, moment_.hours);
  std::vector<zeza::TidalHLWRecord> records(kTideRecordsToday + kTideRecordsTomorrow);
  int32_t highs = 0, lows = 0;
  if (FAILED(tides_->GetHighLowWaters(records.data(), kTideRecordsToday, &highs, &lows))) {
    m_pnlMaxTide->Caption = kTideNoValue;
    m_pnlMinTide->Caption = kTideNoValue;
    return;
  }
  // Only what the calculator wrote is read.
  int32_t count = TideRecordCount(highs, lows, kTideRecordsToday);
  int32_t y = moment_.year, m = moment_.month, d = moment_.day;
  TideShiftDay(y, m, d, 1);
  if (SUCCEEDED(tides_->SetDateTime(y, m, d, moment_.hours))) {
    int32_t highs2 = 0, lows2 = 0;
    if (SUCCEEDED(tides_->GetHighLowWaters(records.data() + count, kTideRecordsTomorrow, &highs2, &lows2)))
      count += TideRecordCount(highs2, lows2, kTideRecordsTomorrow);
  }
  tides_->SetDateTime(moment_.year, moment_.month, moment_.day, moment_.hours);
  const NextTides next = FindNextTides(std::span(records.data(), static_cast<size_t>(count)), t0);
  m_pnlMaxTide->Caption = next.high ? TideRecordText(*next.high) : kTideNoValue;
  m_pnlMinTide->Caption = next.low ? TideRecordText(*next.low) : kTideNoValue;
}

void TTideWin::RefreshStream() {
  auto diagram = m_axStream->GetDefaultInterface();
  if (!diagram ||
      FAILED(diagram->StreamDiagram_InitCurrentDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)) ||
      FAILED(streams_->SetDateTime(moment_.year, moment_.month, moment_.day, moment_.hours)))
    return;
  m_pnlCurTime2->Caption = TideClockText(moment_.hours);
  double knots = 0, degrees = 0;
  uint8_t state = zeza::TIDAL_STREAM_NONE;
  if (SUCCEEDED(streams_->GetStream(&knots, &degrees, &state))) {
    m_pnlStreamSpeed->Caption = StreamSpeedText(knots);
    m_pnlStreamDirection->Caption = StreamDirectionText(degrees);
  } else {
    m_pnlStreamSpeed->Caption = kTideNoValue;
    m_pnlStreamDirection->Caption = kTideNoValue;
    m_btnFloodEbb->Caption = kTideNoValue;
  }
  if (auto caption = FloodEbbText(state)) m_btnFloodEbb->Caption = *caption;
  m_lblFloodEbb->Visible = state != zeza::TIDAL_STREAM_NONE;
  m_btnFloodEbb->Visible = state != zeza::TIDAL_STREAM_NONE;
  currentValues_ = true;
  diagram->StreamDiagram_RedrawDiagram();
}

// ---- values under the mouse ----

void TTideWin::ValuePanelsColour(uint32_t colour) {
  for (TPanel* p : {m_pnlCurTime, m_pnlCurTide, m_pnlCurTime2, m_pnlStreamDirection, m_pnlStreamSpeed})
    p->Font->Color = static_cast<TColor>(colour);
}

void TTideWin::m_axTideMouseAction(TObject*, double hours, double metres) {
  if (currentValues_) ValuePanelsColour(cursorColour_);
  m_pnlCurTide->Caption = TideHeightText(metres);
  m_pnlCurTime->Caption = TideClockText(hours);
  currentValues_ = false;
}

void TTideWin::m_axStreamMouseAction(TObject*, double hours, double knots, double degrees, uint8_t floodEbb) {
  if (currentValues_) ValuePanelsColour(cursorColour_);
  m_pnlCurTime2->Caption = TideClockText(hours);
  m_pnlStreamSpeed->Caption = StreamSpeedText(knots);
  m_pnlStreamDirection->Caption = StreamDirectionText(degrees);
  if (auto caption = FloodEbbText(floodEbb)) m_btnFloodEbb->Caption = *caption;
  currentValues_ = false;
}

void TTideWin::UpdateCurrentValues() {
  if (currentValues_ || !tides_ || !streams_) return;
  ValuePanelsColour(static_cast<uint32_t>(ColorToRGB(clWindowText)));
  if (PageControl->ActivePage == TabSheetTide) {
    if (FAILED(tides_->SetDateTime(moment_.year, moment_.month, moment_.day, moment_.hours))) return;
    m_pnlCurTime->Caption = TideClockText(moment_.hours);
    double height = 0;
    m_pnlCurTide->Caption = SUCCEEDED(tides_->GetHeight(&height)) ? TideHeightText(height) : kTideNoValue;
  } else {
    if (FAILED(streams_->SetDateTime(moment_.year, moment_.month, moment_.day, moment_.hours))) return;
    m_pnlCurTime2->Caption = TideClockText(moment_.hours);
    double knots = 0, degrees = 0;
    uint8_t state = zeza::TIDAL_STREAM_NONE;
    if (SUCCEEDED(streams_->GetStream(&knots, &degrees, &state))) {
      m_pnlStreamSpeed->Caption = StreamSpeedText(knots);
      m_pnlStreamDirection->Caption = StreamDirectionText(degrees);
    } else {
      m_pnlStreamSpeed->Caption = kTideNoValue;
      m_pnlStreamDirection->Caption = kTideNoValue;
      m_btnFloodEbb->Caption = kTideNoValue;
    }
    if (auto caption = FloodEbbText(state)) m_btnFloodEbb->Caption = *caption;
  }
  currentValues_ = true;
}

void TTideWin::TideMouseMove(TObject*, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (!currentValues_) UpdateCurrentValues();
}

// ---- dates ----

void TTideWin::SetBothDates(double date) {
  m_dtpDate->Date = date;
  m_dtpDate2->Date = date;
}

void TTideWin::m_dtpDateChange(TObject*) {
  m_dtpDate2->Date = m_dtpDate->Date;
  UpdateDiagrams();
}

void TTideWin::m_dtpDate2Change(TObject*) {
  m_dtpDate->Date = m_dtpDate2->Date;
  UpdateDiagrams();
}

void TTideWin::StepDate(int days) {
  m_dtpDate->Date = m_dtpDate->Date + days;
  m_dtpDate2->Date = m_dtpDate->Date;
  m_dtpDate->Repaint();
  m_dtpDate2->Repaint();
  UpdateDiagrams();
}

void TTideWin::m_btnNextDateClick(TObject*) { StepDate(1); }
void TTideWin::m_btnPrevDateClick(TObject*) { StepDate(-1); }

// ---- GMT and local time ----

void TTideWin::m_rbTimeGMT2Click(TObject*) {
  m_rbTimeGMT->Checked = m_rbTimeGMT2->Checked;
  m_rbTimeGMTClick(m_rbTimeGMT);
}

void TTideWin::m_rbTimeLocal2Click(TObject*) {
  m_rbTimeLocal->Checked = m_rbTimeLocal2->Checked;
  m_rbTimeLocalClick(m_rbTimeLocal);
}

void TTideWin::m_rbTimeGMTClick(TObject*) { ModeClicked(m_rbTimeGMT, true); }
void TTideWin::m_rbTimeLocalClick(TObject*) { ModeClicked(m_rbTimeLocal, false); }

void TTideWin::ModeClicked(TRadioButton* button, bool gmt) {
  if (switching_) return;
  switching_ = true;
  try {
    TRadioButton* twin = button == m_rbTimeGMT ? m_rbTimeGMT2 : m_rbTimeLocal2;
    twin->Checked = button->Checked;
    const bool toGmt = gmt ? button->Checked : !button->Checked;
    if (toGmt != gmt_) {
      const uint8_t flag = toGmt ? 1 : 0;
      if (auto t = m_axTide->GetDefaultInterface()) {
        t->TidalDiagram_SetInputTimeGMTStatus(flag);
        t->TidalDiagram_SetOutputTimeGMTStatus(flag);
      }
      if (auto s = m_axStream->GetDefaultInterface()) {
        s->StreamDiagram_SetInputTimeGMTStatus(flag);
        s->StreamDiagram_SetOutputTimeGMTStatus(flag);
      }
      if (tides_) {
        tides_->SetInputTimeGMT(flag);
        tides_->SetOutputTimeGMT(flag);
      }
      // The diagram's moment in the other base: UTC is station time plus
      // the zone.
      const double shownDay = TideDateTime(moment_.year, moment_.month, moment_.day, 0);
      const double converted = shownDay + (moment_.hours + (toGmt ? zone_ : -zone_)) / 24.0;
      if (std::floor(converted) != shownDay) SetBothDates(std::floor(converted));
      lastPresentation_ = 0;
      gmt_ = toGmt;
      SetCaption();
      UpdateDiagrams();
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TTideWin::ModeClicked> ") + e.what());
  }
  switching_ = false;
}

void TTideWin::m_btnFloodEbbClick(TObject*) {
  if (auto s = m_axStream->GetDefaultInterface())
    s->StreamDiagram_SetGraphRepresentationMode(m_btnFloodEbb->Down ? zeza::STREAM_GRAPH_SPEED
                                                                    : zeza::STREAM_GRAPH_FLOOD_EBB);
  UpdateDiagrams();
}

// ---- colours ----

void TTideWin::SetDiagramColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t c5, uint32_t c6,
                                 uint32_t c7, uint32_t c8) {
  cursorColour_ = c8;
  const auto pass = [&](com::ComPtr<com::IUnknown> control, bool stream) {
    if (!control) return;
    auto colours = control.As<zeza::IDiagramColours>();
    if (!colours) return;  // a diagram without the interface is skipped
    com::SafeArray array(VT_I4, zeza::DIAGRAM_COLOUR_COUNT, 0);
    const std::pair<int32_t, uint32_t> set[] = {{zeza::DIAGRAM_FRAME, c1},      {zeza::DIAGRAM_CURVE, c2},
                                                {zeza::DIAGRAM_TIME_MARK, c3},  {zeza::DIAGRAM_BACKGROUND, c4},
                                                {zeza::DIAGRAM_GRID, c5},       {zeza::DIAGRAM_TEXT, c6}};
    for (const auto& [index, colour] : set) {
      const int32_t at[1] = {index};
      const int32_t value = static_cast<int32_t>(colour);
      array.PutElement(at, &value);
    }
    if (stream) {
      const int32_t at[1] = {zeza::DIAGRAM_EBB};
      const int32_t value = static_cast<int32_t>(c7);
      array.PutElement(at, &value);
    }
    colours->SetColourArray(com::Variant::Array(std::move(array)));
    colours->ApplyColours(zeza::DIAGRAM_PARTS_BACKGROUND | zeza::DIAGRAM_PARTS_CURVES | zeza::DIAGRAM_PARTS_TEXTS, 0);
  };
  pass(m_axTide ? m_axTide->ControlInterface() : nullptr, false);
  pass(m_axStream ? m_axStream->ControlInterface() : nullptr, true);
}

// ---- showing and hiding ----

TideDataSetKeeper::Access TTideWin::DataSetAccess() {
  TideDataSetKeeper::Access a;
  a.list = [](const std::string& base) {
    std::vector<std::pair<int32_t, bool>> sets;
    if (!MapManagerInstance) return sets;
    std::vector<TMapSupplementaryData> list;
    MapManagerInstance->GetSupplementaryData(base, &list);
    for (const TMapSupplementaryData& d : list) sets.emplace_back(d.type, d.visible);
    return sets;
  };
  a.set = [](const std::string& base, int32_t type, bool on) {
    if (MapManagerInstance) MapManagerInstance->SetSupplementaryVisible(base, type, on, true);
  };
  a.redraw = [] {
    if (MapView* view = TideMainView()) {
      view->BeginUpdate();
      view->EndUpdate();
    }
  };
  return a;
}

void TTideWin::FormShow(TObject*) {
  if (TideWinLink.mainWindowHeight) Top = TideWinLink.mainWindowHeight() - Height;
  if (TideWinLink.arrangePanels) TideWinLink.arrangePanels();
  switching_ = false;
  if (!MapManagerInstance) return;
  TakeCalculators();
  keeper_.Shown(DataSetAccess());
}

void TTideWin::FormHide(TObject*) {
  if (auto t = m_axTide->GetDefaultInterface()) t->TidalDiagram_ResetDiagram();
  if (auto s = m_axStream->GetDefaultInterface()) s->StreamDiagram_ResetDiagram();
  tides_ = nullptr;
  streams_ = nullptr;
  keeper_.Hidden(DataSetAccess());
  if (TideWinLink.tideButtonUp) TideWinLink.tideButtonUp();
  if (TideWinLink.arrangePanels) TideWinLink.arrangePanels();
}

void TTideWin::m_btnCloseClick(TObject*) { Hide(); }

}  // namespace kovren
