#include "routes/forms/TDlgFileEdit.h"

#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TPrinter.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/RouteExport.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

using namespace vcl;

TDlgFileEdit* DlgFileEdit = nullptr;

std::vector<std::vector<std::string>> PaginateText(const std::vector<std::string>& lines, int headerLines) {
  std::vector<std::vector<std::string>> pages;
  const size_t header = static_cast<size_t>(std::clamp(headerLines, 0, kTextPrintRows - 1));
  const size_t heads = std::min(header, lines.size());
  for (size_t i = header; i < lines.size(); ++i) {
    if (pages.empty() || pages.back().size() == size_t(kTextPrintRows)) {
      pages.emplace_back(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(heads));
      // Rows of missing header lines stay empty so the body starts at row
      // `headerLines` on every page.
      pages.back().resize(header);
    }
    pages.back().push_back(lines[i]);
  }
  return pages;
}

namespace {

struct ButtonDef {
  TButton* TDlgFileEdit::*member;
  const char* caption;
  void (TDlgFileEdit::*handler)(TObject*);
};
constexpr ButtonDef kButtons[] = {{&TDlgFileEdit::CancelBtn, "Cancel", &TDlgFileEdit::CancelBtnClick},
                                  {&TDlgFileEdit::OKBtn, "Save", &TDlgFileEdit::OKBtnClick},
                                  {&TDlgFileEdit::PrintBtn, "Print", &TDlgFileEdit::PrintBtnClick}};
constexpr int kButtonHeight = 25;

std::vector<std::string> LinesOf(TStrings* s) {
  std::vector<std::string> out;
  const int n = s->Count;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(std::string(s->Strings[i]));
  return out;
}

}  // namespace

TDlgFileEdit::TDlgFileEdit(TComponent* Owner) : TForm(Owner) {
  Caption = "Text Edit";
  ClientWidth = 550;
  ClientHeight = 400;
  Memo = new TMemo(this);
  Memo->Parent = this;
  Memo->SetBounds(0, 0, ClientWidth, ClientHeight - kButtonHeight);
  Memo->Anchors = TAnchors() << akLeft << akTop << akRight << akBottom;
  Memo->Font->Name = "Courier New";
  Memo->Font->Height = -13;
  Memo->Font->Style = TFontStyles() << fsBold;
  Memo->ScrollBars = ssVertical;
  Memo->WordWrap = false;
  for (const ButtonDef& b : kButtons) {
    auto* button = new TButton(this);
    button->Parent = this;
    button->Caption = b.caption;
    button->Anchors = TAnchors() << akLeft << akBottom;
    const auto handler = b.handler;
    button->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    this->*b.member = button;
  }
  CancelBtn->Cancel = true;
  CancelBtn->Default = true;
  SaveDialog = new TSaveDialog(this);
  SaveDialog->Options = TOpenOptions() << ofOverwritePrompt << ofHideReadOnly << ofNoChangeDir << ofNoNetworkButton
                                       << ofOldStyleDialog << ofNoDereferenceLinks << ofEnableSizing
                                       << ofDontAddToRecent;
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  FormResize(this);
}

void TDlgFileEdit::OpenFile(const OpenRequest& r) {
  filePath = r.path;
  Width = r.width;
  Height = r.height;
  Memo->ReadOnly = r.readOnly;
  headerLines = r.headerLines;
  encLogMode = r.encLogMode;
  routeMode = r.routeMode;
  if (r.show) {
    if (Visible) FormShow(this);  // already shown: the new file replaces the old
    Show();
  } else {
    LoadShownFile();
  }
}

bool TDlgFileEdit::LoadShownFile() {
  Memo->Lines->Clear();
  try {
    Memo->Lines->LoadFromFile(filePath);
    return true;
  } catch (const Exception& e) {
    util::OutputDebugString("<text view> " + filePath + ": " + e.Message());
    return false;
  }
}

void TDlgFileEdit::FormShow(TObject*) {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  if (h.reportShown && h.reportShown() && h.hideReport) h.hideReport();
  if (h.textViewAnchor) {
    const UserObjectFormsHooks::TextViewAnchor a = h.textViewAnchor();
    Top = a.mainHeight - Height;
    Left = a.chartBoxWidth - Width + a.sideToolBarWidth;
  }
  Caption = filePath;
  LoadShownFile();
}

