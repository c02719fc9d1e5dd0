#include "links/forms/TCRoutesDlg.h"

#include <cmath>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/zeza/Geodesy.h"

#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TCRoutesDlg* CRoutesDlg = nullptr;
CRoutesDlgHooks CRoutesDlgLink;

namespace {

constexpr int kCrFormWidth = 600;
constexpr int kCrTopHeight = 255;
constexpr int kCrPageHeight = 164;

template <class T>
T* CrMake(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
          const std::string& caption = {}) {
  auto* c = new T(owner);
  c->Parent = parent;
  c->SetBounds(left, top, width, height);
  if (!caption.empty()) c->Caption = caption;
  return c;
}

// The toggle buttons of the one group in which at most one is down.
constexpr int kCrToggleGroup = 1;

// The keyboards' rows: UK and Norwegian layouts (virtual keys as the keys
// of those layouts send them).
std::vector<std::vector<instruments::TiKey>> CrKeyRows(bool norwegian) {
  std::vector<std::vector<instruments::TiKey>> rows;
  std::vector<instruments::TiKey> digits;
  for (char c = '1'; c <= '9'; ++c) digits.push_back({std::string(1, c), static_cast<WORD>(c)});
  digits.push_back({"0", '0'});
  digits.push_back({"-", 189});
  digits.push_back({"<-", 8, 2});
  rows.push_back(digits);
  const char* letterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  for (int r = 0; r < 3; ++r) {
    std::vector<instruments::TiKey> row;
    for (const char* p = letterRows[r]; *p; ++p) row.push_back({std::string(1, *p), static_cast<WORD>(*p)});
    if (norwegian && r == 0) row.push_back({"\xC5", 221});        // Aring
    if (norwegian && r == 1) {
      row.push_back({"\xD8", 192});  // Oslash
      row.push_back({"\xC6", 222});  // AE
    }
    if (r == 2) {
      row.push_back({",", 188});
      row.push_back({".", 190});
    }
    rows.push_back(row);
  }
  rows.push_back({{"Space", 32, 6}});
  return rows;
}

}  // namespace

TCRoutesDlg::TCRoutesDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Create new route with Z-Ovidiz";
  FormStyle = fsStayOnTop;
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = 20;
  ClientWidth = kCrFormWidth;
  ClientHeight = kCrTopHeight;
  BuildTopPanel();
  BuildPages();
  // The names the language file's section "CRoutesDlg" finds them by.
  const std::pair<TComponent*, const char*> names[] = {
      {LabelRouteName, "LabelRouteName"},       {EditRouteName, "EditRouteName"},
      {GroupBoxAddStop, "GroupBoxAddStop"},     {RadioButtonToCurrent, "RadioButtonToCurrent"},
      {RadioButtonToSpecified, "RadioButtonToSpecified"}, {edLat, "edLat"}, {edLon, "edLon"},
      {RadioButtonToPort, "RadioButtonToPort"}, {ComboBoxToCountry, "ComboBoxToCountry"},
      {LabelToPort, "LabelToPort"},             {ComboBoxToPort, "ComboBoxToPort"},
      {SpeedButtonToPortInfo, "SpeedButtonToPortInfo"}, {ButtonAddWP, "ButtonAddWP"},
      {StringGridStops, "StringGridStops"},     {ButtonSelUp, "ButtonSelUp"},
      {ButtonSelDown, "ButtonSelDown"},         {ButtonSelDel, "ButtonSelDel"},
      {SpdBtnSelInfo, "SpdBtnSelInfo"},         {LabelRestrictions, "LabelRestrictions"},
      {SpdBtnNewRestrict, "SpdBtnNewRestrict"}, {SpdBtnDelRestrict, "SpdBtnDelRestrict"},
      {SpeedButtonMore, "SpeedButtonMore"},     {SpeedButtonKey, "SpeedButtonKey"},
      {ButtonGenerate, "ButtonGenerate"},       {ButtonCancel, "ButtonCancel"},
      {PanelGenWait, "PanelGenWait"},           {PageControlBottom, "PageControlBottom"},
      {TabSheetInfo, "TabSheetInfo"},           {TabSheetMore, "TabSheetMore"},
      {TabSheetKey, "TabSheetKey"},             {GroupBoxInfo, "GroupBoxInfo"},
      {ButtonPortChart, "ButtonPortChart"},     {LabelPassages, "LabelPassages"},
      {CheckListBoxPassages, "CheckListBoxPassages"}, {CheckBoxInshore, "CheckBoxInshore"},
      {CheckBoxRivers, "CheckBoxRivers"},       {CheckBoxDeepwater, "CheckBoxDeepwater"},
      {CheckBoxDefaultDev, "CheckBoxDefaultDev"}, {CheckBoxIgnoreDraft, "CheckBoxIgnoreDraft"},
      {iKeyBoard1, "iKeyBoard1"},               {iKeyBoard2, "iKeyBoard2"}};
  for (const auto& [component, name] : names) component->Name = name;
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
}

