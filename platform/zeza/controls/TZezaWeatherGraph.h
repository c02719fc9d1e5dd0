// The weather graph control: the forecast series of a time-series
// provider drawn over a span of days (platform/zeza/WeatherGraph.h holds
// the drawing and documents the property numbers). Its default interface
// answers IWeatherGraph; moving the mouse over the plot raises
// OnMouseAction with the date under the cursor, leaving the plot raises it
// with kNoGraphDate (above 1.797693134862316e300).
#pragma once

#include <functional>

#include "platform/zeza/WeatherGraph.h"
#include "platform/zeza/controls/AxControl.h"

namespace kovren::zeza {

class TZezaWeatherGraph : public AxControl {
 public:
  explicit TZezaWeatherGraph(vcl::TComponent* owner);

  // The graph's interface (what every caller asks the control for).
  com::ComPtr<weather::IWeatherGraph> GetDefaultInterface();
  std::function<void(vcl::TObject* sender, double date)> OnMouseAction;

  weather::WeatherGraph& Graph() { return graph_; }
  // Draws the graph as it is on screen into rect of any device context
  // (the saved image is drawn this way, not copied from the screen).
  void PaintTo(HDC dc, const RECT& rect);

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;
  void DoMouseMove(vcl::TShiftState shift, int x, int y) override;
  void WndProc(vcl::TMessage& message) override;

 private:
  void Report(double date);
  weather::WeatherGraph graph_;
};

}  // namespace kovren::zeza
