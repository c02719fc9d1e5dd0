#include "routes/forms/TQueryDlg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/KeyboardLayout.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TObjPic.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "texts/NumberedMessages.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TQueryDlg* QueryDlg = nullptr;

namespace {

constexpr const char* kTagFrom = "{FR}";
constexpr const char* kTagTo = "{TO}";
constexpr const char* kTagOwner = "{OW}";
constexpr const char* kTagTags = "{TG}";
constexpr const char* kTagSw = "{SW}";
constexpr const char* kTagImage = "{IM}";
constexpr const char* kPictureFilter =
    "Image (*.png; *.jpg; *.jpeg; *.bmp; *.ico; *.emf; *.wmf)|*.png; *.jpg; *.jpeg; *.bmp; *.ico; *.emf; *.wmf";
constexpr const char* kLinkCaption = "Removing invalid Picture link";
// Replication countdown (10 s ticks) after a replicated route changed.
constexpr int kEditedRouteReplicationTicks = 6;
constexpr int kExtraPointBase = 500;
constexpr int kMinFormHeight = 180;
// The route kinds of replication: 27 marked for sending, 28 received.
constexpr uint16_t kKindReplicate = 27;
constexpr uint16_t kKindReplicated = 28;
constexpr uint16_t kKindPartnerRoute = 30;

void ChartRedraw() {
  if (UserObjectFormsLink.requestChartRedraw) UserObjectFormsLink.requestChartRedraw();
}
void ArrangePanels() {
  if (UserObjectFormsLink.arrangePanels) UserObjectFormsLink.arrangePanels();
}
void StartReplicationCountdown() {
  if (UserBackupLink.setReplicationCountdown) UserBackupLink.setReplicationCountdown(kEditedRouteReplicationTicks);
}

uint32_t QueryNowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

std::tm LocalTm(uint32_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

// "        Date: 05/03-2024    Time: 14:07\r\n" and its variants.
std::string DateTimeLine(const char* lead, uint32_t seconds) {
  const std::tm t = LocalTm(seconds);
  return util::Format("%sDate: %02d/%02d-%4d    Time: %02d:%02d\r\n", lead, t.tm_mday, t.tm_mon + 1,
                      t.tm_year + 1900, t.tm_hour, t.tm_min);
}

// A normalised coordinate in database units, to the nearest unit: the
// normalised grid is finer, so a stored position comes back exactly.
int32_t UnitsOf(int32_t nrm) { return static_cast<int32_t>(std::lround(nrm2deg(nrm) * kUnitsPerDegree)); }
GeoPoint PointOfUnits(int32_t lat, int32_t lon) {
  return GeoPoint{deg2nrm(lon / kUnitsPerDegree), deg2nrm(lat / kUnitsPerDegree)};
}
std::string PositionOfUnits(int32_t lat, int32_t lon) {
  return FormatLatLon(lat, false) + "  " + FormatLatLon(lon, true);
}
std::string PositionOf(const GeoPoint& p) { return PositionOfUnits(UnitsOf(p.y), UnitsOf(p.x)); }

bool Norwegian() {
  if (UserObjectFormsLink.norwegian) return UserObjectFormsLink.norwegian();
  std::string name = std::filesystem::path(LanguageFilePath()).stem().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "norsk";
}

bool RouteLocked() { return ActiveRoute && ActiveRoute->state == 1; }

float RouteLengthNm(const R_typ& r) {
  float sum = 0;
  for (int i = 0; i + 1 < std::min<int>(r.count, kMaxRouteWaypoints); ++i) sum += r.wp[i].rlDistance;
  return sum;
}

bool RouteSlot(int index) { return ActiveRoute && index >= 0 && index < kRouteSlots; }

// Rewrites the stored Id record of IdBuffer's type and id with IdBuffer.
int RewriteIdBuffer() {
  IdRecord current;
  const int rc = ReadIdRecord(IdBuffer.type, IdBuffer.id, current);
  if (rc != isam::NoError) return rc;
  return UserDb.id.ReWriteRecord(IdBuffer.Encode());
}

// The active route emptied and loaded again from the database.
void ReloadActiveRoute() {
  if (!DbObj || !ActiveRoute || ActiveRoute->number == 0) return;
  const uint32_t id = static_cast<uint32_t>(ActiveRoute->number);
  ActiveRoute->count = 0;
  ActiveRoute->cpCount = 0;
  DbObj->LoadStoredRoute(*ActiveRoute, id, RouteDirectionForward != 0, false);
}

// Reads, replaces, adds or deletes the text of info record (id, number).
std::string ReadInfo(uint32_t id, int number) {
  std::vector<uint8_t> data;
  if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError) return {};
  std::string text(data.begin(), data.end());
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

void StoreInfo(uint32_t id, int number, const std::string& text) {
  const auto key = std::pair{static_cast<int32_t>(id), static_cast<int16_t>(number)};
  std::vector<uint8_t> existing;
  const bool present = UserDb.info.ReadData(key.first, key.second, existing) == isam::NoError;
  if (text.empty()) {
    if (present) {
      const int rc = UserDb.info.File().DeleteVRecord();
      if (rc != isam::NoError)
        util::OutputDebugString(util::Format("object information: text %u/%d not deleted (%d)", id, number, rc));
    }
    return;
  }
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  const int rc = UserDb.info.WriteData(key.first, key.second, data);
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("object information: text %u/%d not stored (%d)", id, number, rc));
}

}  // namespace

// --- info texts ------------------------------------------------------------------