void TCRoutesDlg::BuildTopPanel() {
  LabelRouteName = CrMake<TLabel>(this, this, 8, 10, 90, 20, "Route Name");
  EditRouteName = CrMake<TEdit>(this, this, 100, 6, 318, 26);
  EditRouteName->OnChange = [this](TObject*) { UpdateControls(); };

  GroupBoxAddStop = CrMake<TGroupBox>(this, this, 8, 36, 410, 128, " New Stop ");
  RadioButtonToCurrent = CrMake<TRadioButton>(this, GroupBoxAddStop, 8, 18, 260, 22, "Present Vessel Position");
  RadioButtonToSpecified = CrMake<TRadioButton>(this, GroupBoxAddStop, 8, 44, 60, 22, "Pos");
  edLat = CrMake<TEdit>(this, GroupBoxAddStop, 72, 42, 120, 24);
  edLon = CrMake<TEdit>(this, GroupBoxAddStop, 198, 42, 130, 24);
  for (TEdit* e : {edLat, edLon}) {
    e->MaxLength = 13;
    e->OnChange = [this](TObject* s) { edLatChange(s); };
  }
  RadioButtonToPort = CrMake<TRadioButton>(this, GroupBoxAddStop, 8, 70, 80, 22, "Country");
  RadioButtonToPort->Checked = true;
  ComboBoxToCountry = CrMake<TComboBox>(this, GroupBoxAddStop, 92, 68, 236, 24);
  ComboBoxToCountry->Style = csDropDownList;
  ComboBoxToCountry->OnChange = [this](TObject* s) { ComboBoxToCountryChange(s); };
  LabelToPort = CrMake<TLabel>(this, GroupBoxAddStop, 28, 98, 60, 20, "Port");
  ComboBoxToPort = CrMake<TComboBox>(this, GroupBoxAddStop, 92, 96, 236, 24);
  ComboBoxToPort->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { ComboBoxToPortKeyDown(s, k, sh); };
  ComboBoxToPort->OnSelect = [this](TObject* s) { ComboBoxToPortSelect(s); };
  SpeedButtonToPortInfo = CrMake<TSpeedButton>(this, GroupBoxAddStop, 334, 96, 40, 24, "Info");
  SpeedButtonToPortInfo->GroupIndex = 2;
  SpeedButtonToPortInfo->AllowAllUp = true;
  SpeedButtonToPortInfo->OnClick = [this](TObject* s) { SpeedButtonToPortInfoClick(s); };
  ButtonAddWP = CrMake<TButton>(this, GroupBoxAddStop, 378, 96, 26, 24, "4");
  ButtonAddWP->Font->Name = "Webdings";
  ButtonAddWP->OnClick = [this](TObject* s) { ButtonAddWPClick(s); };
  for (TRadioButton* r : {RadioButtonToCurrent, RadioButtonToSpecified, RadioButtonToPort})
    r->OnClick = [this](TObject*) { UpdateControls(); };

  StringGridStops = CrMake<TStringGrid>(this, this, 8, 170, 370, 80);
  StringGridStops->FixedCols = 0;
  StringGridStops->FixedRows = 0;
  StringGridStops->ColCount = 2;
  StringGridStops->RowCount = 1;
  StringGridStops->DefaultRowHeight = 26;
  StringGridStops->Options = TGridOptions() << goRowSelect << goVertLine << goHorzLine;
  StringGridStops->ScrollBars = ssVertical;
  StringGridStops->DefaultDrawing = false;
  StringGridStops->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rc, TGridDrawState st) {
    StringGridStopsDrawCell(s, c, r, rc, st);
  };
  StringGridStops->OnClick = [this](TObject*) { UpdateControls(); };
  struct StopButton {
    TButton** button;
    const char* glyph;
    int top;
    void (TCRoutesDlg::*click)(TObject*);
  } stopButtons[] = {{&ButtonSelUp, "5", 170, &TCRoutesDlg::ButtonSelUpClick},
                     {&ButtonSelDown, "6", 198, &TCRoutesDlg::ButtonSelDownClick},
                     {&ButtonSelDel, "r", 226, &TCRoutesDlg::ButtonSelDelClick}};
  for (const StopButton& b : stopButtons) {
    *b.button = CrMake<TButton>(this, this, 384, b.top, 34, 24, b.glyph);
    (*b.button)->Font->Name = "Webdings";
    auto click = b.click;
    (*b.button)->OnClick = [this, click](TObject* s) { (this->*click)(s); };
  }

  // The right column: restriction tools, pages, the two commands.
  LabelRestrictions = CrMake<TLabel>(this, this, 430, 8, 160, 20, "Restrictions");
  struct Toggle {
    TSpeedButton** button;
    const char* caption;
    int left, top, width;
    void (TCRoutesDlg::*click)(TObject*);
  } toggles[] = {{&SpdBtnNewRestrict, "Add", 430, 30, 78, &TCRoutesDlg::SpdBtnNewRestrictClick},
                 {&SpdBtnDelRestrict, "Del", 512, 30, 78, &TCRoutesDlg::SpdBtnDelRestrictClick},
                 {&SpeedButtonMore, "More Options...", 430, 64, 160, &TCRoutesDlg::SpeedButtonMoreClick},
                 {&SpeedButtonKey, "Keyboard", 430, 94, 160, &TCRoutesDlg::SpeedButtonKeyClick},
                 {&SpdBtnSelInfo, "Info", 430, 124, 160, &TCRoutesDlg::SpdBtnSelInfoClick}};
  for (const Toggle& t : toggles) {
    *t.button = CrMake<TSpeedButton>(this, this, t.left, t.top, t.width, 26, t.caption);
    (*t.button)->GroupIndex = kCrToggleGroup;
    (*t.button)->AllowAllUp = true;
    auto click = t.click;
    (*t.button)->OnClick = [this, click](TObject* s) { (this->*click)(s); };
  }
  ButtonGenerate = CrMake<TButton>(this, this, 430, 172, 160, 36, "CREATE ROUTE");
  ButtonGenerate->Enabled = false;
  ButtonGenerate->OnClick = [this](TObject* s) { ButtonGenerateClick(s); };
  ButtonCancel = CrMake<TButton>(this, this, 430, 214, 160, 34, "Cancel");
  ButtonCancel->OnClick = [this](TObject* s) { ButtonCancelClick(s); };

  PanelGenWait = CrMake<TPanel>(this, this, 100, 100, 260, 48, "Generating Preview...");
  PanelGenWait->Visible = false;
}

