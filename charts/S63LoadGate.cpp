/*
 * Judges the flags in a fixed order: missing certificate confirmation is refused first, so the
 * suppress flags waive only the low-confidence warning; at confidence 3 with neither set,
 * autoLoading alone picks stopping or asking.
 */
#include "charts/S63LoadGate.h"

#include "charts/S63Results.h"

namespace kovren {

S63LoadGate CheckS63LoadGate(const S63SourceTrust& trust, bool autoLoading, std::string* text) {
  auto say = [&](const std::string& t) {
    if (text) *text = t;
  };
  say("");
  if (!trust.signedBySa && !trust.signedByTrusted && !trust.signedByIncluded) {
    say(S63ErrorText(S63_E_SA_CERT_MISSING));
    return S63LoadGate::Refused;
  }
  if (!trust.suppressLowWarningA && !trust.suppressLowWarningB && trust.confidence < 4) {
    say(autoLoading ? kLowConfidenceStopped : kLowConfidenceQuestion);
    return autoLoading ? S63LoadGate::StoppedForOperator : S63LoadGate::AskLowConfidence;
  }
  return S63LoadGate::Proceed;
}

}  // namespace kovren