ObjectInfoText ParseObjectInfo(const std::string& text) {
  ObjectInfoText info;
  struct Tag {
    const char* name;
    std::string ObjectInfoText::*value;
    bool ObjectInfoText::*present;
  };
  const Tag tags[] = {
      {kTagFrom, &ObjectInfoText::from, &ObjectInfoText::hasFrom},
      {kTagTo, &ObjectInfoText::to, &ObjectInfoText::hasTo},
      {kTagOwner, &ObjectInfoText::owner, &ObjectInfoText::hasOwner},
      {kTagTags, &ObjectInfoText::tags, &ObjectInfoText::hasTags},
      {kTagSw, &ObjectInfoText::sw, &ObjectInfoText::hasSw},
      {kTagImage, &ObjectInfoText::image, &ObjectInfoText::hasImage},
  };
  size_t freeStart = 0;
  for (const Tag& t : tags) {
    const size_t at = text.find(t.name);
    if (at == std::string::npos) continue;
    const size_t begin = at + 4;
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    info.*t.value = text.substr(begin, end - begin);
    info.*t.present = true;
    // The line's CR LF belongs to it.
    size_t after = end;
    if (after < text.size() && text[after] == '\r') ++after;
    if (after < text.size() && text[after] == '\n') ++after;
    freeStart = std::max(freeStart, after);
  }
  info.freeText = text.substr(freeStart);
  return info;
}

std::string ComposeObjectInfo(const ObjectInfoText& info, bool routeTexts) {
  std::string out;
  if (routeTexts) {
    const std::pair<const char*, const std::string*> fields[] = {
        {kTagFrom, &info.from}, {kTagTo, &info.to}, {kTagOwner, &info.owner}, {kTagTags, &info.tags}};
    for (const auto& [tag, value] : fields)
      if (!value->empty()) out += tag + *value + "\r\n";
    if (info.hasSw) out += kTagSw + info.sw + "\r\n";
  }
  if (!info.image.empty()) out += kTagImage + info.image + "\r\n";
  out += info.freeText.substr(0, kMaxObjectText);
  if (out.size() > kMaxObjectText - 1) out.resize(kMaxObjectText - 1);
  return out;
}

int32_t ScaleFromNote(const std::string& text) {
  if (text.size() < 9 || (text[0] != 'S' && text[0] != 's') || text.compare(1, 7, "cale 1:") != 0) return 0;
  int64_t value = 0;
  size_t i = 8;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value <= 500000; ++i)
    value = value * 10 + (text[i] - '0');
  if (i == 8) return 0;
  return value >= 1000 && value <= 500000 ? static_cast<int32_t>(value) : 0;
}

// --- the form ----------------------------------------------------------------------

TQueryDlg::TQueryDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Object information";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Width = 1100;
  Height = 260;
  savedLayout_ = GetKeyboardLayoutName();
  Build();
  OnShow = Bind(this, &TQueryDlg::FormShow);
  OnActivate = Bind(this, &TQueryDlg::FormActivate);
  OnHide = Bind(this, &TQueryDlg::FormHide);
  OnResize = Bind(this, &TQueryDlg::FormResize);
  OnCanResize = Bind(this, &TQueryDlg::FormCanResize);
}

TQueryDlg::~TQueryDlg() = default;

void TQueryDlg::Build() {
  BuildButtons();
  BuildKeyboards();
  BuildValues();
  BuildTexts();
  // The language file (section "QueryDlg") reaches these by name.
  const std::pair<TComponent*, const char*> named[] = {{Text, "Text"},           {ObjInfo, "ObjInfo"},
                                                       {QueryBtn, "QueryBtn"},   {ckWarning, "ckWarning"},
                                                       {rbMinutes, "rbMinutes"}, {FileBtn, "FileBtn"}};
  for (const auto& [control, name] : named) control->Name = name;
}

void TQueryDlg::BuildButtons() {
  pnButtons = new TPanel(this);
  pnButtons->Parent = this;
  pnButtons->Align = alBottom;
  pnButtons->Height = 34;
  auto button = [this](const char* caption) {
    auto* b = new TButton(this);
    b->Parent = pnButtons;
    b->Caption = caption;
    return b;
  };
  OKBtn = button("OK");
  QueryBtn = button("Query chart");
  FileBtn = button(addPictureCaption.c_str());
  WpBtn = button("Route info");
  OKBtn->OnClick = Bind(this, &TQueryDlg::OKBtnClick);
  QueryBtn->OnClick = Bind(this, &TQueryDlg::QueryBtnClick);
  FileBtn->OnClick = Bind(this, &TQueryDlg::FileBtnClick);
  WpBtn->OnClick = Bind(this, &TQueryDlg::WpBtnClick);
}

void TQueryDlg::BuildKeyboards() {
  pnKeyboards = new TPanel(this);
  pnKeyboards->Parent = this;
  pnKeyboards->Align = alRight;
  pnKeyboards->Width = 320;
  pnKeyboards->BevelOuter = bvNone;
  // The UK keyboard and the Norwegian one with its three letters.
  std::vector<std::vector<instruments::TiKey>> rows = {
      {{"Q", 'Q'}, {"W", 'W'}, {"E", 'E'}, {"R", 'R'}, {"T", 'T'}, {"Y", 'Y'}, {"U", 'U'}, {"I", 'I'}, {"O", 'O'},
       {"P", 'P'}},
      {{"A", 'A'}, {"S", 'S'}, {"D", 'D'}, {"F", 'F'}, {"G", 'G'}, {"H", 'H'}, {"J", 'J'}, {"K", 'K'}, {"L", 'L'},
       {"<-", VK_BACK}},
      {{"Z", 'Z'}, {"X", 'X'}, {"C", 'C'}, {"V", 'V'}, {"B", 'B'}, {"N", 'N'}, {"M", 'M'}, {".", VK_OEM_PERIOD},
       {"Space", VK_SPACE, 2}},
  };
  auto keyboard = [this](const std::vector<std::vector<instruments::TiKey>>& keys) {
    auto* k = new instruments::TiKeyBoard(this);
    k->Parent = pnKeyboards;
    k->Align = alClient;
    k->Layout = instruments::klCustom;
    k->SetKeys(keys);
    k->Visible = false;
    return k;
  };
  iKeyBoard1 = keyboard(rows);
  rows[0].push_back({"\xC5", VK_OEM_6});
  rows[1].insert(rows[1].end() - 1, {{"\xD8", VK_OEM_3}, {"\xC6", VK_OEM_7}});
  iKeyBoard2 = keyboard(rows);
}