void TCRoutesDlg::BuildPages() {
  PageControlBottom = CrMake<TPageControl>(this, this, 0, kCrTopHeight, kCrFormWidth, kCrPageHeight);
  for (TTabSheet** sheet : {&TabSheetInfo, &TabSheetMore, &TabSheetKey}) {
    *sheet = new TTabSheet(this);
    (*sheet)->PageControl = PageControlBottom;
    (*sheet)->TabVisible = false;
  }
  // Port details.
  GroupBoxInfo = CrMake<TGroupBox>(this, TabSheetInfo, 6, 2, 584, 150, "Details for");
  // Captions and facility labels carry the names the language file's rows
  // find them by.
  const char* names[] = {"Country:", "Max Depth:", "Port Size:", "Web:", "Email:"};
  const char* captionNames[] = {"LabelInfoCountryCaption", "LabelInfoDepthCaption", "LabelInfoSizeCaption",
                                "LabelInfoWebCaption", "LabelInfoEmailCaption"};
  TLabel** values[] = {&LabelInfoCountry, &LabelInfoDepth, &LabelInfoSize, &LabelInfoWeb, &LabelInfoEmail};
  for (int k = 0; k < 5; ++k) {
    CrMake<TLabel>(this, GroupBoxInfo, 8, 20 + k * 24, 90, 20, names[k])->Name = captionNames[k];
    *values[k] = CrMake<TLabel>(this, GroupBoxInfo, 100, 20 + k * 24, 250, 20);
  }
  const char* facilities[] = {"Fixed Cranes", "Mobile Cranes", "Floating Cranes",
                              "Pilotage Compulsory", "Assist Tugs", "Oil Terminal"};
  for (int k = 0; k < 6; ++k) {
    LabelFacility[k] = CrMake<TLabel>(this, GroupBoxInfo, 360, 20 + k * 20, 150, 20, facilities[k]);
    LabelFacility[k]->Name = "LabelFacility" + std::to_string(k + 1);
    LabelFacility[k]->Visible = false;
  }
  ButtonPortChart = CrMake<TButton>(this, GroupBoxInfo, 510, 116, 66, 26, "Chart");
  ButtonPortChart->OnClick = [this](TObject* s) { ButtonPortChartClick(s); };

  // Options and passages.
  LabelPassages = CrMake<TLabel>(this, TabSheetMore, 8, 4, 200, 20, "Passages Allowed");
  CheckListBoxPassages = CrMake<TCheckListBox>(this, TabSheetMore, 8, 26, 280, 128);
  CheckListBoxPassages->OnClickCheck = [this](TObject* s) { CheckListBoxPassagesClickCheck(s); };
  CheckListBoxPassages->OnClick = [this](TObject* s) { CheckListBoxPassagesClick(s); };
  TabSheetMore->OnHide = [this](TObject* s) { TabSheetMoreHide(s); };
  struct Option {
    TCheckBox** box;
    const char* caption;
  } options[] = {{&CheckBoxInshore, "Allow inshore route legs"},
                 {&CheckBoxRivers, "Allow river route legs"},
                 {&CheckBoxDeepwater, "Prioritize deep water route legs"},
                 {&CheckBoxDefaultDev, "Use default lane width"},
                 {&CheckBoxIgnoreDraft, "Ignore vessel draught"}};
  int top = 26;
  for (const Option& o : options) {
    *o.box = CrMake<TCheckBox>(this, TabSheetMore, 300, top, 290, 22, o.caption);
    (*o.box)->OnClick = [this](TObject* s) { CheckBoxOptionClick(s); };
    top += 26;
  }

  // The on-screen keyboards.
  for (auto [keyboard, norwegian] : {std::pair{&iKeyBoard1, false}, {&iKeyBoard2, true}}) {
    *keyboard = CrMake<instruments::TiKeyBoard>(this, TabSheetKey, 4, 4, 588, 150);
    (*keyboard)->Layout = instruments::klCustom;
    (*keyboard)->SetKeys(CrKeyRows(norwegian));
    (*keyboard)->Visible = false;
    (*keyboard)->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      iKeyBoard1MouseDown(s, b, sh, x, y);
    };
    (*keyboard)->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      iKeyBoard1MouseUp(s, b, sh, x, y);
    };
  }
}

