// The search and rescue dialog: its controls, the type, start and QRS
// choices, the fields with their up-downs, and the pattern preview and
// build.
#include "tools/forms/TSarDlg.h"

#include <algorithm>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/util/TypedRefusal.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "shell/GlobalTables.h"
#include "platform/zeza/Geodesy.h"
#include "shell/SensorOffsets.h"
#include "tools/forms/TSimDlg.h"

namespace kovren {

using namespace vcl;

TSarDlg* SarDlg = nullptr;
SarDlgHooks SarDlgLink;

namespace {

// 800 ms, as a TDateTime: the arrows rewrite a field only that long after
// the last key released in one.
constexpr double kSarTypingPause = 0.8 / 86400.0;
constexpr int kQrsLeg = 10, kQrsWideLeg = 20, kQrsCourse = 180, kQrsIterations = 16;

// The four fields: their caption, place, up-down member and start value.
struct SarFieldRow {
  SarField field;
  const char* caption;
  TEdit* TSarDlg::*edit;
  TUpDown* TSarDlg::*arrows;
  const char *editName, *labelName;
  int start, top;
};
constexpr SarFieldRow kSarFieldRows[] = {
    {SarField::Course, "Start course", &TSarDlg::edCourse, &TSarDlg::udCourse, "edCourse", "txCourse", 0, 130},
    {SarField::Distance, "Leg distanse", &TSarDlg::edDistance, &TSarDlg::udDistanse, "edDistance", "txDistance", 5, 160},
    {SarField::Iterations, "Iterations", &TSarDlg::edIterations, &TSarDlg::udIterations, "edIterations", "txIterations", 2, 190},
    {SarField::Width, "Field width", &TSarDlg::edWidth, &TSarDlg::udWidth, "edWidth", "txWidth", 10, 220},
};

// The colour panels in user-line colour order 1..6.
constexpr const char* kSarColourNames[6] = {"pRed", "pBlue", "pGreen", "pYellow", "pMagenta", "pBlack"};
constexpr TColor kSarPanelColours[6] = {clRed, clBlue, clGreen, clYellow, clFuchsia, clBlack};

}  // namespace

TSarDlg::TSarDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "S. A. R.";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  ClientWidth = 330;
  ClientHeight = 372;
  KeyPreview = true;
  OnKeyDown = [](TObject*, WORD&, TShiftState) {
    if (SarDlgLink.operatorActivity) SarDlgLink.operatorActivity();
  };
  BuildControls();
  // 10 ms before now: the first arrow click rewrites its field.
  LastTyped = util::Now() - 0.01 / 86400.0;
}

