// The chart notices and the chart status after each new frame of the main
// view: which notice conditions the frame's charts, bands, presentation
// and settings give, the one status code that decides the "Refer to paper
// charts" alerts, and the brightness notice of the own-ship update. Pure
// computations; the main window gathers the inputs and acts on the result
// (TForm1ChartNotices.cpp).
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "chartview/LegendData.h"
#include "chartview/ScaleBands.h"

namespace kovren {

struct TKovNoticeStates;

// The scale denominator the notices carry when no ENC band exists.
inline constexpr uint32_t kNoEncBandScale = 20000000;

// The chart status codes.
enum ChartStatusCode : int {
  kChartStatusOk = 0,
  kChartStatusNonEnc = 1,         // non-ENC chart data in view
  kChartStatusNonS52 = 2,         // a presentation other than S-52
  kChartStatusEncBeyondBand = 3,  // an ENC exists on a band beyond the band in use
  kChartStatusNoChart = 5,
  kChartStatusSafetyFilter = 7,   // the view's safety filter is released
};

// What the bands at the reference place say: whether any band has a chart,
// whether the last ENC band lies beyond the band in use, and that band's
// compilation scale (kNoEncBandScale without ENC band).
struct BandSummary {
  bool anyBand = false;
  bool encBeyond = false;
  uint32_t lastEncScale = kNoEncBandScale;
};
// Bands 0..7 in order; an ENC band is an available band of a primary
// (official, non-vendor) chart family. `currentBand` is the band in use.
BandSummary SummariseBands(const BandState& bands, int currentBand);
// The hint of band k's buttons: "ENC 1:<scale>" or "CM93 1:<scale>" for a
// band with a chart, "---" without. A non-ENC band above band 3 right
// after an ENC band whose scale is at most twice its own is hidden behind
// that ENC, and the hint says so.
std::string BandHint(const BandState& bands, int k);

// Which kinds of chart the main view's last frame drew, from its legend
// rows: ENC databases, and non-ENC ones (the vendor chart families). The
// world background is neither.
struct ChartKindsInView {
  bool enc = false;
  bool nonEnc = false;
};
ChartKindsInView KindsInView(const std::vector<TMapLegendData>& rows);

// The viewing date range (days) excludes `today` (a whole day number);
// a one-day range containing today does not.
bool DateOutsideRange(double today, double start, double stop);

// One evaluation's inputs.
struct ChartNoticeInputs {
  bool autoMode = false;       // Auto is down: the notices refer to own ship
  bool replay = false;
  bool ecsMode = false;
  bool familyFound = true;     // an official chart family covers own ship
  ChartKindsInView kinds;
  bool nonS52Presentation = false;
  BandSummary bands;
  bool safetyFilterReleased = false;
  bool dateOutsideRange = false;
  int dateSetting = 0;          // the update review period (0 off, 10 custom)
};

// Writes the conditions these inputs decide into `states`; the outdated
// cell conditions and their texts, the highlight notices, the relative
// vectors and the brightness notice are left as they are.
void WriteChartNoticeConditions(const ChartNoticeInputs& in, TKovNoticeStates* states);

// The chart status: the first of non-ENC data, non-S-52 presentation,
// released safety filter, ENC beyond the band, no band at all; else OK.
int ChartStatusOf(const ChartNoticeInputs& in);

// The brightness notice: the display brightness against the level stored
// for the colour scheme (none: neither notice).
struct BrightnessNotice {
  bool above = false;
  bool below = false;
};
BrightnessNotice BrightnessAgainst(int level, std::optional<int> stored);

}  // namespace kovren
