// The weather routing client's step of the 10 s tick: the exchange folder
// poll, once the start-up has finished and the splash window is gone.
#include "mainwindow/TForm1.h"
#include "shell/TfrmSplash.h"

namespace kovren {

void TForm1::PollWeatherRouting() {
  if (!weatherRoutingPoll) return;
  if (frmSplash && frmSplash->Visible) return;
  weatherRoutingPoll();
}

}  // namespace kovren
