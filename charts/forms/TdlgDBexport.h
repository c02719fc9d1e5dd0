// TdlgDBexport: the notice "Export of Database Status in Progress" /
// "Please Wait..." shown while the status of the installed chart databases
// is written to \Data\DBstatus.dix by the chart kernel's database
// administration, and DBexportThread, the worker that writes it. The
// notice is visible exactly while an export runs; that visibility is what
// refuses a second export.
//
// Threads: the form and StartExport on the main thread; DBexportThread
// runs the export on its own thread and changes windows (the notice, the
// failure box) only through the main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/com/HResult.h"
#include "platform/util/Thread.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"

namespace kovren {

class TdlgDBexport : public vcl::TForm {
 public:
  explicit TdlgDBexport(vcl::TComponent* Owner);

  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label2 = nullptr;

  // Starts an export unless one runs (the notice is visible). True when
  // one was started.
  bool StartExport();

  // The main window's height: the notice's bottom sits on it (unset: the
  // notice stays where it is).
  std::function<int()> mainHeight;

  void FormShow(vcl::TObject* Sender);
};

// The export's worker: shows the notice, writes the status file through
// the database administration, reports a failing result in a box and
// hides the notice again. It frees itself when done.
class DBexportThread : public util::TThread {
 public:
  explicit DBexportThread(TdlgDBexport* notice);

 protected:
  void Execute() override;

 private:
  TdlgDBexport* notice_;
};

// The status file: the program folder's \Data\DBstatus.dix.
std::string DatabaseStatusPath();
// The failure box's text: the result in lower-case hexadecimal.
std::string DatabaseExportFailureText(HRESULT hr);

// The one instance, set by Application->CreateForm; null before.
extern TdlgDBexport* dlgDBexport;

}  // namespace kovren