void TCRoutesDlg::SetHeight(bool withPage) { ClientHeight = withPage ? kCrTopHeight + kCrPageHeight : kCrTopHeight; }

void TCRoutesDlg::DoShow() {
  panelEntry_.Enter(2);
  vcl::TForm::DoShow();
}

void TCRoutesDlg::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

std::string TCRoutesDlg::Text(const char* name, const char* fallback) {
  std::string text = LngKeptOr("CRoutesDlg", name, fallback);
  for (char& c : text)
    if (c == '|') c = '\n';
  return text;
}

int TCRoutesDlg::Message(const std::string& text, const std::string& caption, int flags) {
  return CRoutesDlgLink.messageBox ? CRoutesDlgLink.messageBox(text, caption, flags) : IDOK;
}

// --- positions -----------------------------------------------------------------------

namespace {

struct CrAngle {
  int degrees = 0;
  double minutes = 0;
  bool negative = false;
};

CrAngle CrSplit(int32_t nrm) {
  double deg = nrm2deg(nrm);
  CrAngle a;
  a.negative = deg < 0;
  deg = std::abs(deg);
  a.degrees = static_cast<int>(deg);
  a.minutes = (deg - a.degrees) * 60;
  return a;
}

std::string CrEditText(int32_t nrm, bool longitude) {
  const CrAngle a = CrSplit(nrm);
  // Thousandths of a minute, truncated as the program's position texts are.
  // (a hundredth of a thousandth more: the normalised unit is about 5e-6 of
  // a minute, so 30.000' must not come out as 29.999').
  int thousandths = static_cast<int>(std::floor(a.minutes * 1000 + 0.01));
  const char hemisphere = longitude ? (a.negative ? 'W' : 'E') : (a.negative ? 'S' : 'N');
  return util::Format(longitude ? "%03d\xB0%02d.%03d' %c" : " %02d\xB0%02d.%03d' %c", a.degrees, thousandths / 1000,
                      thousandths % 1000, hemisphere);
}

// Degrees and minutes of the edit text (1-based positions as the masks
// have them); nullopt beyond the limits or with a bad letter.
std::optional<double> CrParseAngle(const std::string& text, int degreeFirst, int degreeCount, double limit,
                                   char positive, char negative) {
  if (text.size() < 13) return std::nullopt;
  auto deg = util::ParseDouble(util::Trim(text.substr(degreeFirst - 1, degreeCount)));
  auto min = util::ParseDouble(util::Trim(text.substr(4, 6)));
  const char h = text[12];
  if (!deg || !min || (h != positive && h != negative)) return std::nullopt;
  if (*deg < 0 || *deg > limit || *min < 0 || *min >= 60) return std::nullopt;
  const double value = *deg + *min / 60;
  if (value > limit) return std::nullopt;
  return h == negative ? -value : value;
}

}  // namespace

