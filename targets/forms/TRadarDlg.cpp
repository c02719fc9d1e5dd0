#include "targets/forms/TRadarDlg.h"

#include "platform/util/Cp1252.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/RadarManager3.h"
#include "targets/forms/OperatorInput.h"
#include "targets/forms/WindowLook.h"

namespace kovren {

using namespace vcl;

TRadarDlg* RadarDlg = nullptr;

namespace {

TLabel* MakeLabel(TRadarDlg* owner, const char* caption, int left, int top) {
  auto* l = new TLabel(owner);
  l->Parent = owner;
  l->Caption = caption;
  l->Left = left;
  l->Top = top;
  return l;
}

TTrackBar* MakeTrackBar(TRadarDlg* owner, int min, int max, int frequency, int top) {
  auto* t = new TTrackBar(owner);
  t->Parent = owner;
  t->Left = 64;
  t->Top = top;
  t->Width = 190;
  t->Height = 30;
  t->Min = min;
  t->Max = max;
  t->Position = 0;
  t->Frequency = frequency;
  t->PageSize = 1;
  t->TickMarks = tmBottomRight;
  return t;
}

// A hidden button of the radar choice (one group: one radar down at a time).
TSpeedButton* MakeRadarButton(TRadarDlg* owner, const char* caption, bool down) {
  auto* b = new TSpeedButton(owner);
  b->Parent = owner;
  b->Caption = caption;
  b->GroupIndex = 1;
  b->Down = down;
  b->Visible = false;
  return b;
}

void SmallBold(TControl* c) {
  c->Font->Name = "MS Sans Serif";
  c->Font->Height = -13;
  c->Font->Style = TFontStyles() << fsBold;
}

}  // namespace

TRadarDlg::TRadarDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Radar overlay correction";
  BorderStyle = bsDialog;
  StayOnTopInBridgeFont(this, -19);
  ClientWidth = 322;
  ClientHeight = 113;
  tbHead = MakeTrackBar(this, -100, 100, 10, 4);
  tbHead->OnChange = Bind(this, &TRadarDlg::tbHeadChange);
  Label1 = MakeLabel(this, "Heading", 8, 8);
  Label2 = MakeLabel(this, "Range", 8, 42);
  txHead = MakeLabel(this, " 0.0 °"_ansi, 258, 8);
  txRange = MakeLabel(this, " 0 m.", 258, 42);
  tbRange = MakeTrackBar(this, -200, 200, 20, 38);
  tbRange->OnChange = Bind(this, &TRadarDlg::tbRangeChange);
  txTime = MakeLabel(this, "--- ms.", 230, 84);
  txTime->Alignment = taRightJustify;
  SmallBold(txTime);
  txTime->Visible = false;
  Label3 = MakeLabel(this, "Radar", 8, 80);
  txSkip = MakeLabel(this, "skip: --", 150, 84);
  SmallBold(txSkip);
  txSkip->Visible = false;
  csSelect = new TSpinEdit(this);
  csSelect->Parent = this;
  csSelect->Left = 64;
  csSelect->Top = 78;
  csSelect->Width = 50;
  csSelect->MinValue = 1;
  csSelect->MaxValue = 8;
  csSelect->Value = 1;
  SmallBold(csSelect);
  csSelect->OnChange = Bind(this, &TRadarDlg::csSelectChange);
  btnRadar1 = MakeRadarButton(this, "1", true);
  btnRadar1->OnClick = Bind(this, &TRadarDlg::btnRadar1Click);
  btnRadar2 = MakeRadarButton(this, "2", false);
  btnRadar2->OnClick = Bind(this, &TRadarDlg::btnRadar2Click);
  OnShow = Bind(this, &TRadarDlg::FormShow);
  NoteActivityOnOperatorInput(this);
}

void TRadarDlg::FormShow(TObject*) {
  if (TForm* main = Application->MainForm) Top = main->Height - Height;
  csSelect->Enabled = ServiceMode;
  txTime->Visible = true;
  if (tbHead->Visible && tbRange->Visible) {
    try {
      tbRange->SetFocus();
      tbRange->Repaint();
      tbHead->SetFocus();
      tbHead->Repaint();
    } catch (...) {
      // Focus can fail while the form is not shown yet: nothing to do.
    }
  }
}

void TRadarDlg::tbHeadChange(TObject*) {
  const double heading = tbHead->Position * 0.1;
  if (btnRadar1->Down) {
    Settings.radar_head = tbHead->Position;
    if (RadarManager) RadarManager->SetTrim(0, Settings.radar_range, heading);
  } else if (btnRadar2->Down) {
    Settings.radar_head2 = tbHead->Position;
    if (RadarManager) RadarManager->SetTrim(1, Settings.radar_range2, heading);
  }
  lastText_ = util::Format(" %.1f °"_ansi, heading);
  txHead->Caption = lastText_;
}

void TRadarDlg::tbRangeChange(TObject*) {
  const double range = tbRange->Position;
  if (btnRadar1->Down) {
    Settings.radar_range = tbRange->Position;
    if (RadarManager) RadarManager->SetTrim(0, range, Settings.radar_head * 0.1);
  } else if (btnRadar2->Down) {
    Settings.radar_range2 = tbRange->Position;
    if (RadarManager) RadarManager->SetTrim(1, range, Settings.radar_head2 * 0.1);
  }
  lastText_ = util::Format(" %.0f m.", range);
  txRange->Caption = lastText_;
}

void TRadarDlg::csSelectChange(TObject*) {
  const int value = csSelect->Value;
  if (value < 1 || value > 8) return;
  if (btnRadar1->Down) {
    Settings.radar_select = static_cast<uint8_t>(value);
    if (RadarManager) RadarManager->SelectRadar(0, value);
  } else if (btnRadar2->Down) {
    Settings.radar_select2 = static_cast<uint8_t>(value);
    if (RadarManager) RadarManager->SelectRadar(1, value);
  }
}

void TRadarDlg::btnRadar1Click(TObject*) {
  tbHead->Position = Settings.radar_head;
  tbRange->Position = Settings.radar_range;
  csSelect->Value = Settings.radar_select;
}

void TRadarDlg::btnRadar2Click(TObject*) {
  tbHead->Position = Settings.radar_head2;
  tbRange->Position = Settings.radar_range2;
  csSelect->Value = Settings.radar_select2;
}

void TRadarDlg::ShowBuildTime(int ms) { txTime->Caption = util::Format("%d ms.", ms); }

}  // namespace kovren
