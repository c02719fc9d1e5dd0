// The project's stand-in for the SeaWare weather routing optimizer: it
// answers the request documents the weather routing client leaves in an
// exchange folder with response documents, so that the client, its tests
// and the demo have a real peer.
//
// For each "<GUID>.req" it writes "<GUID>.prc" (the request as processed)
// and then "<GUID>.rsp" (the answer), each under a temporary name renamed
// into place, the ".rsp" last; then it removes the ".req". It evaluates a route at its speeds, or, for
// an optimisation, chooses the speeds of the optimisable legs for the
// requested priority; the track is never changed. Fuel comes from the ship
// model below; the weather on each leg from a forecast file read through the
// kernel's weather data set.
//
// One thread; nothing here is shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/zeza/WeatherDataSet.h"
#include "xmlbinding/SWRouting.h"

namespace kovren::weather::optimizer {

// Shaft power from the Admiralty formula P = D^(2/3) V^3 / C (kW, D the
// displacement in tonnes, V the speed in knots, C the Admiralty
// coefficient), times (T / Tdesign)^0.5 for the draught T and times
// (1 + waveFactor * Hs) for the significant wave height Hs in metres.
// Fuel-oil rate = P * sfoc * 24 (tonnes a day, sfoc in tonnes per kWh).
// Propeller revolutions grow in proportion to the speed.
struct ShipModel {
  double displacement = 50000;  // t, when the request gives none
  double draught = 11;          // m, when the request gives none
  double designDraught = 11;    // m
  double admiralty = 450;
  double waveFactor = 0.08;     // per metre of significant wave height
  double sfoc = 0.000180;       // t/kWh
  double rpmPerKnot = 6.5;
  // The rates for a speed, draught, displacement and wave height.
  double ShaftPowerKw(double knots, double displacementT, double draughtM, double waveM) const;
  double FuelRate(double powerKw) const { return powerKw * sfoc * 24.0; }
};

struct Options {
  std::string exchange;  // the exchange folder
  std::string forecast;  // a GRIB forecast (or delivery folder); empty: none
  ShipModel ship;
  int delayMs = 0;       // between writing the ".prc" and the ".rsp"
  int lateMs = 0;        // before answering a request
};

// "8-4-4-4-12" hexadecimal digits, optionally in braces.
bool IsGuid(std::string_view name);
// "yyyy-mm-ddThh:mm:ss" (a trailing "Z" allowed) as Unix seconds.
bool ParseTime(std::string_view text, int64_t& unixSeconds);
std::string FormatTime(int64_t unixSeconds);

struct Plan;

class Optimizer {
 public:
  explicit Optimizer(Options options);

  // Loads the forecast of the options; false with the reason.
  bool LoadForecast(std::string& error);
  // Answers every request of the exchange folder that has no ".rsp" yet;
  // the number answered.
  int RunOnce();
  // The answer to one request (never null): CompletedWithSuccess with the
  // evaluated route, or CompletedWithError with the reason.
  std::unique_ptr<SWRouting::Response> Answer(const SWRouting::Request& request) const;

 private:
  bool AnswerFile(const std::string& base);
  // The speeds of the optimisable legs for the request's priority.
  bool ChooseSpeeds(const SWRouting::Request& request, Plan& plan, std::string& error) const;
  // The evaluated route of a plan whose speeds are set.
  std::unique_ptr<SWRouting::Response> Evaluate(const SWRouting::Request& request,
                                                Plan& plan) const;
  double WaveHeight(double lat, double lon, int64_t unixTime) const;
  // The forecast value of a class at a position and time; false when none.
  bool Forecast(int32_t cls, int32_t valueId, double lat, double lon, int64_t unixTime,
                double& value) const;
  std::unique_ptr<SWRouting::Weather> LegWeather(double lat, double lon, int64_t unixTime) const;

  Options options_;
  std::unique_ptr<kovren::zeza::weather::WeatherDataSet> forecast_;
};

}  // namespace kovren::weather::optimizer
