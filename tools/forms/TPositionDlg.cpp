#include "tools/forms/TPositionDlg.h"

#include "platform/instruments/TiKeyBoard.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "tools/PositionText.h"

namespace kovren {

using namespace vcl;

TPositionDlg* PositionDlg = nullptr;
PositionDlgHooks PositionDlgLink;

namespace {

// The edit masks, decimal minutes then seconds.
constexpr const char* kLatMasks[] = {"! 00\xB0" "00.000' >L;1;_", "! 00\xB0" "00'00\" >L;1;_"};
constexpr const char* kLonMasks[] = {"!000\xB0" "00.000' >L;1;_", "!000\xB0" "00'00\" >L;1;_"};
constexpr const char* kSecCaptions[] = {"\xB0 ' /100", "\xB0  '  \""};
constexpr WORD kPosKeyEscape = 27, kPosKeyInsert = 45, kPosKeyUp = 38;
// The dialog's height with the keypad hidden and shown.
constexpr int kPosHeightPlain = 92, kPosHeightKeypad = 300;

std::string Borrowed(const std::function<std::string()>& caption, const char* fallback) {
  return caption ? caption() : fallback;
}

}  // namespace

TPositionDlg::TPositionDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Enter position";
  BorderStyle = bsDialog;
  FormStyle = fsStayOnTop;
  KeyPreview = true;
  ClientWidth = 300;
  ClientHeight = kPosHeightPlain;
  edLat = NewChild<TMaskEdit>(this, this, 8, 8, 110, 24);
  edLon = NewChild<TMaskEdit>(this, this, 8, 36, 110, 24);
  for (TMaskEdit* e : {edLat, edLon}) {
    e->MaxLength = 13;
    e->OnChange = [this](TObject* s) { edLatChange(s); };
  }
  OKBtn = NewChild<TButton>(this, this, 126, 8, 100, 52);
  OKBtn->Default = true;
  OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
  SecBtn = NewChild<TButton>(this, this, 232, 8, 60, 24);
  SecBtn->OnClick = [this](TObject* s) { SecBtnClick(s); };
  txRefused = NewCaptionLabel(this, this, "", 8, 66);
  btnKbd = NewChild<TButton>(this, this, 232, 36, 60, 24);
  btnKbd->Font->Name = "Webdings";
  btnKbd->Caption = "6";
  btnKbd->TabStop = false;
  btnKbd->OnClick = [this](TObject* s) { btnKbdClick(s); };
  iKeyBoard1 = NewChild<instruments::TiKeyBoard>(this, this, 8, kPosHeightPlain + 4, 284,
                                                 kPosHeightKeypad - kPosHeightPlain - 12);
  iKeyBoard1->Layout = instruments::klPositionPad;
  iKeyBoard1->Visible = false;
  edLat->OnEnter = [this](TObject* s) { edLatEnter(s); };
  edLon->OnEnter = [this](TObject* s) { edLonEnter(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  SetMasks();
}

void TPositionDlg::SetMasks() {
  edLat->EditMask = kLatMasks[SecondsMode];
  edLon->EditMask = kLonMasks[SecondsMode];
  SecBtn->Caption = kSecCaptions[SecondsMode];
}

void TPositionDlg::Fill() {
  const GeoPoint centre = PositionDlgLink.chartCentre ? PositionDlgLink.chartCentre() : GeoPoint{};
  edLat->Text = FormatPositionField(centre.y, false, SecondsMode);
  edLon->Text = FormatPositionField(centre.x, true, SecondsMode);
}

void TPositionDlg::FormShow(TObject*) {
  OkStage = 0;
  OKBtn->Caption = "";
  txRefused->Caption = "";
  if (PositionDlgLink.entryDialog) PositionDlgLink.entryDialog(true);
  Fill();
  if (edLat->CanFocus()) edLat->SetFocus();
}

void TPositionDlg::FormHide(TObject*) {
  if (PositionDlgLink.entryDialog) PositionDlgLink.entryDialog(false);
}

void TPositionDlg::edLatChange(TObject*) {
  if (OkStage == 1) return;
  OkStage = 1;
  OKBtn->Caption = Borrowed(PositionDlgLink.centreCaption, "Chart centre");
}

void TPositionDlg::SecBtnClick(TObject*) {
  SecondsMode = !SecondsMode;
  SetMasks();
  Fill();
}

bool TPositionDlg::ReadTyped(GeoPoint& at) {
  const PositionFieldRead lat = ReadPositionField(std::string(edLat->EditText), false, SecondsMode);
  const PositionFieldRead lon = ReadPositionField(std::string(edLon->EditText), true, SecondsMode);
  txRefused->Caption = !lat.nrm ? lat.error : !lon.nrm ? lon.error : std::string();
  if (!lat.nrm || !lon.nrm) return false;
  at = GeoPoint{*lon.nrm, *lat.nrm};
  return true;
}

void TPositionDlg::OKBtnClick(TObject*) {
  switch (OkStage) {
    case 3:
      if (PositionDlgLink.finishObject) PositionDlgLink.finishObject();
      OkStage = 0;
      OKBtn->Caption = "";
      return;
    case 2:
      if (PositionDlgLink.placeAt) PositionDlgLink.placeAt(MarkedPosition);
      OkStage = 3;
      OKBtn->Caption = Borrowed(PositionDlgLink.closeCaption, "Lukk");
      return;
    case 1: {
      GeoPoint at;
      if (!ReadTyped(at)) return;  // refused: the reason shows, nothing moves
      MarkedPosition = at;
      if (PositionDlgLink.markPosition) PositionDlgLink.markPosition(at);
      if (PositionDlgLink.centreAt) PositionDlgLink.centreAt(at);
      if (PositionDlgLink.placingPoint && PositionDlgLink.placingPoint()) {
        OkStage = 2;
        OKBtn->Caption = Borrowed(PositionDlgLink.saveCaption, "Save");
      }
      return;
    }
    default: return;
  }
}

void TPositionDlg::SwapHemisphere(TMaskEdit* field, bool longitude) {
  std::string text = field->EditText;
  const size_t at = SecondsMode ? 11 : 12;
  if (at >= text.size()) return;
  const char letter = text[at];
  text[at] = longitude ? (letter == 'E' ? 'W' : 'E') : (letter == 'N' ? 'S' : 'N');
  field->Text = text;
}

void TPositionDlg::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (PositionDlgLink.noteActivity) PositionDlgLink.noteActivity();
  if (PositionDlgLink.panelSelection && PositionDlgLink.panelSelection()) return;
  if (Key == kPosKeyEscape || Key == kPosKeyInsert) {
    Key = 0;
    if (PositionDlgLink.closeDialog) PositionDlgLink.closeDialog();
  } else if (Key == kPosKeyUp) {
    Key = 0;
    if (edLon->Focused())
      SwapHemisphere(edLon, true);
    else
      SwapHemisphere(edLat, false);
  }
}

void TPositionDlg::btnKbdClick(TObject*) {
  if (PositionDlgLink.noteActivity) PositionDlgLink.noteActivity();
  const bool show = ClientHeight == kPosHeightPlain;
  ClientHeight = show ? kPosHeightKeypad : kPosHeightPlain;
  iKeyBoard1->Visible = show;
  btnKbd->Caption = show ? "5" : "6";
}

void TPositionDlg::edLatEnter(TObject*) { iKeyBoard1->TargetHandle = edLat->Handle; }

void TPositionDlg::edLonEnter(TObject*) { iKeyBoard1->TargetHandle = edLon->Handle; }

void TPositionDlg::DoShow() {
  panelEntry_.Enter(1);
  vcl::TForm::DoShow();
}

void TPositionDlg::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

}  // namespace kovren
