// TRadarDlg: the radar overlay correction dialog. A service engineer
// aligns the overlay with the chart: a heading correction in tenths of a
// degree, a range correction in metres and the radar (sensor host) shown.
// Each change goes at once to the overlay manager (SetTrim, SelectRadar)
// and into the main settings (radar_head, radar_range, radar_select). The
// buttons of a second radar are hidden: the dialog always edits the first.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"

namespace kovren {

class TRadarDlg : public vcl::TForm {
 public:
  explicit TRadarDlg(vcl::TComponent* Owner);

  vcl::TTrackBar* tbHead;
  vcl::TLabel* Label1;
  vcl::TLabel* Label2;
  vcl::TLabel* txHead;
  vcl::TLabel* txRange;
  vcl::TTrackBar* tbRange;
  vcl::TLabel* txTime;
  vcl::TLabel* Label3;
  vcl::TLabel* txSkip;
  vcl::TSpinEdit* csSelect;
  vcl::TSpeedButton* btnRadar1;
  vcl::TSpeedButton* btnRadar2;

  void FormShow(vcl::TObject* Sender);
  void tbHeadChange(vcl::TObject* Sender);
  void tbRangeChange(vcl::TObject* Sender);
  void csSelectChange(vcl::TObject* Sender);
  void btnRadar1Click(vcl::TObject* Sender);
  void btnRadar2Click(vcl::TObject* Sender);

  // The main window's 100 ms tick while the dialog is shown: the last
  // echo build's duration, "%d ms.".
  void ShowBuildTime(int ms);

 private:
  std::string lastText_;  // the text last written into txHead or txRange
};

// The one instance, set by Application->CreateForm; null before.
extern TRadarDlg* RadarDlg;

}  // namespace kovren
