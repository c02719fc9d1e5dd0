#include "weather/TWeatherDlg2.h"

namespace kovren {

TWeatherDlg2* WeatherDlg2 = nullptr;

TWeatherDlg2::TWeatherDlg2(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
