// The main window's 100 ms tick step for the weather panel's order page:
// after each change of the main view, while the weather button is down and
// the Data pages show the order page, the visible chart area is recomputed
// and handed to the panel, which clips and reduces the download area.
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "platform/vcl/TSpeedButton.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

bool TForm1::WeatherDownloadAreaDue() {
  const TWeatherDlg2* d = WeatherDlg2;
  return d && d->Visible && d->OrderPageShown() && mainView() && WeatherBtn && WeatherBtn->Down;
}

void TForm1::TickWeatherDownloadArea() {
  GeoRect visible{};
  if (mainView()->GetVisibleArea(&visible) == 0) return;
  WeatherDownloadFrames_typ& f = WeatherDownloadFrames;
  if (f.visibleChartAreaKnown && visible == f.visibleChartArea) return;
  f.visibleChartArea = visible;
  f.visibleChartAreaKnown = true;
  WeatherDlg2->CheckDownloadArea(visible);
}

}  // namespace kovren