void TQueryDlg::BuildValues() {
  pnValues = new TPanel(this);
  pnValues->Parent = this;
  pnValues->Align = alRight;
  pnValues->Width = 320;
  pnValues->BevelOuter = bvNone;
  ckWarning = new TCheckBox(this);
  ckWarning->Parent = pnValues;
  ckWarning->SetBounds(6, 4, 128, 21);
  ckWarning->Caption = "Warning before wp.";
  rbMinutes = new TRadioButton(this);
  rbMinutes->Parent = pnValues;
  rbMinutes->SetBounds(136, 4, 72, 21);
  rbMinutes->Caption = "Minutes";
  rbNm = new TRadioButton(this);
  rbNm->Parent = pnValues;
  rbNm->SetBounds(210, 4, 46, 21);
  rbNm->Caption = "NM";
  seMinutes = new TSpinEdit(this);
  seMinutes->Parent = pnValues;
  seMinutes->SetBounds(258, 4, 56, 23);
  seMinutes->MinValue = 0;
  seMinutes->MaxValue = 999;
  for (TWinControl* c : std::initializer_list<TWinControl*>{ckWarning, rbMinutes, rbNm, seMinutes}) c->Visible = false;
  ckWarning->OnClick = Bind(this, &TQueryDlg::WarningChange);
  rbMinutes->OnClick = Bind(this, &TQueryDlg::WarningChange);
  rbNm->OnClick = Bind(this, &TQueryDlg::WarningChange);
  seMinutes->OnChange = Bind(this, &TQueryDlg::WarningChange);
  ckFill = new TCheckBox(this);
  ckFill->Parent = pnValues;
  ckFill->SetBounds(6, 4, 80, 21);
  ckFill->Caption = "Fill";
  ckFill->OnClick = Bind(this, &TQueryDlg::ValueChange);
  dtTime = new TDateTimePicker(this);
  dtTime->Parent = pnValues;
  dtTime->SetBounds(6, 30, 100, 23);
  dtTime->Kind = dtkTime;
  dtTime->OnChange = Bind(this, &TQueryDlg::ValueChange);
  edSpd = new TEdit(this);
  edSpd->Parent = pnValues;
  edSpd->SetBounds(110, 30, 56, 23);
  udSpd = new TUpDown(this);
  udSpd->Parent = pnValues;
  udSpd->SetBounds(166, 30, 18, 23);
  udSpd->Min = 0;
  udSpd->Max = 500;
  udSpd->OnClick = [this](TObject*, TUDBtnType) {
    edSpd->Text = util::Format("%.1f kt.", udSpd->Position / 10.0);
    ValueChange(udSpd);
  };
  cklAlarm = new TCheckListBox(this);
  cklAlarm->Parent = pnValues;
  cklAlarm->SetBounds(190, 30, 124, 70);
  for (const char* item : {"Enter alarm", "Leave alarm", "Ais enter alarn", "Ais leave alarm"})
    cklAlarm->Items->Add(item);
  cklAlarm->Visible = false;
}

void TQueryDlg::BuildTexts() {
  pnRouteInfo = new TPanel(this);
  pnRouteInfo->Parent = this;
  pnRouteInfo->Align = alRight;
  pnRouteInfo->Width = 180;
  pnRouteInfo->BevelOuter = bvNone;
  pnRouteInfo->Visible = false;
  auto tagEdit = [this](const char* hint, int top) {
    auto* e = new TEdit(this);
    e->Parent = pnRouteInfo;
    e->SetBounds(4, top, 172, 23);
    e->Hint = hint;
    e->ShowHint = true;
    e->OnChange = Bind(this, &TQueryDlg::TagChange);
    return e;
  };
  edFR = tagEdit("From:", 4);
  edTO = tagEdit("To:", 30);
  edOW = tagEdit("Owner:", 56);
  edTG = tagEdit("Tag:", 82);

  Text = new TEdit(this);
  Text->Parent = this;
  Text->Align = alTop;
  Text->Hint = "Displayed text";
  Text->ShowHint = true;
  Text->MaxLength = 29;
  Text->OnChange = [this](TObject*) {
    if (!filling_) nameChanged_ = true;
  };
  ObjData = new TMemo(this);
  ObjData->Parent = this;
  ObjData->Align = alTop;
  ObjData->Height = 80;
  ObjData->ReadOnly = true;
  ObjInfo = new TMemo(this);
  ObjInfo->Parent = this;
  ObjInfo->Align = alClient;
  ObjInfo->Hint = "Additonal text";
  ObjInfo->ShowHint = true;
  for (TWinControl* c : std::initializer_list<TWinControl*>{Text, ObjInfo, dtTime, edSpd, seMinutes, edFR, edTO,
                                                             edOW, edTG})
    c->OnEnter = Bind(this, &TQueryDlg::ControlEnter);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->Filter = kPictureFilter;
}

void TQueryDlg::DoShow() {
  panelEntry_.Enter(2);
  vcl::TForm::DoShow();
}

void TQueryDlg::DoHide() {
  vcl::TForm::DoHide();
  panelEntry_.Leave();
}

int TQueryDlg::InfoNumber() const {
  if (SelectedObject.type != kObjRoute) return 0;
  return selection.index >= kExtraPointBase ? selection.index : selection.number;
}

void TQueryDlg::SetRouteInfoCaption() { WpBtn->Caption = pnRouteInfo->Visible ? "WP info" : "Route info"; }

