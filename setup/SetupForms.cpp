#include "setup/SetupForms.h"

namespace kovren::setup {

TWaitWin* WaitWin = nullptr;
TNmeaLog* NmeaLog = nullptr;
TNetConfigWin* NetConfigWin = nullptr;
TRTZConfigWin* RTZConfigWin = nullptr;

TWaitWin::TWaitWin(vcl::TComponent* Owner) : vcl::TForm(Owner) { Caption = "Please wait"; }
TNmeaLog::TNmeaLog(vcl::TComponent* Owner) : vcl::TForm(Owner) { Caption = "Nmea log"; }
TNetConfigWin::TNetConfigWin(vcl::TComponent* Owner) : vcl::TForm(Owner) { Caption = "Network configuration"; }
TRTZConfigWin::TRTZConfigWin(vcl::TComponent* Owner) : vcl::TForm(Owner) { Caption = "Route transfer configuration"; }

}  // namespace kovren::setup
