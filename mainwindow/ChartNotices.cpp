#include "mainwindow/ChartNotices.h"

#include "chartview/ChartFunctions.h"
#include "chartview/HighlightNotices.h"

namespace kovren {

namespace {

// The update review period that shows every date.
constexpr int kAllDatesSetting = 10;

}  // namespace

BandSummary SummariseBands(const BandState& bands, int currentBand) {
  BandSummary s;
  for (int k = 0; k < 8; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (!bands.available[i]) continue;
    s.anyBand = true;
    if (!bands.primary[i]) continue;
    // The last ENC band decides, whether it lies beyond the band in use or not.
    s.encBeyond = k > currentBand;
    s.lastEncScale = bands.scale[i];
  }
  return s;
}

std::string BandHint(const BandState& bands, int k) {
  if (k < 0 || k > 7) return "---";
  const size_t i = static_cast<size_t>(k);
  if (!bands.available[i]) return "---";
  std::string text = (bands.primary[i] ? "ENC 1:" : "CM93 1:") + std::to_string(bands.scale[i]);
  if (k > 3 && !bands.primary[i] && bands.primary[i - 1] && bands.scale[i] >= (bands.scale[i - 1] >> 1))
    text += " supressed by ENC!";
  return text;
}

ChartKindsInView KindsInView(const std::vector<TMapLegendData>& rows) {
  ChartKindsInView k;
  for (const TMapLegendData& row : rows) {
    const std::string_view db = row.databaseName;
    if (IsVendorChartFamily(db))
      k.nonEnc = true;
    else if (!IsWorldOrProfessionalFamily(db))
      k.enc = true;
  }
  return k;
}

bool DateOutsideRange(double today, double start, double stop) { return today < start || today > stop; }

void WriteChartNoticeConditions(const ChartNoticeInputs& in, TKovNoticeStates* s) {
  s->atOwnShip = in.autoMode;
  s->betterEnc = in.bands.encBeyond;
  s->betterEncScale = in.bands.lastEncScale;
  s->replayCopy = in.replay;
  s->ecsMode = in.ecsMode;
  s->noEnc = !in.familyFound;
  s->nonEcdisPresentation = in.kinds.enc && in.nonS52Presentation;
  s->nonEncData = in.kinds.nonEnc;
  s->overlap = in.safetyFilterReleased;
  s->notRealTime = in.dateOutsideRange;
  s->updateReviewOn = in.dateSetting != 0;
  s->updateReviewCustom = in.dateSetting == kAllDatesSetting;
}

int ChartStatusOf(const ChartNoticeInputs& in) {
  if (in.kinds.nonEnc) return kChartStatusNonEnc;
  if (in.nonS52Presentation) return kChartStatusNonS52;
  if (in.safetyFilterReleased) return kChartStatusSafetyFilter;
  if (in.bands.encBeyond) return kChartStatusEncBeyondBand;
  if (!in.bands.anyBand) return kChartStatusNoChart;
  return kChartStatusOk;
}

BrightnessNotice BrightnessAgainst(int level, std::optional<int> stored) {
  BrightnessNotice b;
  if (!stored) return b;
  b.above = level > *stored;
  b.below = level < *stored;
  return b;
}

}  // namespace kovren
