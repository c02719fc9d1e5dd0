#include "setup/NmeaLog.h"

#include "platform/util/DateTime.h"
#include "setup/InputPage.h"
#include "setup/TSetupMainWin.h"

namespace kovren::setup {

TNmeaLog* NmeaLog = nullptr;

namespace {

constexpr const char* kLineItems[] = {"    10", "    20", "    50", "  100", "  200", "  500", "1000"};
constexpr int kLineLimits[] = {10, 20, 50, 100, 200, 500, 1000};

}  // namespace

TNmeaLog::TNmeaLog(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  Caption = "Nmea test";
  FormStyle = vcl::fsStayOnTop;
  BorderStyle = vcl::bsSizeable;
  ClientWidth = 560;
  ClientHeight = 400;
  Memo1 = new vcl::TMemo(this);
  Memo1->Parent = this;
  Memo1->SetBounds(0, 0, 560, 360);
  Memo1->ScrollBars = vcl::ssVertical;
  Memo1->Anchors = vcl::TAnchors() << vcl::akLeft << vcl::akTop << vcl::akRight << vcl::akBottom;
  auto* label = new vcl::TLabel(this);
  label->Parent = this;
  label->Caption = "Sentences:";
  label->SetBounds(8, 372, 64, 16);
  cbLines = new vcl::TComboBox(this);
  cbLines->Parent = this;
  cbLines->Style = vcl::csDropDownList;
  cbLines->SetBounds(76, 368, 64, 21);
  for (const char* item : kLineItems) cbLines->Items->Add(item);
  cbLines->ItemIndex = 2;
  ckRaw = new vcl::TCheckBox(this);
  ckRaw->Parent = this;
  ckRaw->Caption = "Raw";
  ckRaw->SetBounds(156, 370, 60, 18);
  btnClear = new vcl::TButton(this);
  btnSave = new vcl::TButton(this);
  btnExit = new vcl::TButton(this);
  int x = 312;
  for (auto [b, caption] : {std::pair{btnClear, "Clear"}, std::pair{btnSave, "Save"}, std::pair{btnExit, "Exit"}}) {
    b->Parent = this;
    b->Caption = caption;
    b->SetBounds(x, 366, 75, 25);
    b->Anchors = vcl::TAnchors() << vcl::akRight << vcl::akBottom;
    x += 82;
  }
  SaveDialog1 = new vcl::TSaveDialog(this);
  SaveDialog1->Options = vcl::TOpenOptions() << vcl::ofOverwritePrompt << vcl::ofHideReadOnly << vcl::ofEnableSizing
                                             << vcl::ofDontAddToRecent;
  SaveDialog1->OptionsEx = vcl::TOpenOptionsEx() << vcl::ofExNoPlacesBar;

  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  btnClear->OnClick = [this](vcl::TObject* s) { btnClearClick(s); };
  cbLines->OnChange = [this](vcl::TObject* s) { cbLinesChange(s); };
  ckRaw->OnClick = [this](vcl::TObject* s) { ckRawClick(s); };
  btnSave->OnClick = [this](vcl::TObject* s) { btnSaveClick(s); };
  btnExit->OnClick = [this](vcl::TObject* s) { btnExitClick(s); };
}

bool TNmeaLog::Accepts() const { return Visible && Memo1->Lines->Count < lineLimit; }

void TNmeaLog::AddLine(const std::string& line) {
  if (Accepts()) Memo1->Lines->Add(line);
}

std::string TNmeaLog::Heading() const {
  std::string heading;
  if (Form1 && Form1->inputPage) {
    const InputPage& page = *Form1->inputPage;
    heading = page.cbPort->Text.get();
    if (page.cbBaud->Visible)
      heading += "  " + page.cbBaud->Text.get() + " baud";
    else
      heading += ": addr. " + page.edTcpIp->Text.get() + "  port " + page.edIpPort->Text.get();
  }
  return heading + util::FormatDateTime(", dddddd hh:mm:ss", util::Now());
}

void TNmeaLog::FormShow(vcl::TObject*) {
  // The window's bottom right corner on the setup window's.
  if (Form1) {
    Left = Form1->Left + Form1->Width - Width;
    Top = Form1->Top + Form1->Height - Height;
  }
  btnClearClick(this);
  ckRaw->Checked = false;
}

void TNmeaLog::btnClearClick(vcl::TObject*) {
  Memo1->Lines->Clear();
  Memo1->Lines->Add(Heading());
  Memo1->Lines->Add(" ");
}

void TNmeaLog::cbLinesChange(vcl::TObject*) {
  const int item = cbLines->ItemIndex;
  if (item >= 0 && item < int(std::size(kLineLimits))) lineLimit = kLineLimits[item];
  btnClearClick(this);
}

void TNmeaLog::ckRawClick(vcl::TObject*) { btnClearClick(this); }

void TNmeaLog::btnSaveClick(vcl::TObject*) {
  if (SaveDialog1->Execute()) Memo1->Lines->SaveToFile(SaveDialog1->FileName.get());
}

void TNmeaLog::btnExitClick(vcl::TObject*) { Hide(); }

}  // namespace kovren::setup