std::string CRoutesShortText(GeoPoint p) {
  const CrAngle lat = CrSplit(p.y), lon = CrSplit(p.x);
  return util::Format("%2d %2d%s %3d %2d%s", lat.degrees, static_cast<int>(lat.minutes + 1e-5),
                      lat.negative ? "S" : "N", lon.degrees, static_cast<int>(lon.minutes + 1e-5),
                      lon.negative ? "W" : "E");
}

std::string CRoutesLatText(int32_t latitude) { return CrEditText(latitude, false); }
std::string CRoutesLonText(int32_t longitude) { return CrEditText(longitude, true); }

GeoPoint CRoutesParsePosition(const std::string& latText, const std::string& lonText) {
  auto lat = CrParseAngle(latText, 2, 2, 90, 'N', 'S');
  auto lon = CrParseAngle(lonText, 1, 3, 180, 'E', 'W');
  if (!lat || !lon) return GeoPoint{};
  return GeoPoint{deg2nrm(*lon), deg2nrm(*lat)};
}

uint16_t CRoutesLaneFromMetres(int32_t metres) {
  const double lane = std::nearbyint(metres * 100.0 / 1852.0);  // the default rounding: halves to even
  return static_cast<uint16_t>(std::clamp(lane, 1.0, 65535.0));
}

}  // namespace kovren
