// TDlgFileEdit ("Text Edit"): shows one text file of the program in a memo,
// prints it page by page under its repeated header lines, and saves it. The
// main window's log buttons, the symbols and lines dialog and the bearing
// list use it as a plain viewer; for the route listing it works in route
// mode, where Save exports the active route in the six route file types
// (TDbObjImportExport.cpp) and Print goes to the route report.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TPrinter;
}

// The rows of a printed page and where they stand (printer pixels).
inline constexpr int kTextPrintRows = 67;
inline constexpr int kTextPrintLeft = 200;
inline constexpr int kTextPrintTop = 200;

// The printed pages of a text: each page's rows, the header lines first.
// Lines up to `headerLines` head every page; the rest follow from row
// `headerLines` on, at most kTextPrintRows rows a page. A text with no
// line after its header lines gives no page.
std::vector<std::vector<std::string>> PaginateText(const std::vector<std::string>& lines, int headerLines);

class TDlgFileEdit : public vcl::TForm {
 public:
  explicit TDlgFileEdit(vcl::TComponent* Owner);

  vcl::TMemo* Memo = nullptr;
  vcl::TButton* CancelBtn = nullptr;
  vcl::TButton* OKBtn = nullptr;  // "Save"
  vcl::TButton* PrintBtn = nullptr;
  vcl::TSaveDialog* SaveDialog = nullptr;

  // After Save (plain mode) or Print, the 12-hour ENC usage record's
  // snapshot is taken.
  bool encLogMode = false;
  // The file shown is the route listing of the active route.
  bool routeMode = false;
  // Type of the last route export, 1..6 (LST, CSV, TXT, PDF, RTZ, RTZP).
  uint32_t lastFileType = 1;
  // Leading lines that head every printed page.
  int32_t headerLines = 0;
  // The file shown (the opener sets it before showing the form).
  std::string filePath;

  // What an opener sets: the file, the form's size, the memo's read-only
  // state, the header lines and the modes; `show` false only loads the
  // file (route mode, where the report form is shown instead).
  struct OpenRequest {
    std::string path;
    int width = 550, height = 400;
    bool readOnly = true;
    int headerLines = 0;
    bool encLogMode = false;
    bool routeMode = false;
    bool show = true;
  };
  void OpenFile(const OpenRequest& request);
  // Empties the memo and loads the shown file (false, logged, when it
  // cannot be read: the memo stays empty).
  bool LoadShownFile();

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void PrintBtnClick(vcl::TObject* Sender);
  void OKBtnClick(vcl::TObject* Sender);
  void CancelBtnClick(vcl::TObject* Sender);

  // Prints the memo on `printer` (the program's printer when null): false
  // when the job could not be started or failed; the job is ended in every
  // case.
  bool PrintMemo(vcl::TPrinter* printer = nullptr);
  // The memo's lines written to `path` with CR LF line ends; false when it
  // cannot be written.
  bool SaveMemo(const std::string& path) const;
};

// The one instance, set by Application->CreateForm; null before.
extern TDlgFileEdit* DlgFileEdit;

}  // namespace kovren
