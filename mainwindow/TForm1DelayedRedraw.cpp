#include "mainwindow/TForm1.h"

namespace kovren {

void TForm1::SetDelayedRedraw(int seconds) {
  if (seconds > 0) delayedRedrawSeconds = seconds;
}

void TForm1::DelayedRedrawTick() {
  if (delayedRedrawSeconds <= 0) return;
  if (--delayedRedrawSeconds > 0) return;
  // Cause 21: the delayed redraw.
  RequestChartRedraw(21);
}

}  // namespace kovren