void TSarDlg::BuildControls() {
  // The language file reaches the groups, labels and buttons by name.
  rgType = NewChild<TRadioGroup>(this, this, 8, 4, 150, 116);
  rgType->Name = "rgType";
  rgType->Caption = " Type ";
  for (const char* item : {"Sector", "Extended square", "Parallell", "QRS"}) rgType->Items->Add(item);
  rgType->ItemIndex = 0;
  rgType->OnClick = Bind(this, &TSarDlg::rgTypeClick);
  rgStart = NewChild<TRadioGroup>(this, this, 166, 4, 156, 70);
  rgStart->Name = "rgStart";
  rgStart->Caption = " Start from ";
  rgStart->Items->Add("Own position");
  rgStart->Items->Add("Chart centre");
  rgStart->ItemIndex = 0;
  rgStart->OnClick = Bind(this, &TSarDlg::rgStartClick);
  gbQrs = NewChild<TGroupBox>(this, this, 166, 78, 156, 42);
  gbQrs->Caption = " QRS ";
  for (int n = 0; n < 4; ++n) {
    TCheckBox* box = NewChild<TCheckBox>(this, gbQrs, 8 + n * 36, 16, 34, 20);
    box->Caption = std::to_string(n + 1);
    box->Tag = n + 1;
    box->Enabled = false;
    box->OnClick = Bind(this, &TSarDlg::ckQrsClick);
    ckQrs[size_t(n)] = box;
  }
  for (const SarFieldRow& row : kSarFieldRows) {
    TLabel* label = NewCaptionLabel(this, this, row.caption, 8, row.top + 4);
    label->Name = row.labelName;
    TEdit* edit = NewChild<TEdit>(this, this, 110, row.top, 90, 24);
    edit->Name = row.editName;
    edit->Text = SarFieldText(row.field, row.start);
    edit->OnKeyUp = Bind(this, &TSarDlg::edFieldKeyUp);
    edit->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState) {
      if (key == VK_RETURN) FieldCommit(sender);
    };
    edit->OnExit = Bind(this, &TSarDlg::FieldCommit);
    TUpDown* ud = NewChild<TUpDown>(this, this, 200, row.top, 17, 24);
    const SarFieldRange r = SarFieldLimits(row.field);
    ud->Min = static_cast<short>(r.min);
    ud->Max = static_cast<short>(r.max);
    ud->Position = static_cast<short>(row.start);
    if (row.field == SarField::Course) {
      ud->Increment = 10;
      ud->Wrap = true;
    }
    ud->OnChangingEx = Bind(this, &TSarDlg::udChangingEx);
    this->*row.edit = edit;
    this->*row.arrows = ud;
    if (row.field == SarField::Iterations) lbIterations = label;
    if (row.field == SarField::Width) lbWidth = label;
  }
  for (int m = 0; m < 6; ++m) {
    TPanel* p = NewChild<TPanel>(this, this, 8 + m * 26, 256, 22, 22);
    p->Name = kSarColourNames[m];
    p->Caption = "";
    p->Color = kSarPanelColours[m];
    p->Tag = m + 1;
    p->OnClick = Bind(this, &TSarDlg::pColourClick);
    pColour[size_t(m)] = p;
  }
  pCol = NewChild<TPanel>(this, this, 8, 280, 152, 6);
  pCol->Caption = "";
  btnLine = NewChild<TButton>(this, this, 8, 296, 96, 28);
  btnLine->Caption = "Line";
  btnLine->Name = "btnLine";
  btnLine->OnClick = Bind(this, &TSarDlg::btnLineClick);
  btnRoute = NewChild<TButton>(this, this, 116, 296, 96, 28);
  btnRoute->Caption = "Route";
  btnRoute->Name = "btnRoute";
  btnRoute->OnClick = Bind(this, &TSarDlg::btnRouteClick);
  btnCancel = NewChild<TButton>(this, this, 224, 296, 96, 28);
  btnCancel->Caption = "Cancel";
  btnCancel->Name = "btnCancel";
  btnCancel->OnClick = Bind(this, &TSarDlg::btnCancelClick);
  lbRefused = NewCaptionLabel(this, this, "", 8, 332);
  lbRefused->Name = "lbRefused";
  lbRefused->Font->Color = clRed;
  // The sector leaves the iterations and the width alone.
  rgTypeClick(nullptr);
}

bool TSarDlg::QrsShown(int grid) const {
  return grid >= 1 && grid <= 4 && ckQrs[size_t(grid - 1)]->Checked;
}

void TSarDlg::RaiseRedraw() {
  if (SarDlgLink.requestChartRedraw) SarDlgLink.requestChartRedraw();
}

// A value set by the dialog itself: the up-down takes it (within range)
// and the field shows it.
void TSarDlg::SetField(TUpDown* ud, int value) {
  value = std::clamp(value, int(ud->Min), int(ud->Max));
  ud->Position = static_cast<short>(value);
  for (const SarFieldRow& row : kSarFieldRows)
    if (this->*row.arrows == ud) (this->*row.edit)->Text = SarFieldText(row.field, value);
}

SarField TSarDlg::FieldOf(const TObject* control) const {
  for (const SarFieldRow& row : kSarFieldRows)
    if (static_cast<const TObject*>(this->*row.edit) == control || static_cast<const TObject*>(this->*row.arrows) == control)
      return row.field;
  return SarField::Course;
}

TUpDown* TSarDlg::UpDownOf(SarField field) const {
  for (const SarFieldRow& row : kSarFieldRows)
    if (row.field == field) return this->*row.arrows;
  return udCourse;
}

TEdit* TSarDlg::EditOf(SarField field) const {
  for (const SarFieldRow& row : kSarFieldRows)
    if (row.field == field) return this->*row.edit;
  return edCourse;
}

void TSarDlg::DoShow() {
  if (SarDlgLink.lineColour && SarDlgLink.lineColourValue)
    pCol->Color = SarDlgLink.lineColourValue(SarDlgLink.lineColour());
  TForm::DoShow();
}

void TSarDlg::DoHide() {
  if (SarDlgLink.dialogHidden) SarDlgLink.dialogHidden();
  TForm::DoHide();
}

// --- choices --------------------------------------------------------------------------

