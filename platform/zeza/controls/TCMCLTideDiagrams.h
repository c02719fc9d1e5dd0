// The tide and stream diagram controls of the chart kernel: one day of a
// station's tide heights (TCMCLTidalDiagram) or tidal stream
// (TCMCLStreamDiagram) drawn as a curve over the hours of the day, with a
// mark at the current time. The curve is computed with the tide
// component's calculators (platform/zeza/Tides.h) every five minutes when
// the diagram is redrawn. Their default interfaces are ICMCLTidalDiagram
// and ICMCLStreamDiagram; both answer IDiagramColours
// (platform/zeza/ICMCLDiagrams.h). Moving the mouse over the plot raises
// OnMouseAction with the values of the curve under the pointer.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/zeza/ICMCLDiagrams.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/controls/AxControl.h"

namespace kovren::zeza {

// One point of a diagram's curve.
struct DiagramSample {
  double hours = 0;     // 0..24 in the output time base
  double value = 0;     // metres, or knots
  double degrees = 0;   // the stream's direction
  uint8_t state = TIDAL_STREAM_NONE;
};

// What the tide and the stream diagram share: the day, the time bases,
// the station, the colours, the curve and its drawing.
class TideDiagramBase : public AxControl {
 public:
  explicit TideDiagramBase(vcl::TComponent* owner);

  // Minutes between two points of the curve.
  static constexpr int kSampleMinutes = 5;

  HRESULT SetInputGmt(uint8_t gmt);
  HRESULT SetOutputGmt(uint8_t gmt);
  HRESULT InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours);
  HRESULT Reset();
  HRESULT SetStation(IGeoObject* station, bool stream);
  HRESULT Redraw();
  HRESULT SetColourArray(const com::Variant& colours);
  HRESULT ApplyColours(int32_t parts, int32_t hold);

  // For the tests and the window: the curve of the last redraw, the colour
  // of an index, the plot's rectangle of the last paint, the x of an hour.
  const std::vector<DiagramSample>& samples() const { return samples_; }
  COLORREF colour(DiagramColour index) const { return colours_[static_cast<size_t>(index)]; }
  const vcl::TRect& plotRect() const { return plot_; }
  int HourToX(double hours) const;
  int ValueToY(double value) const;
  bool inputGmt() const { return inputGmt_; }
  bool outputGmt() const { return outputGmt_; }
  double currentHours() const { return hours_; }
  // Draws the diagram into rect of any device context.
  void PaintTo(HDC dc, const RECT& rect);

 protected:
  // Points the curve at every kSampleMinutes of the day through the
  // calculator (the derived diagram's).
  virtual HRESULT Sample(int32_t year, int32_t month, int32_t day, double hours, DiagramSample* out) = 0;
  // The derived diagram's calculator, null before Init.
  virtual ITideCalculator* Calculator() const = 0;
  // Sets the calculator's time bases to the diagram's and its moment:
  // E_UNEXPECTED without a calculator.
  HRESULT SetCalculatorMoment(int32_t year, int32_t month, int32_t day, double hours);
  // The value the curve is drawn at for a sample (the stream's speed mode
  // draws ebb below the zero line).
  virtual double PlotValue(const DiagramSample& s) const { return s.value; }
  virtual COLORREF SampleColour(const DiagramSample&) const { return colours_[DIAGRAM_CURVE]; }
  // The values under the mouse at an hour of the curve.
  virtual void ReportMouse(const DiagramSample& at) = 0;
  std::optional<DiagramSample> SampleAt(double hours) const;

  void Paint() override;
  void DoMouseMove(vcl::TShiftState shift, int x, int y) override;

 private:
  void Layout(HDC dc, const RECT& rect);
  void DrawGrid(HDC dc);
  void DrawCurve(HDC dc);
  void DrawTimeMark(HDC dc);

  bool inputGmt_ = true;
  bool outputGmt_ = true;
  bool haveDay_ = false;
  int32_t year_ = 0, month_ = 0, day_ = 0;
  double hours_ = 0;
  com::ComPtr<IGeoObject> station_;
  std::vector<DiagramSample> samples_;
  std::array<COLORREF, DIAGRAM_COLOUR_COUNT> colours_{};
  std::array<COLORREF, DIAGRAM_COLOUR_COUNT> pending_{};
  bool hold_ = false;
  // Layout of the last paint: the plot and the value range.
  vcl::TRect plot_;
  double low_ = 0, high_ = 1;
};

// A diagram with its default interface I and its calculator of type Calc.
template <class I, class Calc>
class TideDiagram : public TideDiagramBase {
 public:
  using TideDiagramBase::TideDiagramBase;

  com::ComPtr<I> GetDefaultInterface() { return ControlInterface().template As<I>(); }
  // E_POINTER for null.
  HRESULT Init(Calc* calculator) {
    if (!calculator) return E_POINTER;
    calculator_ = com::ComPtr<Calc>(calculator);
    return S_OK;
  }

 protected:
  ITideCalculator* Calculator() const override { return calculator_.get(); }
  com::ComPtr<Calc> calculator_;
};

class TCMCLTidalDiagram : public TideDiagram<ICMCLTidalDiagram, ICMCLTidalHLW> {
 public:
  explicit TCMCLTidalDiagram(vcl::TComponent* owner);
  // Time of day in hours and the height in metres under the mouse.
  std::function<void(vcl::TObject* sender, double hours, double metres)> OnMouseAction;

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  HRESULT Sample(int32_t year, int32_t month, int32_t day, double hours, DiagramSample* out) override;
  void ReportMouse(const DiagramSample& at) override;
};

class TCMCLStreamDiagram : public TideDiagram<ICMCLStreamDiagram, ICMCLStreamCalculator> {
 public:
  explicit TCMCLStreamDiagram(vcl::TComponent* owner);
  HRESULT SetGraphMode(int32_t mode);
  int32_t graphMode() const { return mode_; }
  // Time of day in hours, speed in knots, direction in degrees and the
  // flood/ebb byte (TidalStreamState) under the mouse.
  std::function<void(vcl::TObject* sender, double hours, double knots, double degrees, uint8_t floodEbb)>
      OnMouseAction;

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  HRESULT Sample(int32_t year, int32_t month, int32_t day, double hours, DiagramSample* out) override;
  double PlotValue(const DiagramSample& s) const override;
  COLORREF SampleColour(const DiagramSample& s) const override;
  void ReportMouse(const DiagramSample& at) override;

 private:
  int32_t mode_ = STREAM_GRAPH_FLOOD_EBB;
};

}  // namespace kovren::zeza