void TDlgFileEdit::FormHide(TObject*) {
  if (UserObjectFormsLink.releaseRoutePrintButton) UserObjectFormsLink.releaseRoutePrintButton();
  routeMode = false;
  encLogMode = false;
}

void TDlgFileEdit::FormResize(TObject*) {
  const int third = Memo->Width / 3;
  const int top = ClientHeight - kButtonHeight;
  CancelBtn->SetBounds(Memo->Left, top, third, kButtonHeight);
  OKBtn->SetBounds(Memo->Left + third, top, third, kButtonHeight);
  PrintBtn->SetBounds(OKBtn->Left + OKBtn->Width, top, third, kButtonHeight);
}

void TDlgFileEdit::CancelBtnClick(TObject*) { Hide(); }

bool TDlgFileEdit::PrintMemo(TPrinter* printer) {
  TPrinter& p = printer ? *printer : *vcl::Printer();
  const std::vector<std::vector<std::string>> pages = PaginateText(LinesOf(Memo->Lines), headerLines);
  bool ok = true;
  printError.clear();
  try {
    p.Title = filePath;
    p.BeginDoc();
  } catch (const Exception& e) {
    printError = e.Message();
    util::OutputDebugString("<text view> print: " + e.Message());
    return false;
  }
  try {
    TPrinterCanvas& c = *p.Canvas;
    c.Font->Name = "Courier New";
    c.Font->Size = 10;
    c.Font->Color = clBlack;
    c.Font->Style = TFontStyles() << fsBold;
    c.Brush->Style = bsClear;
    const int h = c.TextHeight(Memo->Lines->Count > 0 ? Memo->Lines->Strings[0] : std::string(" "));
    for (size_t page = 0; page < pages.size(); ++page) {
      if (page > 0) p.NewPage();
      const std::vector<std::string>& rows = pages[page];
      for (size_t r = 0; r < rows.size(); ++r)
        c.TextOut(kTextPrintLeft, kTextPrintTop + static_cast<int>(r) * h, rows[r]);
    }
  } catch (const Exception& e) {
    printError = e.Message();
    util::OutputDebugString("<text view> print: " + e.Message());
    ok = false;
  }
  try {
    p.EndDoc();
  } catch (const Exception& e) {
    if (printError.empty()) printError = e.Message();
    util::OutputDebugString("<text view> print: " + e.Message());
    ok = false;
  }
  return ok;
}

void TDlgFileEdit::PrintBtnClick(TObject*) {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  if (routeMode && h.printReport) {
    if (h.reportShown && h.reportShown() && h.reportType && h.reportType() != 1 && h.hideReport) h.hideReport();
    if (h.setReportType) h.setReportType(1);
    h.printReport();
    return;
  }
  // A printer that cannot take the job says why; the form stays as it is.
  if (!PrintMemo()) MessageBox(0, "Printing failed:\n" + printError, "Print failed", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  if (encLogMode && h.saveEncUsageSnapshot) h.saveEncUsageSnapshot();
}

bool TDlgFileEdit::SaveMemo(const std::string& path) const {
  std::string text;
  const int n = Memo->Lines->Count;
  for (int i = 0; i < n; ++i) text += std::string(Memo->Lines->Strings[i]) + "\r\n";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    util::OutputDebugString("<text view> cannot write " + path);
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

void TDlgFileEdit::OKBtnClick(TObject*) {
  if (routeMode) {
    ExportVariant v;
    v.textView = true;
    v.dialog = SaveDialog;
    v.textViewDir = std::filesystem::path(filePath).parent_path().string();
    v.memoLines = LinesOf(Memo->Lines);
    v.lastFileType = &lastFileType;
    v.hideTextView = [this] { Hide(); };
    ExportRoute(v);
    return;
  }
  SaveDialog->FileName = filePath;
  SaveDialog->Filter = "Text file (*.txt)|*.txt";
  SaveDialog->FilterIndex = 1;
  if (!SaveDialog->Execute()) return;
  if (!SaveMemo(SaveDialog->FileName)) {
    MessageBox(0, "The file could not be written:\n" + std::string(SaveDialog->FileName), "Save failed",
               MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if (encLogMode && UserObjectFormsLink.saveEncUsageSnapshot) UserObjectFormsLink.saveEncUsageSnapshot();
}

}  // namespace kovren