void TSarDlg::rgTypeClick(TObject*) {
  const int type = rgType->ItemIndex;
  const bool qrs = type == int(SarPatternType::Qrs);
  const bool iterations = type == int(SarPatternType::Square) || type == int(SarPatternType::Parallel);
  const bool width = type == int(SarPatternType::Parallel);
  lbIterations->Enabled = udIterations->Enabled = edIterations->Enabled = iterations;
  lbWidth->Enabled = udWidth->Enabled = edWidth->Enabled = width;
  btnRoute->Enabled = btnLine->Enabled = !qrs;
  for (TCheckBox* box : ckQrs) box->Enabled = qrs;
  CurrentQrs = 0;
  if (qrs) {
    rgStart->ItemIndex = 1;
    SetField(udCourse, kQrsCourse);
    if (udDistanse->Position != kQrsWideLeg) SetField(udDistanse, kQrsLeg);
    SetField(udWidth, 11 * udDistanse->Position);
    SetField(udIterations, kQrsIterations);
    const bool anyTicked = std::any_of(ckQrs.begin(), ckQrs.end(), [](TCheckBox* b) { return bool(b->Checked); });
    if (!anyTicked) ckQrs[0]->Checked = true;  // runs its click
    btnCancel->Caption = "OK";
  } else {
    // The simulated-target dialog's cancel caption follows the language.
    btnCancel->Caption = SimDlg && SimDlg->CancelBtn ? std::string(SimDlg->CancelBtn->Caption) : std::string("Cancel");
  }
}

void TSarDlg::ckQrsClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) return;
  const int n = static_cast<int>(box->Tag);
  if (n < 1 || n > 4) return;
  if (box->Checked) {
    CurrentQrs = n;
    rgStart->ItemIndex = 1;
    QrsGrid& g = QrsGrids[size_t(n - 1)];
    if (SarDlgLink.chartCentre) g.reference = SarDlgLink.chartCentre();
    SetField(udCourse, kQrsCourse);
    g.orientationDeg = kQrsCourse;
    if (udDistanse->Position != kQrsWideLeg) SetField(udDistanse, kQrsLeg);
    g.cellTenths = udDistanse->Position;
  } else {
    CurrentQrs = 0;
  }
  RaiseRedraw();
}

void TSarDlg::rgStartClick(TObject*) {
  if (CurrentQrs < 1 || CurrentQrs > 4) return;
  QrsGrid& g = QrsGrids[size_t(CurrentQrs - 1)];
  if (rgStart->ItemIndex == 0) {
    const OwnShip_typ& o = OwnShipState;
    g.reference = GeoPoint{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
  } else if (SarDlgLink.chartCentre) {
    g.reference = SarDlgLink.chartCentre();
  }
  RaiseRedraw();
}

// --- fields -----------------------------------------------------------------------------

void TSarDlg::udChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction) {
  AllowChange = true;
  if (Direction == updNone) return;
  const SarField field = FieldOf(Sender);
  if (util::Now() - LastTyped > kSarTypingPause) EditOf(field)->Text = SarFieldText(field, NewValue);
  if (CurrentQrs < 1 || CurrentQrs > 4) return;
  QrsGrid& g = QrsGrids[size_t(CurrentQrs - 1)];
  if (field == SarField::Course) g.orientationDeg = NewValue;
  else if (field == SarField::Distance) g.cellTenths = NewValue;
  else return;
  RaiseRedraw();
}

void TSarDlg::edFieldKeyUp(TObject* Sender, WORD&, TShiftState) {
  LastTyped = util::Now();
  if (SarDlgLink.fieldTyped) SarDlgLink.fieldTyped();
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit) return;
  const SarField field = FieldOf(edit);
  if (typing_ != edit) {
    if (typing_) FieldCommit(typing_);
    typing_ = edit;
    beforeTyping_ = UpDownOf(field)->Position;
  }
  // A value inside the range is taken at once; anything else waits for
  // Enter or leaving the field.
  const std::optional<int> v = ReadSarField(field, std::string(edit->Text));
  const SarFieldRange r = SarFieldLimits(field);
  if (!v || *v < r.min || *v > r.max) return;
  TypedMove(field, *v);
}

void TSarDlg::TypedMove(SarField field, int value) {
  // A typed value is a change with a direction: a grid follows it.
  TUpDown* ud = UpDownOf(field);
  const short before = ud->Position;
  ud->Position = static_cast<short>(value);
  if (value != before) {
    bool allow = true;
    udChangingEx(ud, allow, static_cast<short>(value), value > before ? updUp : updDown);
  }
}

