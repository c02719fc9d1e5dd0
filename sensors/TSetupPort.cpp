#include "sensors/TSetupPort.h"

#include "platform/vcl/TApplication.h"
#include "sensors/TManage450Win.h"

namespace kovren {

using namespace vcl;

TSetupPort* SetupPort = nullptr;

namespace {

constexpr int kMargin = 8;
constexpr int kColumnWidths[TSetupPortModel::kColumns] = {102, 61, 45, 148, 61};
constexpr int kRowHeight = 24;

}  // namespace

TSetupPort::TSetupPort(TComponent* Owner) : TForm(Owner) {
  BorderStyle = bsDialog;
  // The grid's client area holds the five columns and sixteen rows with
  // their one-pixel lines; its border takes two pixels on each side.
  int gridWidth = 4, gridHeight = 4;
  for (int w : kColumnWidths) gridWidth += w + 1;
  gridHeight += TSetupPortModel::kRows * (kRowHeight + 1);
  ClientWidth = gridWidth + 2 * kMargin;
  ClientHeight = kMargin + gridHeight + 76;
  Caption = model.caption;
  FormStyle = fsStayOnTop;
  KeyPreview = true;

  SensorGrid = new TStringGrid(this);
  SensorGrid->Parent = this;
  SensorGrid->SetBounds(kMargin, kMargin, gridWidth, gridHeight);
  SensorGrid->ColCount = TSetupPortModel::kColumns;
  SensorGrid->RowCount = TSetupPortModel::kRows;
  SensorGrid->ScrollBars = ssNone;
  SensorGrid->DefaultRowHeight = kRowHeight;
  for (int c = 0; c < TSetupPortModel::kColumns; ++c) SensorGrid->ColWidths[c] = kColumnWidths[c];
  SensorGrid->OnDrawCell = Bind(this, &TSetupPort::SensorGridDrawCell);
  SensorGrid->OnMouseDown = Bind(this, &TSetupPort::SensorGridMouseDown);

  const int row = kMargin + gridHeight + 8;
  tx1 = new TLabel(this);
  tx1->Parent = this;
  tx1->SetBounds(kMargin, row + 3, 24, 16);
  cbPos = new TComboBox(this);
  cbPos->Parent = this;
  cbPos->SetBounds(40, row, 110, 21);
  cbPos->Style = csDropDownList;
  for (const char* item : {"Position 1", "Position 2", "Dead recon"}) cbPos->Items->Add(item);
  cbPos->OnChange = Bind(this, &TSetupPort::cbPosChange);
  tx2 = new TLabel(this);
  tx2->Parent = this;
  tx2->SetBounds(158, row + 3, 120, 16);

  ckBoth = new TCheckBox(this);
  ckBoth->Parent = this;
  ckBoth->SetBounds(kMargin, row + 32, 330, 17);
  ckBoth->OnClick = Bind(this, &TSetupPort::ckBothClick);

  Button1 = new TButton(this);
  Button1->Parent = this;
  Button1->SetBounds(ClientWidth - kMargin - 75, row + 28, 75, 25);
  Button1->Caption = "OK";
  Button1->Cancel = true;
  Button1->OnClick = Bind(this, &TSetupPort::Button1Click);

  OnShow = Bind(this, &TSetupPort::FormShow);
  OnHide = Bind(this, &TSetupPort::FormHide);
  OnKeyDown = Bind(this, &TSetupPort::FormKeyDown);

  // A click on a slot of the IEC 61162-450 input opens the network input
  // window when it exists and is hidden.
  model.hooks.showNetworkInputWindow = [] {
    if (Manage450Win && !Manage450Win->Visible) Manage450Win->Show();
  };
  ShowModel();
}

TSetupPort::~TSetupPort() {
  if (SetupPort == this) SetupPort = nullptr;
}

void TSetupPort::ShowModel() {
  Caption = model.caption;
  tx1->Caption = model.tx1;
  tx2->Caption = model.tx2;
  ckBoth->Caption = model.ckBothCaption;
  // The position choice follows the length of the texts around it.
  cbPos->Left = tx1->Left + tx1->Width + 6;
  tx2->Left = cbPos->Left + cbPos->Width + 6;
  for (int r = 0; r < TSetupPortModel::kRows; ++r)
    for (int c = 0; c < TSetupPortModel::kColumns; ++c) SensorGrid->Cells[c][r] = model.cells[r][c];
  cbPos->ItemIndex = model.cbPosIndex;
  cbPos->Enabled = model.cbPosEnabled;
  ckBoth->Checked = model.ckBothChecked;
}

void TSetupPort::Update() {
  model.Update();
  ShowModel();
}

void TSetupPort::ApplyLanguage(const util::TIniFile& languageFile, const std::string& ownIp, bool replication) {
  model.ApplyLanguage(languageFile, ownIp, replication);
  ShowModel();
}

void TSetupPort::FormShow(TObject*) {
  model.FormShow();
  ShowModel();
  // The bottom edge meets the bottom of the main window.
  TForm* main = Application->MainForm;
  if (main && main != this) Top = main->Top + main->Height - Height;
}

void TSetupPort::FormHide(TObject*) { model.FormHide(); }

void TSetupPort::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (model.FormKeyDown(Key, static_cast<int>(Shift.bits()))) {
    Key = 0;
    Hide();
  }
}

void TSetupPort::ckBothClick(TObject*) { model.ckBothClick(ckBoth->Checked); }

void TSetupPort::Button1Click(TObject*) { Close(); }

void TSetupPort::SensorGridDrawCell(TObject*, int, int, TRect Rect, TGridDrawState) {
  TCanvas* canvas = SensorGrid->Canvas;
  const TBrushStyle style = canvas->Brush->Style;
  canvas->Brush->Style = bsClear;
  canvas->Pen->Color = clGrayText;
  canvas->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
  canvas->Brush->Style = style;
}

void TSetupPort::cbPosChange(TObject*) {
  model.cbPosChange(cbPos->ItemIndex);
  cbPos->ItemIndex = model.cbPosIndex;
}

void TSetupPort::SensorGridMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  int col = -1, row = -1;
  SensorGrid->MouseToCell(X, Y, col, row);
  model.SensorGridMouseDown(row);
}

}  // namespace kovren
