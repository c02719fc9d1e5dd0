// TTideWin: the tides and tidal streams window. One station of the chart
// at a time: for a tide station the day's tide curve, the height now and
// the next high and low water; for a stream station the stream diagram
// with the speed, direction and flood/ebb state now. The curves are the
// chart kernel's diagram controls (platform/zeza/controls/
// TCMCLTideDiagrams.h), the values come from the chart manager's tide and
// stream calculators; tools/TideWindowCore.h holds the computations.
//
// While the window is shown the chart's tide data set is switched on; the
// main window's 1 s tick refreshes it once a minute and a mouse move over
// the chart puts back the values of the current time.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/vcl/TForm.h"
#include "platform/zeza/ICMCLTides.h"
#include "tools/TideWindowCore.h"

namespace kovren {

namespace vcl {
class TPageControl;
class TTabSheet;
class TLabel;
class TPanel;
class TDateTimePicker;
class TButton;
class TRadioButton;
class TSpeedButton;
}  // namespace vcl
namespace zeza {
class IGeoObject;
class TCMCLTidalDiagram;
class TCMCLStreamDiagram;
}  // namespace zeza

// What the window needs of the main window; filled by the program, an
// empty hook is a main window that is not there.
struct TideWinHooks {
  // The main window's height (the window sits on its bottom edge).
  std::function<int()> mainWindowHeight;
  // The main window lays its panels out again.
  std::function<void()> arrangePanels;
  // The main window's Tide button released.
  std::function<void()> tideButtonUp;
};
extern TideWinHooks TideWinLink;

class TTideWin : public vcl::TForm {
 public:
  explicit TTideWin(vcl::TComponent* Owner);

  // Shows the tide or the stream of a station object (classes
  // TideObjectClass); nothing for no object or another class, or a station
  // without a readable time zone.
  void ShowStation(zeza::IGeoObject* station);
  // Refreshes the active diagram for the diagram date and the current time
  // and fills the value panels.
  void UpdateDiagrams();
  // The values of the diagram time again when the panels show the values
  // under the mouse.
  void UpdateCurrentValues();
  // Eight colours of the colour scheme: c1 frame, c2 curve, c3 time mark,
  // c4 background, c5 grid, c6 texts, c7 the stream's ebb, c8 the value
  // panels' colour while they show the values under the mouse.
  void SetDiagramColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t c5, uint32_t c6,
                         uint32_t c7, uint32_t c8);

  vcl::TPageControl* PageControl = nullptr;
  vcl::TTabSheet *TabSheetTide = nullptr, *TabSheetStream = nullptr;
  zeza::TCMCLTidalDiagram* m_axTide = nullptr;
  zeza::TCMCLStreamDiagram* m_axStream = nullptr;
  vcl::TLabel *m_lblDate = nullptr, *m_lblMaxTide = nullptr, *m_lblMinTide = nullptr, *m_lblTime = nullptr,
              *m_lblTide = nullptr;
  vcl::TPanel *m_pnlMaxTide = nullptr, *m_pnlMinTide = nullptr, *m_pnlCurTime = nullptr, *m_pnlCurTide = nullptr;
  vcl::TDateTimePicker *m_dtpDate = nullptr, *m_dtpDate2 = nullptr;
  vcl::TButton *m_btnPrevDate = nullptr, *m_btnNextDate = nullptr, *m_btnClose = nullptr;
  vcl::TRadioButton *m_rbTimeLocal = nullptr, *m_rbTimeGMT = nullptr;
  vcl::TLabel *m_lblDate2 = nullptr, *m_lblFloodEbb = nullptr, *m_lblTime2 = nullptr,
              *m_lblStreamDirection = nullptr, *m_lblStreamSpeed = nullptr;
  vcl::TSpeedButton* m_btnFloodEbb = nullptr;
  vcl::TPanel *m_pnlCurTime2 = nullptr, *m_pnlStreamDirection = nullptr, *m_pnlStreamSpeed = nullptr;
  vcl::TButton *m_btnPrevDate2 = nullptr, *m_btnNextDate2 = nullptr, *m_btnClose2 = nullptr;
  vcl::TRadioButton *m_rbTimeGMT2 = nullptr, *m_rbTimeLocal2 = nullptr;

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void m_btnCloseClick(vcl::TObject* Sender);
  void m_dtpDateChange(vcl::TObject* Sender);
  void m_dtpDate2Change(vcl::TObject* Sender);
  void m_btnNextDateClick(vcl::TObject* Sender);
  void m_btnPrevDateClick(vcl::TObject* Sender);
  void m_rbTimeGMTClick(vcl::TObject* Sender);
  void m_rbTimeLocalClick(vcl::TObject* Sender);
  void m_rbTimeGMT2Click(vcl::TObject* Sender);
  void m_rbTimeLocal2Click(vcl::TObject* Sender);
  void m_btnFloodEbbClick(vcl::TObject* Sender);
  void m_axTideMouseAction(vcl::TObject* Sender, double hours, double metres);
  void m_axStreamMouseAction(vcl::TObject* Sender, double hours, double knots, double degrees, uint8_t floodEbb);
  void TideMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);

  // State (for the tests).
  bool gmtMode() const { return gmt_; }
  double timeZone() const { return zone_; }
  const TideMoment& diagramMoment() const { return moment_; }
  bool currentValues() const { return currentValues_; }
  uint32_t cursorColour() const { return cursorColour_; }
  const std::string& stationName() const { return name_; }
  bool holdsCalculators() const { return tides_ && streams_; }
  const TideDataSetKeeper& dataSetKeeper() const { return keeper_; }

 private:
  void BuildTidePage();
  void BuildStreamPage();
  bool TakeCalculators();
  // The presentation time of the main chart in the window's time base.
  double TimeBase() const;
  void SetCaption();
  bool SetUpTideDiagram(zeza::IGeoObject* station);
  bool SetUpStreamDiagram(zeza::IGeoObject* station);
  void RefreshTide();
  void RefreshStream();
  void FillNextTides();
  void SetBothDates(double date);
  void StepDate(int days);
  void ModeClicked(vcl::TRadioButton* button, bool gmt);
  void ValuePanelsColour(uint32_t colour);
  TideDataSetKeeper::Access DataSetAccess();

  com::ComPtr<zeza::ICMCLTidalHLW> tides_;
  com::ComPtr<zeza::ICMCLStreamCalculator> streams_;
  TideMoment moment_;
  bool gmt_ = true;
  double zone_ = 0;
  bool currentValues_ = true;
  std::string name_;
  bool switching_ = false;
  uint32_t cursorColour_;
  double lastPresentation_ = 0;
  TideDataSetKeeper keeper_;
};

// The one instance, set by Application->CreateForm; null before.
extern TTideWin* TideWin;

}  // namespace kovren
