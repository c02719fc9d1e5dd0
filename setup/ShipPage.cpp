#include "setup/ShipPage.h"

#include <cmath>
#include <cstring>

#include "platform/util/Cp1252.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "setup/TSetupMainWin.h"
#include "setup/SetupSettings.h"

namespace kovren::setup {

namespace {

// A whole-number row: group, caption, range, the setting, which handlers it
// has and whether a change redraws the diagram.
struct ShipRowSpec {
  const char* group;
  const char* caption;
  int min, max;
  int (*get)();
  void (*set)(int);
  bool upDownHandler;
  bool editHandler;
  bool redraw;
  int x, y;
};

#define KOVREN_SHIP_FIELD(f) [] { return int(Model.block.f); }, [](int v) { Model.block.f = int16_t(v); }
// The anchor's values are kept as 32-bit numbers widened from 16 bits.
#define KOVREN_SHIP_FIELD32(f) [] { return int(Model.values.f); }, [](int v) { Model.values.f = int32_t(int16_t(v)); }

const ShipRowSpec kShipRows[kShipRowCount] = {
    {" Ship size (m.) ", "Length", 1, 500, KOVREN_SHIP_FIELD(boat_length), true, true, true, 10, 24},
    {nullptr, "Beam", 1, 100, KOVREN_SHIP_FIELD(boat_width), true, true, true, 10, 50},
    {nullptr, "Height", 1, 100, KOVREN_SHIP_FIELD(boat_height), false, true, false, 10, 180},
    {" Conning position ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(conn_bow), true, true, true, 200, 24},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD(conn_stbd), true, true, true, 200, 50},
    {nullptr, "m. height", 1, 50, KOVREN_SHIP_FIELD(conn_height), true, true, false, 200, 76},
    {" Position sensor 1 ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(gps_bow1), true, true, true, 200, 120},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD(gps_stbd1), true, true, true, 200, 146},
    {" Position sensor 2 ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(gps_bow2), true, true, true, 200, 190},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD(gps_stbd2), true, true, true, 200, 216},
    {" Radar antenna 1 ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(radar_bow1), true, true, true, 400, 24},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD(radar_stbd1), true, true, true, 400, 50},
    {" Radar antenna 2 ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(radar_bow2), true, true, true, 400, 94},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD(radar_stbd2), true, true, true, 400, 120},
    {" Anchor ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD32(anchorBow), true, true, true, 400, 164},
    {nullptr, "m. center -> starbrd.", -50, 50, KOVREN_SHIP_FIELD32(anchorStbd), true, true, true, 400, 190},
    {" Depth transducer ", "m. from bow", 1, 500, KOVREN_SHIP_FIELD(dpt_bow), true, true, true, 400, 234},
    {" Monitor size,  main menu ", "\"", 19, 26, KOVREN_SHIP_FIELD(screen_size), true, false, false, 10, 250},
};
#undef KOVREN_SHIP_FIELD
#undef KOVREN_SHIP_FIELD32

// The check boxes that store a setting as they are clicked.
struct ShipCheckSpec {
  vcl::TCheckBox* ShipPage::*box;
  const char* caption;
  bool (*get)();
  void (*set)(bool);
  int x, y;
};
#define KOVREN_SHIP_FLAG(f) [] { return Model.block.f != 0; }, [](bool v) { Model.block.f = v ? 1 : 0; }
#define KOVREN_SHIP_VALUE(f) [] { return Model.values.f; }, [](bool v) { Model.values.f = v; }
const ShipCheckSpec kShipChecks[] = {
    {&ShipPage::ckTrueRadar, "Radar use true EBL reference", KOVREN_SHIP_FLAG(true_radar), 10, 330},
    {&ShipPage::ckRadarAtConning, "Radar targets are conning referenced", KOVREN_SHIP_FLAG(conning_radar), 10, 350},
    {&ShipPage::ckHDTalarm, "Alarm if HDT1-HDT2>2.5°"_ansi, KOVREN_SHIP_FLAG(HDTalarm), 10, 430},
    {&ShipPage::ckRemoteSilence, "Remote silence only", KOVREN_SHIP_FLAG(remote_silence), 10, 450},
    {&ShipPage::ckShiphandle, "Allow Harbour mode", KOVREN_SHIP_FLAG(alarm_lane), 10, 410},
    {&ShipPage::ckSelectWpAccess, "Allow route activation entry lane", KOVREN_SHIP_FLAG(select_wp_access), 10, 390},
    {&ShipPage::ckBackward, "backward (gyro - 180°)"_ansi, KOVREN_SHIP_FLAG(backward), 10, 300},
    {&ShipPage::ckCTSTrackCourse, "Show Track Course as CTS", KOVREN_SHIP_VALUE(trackCourseAsCts), 10, 370},
    {&ShipPage::ckUnit3, "This unit is Brisca3 (or above)", KOVREN_SHIP_VALUE(unit3), 10, 470},
};
#undef KOVREN_SHIP_FLAG
#undef KOVREN_SHIP_VALUE

constexpr const char* kVideoItems[9] = {" VGA ", " Composite", " S-Video", " RGB", " DVI",
                                        " input 6", " input 7", " input 8", " input 9"};
constexpr const char* kMenuItems[3] = {"topbar (3:4)", "sidebar (9:16)", "auto "};

// The decimal boxes: range, the setting and the factor between the box's
// metres and the stored value.
struct DecimalSpec {
  const char* caption;
  int min, max;
  int x, y;
};
constexpr DecimalSpec kDecimals[4] = {
    {"Draught min.", 0, 500, 10, 76}, {"Draught max.", 0, 500, 10, 102},
    {"Safe dpt. min.", 0, 50, 10, 128}, {"m. above keel", 0, 200, 400, 260}};

// Everything within this many days of a key release counts as typing.
constexpr double kKeyPauseDays = 800.0 / util::kMSecsPerDay;

vcl::TLabel* NewLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& caption, int x, int y,
                      int w = 140) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, w, 16);
  return l;
}

vcl::TEdit* NewEdit(vcl::TComponent* owner, vcl::TWinControl* parent, int x, int y, int w = 50) {
  auto* e = new vcl::TEdit(owner);
  e->Parent = parent;
  e->SetBounds(x, y, w, 21);
  return e;
}

vcl::TUpDown* NewUpDown(vcl::TComponent* owner, vcl::TWinControl* parent, int min, int max, int x, int y) {
  auto* u = new vcl::TUpDown(owner);
  u->Parent = parent;
  u->SetBounds(x, y, 17, 21);
  u->Min = short(min);
  u->Max = short(max);
  return u;
}

// The whole-number text of a box, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;  // the up/down shows thousands with commas
  const std::optional<double> v = util::ParseDouble(util::Trim(digits));
  if (!v || *v != std::trunc(*v)) return std::nullopt;
  return int(*v);
}

}  // namespace

ShipPage::ShipPage(TForm1& form, vcl::TWinControl* parent) : form_(form) {
  CreateRows(parent);
  CreateDecimalBoxes(parent);
  CreateOptions(parent);
  CreateDiagram(parent);
}

ShipPage::~ShipPage() = default;

void ShipPage::CreateRows(vcl::TWinControl* parent) {
  for (int i = 0; i < kShipRowCount; ++i) {
    const ShipRowSpec& r = kShipRows[i];
    if (r.group) NewLabel(&form_, parent, r.group, r.x, r.y - 18, 180);
    ed[size_t(i)] = NewEdit(&form_, parent, r.x, r.y);
    ud[size_t(i)] = NewUpDown(&form_, parent, r.min, r.max, r.x + 50, r.y);
    NewLabel(&form_, parent, r.caption, r.x + 72, r.y + 3);
    ud[size_t(i)]->Position = short(r.min);
    ud[size_t(i)]->Associate = ed[size_t(i)];
    const auto row = ShipRow(i);
    if (r.upDownHandler)
      ud[size_t(i)]->OnChangingEx = [this, row](vcl::TObject*, bool&, short v, vcl::TUpDownDirection) {
        RowUpDownChanging(row, v);
      };
    ed[size_t(i)]->OnChange = [this, row](vcl::TObject*) { RowEditChange(row); };
    // Left with a text that was not taken: the box shows the stored value.
    ed[size_t(i)]->OnExit = [this, row](vcl::TObject*) { ShowStoredRow(row); };
  }
}

std::string ShipPage::RowName(ShipRow row) {
  // The row's caption after its group's ("Conning position: m. from bow");
  // the ship size rows by their own caption.
  int g = row;
  while (g > 0 && !kShipRows[g].group) --g;
  const std::string group = util::Trim(kShipRows[g].group);
  if (g == kRowLength) return kShipRows[row].caption;
  if (row == kRowScreen) return "Monitor size (inches)";
  return group + ": " + kShipRows[row].caption;
}

void ShipPage::ShowStoredRow(ShipRow row) {
  const std::string stored = std::to_string(kShipRows[row].get());
  if (util::Trim(ed[size_t(row)]->Text.get()) == stored) return;
  const bool was = loading_;
  loading_ = true;
  ed[size_t(row)]->Text = stored;
  loading_ = was;
}

void ShipPage::CreateDecimalBoxes(vcl::TWinControl* parent) {
  vcl::TUpDown** uds[4] = {&udDepthMin, &udDepthMax, &udSafeDepth, &udDptDpt};
  vcl::TEdit** eds[4] = {&edDepthMin, &edDepthMax, &edSafeDepth, &edDptDpt};
  for (int i = 0; i < 4; ++i) {
    const DecimalSpec& d = kDecimals[i];
    *eds[i] = NewEdit(&form_, parent, d.x, d.y);
    *uds[i] = NewUpDown(&form_, parent, d.min, d.max, d.x + 50, d.y);
    NewLabel(&form_, parent, d.caption, d.x + 72, d.y + 3);
    (*eds[i])->Text = i == kSafeDepth ? "0" : "0.0";
    const auto box = DecimalBox(i);
    (*uds[i])->OnChangingEx = [this, box](vcl::TObject*, bool& allow, short v, vcl::TUpDownDirection) {
      DecimalChanging(box, allow, v);
    };
    (*eds[i])->OnKeyUp = [this, box](vcl::TObject*, WORD&, vcl::TShiftState) { DecimalKeyUp(box); };
    (*eds[i])->OnExit = [this, box](vcl::TObject*) { ShowStoredDecimal(box); };
  }
  // The safe depth shows its up/down's position itself.
  udSafeDepth->Associate = edSafeDepth;
}

void ShipPage::CreateOptions(vcl::TWinControl* parent) {
  cmbMenu = new vcl::TComboBox(&form_);
  cmbMenu->Parent = parent;
  cmbMenu->Style = vcl::csDropDownList;
  cmbMenu->SetBounds(90, 250, 100, 21);
  for (const char* t : kMenuItems) cmbMenu->Items->Add(t);
  cmbMenu->OnChange = [this](vcl::TObject*) {
    if (loading_) return;
    Model.block.menu_toolbar = int16_t(cmbMenu->ItemIndex.get());
    Changed();
  };
  for (const ShipCheckSpec& c : kShipChecks) {
    auto* box = new vcl::TCheckBox(&form_);
    box->Parent = parent;
    box->Caption = c.caption;
    box->SetBounds(c.x, c.y, 260, 18);
    this->*c.box = box;
    const ShipCheckSpec* spec = &c;
    box->OnClick = [this, spec, box](vcl::TObject*) {
      if (loading_) return;
      spec->set(box->Checked);
      // The unit mark is taken as it is at the next save.
      if (spec->box != &ShipPage::ckUnit3) Changed();
    };
  }
  CreateVideoOptions(parent);
  CreateIdentity(parent);
  CreateExportStations(parent);
  btnTrackErase = new vcl::TButton(&form_);
  btnTrackErase->Parent = parent;
  btnTrackErase->Caption = "Erase Secondary past track";
  btnTrackErase->SetBounds(600, 460, 200, 25);
  btnTrackErase->OnClick = [this](vcl::TObject*) { btnTrackEraseClick(); };
  btnReadDefaults = new vcl::TButton(&form_);
  btnReadDefaults->Parent = parent;
  btnReadDefaults->Caption = "Restore saved default values";
  btnReadDefaults->SetBounds(600, 492, 200, 25);
  lbRefusal = new vcl::TLabel(&form_);
  lbRefusal->Parent = parent;
  lbRefusal->SetBounds(10, 560, 860, 16);
  lbRefusal->Font->Color = vcl::clRed;
  lbRefusal->Font->Style = vcl::TFontStyles() << vcl::fsBold;
  lbRefusal->Caption = "";
  lbRefusal->Name = "lbRefusal";
}

void ShipPage::Refuse(const std::string& box, const std::string& typed, const std::string& reason,
                      const std::string& stored) {
  const std::string text = box + ": " + typed + " is not taken (" + reason + "); it stays " + stored + ".";
  lbRefusal->Caption = text;
  util::OutputDebugString("<Setup> Specification: " + text);
}

void ShipPage::Accepted() { lbRefusal->Caption = ""; }

void ShipPage::PageHidden() {
  for (int i = 0; i < kShipRowCount; ++i) ShowStoredRow(ShipRow(i));
  for (int b = 0; b < 4; ++b) ShowStoredDecimal(DecimalBox(b));
  ShowStoredMmsi();
  Accepted();
}

// The video toggle, its source and the alternative display protocol.
void ShipPage::CreateVideoOptions(vcl::TWinControl* parent) {
  ckVideo = new vcl::TCheckBox(&form_);
  ckVideo->Parent = parent;
  ckVideo->Caption = "Video toggle";
  ckVideo->SetBounds(10, 500, 110, 18);
  ckVideo->OnClick = [this](vcl::TObject*) { ckVideoClick(); };
  cmbVideo = new vcl::TComboBox(&form_);
  cmbVideo->Parent = parent;
  cmbVideo->Style = vcl::csDropDownList;
  cmbVideo->SetBounds(120, 498, 100, 21);
  for (const char* t : kVideoItems) cmbVideo->Items->Add(t);
  cmbVideo->Enabled = false;
  cmbVideo->OnChange = [this](vcl::TObject*) {
    if (loading_) return;
    Model.values.otherVideoSource = cmbVideo->ItemIndex;
    Changed();
  };
  ckSeries1 = new vcl::TCheckBox(&form_);
  ckSeries1->Parent = parent;
  ckSeries1->Caption = "Alternative display comm.";
  ckSeries1->SetBounds(230, 500, 200, 18);
  ckSeries1->Enabled = false;
  ckSeries1->OnClick = [this](vcl::TObject*) {
    if (loading_) return;
    Model.values.videoAltProtocol = ckSeries1->Checked;
    Changed();
  };
}

// The ship's name and MMSI.
void ShipPage::CreateIdentity(vcl::TWinControl* parent) {
  NewLabel(&form_, parent, "Name", 600, 300);
  edName = NewEdit(&form_, parent, 650, 300, 180);
  edName->CharCase = vcl::ecUpperCase;
  edName->MaxLength = 20;
  edName->OnChange = [this](vcl::TObject*) {
    if (loading_) return;
    std::string name = edName->Text.get().substr(0, 20);
    for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    Model.SetShipName(name);
    Changed();
  };
  NewLabel(&form_, parent, "MMSI", 600, 326);
  edMmsi = NewEdit(&form_, parent, 650, 326, 100);
  edMmsi->MaxLength = 9;
  edMmsi->OnChange = [this](vcl::TObject*) { MmsiChange(); };
  edMmsi->OnExit = [this](vcl::TObject*) { ShowStoredMmsi(); };
}

// The other stations that data is exported to: names and addresses.
void ShipPage::CreateExportStations(vcl::TWinControl* parent) {
  NewLabel(&form_, parent, "Other Brisca station(s) data export:", 600, 360, 250);
  NewLabel(&form_, parent, "Name:", 600, 384, 40);
  edExportId = NewEdit(&form_, parent, 640, 384, 80);
  NewLabel(&form_, parent, "IP:", 725, 384, 20);
  form_.edExportIp->Parent = parent;
  form_.edExportIp->SetBounds(745, 384, 120, 21);
  NewLabel(&form_, parent, "Name:", 600, 410, 40);
  edExportId2 = NewEdit(&form_, parent, 640, 410, 80);
  NewLabel(&form_, parent, "IP:", 725, 410, 20);
  edExportIp2 = NewEdit(&form_, parent, 745, 410, 120);
  // The station names and addresses are taken as they are at the next save.
  auto storeStations = [this](vcl::TObject*) {
    if (loading_) return;
    Model.values.exportId = edExportId->Text;
    Model.values.exportId2 = edExportId2->Text;
    Model.SetAddress(5, edExportIp2->Text);
    Model.SetAddress(6, form_.edExportIp->Text);
  };
  edExportId->OnChange = storeStations;
  edExportId2->OnChange = storeStations;
  edExportIp2->OnChange = storeStations;
  form_.edExportIp->OnChange = storeStations;
}

void ShipPage::CreateDiagram(vcl::TWinControl* parent) {
  Ship = new vcl::TImage(&form_);
  Ship->Parent = parent;
  Ship->SetBounds(640, 20, kShipPictureWidth, kShipPictureHeight);
  vcl::TBitmap* picture = Ship->Picture->Bitmap;
  picture->Width = kShipPictureWidth;
  picture->Height = kShipPictureHeight;
  vcl::TCanvas* c = picture->Canvas;
  c->Brush->Color = vcl::clWhite;
  c->FillRect(vcl::TRect(0, 0, kShipPictureWidth, kShipPictureHeight));
  // The hull seen from above, bow at the top.
  const vcl::TPoint hull[] = {{29, 1}, {46, 30}, {54, 60}, {54, 138}, {48, 143}, {10, 143}, {4, 138}, {4, 60},
                              {12, 30}};
  c->Pen->Color = vcl::clGray;
  c->Brush->Color = vcl::TColor(0xE0E0E0);
  c->Polygon(hull);
  Ship->Transparent = true;
  // Each marker keeps the picture's square (0, 0, 20, 20) as its first
  // background, at (10, 10).
  for (auto& bg : background_) {
    bg = std::make_unique<vcl::TBitmap>();
    bg->Width = 20;
    bg->Height = 20;
    bg->Canvas->CopyRect(vcl::TRect(0, 0, 20, 20), c, vcl::TRect(0, 0, 20, 20));
  }
}

std::string ShipPage::StoredMmsiText() { return std::to_string(uint32_t(Model.block.mmsi)); }

void ShipPage::MmsiChange() {
  if (loading_) return;
  // Only digits make an MMSI: a text with anything else is refused whole
  // (it used to give the number its first digits made, "12AB" 12).
  const std::string text = edMmsi->Text;
  if (text.empty()) return;  // being typed anew
  for (char c : text) {
    if (c < '0' || c > '9') {
      Refuse("MMSI", text, "digits only", StoredMmsiText());
      return;
    }
  }
  // An MMSI has nine digits: fewer are being typed, and are not stored (the
  // first digits typed would otherwise stand as the ship's MMSI).
  if (text.size() < 9) return;
  int64_t v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  Model.block.mmsi = int32_t(v);
  Changed();
  Accepted();
}

void ShipPage::ShowStoredMmsi() {
  const std::string stored = StoredMmsiText();
  const std::string text = edMmsi->Text;
  if (text == stored) return;
  // Left with fewer than nine digits: said, as a refused entry is.
  if (!text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string::npos)
    Refuse("MMSI", text, "nine digits", stored);
  const bool was = loading_;
  loading_ = true;
  edMmsi->Text = stored;
  loading_ = was;
}

void ShipPage::Changed() {
  if (!loading_) form_.SetModified();
}

void ShipPage::RowUpDownChanging(ShipRow row, short value) {
  kShipRows[row].set(value);
  if (kShipRows[row].redraw) DrawShipDiagram();
  Changed();
}

void ShipPage::RowEditChange(ShipRow row) {
  // The typed number becomes the up/down's position; the row stores what
  // the up/down holds. A number outside the row's range or a text that is
  // no number is refused: nothing is stored (the up/down does not clamp it
  // to an end of its range behind the operator's back).
  if (loading_) return;
  const ShipRowSpec& r = kShipRows[row];
  const std::string text = util::Trim(ed[size_t(row)]->Text.get());
  if (text.empty() || text == "-") return;  // being typed
  const std::optional<int> typed = WholeNumber(text);
  const std::string stored = std::to_string(r.get());
  if (!typed) {
    Refuse(RowName(row), text, "not a whole number", stored);
    return;
  }
  if (*typed < r.min || *typed > r.max) {
    Refuse(RowName(row), text, "outside " + std::to_string(r.min) + ".." + std::to_string(r.max), stored);
    return;
  }
  ud[size_t(row)]->Position = short(*typed);
  Accepted();
  if (!r.editHandler) return;
  r.set(ud[size_t(row)]->Position);
  if (r.redraw) DrawShipDiagram();
  Changed();
}

bool ShipPage::KeyPause() const { return util::Now() - form_.lastKeyTime >= kKeyPauseDays; }

void ShipPage::DecimalChanging(DecimalBox box, bool& allow, short value) {
  vcl::TUpDown* const uds[4] = {udDepthMin, udDepthMax, udSafeDepth, udDptDpt};
  vcl::TUpDown* u = uds[box];
  const bool direction = value != u->Position && value >= u->Min && value <= u->Max;
  // A refusal while loading is not the operator's: said only otherwise.
  auto refuse = [&](const std::string& reason) {
    allow = false;
    if (!loading_) Refuse(kDecimals[box].caption, TypedOrValue(box, value), reason, StoredDecimalText(box));
  };
  switch (box) {
    case kDepthMin:
      if (value > Model.block.draught_max) {
        refuse("above Draught max. " + util::Format("%.1f", Model.block.draught_max * 0.1));
        return;
      }
      if (!direction) return;
      Model.block.draught_min = value;
      Changed();
      if (Model.block.safe_depth * 10 < value) udSafeDepth->Position = short(std::ceil(value * 0.1));
      if (KeyPause()) edDepthMin->Text = util::Format("%.1f", value * 0.1);
      return;
    case kDepthMax:
      if (value < Model.block.draught_min) {
        refuse("below Draught min. " + util::Format("%.1f", Model.block.draught_min * 0.1));
        return;
      }
      if (!direction) return;
      Model.block.draught_max = value;
      Changed();
      if (KeyPause()) edDepthMax->Text = util::Format("%.1f", value * 0.1);
      return;
    case kSafeDepth:
      if (value * 10 < Model.block.draught_min) {
        refuse("below Draught min. " + util::Format("%.1f", Model.block.draught_min * 0.1));
        // Back to the minimum draught in whole metres, rounded up, unless
        // the operator is typing.
        if (KeyPause()) udSafeDepth->Position = short(std::ceil(Model.block.draught_min * 0.0999999000001));
        return;
      }
      if (!direction) return;
      Model.block.safe_depth = value;
      Changed();
      return;
    case kDptDpt:
      if (!direction) return;
      Model.block.boat_transducer = int32_t(value);
      Changed();
      if (KeyPause()) edDptDpt->Text = util::Format("%.1f", value * 0.1);
      return;
  }
}

void ShipPage::DecimalKeyUp(DecimalBox box) {
  form_.lastKeyTime = util::Now();
  vcl::TEdit* const eds[4] = {edDepthMin, edDepthMax, edSafeDepth, edDptDpt};
  vcl::TUpDown* const uds[4] = {udDepthMin, udDepthMax, udSafeDepth, udDptDpt};
  std::string text = eds[box]->Text;
  // A number being typed ("5," or ",5") waits for its next character.
  if (text.empty() || text.front() == '.' || text.front() == ',' || text.back() == '.' || text.back() == ',')
    return;
  for (char& c : text)
    if (c == ',') c = '.';
  const std::optional<double> value = util::ParseDouble(util::Trim(text));
  const std::string& typed = eds[box]->Text;
  if (!value) {
    Refuse(kDecimals[box].caption, typed, "not a number", StoredDecimalText(box));
    return;
  }
  const double position = box == kSafeDepth ? std::floor(*value) : std::floor(*value * 10);
  const DecimalSpec& d = kDecimals[box];
  if (position < d.min || position > d.max) {
    const std::string range = box == kSafeDepth ? std::to_string(d.min) + ".." + std::to_string(d.max)
                                                : util::Format("%.1f..%.1f", d.min * 0.1, d.max * 0.1);
    Refuse(d.caption, typed, "outside " + range + " m", StoredDecimalText(box));
    return;
  }
  typing_ = true;
  uds[box]->Position = short(position);
  typing_ = false;
  // Taken (or the value already stored): no refusal stands.
  if (uds[box]->Position == short(position)) Accepted();
  Changed();
}

int ShipPage::StoredDecimal(DecimalBox box) {
  const SettingsBlock_typ& b = Model.block;
  switch (box) {
    case kDepthMin: return b.draught_min;
    case kDepthMax: return b.draught_max;
    case kSafeDepth: return b.safe_depth;
    case kDptDpt: return int(b.boat_transducer);
  }
  return 0;
}

std::string ShipPage::StoredDecimalText(DecimalBox box) {
  const int v = StoredDecimal(box);
  return box == kSafeDepth ? std::to_string(v) : util::Format("%.1f", v * 0.1);
}

std::string ShipPage::TypedOrValue(DecimalBox box, short value) const {
  vcl::TEdit* const eds[4] = {edDepthMin, edDepthMax, edSafeDepth, edDptDpt};
  if (typing_) return eds[box]->Text;
  return box == kSafeDepth ? std::to_string(value) : util::Format("%.1f", value * 0.1);
}

void ShipPage::ShowStoredDecimal(DecimalBox box) {
  vcl::TEdit* const eds[4] = {edDepthMin, edDepthMax, edSafeDepth, edDptDpt};
  const std::string stored = StoredDecimalText(box);
  if (eds[box]->Text.get() != stored) eds[box]->Text = stored;
}

void ShipPage::btnTrackEraseClick() {
  // The past track goes with the next save; nothing else changes.
  Model.block.pastTrackIndex = 0;
  std::memset(static_cast<void*>(Model.block.pastTrack), 0, sizeof Model.block.pastTrack);
}

void ShipPage::ckVideoClick() {
  if (loading_) return;
  const bool on = ckVideo->Checked;
  cmbVideo->Enabled = on;
  ckSeries1->Enabled = on;
  if (!on) cmbVideo->ItemIndex = -1;
  Model.values.otherVideoSource = cmbVideo->ItemIndex;
  Changed();
}

void ShipPage::DrawShipDiagram() {
  const SettingsBlock_typ& b = Model.block;
  const int length = b.boat_length;
  const int width = b.boat_width;
  // A stored length or width of 0 (a settings file may hold it) places no
  // marker.
  if (length == 0 || width == 0) return;
  struct Place {
    int bow, stbd;
  };
  const Place places[7] = {{b.conn_bow, b.conn_stbd},     {b.gps_bow1, b.gps_stbd1},
                           {b.gps_bow2, b.gps_stbd2},     {b.dpt_bow, 0},
                           {b.radar_bow1, b.radar_stbd1}, {b.radar_bow2, b.radar_stbd2},
                           {Model.values.anchorBow, Model.values.anchorStbd}};
  vcl::TCanvas* c = Ship->Picture->Bitmap->Canvas;
  const vcl::TRect square(0, 0, 20, 20);
  auto around = [](int x, int y) { return vcl::TRect(x - 10, y - 10, x + 10, y + 10); };
  for (int i = 0; i < 7; ++i)
    c->CopyRect(around(form_.markers[size_t(i)].x, form_.markers[size_t(i)].y), background_[size_t(i)]->Canvas,
                square);
  std::array<TForm1::Marker, 7> now{};
  for (int i = 0; i < 7; ++i) {
    now[size_t(i)].y = places[i].bow * kShipPictureHeight / length;
    now[size_t(i)].x = i == 3 ? 29 : places[i].stbd * kShipPictureWidth / width + 29;
    background_[size_t(i)]->Canvas->CopyRect(square, c, around(now[size_t(i)].x, now[size_t(i)].y));
  }
  for (int i = 0; i < 7; ++i) form_.markers[size_t(i)] = now[size_t(i)];

  c->Pen->Color = vcl::clBlack;
  c->Pen->Width = 1;
  c->Pen->Style = vcl::psSolid;
  c->Brush->Style = vcl::bsClear;
  auto line = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  int x = now[0].x, y = now[0].y;
  c->Ellipse(x - 5, y - 5, x + 5, y + 5);
  c->Ellipse(x - 3, y - 3, x + 3, y + 3);
  x = now[1].x, y = now[1].y;
  line(x - 6, y, x + 7, y);
  line(x, y - 6, x, y + 7);
  x = now[2].x, y = now[2].y;
  line(x - 5, y + 1, x + 8, y + 1);
  line(x + 1, y - 5, x + 1, y + 8);
  y = now[3].y;
  c->Ellipse(25, y - 4, 33, y + 4);
  x = now[4].x, y = now[4].y;
  line(x - 7, y, x + 7, y);
  c->Ellipse(x - 3, y - 3, x + 3, y + 3);
  x = now[5].x, y = now[5].y;
  line(x - 6, y + 1, x + 8, y + 1);
  c->Ellipse(x - 2, y - 2, x + 4, y + 4);
  x = now[6].x, y = now[6].y;
  line(x, y - 6, x, y + 6);
  line(x - 4, y - 4, x + 4, y - 4);
  line(x - 1, y, x + 2, y);
  c->Arc(x - 6, y - 6, x + 6, y + 6, x - 7, y + 4, x + 9, y + 4);
  c->Brush->Style = vcl::bsSolid;
  Ship->Invalidate();
}

void ShipPage::LoadFromSettings() {
  loading_ = true;
  for (int i = 0; i < kShipRowCount; ++i) ud[size_t(i)]->Position = short(kShipRows[i].get());
  // The decimal boxes through their handlers: the minimum after the
  // maximum, so neither refuses the other's stored value.
  const SettingsBlock_typ& b = Model.block;
  const SetupValues& v = Model.values;
  udDepthMax->Position = b.draught_max;
  udDepthMin->Position = b.draught_min;
  udSafeDepth->Position = b.safe_depth;
  udDptDpt->Position = short(b.boat_transducer);
  const int menu = b.menu_toolbar;
  cmbMenu->ItemIndex = menu >= 0 && menu <= 2 ? menu : -1;
  for (const ShipCheckSpec& c : kShipChecks) (this->*c.box)->Checked = c.get();
  const int video = v.otherVideoSource;
  ckVideo->Checked = video >= 0;
  cmbVideo->Enabled = video >= 0;
  ckSeries1->Enabled = video >= 0;
  cmbVideo->ItemIndex = video >= 0 && video <= 8 ? video : -1;
  ckSeries1->Checked = v.videoAltProtocol;
  edName->Text = Model.ShipName();
  edMmsi->Text = StoredMmsiText();
  edExportId->Text = v.exportId;
  edExportId2->Text = v.exportId2;
  edExportIp2->Text = Model.Address(5);
  form_.edExportIp->Text = Model.Address(6);
  loading_ = false;
  DrawShipDiagram();
}

}  // namespace kovren::setup
