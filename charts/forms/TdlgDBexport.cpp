#include "charts/forms/TdlgDBexport.h"

#include <unistd.h>

#include <exception>

#include "chartview/KernelAccess.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabaseAdmin.h"

namespace kovren {

using namespace vcl;

TdlgDBexport* dlgDBexport = nullptr;

std::string DatabaseStatusPath() { return util::ProgramPath("\\Data\\DBstatus.dix"); }

std::string DatabaseExportFailureText(HRESULT hr) {
  return util::Format("Database Status Export failed! (HR=0x%x)", static_cast<unsigned>(hr));
}

TdlgDBexport::TdlgDBexport(TComponent* Owner) : TForm(Owner) {
  Caption = "Brisca";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons();
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 254;
  ClientHeight = 57;
  Label1 = new TLabel(this);
  Label1->Parent = this;
  // Both lines keep to the dialog's width (a wider face is condensed).
  Label1->AutoSize = false;
  Label1->SetBounds(8, 6, 238, 22);
  Label1->Caption = "Export of Database Status in Progress";
  Label2 = new TLabel(this);
  Label2->Parent = this;
  Label2->AutoSize = false;
  Label2->SetBounds(8, 30, 238, 22);
  Label2->Caption = "Please Wait...";
  OnShow = Bind(this, &TdlgDBexport::FormShow);
}

bool TdlgDBexport::StartExport() {
  if (Visible) return false;
  // Shown here, before the worker runs: a second choice made before the
  // worker's first step reached the main thread finds the notice shown.
  Show();
  DBexportThread* t = new DBexportThread(this);
  t->FreeOnTerminate = true;
  t->Start();
  return true;
}

void TdlgDBexport::FormShow(TObject*) {
  Left = 0;
  if (mainHeight) Top = mainHeight() - Height;
}

DBexportThread::DBexportThread(TdlgDBexport* notice) : notice_(notice) {}

void DBexportThread::Execute() {
  // The lowest priority: the user interface, the sensors and the chart
  // drawing come first.
  (void)nice(19);
  TdlgDBexport* notice = notice_;
  Synchronize([notice] {
    if (!notice->Visible) notice->Show();
  });
  try {
    com::ComPtr<zeza::IGeoDatabaseAdmin> admin;
    if (SUCCEEDED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, admin)) && admin) {
      const HRESULT hr = admin->ExportStatus(util::Utf8ToUtf16(DatabaseStatusPath()));
      if (FAILED(hr)) {
        const std::string text = DatabaseExportFailureText(hr);
        util::OutputDebugString("<DBexportThread::Execute> " + text);
        Synchronize([text] { MessageBox(0, text, "Brisca", MB_ICONERROR | MB_OK); });
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<DBexportThread::Execute> ") + e.what());
  }
  Synchronize([notice] { notice->Hide(); });
}

}  // namespace kovren
