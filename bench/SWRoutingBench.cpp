// bench-deps: xmlbinding LibXml2::LibXml2
// Reading and printing an optimizer response of 2,000 performance waypoints
// with leg dynamics, beside libxml2 reading the same text into a tree.
// Goal: reading within 1.5 times the anchor.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "xmlbinding/SWRouting.h"

namespace {

using namespace SWRouting;

std::string MakeResponse(int waypoints) {
  const auto& f = SWRoutingAcceptor_::Instance().Factory();
  auto response = f.NewResponse();
  response->SetResponseID("5F0C1A2B-0000-4000-8000-000000000001");
  response->SetRequestID("5F0C1A2B-0000-4000-8000-000000000002");
  response->requestType = 2;
  response->status = 3;
  auto route = f.NewEvaluatedRoute();
  route->SetRouteId("Benchmark route");
  for (int i = 0; i < waypoints; ++i) {
    auto w = f.NewPerformanceWaypoint();
    w->Lat = 10 + i * 0.01;
    w->Lon = -20 - i * 0.01;
    w->LegCourse = 45.5;
    w->LegDistance = 12.25;
    w->LegDurationHours = 1.0125;
    w->LegSpeedSetting = 12.1;
    w->LegIsSpeedOptimizable = 1;
    w->LegType = 1 + i % 2;
    w->WaypointType = 1;
    w->SetTime("2026-12-17T10:00:00");
    auto perf = f.NewPerformance();
    perf->FORate = 31.5;
    perf->Speed = 12.1;
    perf->PropellerRPM = 80;
    w->SetLegPerformance(std::move(perf));
    auto weather = f.NewWeather();
    weather->AirPressure = 1013.25;
    weather->WindSpeed = 18.5;
    weather->WindDir = 270;
    weather->TotalSignWaveHeight = 2.5;
    w->SetLegWeather(std::move(weather));
    auto dyn = f.NewDynamics();
    for (int k = 0; k < 2; ++k) {
      auto acc = f.NewAcceleration();
      acc->Position = k * 50.0;
      auto m = f.NewDoubleMetric();
      m->Value = 0.25;
      auto row = f.NewArrayOfDoubleType();
      for (int j = 0; j < 3; ++j) {
        auto d = f.Newsw_double();
        d->value = j * 0.5;
        row->AddDouble(std::move(d));
      }
      m->AddArrayOfDouble(std::move(row));
      acc->SetVertical(std::move(m));
      dyn->AddAcceleration(std::move(acc));
    }
    w->SetLegDynamics(std::move(dyn));
    route->AddPerformanceWaypoint(std::move(w));
  }
  response->SetEvaluatedRoute(std::move(route));
  xmlBStringBuffer b;
  response->Print(b, nullptr, nullptr, 0);
  return b.Text();
}

const std::string& Text() {
  static const std::string text = MakeResponse(2000);
  return text;
}

void BM_SWRoutingReadResponse(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    xmlBStringContext c;
    c.AppendInput(text);
    auto r = SWRoutingAcceptor_::Instance().AcceptResponse(c);
    if (!r) state.SkipWithError("response refused");
    benchmark::DoNotOptimize(r.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SWRoutingReadResponse)->Unit(benchmark::kMillisecond);

void BM_SWRoutingPrintResponse(benchmark::State& state) {
  xmlBStringContext c;
  c.AppendInput(Text());
  auto r = SWRoutingAcceptor_::Instance().AcceptResponse(c);
  for (auto _ : state) {
    xmlBStringBuffer b;
    r->Print(b, nullptr, nullptr, 0);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}
BENCHMARK(BM_SWRoutingPrintResponse)->Unit(benchmark::kMillisecond);

// The anchor: libxml2 reading the same text into a tree.
void BM_LibXml2ReadResponse(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "response.xml",
                                  nullptr, XML_PARSE_NONET);
    if (!doc) state.SkipWithError("libxml2 refused the text");
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibXml2ReadResponse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