void TQueryDlg::FormShow(TObject*) {
  // The picture button's caption of the language file (kept by the
  // language switch, which shows the window again after a switch).
  if (std::string caption = LngKeptText("QueryDlg", "fileCaption"); !caption.empty()) addPictureCaption = caption;
  shown_ = ShownKey{};
  routeInfoHidden_ = SelectedObject.type != kObjRoute || selection.number >= 2;
  if (UserObjectFormsLink.hideChartInspectors) UserObjectFormsLink.hideChartInspectors();
  const bool editorShown = WpDlg && WpDlg->Visible;
  if (editorShown) {
    Top = std::max(0, WpDlg->Top - Height);
  } else if (UserObjectFormsLink.mainBottom) {
    Top = std::max(0, UserObjectFormsLink.mainBottom() - Height);
  }
  POINT p{};
  GetCursorPos(&p);
  savedMouse_ = p;
  SetCursorPos(Left + 90, Top + pnButtons->Top + 38);
  // The keyboard of the language, with its layout.
  savedLayout_ = GetKeyboardLayoutName();
  const bool norsk = Norwegian();
  LoadKeyboardLayout(norsk ? "00000414" : "00000809", KLF_ACTIVATE);
  iKeyBoard2->Visible = norsk;
  iKeyBoard1->Visible = !norsk;
  ArrangePanels();
  if (SelectedObject.type == kObjTrack && PastTrackPoint < 0) ChartRedraw();
  ObjInfo->Modified = false;
  if (editorShown && ObjInfo->CanFocus())
    ObjInfo->SetFocus();
  else if (Text->CanFocus())
    Text->SetFocus();
  // The window fills when it is shown; activation fills it again.
  FormActivate(this);
}

void TQueryDlg::FormHide(TObject*) {
  if (ObjPic && ObjPic->Visible) ObjPic->Hide();
  hiding_ = true;
  SaveObjectText();
  hiding_ = false;
  SetCursorPos(savedMouse_.x, savedMouse_.y);
  if (UserObjectFormsLink.focusPositionDialog) UserObjectFormsLink.focusPositionDialog();
  LoadKeyboardLayout(savedLayout_, KLF_ACTIVATE);
  if (WpDlg && WpDlg->Visible) WpDlg->FillLegTable();
  ArrangePanels();
  if (SelectedObject.type == kObjTrack) ChartRedraw();
}

void TQueryDlg::FormResize(TObject*) {
  const int keyboardWidth = ScreenWidth >= 1120 ? ScreenWidth / 4 : 320;
  pnKeyboards->Width = keyboardWidth;
  // The warning row at the bottom of its panel.
  for (TControl* c : std::initializer_list<TControl*>{ckWarning, rbMinutes, rbNm}) c->Top = pnValues->Height - 21;
  seMinutes->Top = pnValues->Height - 37;
  const bool route = SelectedObject.type == kObjRoute && PastTrackPoint < 0;
  WpBtn->Visible = route;
  const int parts = route ? 4 : 3;
  const int w = std::max(1, static_cast<int>(pnButtons->ClientWidth) / parts);
  int left = 0;
  for (TButton* b : {OKBtn, QueryBtn, FileBtn, WpBtn}) {
    if (!b->Visible) continue;
    b->SetBounds(left + 2, 3, w - 4, 28);
    left += w;
  }
}

void TQueryDlg::FormCanResize(TObject*, int&, int& NewHeight, bool& Resize) {
  if (NewHeight < kMinFormHeight) Resize = false;
}

void TQueryDlg::ControlEnter(TObject* Sender) {
  auto* c = dynamic_cast<TWinControl*>(Sender);
  if (!c) return;
  iKeyBoard1->TargetHandle = c->Handle;
  iKeyBoard2->TargetHandle = c->Handle;
}

void TQueryDlg::OKBtnClick(TObject*) { Hide(); }

// --- fill ---------------------------------------------------------------------------

void TQueryDlg::FormActivate(TObject*) {
  filling_ = true;
  pnRouteInfo->Visible = SelectedObject.type == kObjRoute && PastTrackPoint < 0 && !routeInfoHidden_;
  SetRouteInfoCaption();
  if (PastTrackPoint >= 0)
    FillPastTrackPoint();
  else
    FillObject();
  FormResize(this);
  filling_ = false;
}

void TQueryDlg::FillPastTrackPoint() {
  const int i = std::clamp(PastTrackPoint, 0, kPastTrackPoints - 1);
  const PastTrackPoint_typ point = SettingsBlock.pastTrack[i];
  const EnvSample_typ env = SettingsBlock.envSamples[i];
  Caption = Settings.ship_pos2_show && Settings.ship_pos_swap ? "Secondary Past Track" : "Past Track";
  for (TWinControl* c : std::initializer_list<TWinControl*>{Text, ObjInfo}) {
    c->Text = "";
    c->Enabled = false;
    c->Color = clBtnFace;
  }
  for (TControl* c : std::initializer_list<TControl*>{ckWarning, rbMinutes, rbNm, seMinutes, ckFill, dtTime})
    c->Visible = false;
  const GeoPoint pos = point.pos;
  queryPosition = pos;
  std::string lines = util::Format(" Point: %d", i + 1);
  lines += DateTimeLine("        ", point.time);
  lines += PositionOf(pos) + "\r\n";
  lines += util::Format(" Course:  %05.1f \xB0   Speed:  %.1f kn\r\n", point.cog10 / 10.0, point.sog10 / 10.0);
  const int16_t depth = env.depth10, temp = env.value1x100, windSpeed = env.value2x100, windDir = env.value3x10;
  if (depth != 0) lines += util::Format(" Depth:  %.1f m  ", depth / 10.0);
  if (temp != 0) lines += util::Format(" Temp:  %.1f \xB0" "C", temp / 100.0);
  if (windSpeed != 0 || windDir != 0)
    lines += util::Format("\r\n Wind:  %.1f m/s   %03.0f \xB0 ", windSpeed / 100.0, windDir / 10.0);
  ObjData->Text = lines;
  FileBtn->Caption = imageLink.empty() ? addPictureCaption : showPictureCaption;
  shown_ = ShownKey{-1, -1, i};
  shownTrackId_ = 0;
}

