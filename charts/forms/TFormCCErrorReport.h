// TFormCCErrorReport ("S63/S57 Import Errors Report"): the report the chart
// loading threads fill and show modally over the chart loader window.
// "Continue" gives modal result 1, "Skip" 2 (Enter and Esc both choose it),
// "Stop" 3. Each showing adds its open time to the chart media manager's
// total of time spent waiting for the operator.
//
// Threads: main thread only (the loading threads show it through
// Synchronize).
#pragma once

#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

class TFormCCErrorReport : public vcl::TForm {
 public:
  explicit TFormCCErrorReport(vcl::TComponent* Owner);

  vcl::TPanel* PanelCCErrorTop = nullptr;
  vcl::TLabel* LblCCErrorCaption = nullptr;
  vcl::TButton* BtnCCErrorContinue = nullptr;  // modal result 1
  vcl::TButton* BtnCCErrorSkip = nullptr;      // modal result 2, default and cancel
  vcl::TButton* BtnCCErrorStop = nullptr;      // modal result 3
  vcl::TMemo* MemoCCError = nullptr;

  // When the form was last shown.
  util::TDateTime ShownAt = 0;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
};

// The one instance, set by Application->CreateForm; null before.
extern TFormCCErrorReport* FormCCErrorReport;

}  // namespace kovren
