// fuzz-deps: platform_zeza
// The tide and stream texts of S-57 station objects (T_VAHC, T_TSVL, TS_TSV,
// TIMSTA) come from outside cells. Parsing must refuse anything malformed
// with an error, never read past the text, and what it accepts must stay
// within the bounds the predictions rely on. The first byte chooses the
// parser; the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/TidePrediction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza::tide;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto model = ParseHarmonicConstants(text);
      if (!model.ok()) return 0;
      if (model->terms.size() > kMaxConstituents) __builtin_trap();
      if (model->floodDirectionDeg && !(*model->floodDirectionDeg >= 0 && *model->floodDirectionDeg <= 360))
        __builtin_trap();
      for (const HarmonicTerm& t : model->terms)
        if (!(t.amplitude >= 0 && t.amplitude <= kMaxAmplitude)) __builtin_trap();
      // Any accepted model predicts finite values and extremes in order.
      double h = HarmonicValue(*model, 46000.25);
      if (!std::isfinite(h)) __builtin_trap();
      auto ext = HarmonicExtremes(*model, 46000.0, 46000.5);
      for (size_t i = 1; i < ext.size(); ++i)
        if (ext[i].utc < ext[i - 1].utc) __builtin_trap();
      break;
    }
    case 1: {
      auto values = ParseSeriesValues(text);
      if (!values.ok()) return 0;
      if (values->size() < 2 || values->size() > kMaxSeriesValues) __builtin_trap();
      Series s{46000.0, 1.0 / 24, *values};
      auto v = SeriesValue(s, 46000.0 + 0.5 / 24);
      if (!v || !std::isfinite(*v)) __builtin_trap();
      SeriesExtremes(s, 46000.0, 46001.0);
      break;
    }
    case 2: {
      auto values = ParseStreamSeries(text);
      if (!values.ok()) return 0;
      for (const StreamValue& v : *values)
        if (!(v.directionDeg >= 0 && v.directionDeg <= 360 && v.knots >= 0 && v.knots <= kMaxSpeed))
          __builtin_trap();
      break;
    }
    default: {
      auto when = ParseS57DateTime(text);
      if (when.ok() && !std::isfinite(*when)) __builtin_trap();
      break;
    }
  }
  return 0;
}