void TSarDlg::FieldCommit(TObject* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit || edit != typing_) return;
  typing_ = nullptr;
  const SarField field = FieldOf(edit);
  const SarFieldRange r = SarFieldLimits(field);
  const std::string text = util::Trim(edit->Text.get());
  const std::optional<int> v = ReadSarField(field, text);
  // The field as its label names it (the language file may rename it).
  std::string what;
  for (const SarFieldRow& row : kSarFieldRows)
    if (row.field == field) {
      const auto* label = dynamic_cast<const TLabel*>(FindComponent(row.labelName));
      what = util::Trim(label ? label->Caption.get() : std::string(row.caption));
      if (!what.empty() && what.back() == ':') what.pop_back();
    }
  const util::TypedCheck check{what.c_str(), double(r.min), double(r.max),
                               [field](double steps) { return util::Trim(SarFieldText(field, int(steps))); }};
  const std::string reason = util::TypedRefusalReason(check, v ? std::optional<double>(*v) : std::nullopt);
  if (reason.empty()) {
    TypedMove(field, *v);
    lbRefused->Caption = "";
  } else {
    TypedMove(field, beforeTyping_);
    const util::TypedRefusal refusal = util::TypedRefusalLines(check, text, reason, beforeTyping_);
    lbRefused->Caption = refusal.what + "\r\n" + refusal.instead;
  }
  edit->Text = SarFieldText(field, UpDownOf(field)->Position);
}

bool TSarDlg::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  if (SarDlgLink.operatorActivity) SarDlgLink.operatorActivity();
  for (const SarFieldRow& row : kSarFieldRows) {
    TEdit* edit = this->*row.edit;
    if (!edit->Focused()) continue;
    (this->*row.arrows)->ClickButton(WheelDelta > 0 ? btNext : btPrev);
    break;
  }
  return true;
}

void TSarDlg::pColourClick(TObject* Sender) {
  auto* p = dynamic_cast<TPanel*>(Sender);
  if (!p) return;
  const int m = static_cast<int>(p->Tag);
  if (m < 1 || m > 6) return;
  if (SarDlgLink.setLineColour) SarDlgLink.setLineColour(m);
  pCol->Color = SarDlgLink.lineColourValue ? SarDlgLink.lineColourValue(m) : p->Color.get();
}

// --- the pattern ------------------------------------------------------------------------

SarPatternInput TSarDlg::PatternInput() const {
  SarPatternInput in;
  in.type = static_cast<SarPatternType>(std::clamp(int(rgType->ItemIndex), 0, 3));
  if (rgStart->ItemIndex == 1 && SarDlgLink.chartCentre) {
    in.start = SarDlgLink.chartCentre();
  } else {
    const OwnShip_typ& o = OwnShipState;
    in.start = GeoPoint{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
  }
  in.courseDeg = udCourse->Position;
  in.legTenths = udDistanse->Position;
  in.iterations = udIterations->Position;
  in.widthTenths = udWidth->Position;
  return in;
}

void TSarDlg::BuildPattern(bool preview, bool asLine, int dx, int dy, TCanvas* canvas) {
  const SarPatternInput in = PatternInput();
  PatternOrigin = in.start;
  if (in.type == SarPatternType::Qrs) {
    RaiseRedraw();
    return;
  }
  const std::vector<GeoPoint> points = ComputeSarPattern(in);
  if (preview) {
    if (!canvas || !SarDlgLink.geoToScreen) return;
    bool first = true;
    for (const GeoPoint& p : points) {
      POINT px{};
      if (!SarDlgLink.geoToScreen(p, &px)) continue;
      px.x += dx;
      px.y += dy;
      if (first) canvas->MoveTo(px.x, px.y);
      else canvas->LineTo(px.x, px.y);
      first = false;
      AddDirtyRect(px.x - 2, px.y - 2, px.x + 2, px.y + 2);
    }
    return;
  }
  if (!SarDlgLink.addObjectPoint) return;
  for (size_t i = 0; i < points.size(); ++i)
    if (!SarDlgLink.addObjectPoint(static_cast<int>(i + 1), points[i], asLine)) return;
  if (asLine) {
    if (SarDlgLink.finishLine) SarDlgLink.finishLine();
  } else if (SarDlgLink.finishRoute) {
    SarDlgLink.finishRoute();
  }
}

void TSarDlg::btnRouteClick(TObject*) {
  BuildPattern(false, false, 0, 0);
  Hide();
}

void TSarDlg::btnLineClick(TObject*) {
  BuildPattern(false, true, 0, 0);
  Hide();
}

void TSarDlg::btnCancelClick(TObject*) {
  Hide();
  if (SarDlgLink.endRouteEditing) SarDlgLink.endRouteEditing();
}

}  // namespace kovren