void TQueryDlg::FillCaption(const IdRecord& obj) {
  static const char* const kTypeNames[] = {"",     "PAST TRACK", "ROUTE", "LINE",          "",
                                           "SYMBOL", "ZONE",     "FIELD", "POSITION LINE"};
  std::string caption = obj.type > 2 ? "Mariner object: " : "";
  if (obj.type < std::size(kTypeNames)) caption += kTypeNames[obj.type];
  if (obj.type == kObjRoute) {
    const int index = selection.index;
    if (!selection.routePoint)
      caption += " LEG";
    else
      caption += index >= kExtraPointBase ? " Critical Point" : " WP";
    if (selection.routePoint && index >= 0 && index < kExtraPointBase && ActiveRoute && ActiveRoute->count != 0) {
      if (RouteLocked())
        caption += " (extended)";
      else if (!ActiveRoute->wp[index].forward)
        caption += " (retour)";
    }
  }
  const std::tm t = LocalTm(obj.time);
  caption += util::Format("  (id: %ld)", static_cast<long>(obj.id));
  caption += util::Format("  %02d / %02d - %d  %02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                          t.tm_min);
  Caption = caption;
}

void TQueryDlg::FillRouteWarning(const IdRecord& obj) {
  TControl* warning[] = {ckWarning, rbMinutes, rbNm, seMinutes};
  if (obj.type != kObjRoute || !RouteSlot(selection.index)) {
    for (TControl* c : warning) c->Visible = false;
    return;
  }
  const WP_typ& wp = ActiveRoute->wp[selection.index];
  const bool waypoint = selection.routePoint;
  ckWarning->Checked = waypoint && wp.cpKind > 0;
  rbNm->Checked = wp.cpKind == 2;
  rbMinutes->Checked = wp.cpKind != 2;
  seMinutes->Value = wp.cpValue;
  // A leg has the warning too: checking it puts a critical point on the
  // leg when the window closes.
  ckWarning->Visible = true;
  rbMinutes->Visible = rbNm->Visible = seMinutes->Visible = waypoint && ckWarning->Checked;
  for (TControl* c : warning) c->Enabled = !RouteLocked();
}

std::string TQueryDlg::ObjectDataLines(const IdRecord& obj) {
  std::string lines;
  const bool routePointRow = obj.type != kObjRoute || selection.index < kExtraPointBase;
  if (obj.type < 4 && routePointRow) {
    if (obj.type == kObjRoute && RouteLocked())
      lines = util::Format("Length: %.1f Nm.  %d points\r\n", RouteLengthNm(*ActiveRoute), ActiveRoute->count);
    else if (obj.type == kObjTrack && obj.id == CurrentTrackId && CurrentTrackId != 0)
      lines = util::Format(" Length: %.1f NM  %d points\r\n", TrackLength, TrackPointCounter);
    else if (obj.type == kObjRoute && obj.kind == kKindPartnerRoute)
      lines = util::Format(" Length: %d NM  %d points\r\n", obj.length, obj.count);
    else
      lines = util::Format(" Length: %.1f NM  %d points\r\n", obj.length / 10.0, obj.count);
  }
  switch (obj.type) {
    case kObjTrack: return lines + TrackPointLines(obj);
    case kObjRoute: return lines + RoutePointLines();
    case kObjSymbol: return lines + SymbolLines(obj);
    default: break;
  }
  if (obj.type > kObjSymbol) lines += AreaLines(obj);
  return lines;
}

std::string TQueryDlg::TrackPointLines(const IdRecord& obj) {
  const int number = selection.index + 1;
  std::string lines = util::Format(" Point: %d", number);
  PointRecord p;
  if (number < 1 || ReadPointRecord(obj.id, static_cast<uint16_t>(number), p) != isam::NoError) return lines;
  lines += DateTimeLine("        ", p.time);
  if (p.w[kPtWindSpeed] == 0 && p.w[kPtWindDir] == 0) lines += PositionOfUnits(p.lat, p.lon) + "\r\n";
  lines += util::Format(" Course:  %05.1f \xB0   Speed:  %.1f kn\r\n", p.w[kPtCog] / 10.0, p.w[kPtSog] / 10.0);
  if (p.w[kPtDepth] != 0)
    lines += util::Format(" Depth:  %.1f m  ", p.w[kPtDepth2] != 0 ? p.w[kPtDepth] / 10.0 : p.w[kPtDepth] / 100.0);
  if (p.w[kPtWaterTemp] != 0) lines += util::Format(" Temp:  %.1f \xB0" "C ", p.w[kPtWaterTemp] / 100.0);
  if (p.w[kPtWindSpeed] != 0 || p.w[kPtWindDir] != 0)
    lines += util::Format("\r\n Wind:  %.1f m/s   %03.0f \xB0 ", p.w[kPtWindSpeed] / 100.0, p.w[kPtWindDir] / 10.0);
  queryPosition = PointOfUnits(p.lat, p.lon);
  if (UserObjectDrawingOptions.timeMarks && UserObjectFormsLink.markTrackPoint) {
    UserObjectFormsLink.markTrackPoint(p);
    ChartRedraw();
  }
  return lines;
}

std::string TQueryDlg::RoutePointLines() {
  if (!RouteSlot(selection.index)) return {};
  const WP_typ& wp = ActiveRoute->wp[selection.index];
  std::string lines;
  if (selection.index < kExtraPointBase)
    lines = util::Format(" Wp %d: ", selection.index + 1);
  else
    lines = util::Format(" Cp %d: ", (wp.srcPoint != 0 ? wp.srcPoint : selection.index) - kExtraPointBase);
  lines += PositionOf(wp.pos);
  queryPosition = wp.pos;
  if (wp.rlDistance > 0) {
    const double back = std::fmod(wp.course + 180.0, 360.0);
    lines += util::Format("\r\n Course: %05.1f \xB0  (%05.1f \xB0)", wp.course, back);
    lines += util::Format("   Dist.: %.1f Nm.\r\n", wp.rlDistance);
    if (wp.lane != 0)
      lines += util::Format(" Lane: %.2f Nm.", wp.lane / 100.0);
    else
      lines += util::Format(" Lane: %.2f Nm. (std)", ActiveRoute->stdLane / 100.0);
  }
  return lines;
}

std::string TQueryDlg::SymbolLines(const IdRecord& obj) {
  std::string lines;
  const bool dated =
      obj.count == 50 || obj.count == 54 || obj.count == 55 || (obj.count == 51 && obj.kind != 6 && obj.kind != 7);
  if (dated) lines += DateTimeLine(" ", obj.time);
  lines += PositionOfUnits(obj.lat1, obj.lon1);
  if (obj.length != 0)
    lines += util::Format(" Depth: %.1f m\r\n", obj.lat1 == obj.lat2 ? obj.length / 100.0 : obj.length / 10.0);
  return lines;
}

std::string TQueryDlg::AreaLines(const IdRecord& obj) {
  double d = 0, c = 0;
  InvPosComputation_f(PointOfUnits(obj.lat1, obj.lon1), PointOfUnits(obj.lat2, obj.lon2), &d, &c);
  constexpr double kKm = 1.852;
  std::string lines;
  if (obj.type == kObjZone) {
    const double a = d * d * 3.1416;
    lines += util::Format(" Rad.: %.2f Nm (%.2f km.)\r\n", d, d * kKm);
    lines += util::Format(" Area: %.2f Nm (%.2f km.)", a, a * kKm * kKm);
  } else if (obj.type == kObjField) {
    const double we = std::fabs(std::sin(c) * d), ns = std::fabs(std::cos(c) * d);
    lines += util::Format(" W-E: %.2f Nm (%.2f km.)\r\n", we, we * kKm);
    lines += util::Format(" N-S:  %.2f Nm (%.2f km.)\r\n", ns, ns * kKm);
    lines += util::Format(" Area: %.2f Nm (%.2f km.)\r\n", we * ns, we * ns * kKm * kKm);
  } else if (obj.type == kObjPositionLine) {
    const double bearing = obj.length / 10.0;
    lines += util::Format(" Bearing: %05.1f \xB0  (%05.1f \xB0)\r\n Time:", bearing, std::fmod(bearing + 180.0, 360.0));
  }
  return lines;
}

void TQueryDlg::ReadInfoText(const IdRecord& obj) {
  const bool routeTexts = obj.type == kObjRoute && selection.number == 1 && selection.index < kExtraPointBase;
  const ObjectInfoText info = ParseObjectInfo(ReadInfo(obj.id, InfoNumber()));
  if (routeTexts) {
    edFR->Text = info.from;
    edTO->Text = info.to;
    edOW->Text = info.owner;
    edTG->Text = info.tags;
    swText_ = info.hasSw ? info.sw : "";
  } else {
    swText_.clear();
  }
  imageLink = info.image;
  // A route's own link to a missing file goes without a word.
  if (routeTexts && !imageLink.empty() && !std::filesystem::exists(util::ProgramPath(imageLink))) imageLink.clear();
  ObjInfo->Text = info.freeText;
  ObjInfo->Modified = false;
  tagsChanged_ = false;
}

void TQueryDlg::FillObject() {
  const IdRecord obj = SelectedObject;
  for (TWinControl* c : std::initializer_list<TWinControl*>{Text, ObjInfo}) {
    c->Enabled = true;
    c->Color = clWindow;
  }
  Text->Text = obj.Name();
  nameChanged_ = false;
  dtTime->Visible = obj.type == kObjPositionLine;
  if (obj.type == kObjPositionLine || (obj.type == kObjSymbol && obj.count == 51)) {
    const std::tm t = LocalTm(obj.time);
    dtTime->Time = util::EncodeTime(t.tm_hour, t.tm_min, 0, 0);
    dayStart_ = obj.time - (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
  }
  FillCaption(obj);
  queryPosition = PointOfUnits(obj.lat1, obj.lon1);
  // An extra point loaded against the stored order stands one slot on.
  if (obj.type == kObjRoute && selection.index >= kExtraPointBase && RouteSlot(selection.index) &&
      !ActiveRoute->wp[selection.index].forward && selection.index + 1 < kRouteSlots)
    ++selection.index;
  FillRouteWarning(obj);
  ckFill->Visible = (obj.type == kObjLine && obj.kind > 10) || obj.type == kObjZone || obj.type == kObjField;
  ckFill->Checked = obj.kind < 20;
  ObjData->Text = ObjectDataLines(obj);
  const ShownKey key{obj.id, selection.index, -1};
  if (!(key == shown_ && (ObjInfo->Modified || tagsChanged_))) ReadInfoText(obj);
  // Old-style link: "<file>" at the start of the free text.
  const std::string free = ObjInfo->Text;
  if (imageLink.empty() && free.size() > 2 && free[0] == '<') {
    const size_t close = free.find('>');
    if (close != std::string::npos && close >= 2) {
      imageLink = free.substr(1, close - 1);
      const std::string bracketed = "<" + imageLink + ">";
      std::string rest = free;
      for (size_t at; (at = rest.find(bracketed)) != std::string::npos;) rest.erase(at, bracketed.size());
      ObjInfo->Text = rest;
      ObjInfo->Modified = true;
      SaveObjectText();
    }
  }
  if (!imageLink.empty() && !std::filesystem::exists(util::ProgramPath(imageLink)))
    DropLink("Link to missing picture file removed.");
  FileBtn->Caption = imageLink.empty() ? addPictureCaption : showPictureCaption;
  valuesChanged = false;
  shown_ = key;
  shownTrackId_ = obj.type == kObjTrack ? obj.id : 0;
}

void TQueryDlg::DropLink(const char* message) {
  MessageBox(0, message, kLinkCaption, MB_OK | MB_TOPMOST | MB_TASKMODAL);
  imageLink.clear();
  ObjInfo->Modified = true;
  SaveObjectText();
}

// --- save ---------------------------------------------------------------------------

void TQueryDlg::SaveObjectText() {
  if (PastTrackPoint >= 0) {
    for (TWinControl* c : std::initializer_list<TWinControl*>{Text, ObjInfo}) {
      c->Enabled = true;
      c->Color = clWindow;
    }
    PastTrackPoint = -1;
    if (Visible && !hiding_) Hide();
    return;
  }
  if (SelectedObject.id == 0) return;
  routePointChanged_ = false;
  if (valuesChanged && SelectedObject.type == kObjRoute) SaveRoutePoint();
  if (valuesChanged && (SelectedObject.type != kObjRoute || SelectedObject.kind == kKindReplicate ||
                        SelectedObject.kind == kKindReplicated))
    SaveIdValues();
  valuesChanged = false;
  bool routeTextChanged = false;
  if (ObjInfo->Modified || tagsChanged_) {
    SaveInfoText();
    routeTextChanged = SelectedObject.type == kObjRoute;
    ObjInfo->Modified = false;
    tagsChanged_ = false;
  }
  if (nameChanged_ || routePointChanged_ || routeTextChanged) SaveName();
  nameChanged_ = false;
}

void TQueryDlg::SaveRoutePoint() {
  if (!RouteSlot(selection.index)) return;
  WP_typ& entry = ActiveRoute->wp[selection.index];
  const uint32_t routeId = SelectedObject.id;
  const bool extra = selection.index >= kExtraPointBase;
  if (selection.routePoint) {
    const int number = extra ? entry.srcPoint : selection.number;
    PointRecord p;
    if (number <= 0 || ReadPointRecord(routeId, static_cast<uint16_t>(number), p) != isam::NoError) return;
    if (!extra || entry.cpKind != 0) {
      p.w[kPtCpKind] = entry.cpKind;
      p.w[kPtCpValue] = entry.cpValue;
      PointBuffer = p;
      SavePoint();
    } else {
      // An extra point without its warning goes: its text, its record, and
      // the route is loaded again without it.
      StoreInfo(routeId, number, "");
      DeleteStoredPoint(routeId, static_cast<uint16_t>(number));
      ReloadActiveRoute();
    }
    routePointChanged_ = true;
    return;
  }
  // A leg picked: a new critical point on it.
  const int number = AllocateCriticalPointNumber(routeId);
  if (number < 0) {
    util::OutputDebugString(util::Format("object information: route %u has no free critical point", routeId));
    return;
  }
  const int reference = entry.forward ? selection.number : entry.srcPoint;
  const int refIndex = std::clamp(entry.forward ? selection.number - 1 : selection.index, 0, kRouteSlots - 1);
  float distance = 0;
  double bearing = 0;
  RhumbBearingDistance(distance, bearing, selection.position, ActiveRoute->wp[refIndex].pos);
  PointRecord p;
  p.id = routeId;
  p.number = static_cast<uint16_t>(number);
  p.lat = SelectedObject.lat1;
  p.lon = SelectedObject.lon1;
  p.time = 0;
  p.w[kPtCpDistance] = static_cast<uint16_t>(std::clamp(std::lround(distance * 100.0f), 0L, 65535L));
  p.w[kPtCpWaypoint] = static_cast<uint16_t>(std::max(0, reference));
  p.w[kPtCpKind] = entry.cpKind;
  p.w[kPtCpValue] = entry.cpValue;
  PointBuffer = p;
  if (SavePoint() == SavePointResult::Failed) return;
  selection.number = number;
  routePointChanged_ = true;
  ReloadActiveRoute();
}

void TQueryDlg::SaveIdValues() {
  IdRecord r;
  if (ReadIdRecord(SelectedObject.type, SelectedObject.id, r) != isam::NoError) return;
  if (r.type == kObjRoute && RouteReplicationOn) {
    r.kind = kKindReplicate;
    StartReplicationCountdown();
  }
  if (r.type != kObjTrack) r.time = QueryNowSeconds();
  if (ckFill->Visible) {
    const uint16_t step = r.type == kObjLine ? 10 : 20;
    if (ckFill->Checked && r.kind > 20)
      r.kind = static_cast<uint16_t>(r.kind - step);
    else if (!ckFill->Checked && r.kind < 20)
      r.kind = static_cast<uint16_t>(r.kind + step);
  }
  if (r.type >= kObjPositionLine && dtTime->Visible) {
    // The date and seconds stay; hours and minutes come from the picker.
    const std::tm t = LocalTm(r.time);
    int h = 0, m = 0, s = 0, ms = 0;
    util::DecodeTime(dtTime->Time, h, m, s, ms);
    const int64_t dayStart = static_cast<int64_t>(r.time) - (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
    r.time = static_cast<uint32_t>(dayStart + h * 3600 + m * 60 + t.tm_sec);
  }
  IdBuffer = r;
  const int rc = UserDb.id.isOpen() ? RewriteIdBuffer() : isam::NotOpen;
  if (rc == isam::NoError) SelectedObject = r;
  ChartRedraw();
}

void TQueryDlg::SaveInfoText() {
  const bool routeTexts =
      SelectedObject.type == kObjRoute && selection.number == 1 && selection.index < kExtraPointBase;
  ObjectInfoText info;
  if (routeTexts) {
    info.from = edFR->Text;
    info.to = edTO->Text;
    info.owner = edOW->Text;
    info.tags = edTG->Text;
    info.sw = swText_;
    info.hasSw = !swText_.empty();
    if (ActiveRoute) {
      ActiveRoute->from = info.from;
      ActiveRoute->to = info.to;
      ActiveRoute->owner = info.owner;
      ActiveRoute->tags = info.tags;
    }
  }
  info.image = imageLink;
  info.freeText = ObjInfo->Text;
  const std::string text = ComposeObjectInfo(info, routeTexts);
  StoreInfo(SelectedObject.id, InfoNumber(), text);
  if (SelectedObject.type != kObjRoute) return;
  if (SelectedObject.kind == kKindReplicate || SelectedObject.kind == kKindReplicated) {
    IdRecord r;
    if (ReadIdRecord(kObjRoute, SelectedObject.id, r) == isam::NoError && r.kind != kKindReplicate) {
      r.kind = kKindReplicate;
      IdBuffer = r;
      if (RewriteIdBuffer() == isam::NoError) SelectedObject = r;
    }
    StartReplicationCountdown();
  }
  if (RouteSlot(selection.index)) {
    WP_typ& entry = ActiveRoute->wp[selection.index];
    if (const int32_t scale = ScaleFromNote(text); scale != 0) entry.chartScale = scale;
    entry.notes = info.freeText;
  }
}

void TQueryDlg::SaveName() {
  const std::string name = Text->Text;
  if (SelectedObject.type == kObjRoute && nameChanged_ && ActiveRoute && ActiveRoute->number == static_cast<int32_t>(SelectedObject.id)) {
    std::snprintf(ActiveRoute->name, sizeof ActiveRoute->name, "%s", name.c_str());
  }
  IdRecord r;
  if (ReadIdRecord(SelectedObject.type, SelectedObject.id, r) != isam::NoError) return;
  r.SetName(name);
  // Tracks, routes and lines keep their length and point count: the
  // backups and the transfers carry `count` points of them (a track of
  // fewer than two is left out), so a new name must not lose them.
  if (!name.empty() && name[0] == '@' && r.type >= kObjSymbol) {
    // A depth label: the whole metres after "@", in tenths.
    r.length = static_cast<uint16_t>(std::clamp(std::atoi(name.c_str() + 1), 0, 6553) * 10);
    r.kind = 6;
    r.count = 0;
  }
  if (r.type != kObjTrack) r.time = QueryNowSeconds();
  if (r.type == kObjRoute && r.kind == kKindReplicated && nameChanged_) {
    r.kind = kKindReplicate;
    StartReplicationCountdown();
  }
  IdBuffer = r;
  if (RewriteIdBuffer() == isam::NoError) SelectedObject = r;
  ChartRedraw();
}

// --- controls and buttons ---------------------------------------------------------------

void TQueryDlg::WarningChange(TObject* Sender) {
  if (filling_ || !RouteSlot(selection.index)) return;
  WP_typ& entry = ActiveRoute->wp[selection.index];
  entry.cpKind = !ckWarning->Checked ? 0 : rbNm->Checked ? 2 : 1;
  if (Sender == seMinutes) {
    entry.cpValue = static_cast<uint16_t>(std::clamp(static_cast<int>(seMinutes->Value), 0, 65535));
    entry.cpAlerted = 0;
  }
  const bool shown = ckWarning->Checked && selection.routePoint;
  rbMinutes->Visible = rbNm->Visible = seMinutes->Visible = shown;
  valuesChanged = true;
}

void TQueryDlg::ValueChange(TObject*) {
  if (filling_) return;
  valuesChanged = true;
}

void TQueryDlg::TagChange(TObject*) {
  if (filling_) return;
  tagsChanged_ = true;
}

void TQueryDlg::WpBtnClick(TObject*) {
  routeInfoHidden_ = !routeInfoHidden_;
  const bool routeTextsShown = selection.number == 1 && selection.index < kExtraPointBase;
  if (!routeInfoHidden_ && !routeTextsShown) {
    // The route's own texts instead of the waypoint's.
    SaveObjectText();
    selection.index = 0;
    selection.number = 1;
    FormActivate(this);
    return;
  }
  pnRouteInfo->Visible = SelectedObject.type == kObjRoute && !routeInfoHidden_;
  SetRouteInfoCaption();
}

void TQueryDlg::QueryBtnClick(TObject*) {
  Hide();
  GeoPoint at = queryPosition;
  if (WpDlg && WpDlg->Visible && ActiveRoute && selection.number >= 1 && selection.number <= kMaxRouteWaypoints)
    at = ActiveRoute->wp[selection.number - 1].pos;
  // The chart object inspector answers when the chart kernel has one.
  if (UserObjectFormsLink.queryChartObjects) UserObjectFormsLink.queryChartObjects(at);
}

void TQueryDlg::FileBtnClick(TObject*) {
  if (!imageLink.empty()) {
    if (ObjPic && ObjPic->ShowPicture(imageLink)) return;
    MessageBox(0, "Missing or invalid picture file!", kLinkCaption, MB_OK | MB_TOPMOST | MB_TASKMODAL);
    imageLink.clear();
    ObjInfo->Modified = true;
    SaveObjectText();
    FormActivate(this);
    return;
  }
  if (!OpenDialog1->Execute()) return;
  imageLink = OpenDialog1->FileName;
  ObjInfo->Modified = true;
  SaveObjectText();
  FormActivate(this);
}

void TQueryDlg::RemovePictureLink() {
  imageLink.clear();
  ObjInfo->Modified = true;
  SaveObjectText();
  FormActivate(this);
}

void ShowCriticalPointObject(int index) {
  if (index < 0 || index >= kRouteSlots) {
    util::OutputDebugString(util::Format("object information: critical point %d refused (0..%d)", index, kRouteSlots - 1));
    return;
  }
  const WP_typ& wp = PrimaryRoute.wp[index];
  IdRecord route;
  const int rc = UserDb.id.isOpen() ? ReadIdRecord(kObjRoute, static_cast<uint32_t>(wp.srcRoute), route) : isam::NotOpen;
  if (rc == isam::NoError) {
    IdBuffer = route;
    SelectedObject = route;
  } else util::OutputDebugString(util::Format("object information: route %d of critical point %d not read (%d)", wp.srcRoute, index, rc));
  if (!QueryDlg) return;
  QueryDlg->selection = {index, wp.srcPoint + 1, true, wp.pos};
  QueryDlg->PastTrackPoint = -1;
  QueryDlg->Show();
}

}  // namespace kovren
